// Where the in-game display, the screens over a level and the key hints land on the window, at
// the window sizes players choose: a demo level with the demo data, drawn by the game's own
// drawing code into the recording graphics device. Each text, picture and held-boost icon is
// measured by the vertices the device was given, carried through the transforms and viewport
// in force, so the rectangles are the ones the screen shows. Every item must lie inside the
// drawn area, and items that the display keeps apart at 1024 x 768 must stay apart at every
// size.
//
// With VUXTER_DUMP_HUD set to a folder prefix, each frame is also drawn on OpenGL and written
// there as a PPM picture to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Texts_u.h"
#include "editions/Edition.h"
#include "game/GameMan_u.h"
#include "game/Level_Draw.h"
#include "game/Level_u.h"
#include "game/Play_Level.h"
#include "game/Unit1.h"
#include "platform/gfx/Gfx_Fake.h"
#include "platform/gfx/Gfx_GL.h"
#include "render/MDX_u.h"
#include "render/TexLib_u.h"
#include "render/VuxFont_u.h"
#include "tests/support/Record_Writer.h"
#include "tests/support/Shipped_Languages.h"
#include "tests/support/Test_Dirs.h"
#include "world/Boosts_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"

#ifdef VUXTER_DATA_DIR
namespace {

struct TSize {
  int32_t W, H;
};
// Four-by-three at three sizes, five-by-four (letterboxed to four-by-three) and sixteen-by-nine.
const TSize Window_Sizes[] = {{800, 600}, {1024, 768}, {1280, 1024}, {1280, 720}, {1920, 1080}};

// A rectangle on the drawn area, in pixels from its top left.
struct TBox {
  float X1 = 1e30f, Y1 = 1e30f, X2 = -1e30f, Y2 = -1e30f;
  bool Empty() const { return X2 < X1; }
  void Add(float X, float Y) {
    X1 = std::min(X1, X);
    Y1 = std::min(Y1, Y);
    X2 = std::max(X2, X);
    Y2 = std::max(Y2, Y);
  }
  void Add(const TBox& B) {
    if (B.Empty()) return;
    Add(B.X1, B.Y1);
    Add(B.X2, B.Y2);
  }
  // Overlap by more than a pixel's fraction in both directions.
  bool Overlaps(const TBox& B) const {
    return std::min(X2, B.X2) - std::max(X1, B.X1) > 0.5f &&
           std::min(Y2, B.Y2) - std::max(Y1, B.Y1) > 0.5f;
  }
  bool Inside(float W, float H) const {
    return X1 >= -0.5f && Y1 >= -0.5f && X2 <= W + 0.5f && Y2 <= H + 0.5f;
  }
};

std::ostream& operator<<(std::ostream& O, const TBox& B) {
  return O << "(" << B.X1 << ", " << B.Y1 << ") - (" << B.X2 << ", " << B.Y2 << ")";
}

// One thing the game drew on the screen: a text (named by its text), a picture (by its name), a
// held boost's icon, a glyph of the help screen's wrapped text, or the player's figure.
struct TItem {
  std::string Name;
  std::string Step;  // the watched step it was drawn in ("" outside every one)
  TBox Box;
};

// The game's drawing, unchanged, with each text, picture and watched step noted along with the
// device draws it made, and whether the view was the screen's (from 0, 0) or the world's.
class TLayout_Hooks : public TLevel_Draw_Hooks {
 public:
  using Base = TLevel_Draw_Hooks;
  explicit TLayout_Hooks(gfx::TFake_Device* D) : Device(D) { Set_Level_Draw_Hooks(this); }
  ~TLayout_Hooks() override { Set_Level_Draw_Hooks(nullptr); }

  struct TMark {
    std::string Name, Step;
    size_t First, Last;  // device draws [First, Last)
    bool Loose;          // draws of the step made outside any text or picture
    bool On_Screen;
    bool Unseen = false;  // a text drawn fully transparent
  };
  std::vector<TMark> Marks;

  void Text(std::u16string_view T, TColor C, float X, float Y, float S, int32_t Mode, bool Centred,
            float Amp, float Phase) override {
    const size_t F = Begin();
    Base::Text(T, C, X, Y, S, Mode, Centred, Amp, Phase);
    End("text \"" + Wide_To_Utf8(T) + "\"", F);
    Marks.back().Unseen = (C >> 24) == 0;
  }
  void Picture(TLevel& L, const std::string& Name, const TFloatPoint& P, float Sx, float Sy,
               TColor C, bool Centred, bool Lit) override {
    const size_t F = Begin();
    Base::Picture(L, Name, P, Sx, Sy, C, Centred, Lit);
    End(Name, F);
  }
  void Sprite(TLevel& L, const std::string& Name, const TFloatPoint& P, float Sx, float Sy,
              float Angle, TColor C, int32_t Blend, int32_t Op, bool Lit) override {
    const size_t F = Begin();
    Base::Sprite(L, Name, P, Sx, Sy, Angle, C, Blend, Op, Lit);
    End(Name, F);
  }
  void Set_View(float X1, float Y1, float X2, float Y2) override {
    On_Screen = X1 == 0 && Y1 == 0;
    Base::Set_View(X1, Y1, X2, Y2);
  }
  void Held_Boosts(TLevel& L) override { Watch("held boost icon", [&] { Base::Held_Boosts(L); }); }
  void Help_Screen_Draw(TLevel& L) override {
    Watch("help", [&] { Base::Help_Screen_Draw(L); });
  }
  void End_Menu_Draw(TLevel& L) override { Watch("menu", [&] { Base::End_Menu_Draw(L); }); }
  void Draw_Menu(TLevel& L, int32_t Alpha) override {
    Watch("page", [&] { Base::Draw_Menu(L, Alpha); });
  }
  void Sky_Draw(TLevel& L) override { Watch("sky", [&] { Base::Sky_Draw(L); }); }
  void Layer_Render(TLevel& L, TLayer& Layer) override {
    Watch("world", [&] { Base::Layer_Render(L, Layer); });
  }

 private:
  gfx::TFake_Device* Device;
  std::string Step;
  size_t Loose_From = 0;
  bool On_Screen = false;

  size_t Draw_Count() const { return Device->Draws.size(); }
  size_t Begin() {
    Close_Loose();
    return Draw_Count();
  }
  void End(const std::string& Name, size_t First) {
    Marks.push_back({Name, Step, First, Draw_Count(), false, On_Screen});
    Loose_From = Draw_Count();
  }
  void Close_Loose() {
    if (!Step.empty() && Draw_Count() > Loose_From)
      Marks.push_back({Step, Step, Loose_From, Draw_Count(), true, On_Screen});
    Loose_From = Draw_Count();
  }
  void Watch(const std::string& Name, const std::function<void()>& Draw) {
    const std::string Outer = Step;
    Close_Loose();
    Step = Name;
    Draw();
    Close_Loose();
    Step = Outer;
  }
};

// The box of one kept draw on the drawn area.
TBox Draw_Box(const gfx::TFake_Device::TDraw& D) {
  TBox B;
  if (D.Stride < 12) return B;
  for (size_t At = 0; At + D.Stride <= D.Vertices.size(); At += D.Stride) {
    float P[3];
    std::memcpy(P, D.Vertices.data() + At, sizeof P);
    float X, Y;
    gfx::TFake_Device::Target_Point(D, P[0], P[1], P[2], X, Y);
    B.Add(X, Y);
  }
  return B;
}

// What one frame put on the screen, and the size of the drawn area (the view's pixels).
struct TLayout {
  std::vector<TItem> Items;
  float W = 0, H = 0;
};

// The items of the marked draws: texts and pictures drawn on the screen's view (seen ones), one
// item per icon among the held boosts, one per glyph of the help screen's wrapped text, and the
// player's figure (the draws with its skin) from the world.
TLayout Items_Of(const gfx::TFake_Device& D, const TLayout_Hooks& Hooks, const TLevel& L,
                 bool With_Signs = false) {
  TLayout R;
  R.W = static_cast<float>(D.Viewport.Width);
  R.H = static_cast<float>(D.Viewport.Height);
  const TVuxter* P = L.Player();
  const TMyTexture* Own = P ? P->Current_Texture() : nullptr;
  const gfx::TTexture* Skin = Own ? Own->Texture.get() : nullptr;
  TItem Figure{"figure", "world", {}};
  // With_Signs: the menu levels' signs (the plaques under their gates and the title) and the
  // moon, by their pictures, one item each; a scaled copy of a picture goes by its entry's name.
  std::map<const gfx::TTexture*, std::string> Sign_Names;
  for (const auto& T : TexLib->Items) {
    if (!With_Signs) break;
    const std::string& N = T->Name;
    const std::string Item = N == "Sky\\moon.png" ? "moon"
                             : N.rfind("Menu\\sign ", 0) == 0 || N.rfind("MenuVuxs\\", 0) == 0
                                 ? "sign " + N
                                 : "";
    if (Item.empty()) continue;
    for (const TMyTexture* V : T->Variants)
      if (V && V->Texture) Sign_Names[V->Texture.get()] = Item;
    if (T->Texture) Sign_Names[T->Texture.get()] = Item;
  }
  std::map<std::string, TItem> Signs;
  int32_t Icons = 0, Bars = 0;
  for (const auto& M : Hooks.Marks) {
    if (M.Step == "world" || M.Step == "sky") {
      for (size_t K = M.First; K < M.Last; ++K) {
        if (Skin && D.Draws[K].Texture == Skin) Figure.Box.Add(Draw_Box(D.Draws[K]));
        if (auto S = Sign_Names.find(D.Draws[K].Texture); S != Sign_Names.end()) {
          TItem& I = Signs[S->second];
          I.Name = S->second;
          I.Step = M.Step;
          I.Box.Add(Draw_Box(D.Draws[K]));
        }
      }
      continue;
    }
    // The score hints rise from the world; a text drawn unseen shows nothing.
    if (!M.On_Screen || M.Unseen) continue;
    if (M.Loose && M.Step == "help") {
      for (size_t K = M.First; K < M.Last; ++K)
        if (const TBox B = Draw_Box(D.Draws[K]); !B.Empty() && D.Draws[K].Texture)
          R.Items.push_back({"help text", M.Step, B});
      continue;
    }
    if (M.Loose && M.Step == "held boost icon") {
      // Icons drawn one after another: each is the draws that meet each other.
      std::vector<TBox> Icon_Boxes;
      for (size_t K = M.First; K < M.Last; ++K) {
        TBox B = Draw_Box(D.Draws[K]);
        if (B.Empty()) continue;
        for (auto It = Icon_Boxes.begin(); It != Icon_Boxes.end();)
          if (It->Overlaps(B)) {
            B.Add(*It);
            It = Icon_Boxes.erase(It);
          } else {
            ++It;
          }
        Icon_Boxes.push_back(B);
      }
      for (const TBox& B : Icon_Boxes)
        R.Items.push_back({M.Name + " " + std::to_string(++Icons), M.Step, B});
      continue;
    }
    if (M.Loose) continue;  // covers and highlights
    TItem I{M.Name, M.Step, {}};
    for (size_t K = M.First; K < M.Last; ++K) I.Box.Add(Draw_Box(D.Draws[K]));
    if (I.Box.Empty()) continue;
    // A bar is its frame and the fill drawn into it.
    if (M.Name == "Menu\\BoostBar1.png") I.Name = "bar " + std::to_string(++Bars);
    if (M.Name == "Menu\\BoostBar2.png" && !R.Items.empty() &&
        R.Items.back().Name.rfind("bar ", 0) == 0) {
      R.Items.back().Box.Add(I.Box);
      continue;
    }
    R.Items.push_back(I);
  }
  if (!Figure.Box.Empty()) R.Items.push_back(Figure);
  for (const auto& [Name, Sign] : Signs)
    if (!Sign.Box.Empty()) R.Items.push_back(Sign);
  return R;
}

class HudLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    Data.Install_Demo(VUXTER_DATA_DIR);
    Saved_Setup = ::Setup;
    Set_Default_Texts();
    ::Setup.Keyb_Left = 0;
    ::Setup.Keyb_Right = 1;
    ::Setup.Keyb_Jump = 2;
    ::Setup.Keyb_Turbo = 4;
  }
  void TearDown() override {
    ::Setup = Saved_Setup;
    Set_Edition(TEdition::Zendrils);
  }

  // The frame of one level at one window size, as the game draws it: Prepare sets the scene
  // after the level was loaded and the window sized (the level has drawn one frame by then).
  TLayout Layout(const std::string& Map, TSize Window, const std::function<void(TLevel&)>& Prepare) {
    auto Log = gfx::Install_Fake_System();
    TLayout R;
    Run(Map, Window, Prepare, [&](TLevel& L) {
      auto* Fake = dynamic_cast<gfx::TFake_Device*>(MDX->Device.get());
      ASSERT_NE(Fake, nullptr);
      TLayout_Hooks Hooks(Fake);
      Fake->Keep_Draws = true;
      Draw_Frame(L);
      R = Items_Of(*Fake, Hooks, L);
    });
    gfx::Remove_Fake_System();
    if (const char* Dump = std::getenv("VUXTER_DUMP_HUD"))
      Run(Map, Window, Prepare, [&](TLevel& L) { Dump_Frame(L, Dump, Map, Window); });
    return R;
  }

  // Frames of one level at one window size drawn one after another: each step changes the
  // scene (or the language) of the same loaded level, and the frame after it is measured.
  std::vector<TLayout> Layouts(const std::string& Map, TSize Window,
                               const std::vector<std::function<void(TLevel&)>>& Steps) {
    auto Log = gfx::Install_Fake_System();
    std::vector<TLayout> R;
    Run(Map, Window, [](TLevel&) {}, [&](TLevel& L) {
      auto* Fake = dynamic_cast<gfx::TFake_Device*>(MDX->Device.get());
      ASSERT_NE(Fake, nullptr);
      for (const auto& Step : Steps) {
        Step(L);
        L.Update_View();
        TLayout_Hooks Hooks(Fake);
        Fake->Draws.clear();
        Fake->Keep_Draws = true;
        Draw_Frame(L);
        R.push_back(Items_Of(*Fake, Hooks, L, true));
      }
    });
    gfx::Remove_Fake_System();
    if (const char* Dump = std::getenv("VUXTER_DUMP_HUD"))
      Run(Map, Window, [](TLevel&) {}, [&](TLevel& L) {
        for (size_t I = 0; I < Steps.size(); ++I) {
          Steps[I](L);
          L.Update_View();
          Dump_Frame(L, Dump, Map + "-" + std::to_string(I), Window);
        }
      });
    return R;
  }

 private:
  void Run(const std::string& Map, TSize Window, const std::function<void(TLevel&)>& Prepare,
           const std::function<void(TLevel&)>& Then) {
    TMDX* Old = MDX;
    {
      TMDX Mdx;
      MDX = &Mdx;
      ASSERT_EQ(Mdx.Init_Device(Window.W, Window.H, nullptr, nullptr), 0);
      TTexLib Lib;
      Lib.Form_Create();
      TexLib = &Lib;
      {
        TGameMan Man(Dir.Path());
        Game_Man = &Man;
        Man.Load_Level(Exe_Dir + "Levels\\" + Map, false);
        if (!Man.Current_Level) {
          ADD_FAILURE() << Map << " did not load";
        } else {
          TLevel& L = Play_Level_Of(Man.Current_Level)->Level;
          Man.Add_Player(u"Maximilian");
          {
            TForm1 Form;  // the main window's resize fits the view and the device to the window
            Form.Resize(Window.W, Window.H);
            L.Update_View();
            Draw_Frame(L);  // the display's size is known from the first frame on
            Prepare(L);
            L.Update_View();
            Then(L);
          }
        }
        Game_Man = nullptr;
      }
      TexLib = nullptr;
      MDX->Set_Texture_Raw(nullptr);
      Mdx.Free_Device();
    }
    MDX = Old;
  }
  static void Draw_Frame(TLevel& L) {
    MDX->Begin_Frame();
    L.Render();
    MDX->End_Scene();
  }
  void Dump_Frame(TLevel& L, const std::string& Prefix, const std::string& Map, TSize Window) {
    Draw_Frame(L);
    std::vector<uint8_t> Px;
    if (!gfx::Read_Surface(MDX->Device.get(), MDX->Device->Get_Render_Target(0), Px)) return;
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    const uint32_t W = MDX->Device->Get_Render_Target(0)->Width();
    const uint32_t H = MDX->Device->Get_Render_Target(0)->Height();
    std::string Name = Prefix + Info->name() + "-" + Map.substr(0, Map.find('.')) + Map.substr(Map.find('.') + 4) +
                       (Edition == TEdition::Quandels ? "-full-" : "-") +
                       std::to_string(Window.W) + "x" + std::to_string(Window.H) + ".ppm";
    std::replace(Name.begin() + static_cast<std::ptrdiff_t>(Prefix.size()), Name.end(), ' ', '_');
    std::ofstream F(Name, std::ios::binary);
    F << "P6\n" << W << " " << H << "\n255\n";
    for (size_t I = 0; I + 3 < Px.size(); I += 4) F << Px[I + 2] << Px[I + 1] << Px[I];
  }

  TArchive_Fixture Data;
  TTemp_Dir Dir;
  TSetup Saved_Setup;
};

std::vector<const TItem*> Named(const TLayout& L, const std::string& Part) {
  std::vector<const TItem*> R;
  for (const TItem& I : L.Items)
    if (I.Name.find(Part) != std::string::npos) R.push_back(&I);
  return R;
}

void Expect_Inside(const TLayout& L) {
  for (const TItem& I : L.Items) {
    if (I.Step != "world") {
      EXPECT_TRUE(I.Box.Inside(L.W, L.H))
          << I.Name << " at " << I.Box << " leaves the " << L.W << " x " << L.H << " view";
    }
  }
}

// The pairs of items (by name, in drawing order) whose boxes overlap.
std::set<std::string> Overlapping(const TLayout& L) {
  std::set<std::string> R;
  for (size_t I = 0; I < L.Items.size(); ++I)
    for (size_t J = I + 1; J < L.Items.size(); ++J)
      if (L.Items[I].Name != L.Items[J].Name && L.Items[I].Box.Overlaps(L.Items[J].Box))
        R.insert(L.Items[I].Name + " / " + L.Items[J].Name);
  return R;
}

std::string Joined(const std::set<std::string>& S) {
  std::string R;
  for (const auto& X : S) R += "\n  " + X;
  return R;
}

// Held boosts of the course taken by the player, as the figure takes them: the two timed ones
// (hiccup and acid coat) and the magic stars and the secret, then time for the icons to fly to
// their slots and for the time bars to show.
void Take_Course_Boosts(TLevel& L, int32_t Shards) {
  TVuxter* P = L.Player();
  ASSERT_NE(P, nullptr);
  std::vector<TBoost*> Take;
  int32_t Left = Shards;
  for (auto& B : L.Boosts->Items) {
    const int32_t K = B->Boost_Type;
    if (K == 23 || K == 9 || K == 21 || (K == 20 && Left-- > 0)) Take.push_back(B.get());
  }
  for (TBoost* B : Take) L.Boosts->Take(*B, *P, nullptr);
  TBoosts* Held = Held_List(*P);
  ASSERT_NE(Held, nullptr);
  for (int32_t I = 0; I < 60; ++I) Held->Tick(1);
}

// The course with a timed round in its last ten seconds (the clock grows), the two timed boosts,
// a magic star and the secret held, and the figure swimming short of air.
void Busy_Display(TLevel& L) {
  L.Time_Limit = 12000;
  L.Time_Left = 950;
  Take_Course_Boosts(L, 1);
  L.Player()->Any_In_Water = 1;
  L.Player()->Air = 3000;
}

TEST_F(HudLayout, DisplayStaysInsideAndApartAtEverySize) {
  const TLayout Ref = Layout("Zendrils.map", {1024, 768}, Busy_Display);
  ASSERT_EQ(Named(Ref, "text \"0:09").size(), 1u) << "the clock";
  ASSERT_EQ(Named(Ref, "text \"bonus").size(), 1u);
  ASSERT_EQ(Named(Ref, " / ").size(), 1u) << "the collected counter";
  ASSERT_EQ(Named(Ref, "Maximilian").size(), 1u);
  ASSERT_EQ(Named(Ref, "held boost icon").size(), 4u) << "hiccup, acid coat, star and secret";
  ASSERT_EQ(Named(Ref, "bar ").size(), 3u) << "two time bars and the oxygen bar";
  ASSERT_EQ(Named(Ref, "Menu\\OxygenUI").size(), 1u);
  ASSERT_EQ(Named(Ref, "Menu\\Key").size(), 4u) << "ctrl, left, right and up";
  ASSERT_EQ(Named(Ref, "figure").size(), 1u);
  // At the reference size only what the display's own places make meet may meet: the first
  // magic star's slot (60, 40) lies on the player's name at (30, 30), and the oxygen bar, 22
  // below its place 90 above the bottom, reaches into the top of the clock's line.
  const std::set<std::string> Own = Overlapping(Ref);
  EXPECT_EQ(Own, (std::set<std::string>{"text \"0:09.50\" / bar 3",
                                        "text \"Maximilian\" / held boost icon 3"}))
      << Joined(Own);
  for (const TSize S : Window_Sizes) {
    SCOPED_TRACE(std::to_string(S.W) + " x " + std::to_string(S.H));
    const TLayout L = Layout("Zendrils.map", S, Busy_Display);
    Expect_Inside(L);
    for (const std::string& Pair : Overlapping(L))
      EXPECT_TRUE(Own.count(Pair)) << Pair << " overlap, which they do not at 1024 x 768";
    // A four-by-three view shows the reference layout scaled as a whole.
    if (L.W * 3 != L.H * 4) continue;
    const float K = L.W / Ref.W;
    for (const TItem& I : L.Items) {
      const auto Same = Named(Ref, I.Name);
      if (Same.size() != 1 || I.Step == "world") continue;
      const TBox& B = Same[0]->Box;
      for (const auto& [Got, Want] : {std::pair{I.Box.X1, B.X1}, {I.Box.Y1, B.Y1},
                                      {I.Box.X2, B.X2}, {I.Box.Y2, B.Y2}})
        EXPECT_NEAR(Got, Want * K, 1.5f) << I.Name << " at " << I.Box << ", at 1024 x 768 " << B;
    }
  }
}

// The lowest point of the help screen's lines, as a share of the drawn area's height.
float Help_Bottom(const TLayout& L) {
  float Y = 0;
  for (const TItem& I : L.Items)
    if (I.Step == "help") Y = std::max(Y, I.Box.Y2);
  return Y / L.H;
}

// The help screen lists the course's ten boosts: the time-attack edition's under the course's
// goal and hint; the full edition's between its quests and its hint, which with all ten boost
// slots used would put the hint's last two lines below the bottom of a 768-unit screen, so
// that screen is made taller and everything drawn smaller. Both keep their layout at every
// size, and the taller screen keeps the view's shape: its boost icons are drawn smaller, not
// squeezed, with the shape they have on the time-attack edition's 768-unit screen.
TEST_F(HudLayout, HelpScreenKeepsItsLayout) {
  std::map<std::string, TBox> Icons;  // the time-attack edition's at 1024 x 768, by name
  for (const TEdition E : {TEdition::Zendrils, TEdition::Quandels}) {
    Set_Edition(E);
    auto Help = [](TLevel& L) { L.Open_Boost_Icons(); };
    const TLayout Ref = Layout("Zendrils.map", {1024, 768}, Help);
    const auto Words = Named(Ref, "help text");
    ASSERT_GT(Words.size(), 40u) << "the boosts' descriptions";
    size_t Out = 0;
    for (const TItem* W : Words) Out += !W->Box.Inside(Ref.W, Ref.H);
    EXPECT_EQ(Out, 0u) << "words below the screen";
    for (const TItem* I : Named(Ref, "BoostIcons\\")) {
      if (E == TEdition::Zendrils) {
        Icons[I->Name] = I->Box;
      } else {
        ASSERT_TRUE(Icons.count(I->Name)) << I->Name;
        EXPECT_LT(I->Box.Y2 - I->Box.Y1, 0.97f * (Icons[I->Name].Y2 - Icons[I->Name].Y1))
            << I->Name << ": the full edition's screen is the taller one";
      }
    }
    ASSERT_EQ(Icons.size(), 10u);
    for (const TSize S : Window_Sizes) {
      SCOPED_TRACE((E == TEdition::Zendrils ? "time attack at " : "full edition at ") +
                   std::to_string(S.W) + " x " + std::to_string(S.H));
      const TLayout L = Layout("Zendrils.map", S, Help);
      EXPECT_EQ(Named(L, "Menu\\Key").size(), 0u) << "the display waits under the screen";
      EXPECT_NEAR(Help_Bottom(L), Help_Bottom(Ref), 0.5f / L.H);
      Expect_Inside(L);
      const auto Shape = [](const TBox& B) { return (B.X2 - B.X1) / (B.Y2 - B.Y1); };
      for (const TItem* I : Named(L, "BoostIcons\\"))
        EXPECT_NEAR(Shape(I->Box), Shape(Icons[I->Name]), 0.005f)
            << I->Name << " at " << I->Box << ", on the 768-unit screen " << Icons[I->Name];
    }
  }
}

// Help chosen in the in-level menu opens over the menu, which stays open under it.
TEST_F(HudLayout, HelpOverTheMenuStaysInside) {
  for (const TSize S : Window_Sizes) {
    SCOPED_TRACE(std::to_string(S.W) + " x " + std::to_string(S.H));
    const TLayout L = Layout("Zendrils.map", S, [](TLevel& L) {
      L.Open_End_Screen();
      L.Open_Boost_Icons();
    });
    std::vector<const TItem*> Rows, Help;
    for (const TItem& I : L.Items) (I.Step == "menu" ? Rows : Help).push_back(&I);
    EXPECT_GE(Rows.size(), 11u) << "the menu's rows";
    EXPECT_GT(Help.size(), 40u);
    Expect_Inside(L);
  }
}

// The key pictures under the main-menu level's figure.
TEST_F(HudLayout, MainMenuKeysStayApart) {
  const bool Saved = Show_Menu_Key_Hints;
  Show_Menu_Key_Hints = true;
  for (const TSize S : Window_Sizes) {
    SCOPED_TRACE(std::to_string(S.W) + " x " + std::to_string(S.H));
    const TLayout L = Layout("_MainMenu_.map", S, [](TLevel&) {});
    const auto Keys = Named(L, "Menu\\Key");
    EXPECT_EQ(Keys.size(), 4u);
    Expect_Inside(L);
    EXPECT_EQ(Overlapping(L), std::set<std::string>{}) << Joined(Overlapping(L));
  }
  Show_Menu_Key_Hints = Saved;
}

// The sizes players asked for: four-by-three at three sizes (1280 x 1024 letterboxed to it)
// and sixteen-by-nine.
const TSize Menu_Sizes[] = {{800, 600}, {1024, 768}, {1280, 1024}, {1600, 900}};
// The languages a size is tried in: every one at a size of each shape (a frame of the other
// four-by-three sizes is the same frame scaled), English at the others.
std::vector<std::string> Languages_At(TSize S) {
  if (S.W == 800 || S.W * 9 == S.H * 16) return {"EN", "CZ", "DE", "IT", "PL", "SK"};
  return {"EN"};
}

// A frame's name for the messages.
std::string Frame_Name(TSize S, const std::string& Code, const std::string& What) {
  return std::to_string(S.W) + " x " + std::to_string(S.H) + ", " + Code + ", " + What;
}

// The box of a sign is cut by the top or the bottom of the screen, though it shows.
bool Cut_Above_Or_Below(const TItem& I, const TLayout& L) {
  const TBox& B = I.Box;
  const bool Shows = B.X2 > 0 && B.X1 < L.W && B.Y2 > 0 && B.Y1 < L.H;
  return Shows && (B.Y1 < -0.5f || B.Y2 > L.H + 0.5f);
}

// What a frame of a menu level must keep: the page's texts on the screen and off every sign,
// the signs whole from top to bottom, and the moon off the signs.
void Expect_Page_Reads_Cleanly(const TLayout& L, const std::string& Frame) {
  SCOPED_TRACE(Frame);
  std::vector<const TItem*> Signs;
  for (const TItem& I : L.Items)
    if (I.Name.rfind("sign ", 0) == 0) Signs.push_back(&I);
  for (const TItem& I : L.Items) {
    if (I.Step == "page") {
      EXPECT_TRUE(I.Box.Inside(L.W, L.H)) << I.Name << " at " << I.Box << " leaves the screen";
    }
    if (I.Step != "page" && I.Name != "moon") continue;
    for (const TItem* S : Signs) {
      EXPECT_FALSE(I.Box.Overlaps(S->Box)) << I.Name << " at " << I.Box << " lies over "
                                           << S->Name << " at " << S->Box;
    }
  }
  for (const TItem* S : Signs) {
    EXPECT_FALSE(Cut_Above_Or_Below(*S, L)) << S->Name << " at " << S->Box << " is cut";
  }
}

// Steps for Layouts: the figure dropped over the gate that opens Page, the level ticking until
// it rests there with the page open; with no page, where the figure starts. Then Then.
std::function<void(TLevel&)> Rest_At_Gate(int32_t Page, std::function<void(TLevel&)> Then) {
  return [Page, Then](TLevel& L) {
    L.Close_Menu_Page();
    if (Page > 0) {
      const TBoost* Gate = nullptr;
      for (const auto& B : L.Boosts->Items)
        if (B->Boost_Type == 19 && B->Param_Int(12) == Page && B->Spline_Obj) Gate = B.get();
      ASSERT_NE(Gate, nullptr) << "no gate opens page " << Page;
      const TFloatPoint C = Gate->Spline_Obj->Meshes.Get_Centre();
      L.Player()->Place_At(false, C.X, C.Y - 180);
    }
    for (int32_t I = 0; I < 400; ++I) L.Tick();
    ASSERT_EQ(L.Menu_Page, Page);
    Then(L);
  };
}

// Every page of the two menu levels, in every language, at every size: where the figure rests
// at the page's gate the page's lines stay on the screen and off the plaques and the title, the
// signs in view are whole from top to bottom, and the moon stays off them.
TEST_F(HudLayout, MenuPagesReadCleanly) {
  struct TPage {
    TEdition Edition;
    const char* Map;
    int32_t Page;
    const char* What;
  };
  const TPage Pages[] = {
      {TEdition::Quandels, "_MainMenu_.map", 1, "players"},
      {TEdition::Quandels, "_MainMenu_.map", 3, "exit"},
      {TEdition::Quandels, "_MainMenu_.map", 2, "settings"},
      {TEdition::Quandels, "_MainMenu_.map", 4, "web pages"},
      {TEdition::Quandels, "_MainMenu_.map", 5, "levels"},
      {TEdition::Zendrils, "_Menu_.map", 0, "at the start"},
      {TEdition::Zendrils, "_Menu_.map", 1, "players"},
  };
  for (const TSize S : Menu_Sizes) {
    for (const std::string Map : {"_MainMenu_.map", "_Menu_.map"}) {
      std::vector<std::function<void(TLevel&)>> Steps;
      std::vector<std::string> Names;
      for (const TPage& P : Pages) {
        if (P.Map != Map) continue;
        Set_Edition(P.Edition);
        for (const std::string& Code : Languages_At(S)) {
          const bool First = Code == "EN";
          auto Language = [Code](TLevel& L) {
            Apply_Shipped_Language(Code);
            if (L.Menu_Page == 1) L.Name_Entry_Mode = 0;
          };
          Steps.push_back(First ? Rest_At_Gate(P.Page, Language) : Language);
          Names.push_back(Frame_Name(S, Code, std::string(Map) + " " + P.What));
          // The players page asks a new player's name too.
          if (P.Page == 1) {
            Steps.push_back([](TLevel& L) {
              L.Name_Entry_Mode = 1;
              L.Text_Entry.Text = u"Maximilian";
            });
            Names.push_back(Names.back() + ", name entry");
          }
        }
      }
      const std::vector<TLayout> Frames = Layouts(Map, S, Steps);
      ASSERT_EQ(Frames.size(), Steps.size());
      for (size_t I = 0; I < Frames.size(); ++I) Expect_Page_Reads_Cleanly(Frames[I], Names[I]);
      Set_Default_Texts();
    }
  }
}

// Every help screen of the demo data, in every language, at every size, stays on the screen:
// the course's in both editions and those of the full edition's four levels.
TEST_F(HudLayout, EveryHelpScreenStaysInside) {
  const std::pair<TEdition, const char*> Screens[] = {
      {TEdition::Zendrils, "Zendrils.map"},     {TEdition::Quandels, "Zendrils.map"},
      {TEdition::Quandels, "Tutorial 01.map"},  {TEdition::Quandels, "Tutorial 02.map"},
      {TEdition::Quandels, "MagicDust 01.map"}, {TEdition::Quandels, "MagicDust 02.map"}};
  for (const auto& [E, Map] : Screens) {
    Set_Edition(E);
    for (const TSize S : Menu_Sizes) {
      std::vector<std::function<void(TLevel&)>> Steps;
      const std::vector<std::string> Codes = Languages_At(S);
      for (const std::string& Code : Codes)
        Steps.push_back([Code](TLevel& L) {
          Apply_Shipped_Language(Code);
          L.Open_Boost_Icons();
        });
      const std::vector<TLayout> Frames = Layouts(Map, S, Steps);
      for (size_t I = 0; I < Frames.size(); ++I) {
        SCOPED_TRACE(Frame_Name(S, Codes[I], std::string(Map) +
                                                           (E == TEdition::Quandels ? " full" : "")));
        const TLayout& L = Frames[I];
        EXPECT_GT(Named(L, "help text").size(), 10u);
        for (const TItem& It : L.Items) {
          if (It.Step != "help") continue;
          EXPECT_TRUE(It.Box.Inside(L.W, L.H)) << It.Name << " at " << It.Box << " leaves the screen";
        }
      }
      Set_Default_Texts();
    }
  }
}

}  // namespace
#endif
