// The in-level screens drawn on OpenGL, headless, with the generated glyphs, and read back: each
// screen's cover shows in its colour over the level, and its lines show in their colours on the
// bands the layout gives them (the 1024-wide screen drawn into 512 x 384 pixels, half size).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

#include "core/Texts_u.h"
#include "platform/gfx/Gfx_GL.h"
#include "render/MDX_u.h"
#include "render/VuxFont_u.h"
#include "tests/support/Font_Fixtures.h"
#include "tests/support/Menu_Game.h"
#include "tests/support/Shipped_Languages.h"
#include "world/Vuxter_u.h"

namespace {

constexpr int Screen_W = 512, Screen_H = 384;  // the screens' virtual 1024 x 768, halved

struct TRGB {
  int R, G, B;
};

// The renderer's device, made before the game as the program makes it, so that the glyph
// pictures the first level's font loads go to the device.
struct TDevice_Scope {
  int32_t Result = MDX->Init_Device(Screen_W, Screen_H, nullptr, nullptr);
  ~TDevice_Scope() {
    MDX->Set_Texture_Raw(nullptr);
    MDX->Free_Device();
  }
};

class ScreensGL : public ::testing::Test {
 protected:
  void SetUp() override {
    Saved_Setup = ::Setup;
    ASSERT_EQ(Device.Result, 0);
    ASSERT_EQ(Font, &Glyphs.Lib().Glyph_Font());
  }
  void TearDown() override { ::Setup = Saved_Setup; }
  // Draws one screen over a black frame and reads the frame back.
  void Draw(TLevel& L, const std::function<void()>& Screen) {
    L.View_Width = ::Setup.Width = Screen_W;  // the loading screen fits the view to the settings
    L.View_Height = ::Setup.Height = Screen_H;
    MDX->Begin_Frame();
    MDX->Set_View(false, 0, 0, Screen_W, Screen_H);
    MDX->Fill_Rect(TFloatRect{0, 0, Screen_W, Screen_H}, Make_Color(0, 0, 0, 255));
    Screen();
    MDX->End_Scene();
    ASSERT_TRUE(gfx::Read_Surface(MDX->Device.get(), MDX->Device->Get_Render_Target(0), Frame));
    ASSERT_EQ(Frame.size(), size_t(Screen_W) * Screen_H * 4);
    if (const char* Dump = std::getenv("VUXTER_DUMP_SCREENS")) {  // a picture to look at
      std::ofstream F(std::string(Dump) + std::to_string(Dumped++) + ".ppm", std::ios::binary);
      F << "P6\n" << Screen_W << " " << Screen_H << "\n255\n";
      for (size_t I = 0; I < Frame.size(); I += 4) F << Frame[I + 2] << Frame[I + 1] << Frame[I];
    }
  }
  int Dumped = 0;
  TRGB At(int X, int Y) const {
    const uint8_t* P = &Frame[(size_t(Y) * Screen_W + X) * 4];
    return {P[2], P[1], P[0]};
  }
  // Pixels in the band of virtual rows Y1..Y2 that match a test.
  int Count(float Y1, float Y2, const std::function<bool(TRGB)>& Match) const {
    int N = 0;
    for (int Y = std::max(0, int(Y1 / 2)); Y < std::min(Screen_H, int(Y2 / 2)); ++Y)
      for (int X = 0; X < Screen_W; ++X)
        if (Match(At(X, Y))) ++N;
    return N;
  }
  static bool Near(int A, int B) { return A >= B - 2 && A <= B + 2; }

  TDevice_Scope Device;
  TGlyph_Library_Fixture Glyphs;
  TMenu_Game Game{"Levels\\Zendrils.map"};
  TLevel& L = Game.Level();
  std::vector<uint8_t> Frame;
  TSetup Saved_Setup;
};

// Text colours, told apart by their brightest channel: the title blue, the grey and the red.
bool Blue(TRGB C) { return C.B > 120 && C.B > C.R + 60; }
bool Red(TRGB C) { return C.R > 120 && C.R > C.B + 80 && C.R > C.G + 60; }
bool Grey(TRGB C) { return C.B > 60 && C.R > 50 && C.B - C.R < 40 && C.B - C.R > 10; }
bool Lit(TRGB C) { return C.R + C.G + C.B > 150; }

TEST_F(ScreensGL, TimeOutScreen) {
  ASSERT_FALSE(Texts[203].empty());
  Game.Add_Players({u"Ann"});
  L.Time_Limit = 12000;
  L.Player()->Score = 5;
  for (bool Record : {false, true}) {
    SCOPED_TRACE(Record);
    if (Record) {
      TFigure_Result F;
      Game_Man->Current_Player->Record_Result("Zendrils.map", 0, 12000, &F, 3);
    }
    Draw(L, [&] { L.Draw_Time_Out(); });
    // The cover: (0, 10, 0) at alpha 200 over black.
    const TRGB C = At(3, 3);
    EXPECT_EQ(C.R, 0);
    EXPECT_TRUE(Near(C.G, 8)) << C.G;
    EXPECT_EQ(C.B, 0);
    EXPECT_GT(Count(324, 372, Blue), 50) << "TIME'S UP!";
    EXPECT_GT(Count(374, 414, Red), 3) << "the score";
    EXPECT_GT(Count(374, 414, Grey), 50) << "Your score:";
    EXPECT_EQ(Count(414, 454, Red) > 50, Record) << "the new-record line";
    EXPECT_EQ(Count(454, 494, Grey) > 50, Record) << "Press Escape moves down";
    EXPECT_EQ(Count(0, 300, Lit), 0) << "nothing above the title";
  }
}

TEST_F(ScreensGL, EndScreenMenu) {
  Game.Add_Players({u"Ann"});
  Game.Steps(11);
  L.Open_End_Screen();
  Draw(L, [&] { L.Draw_End_Screen(); });
  const TRGB C = At(3, 3);
  EXPECT_EQ(C.R, 0);
  EXPECT_EQ(C.G, 0);
  EXPECT_TRUE(Near(C.B, 8)) << C.B;
  // The player's name above the list, then twelve rows 39 x 0.8 apart, CONTINUE first.
  EXPECT_GT(Count(199, 230, Blue), 30) << "the player's name";
  const float Top = 768 / 2.0f - 140;
  int Rows = 0;
  for (int I = 0; I < 14; ++I)
    if (Count(Top + I * 31.2f + 4, Top + I * 31.2f + 26, Lit) > 30) ++Rows;
  EXPECT_EQ(Rows, 12);
  const auto Greenish = [](TRGB P) { return P.G > 150 && P.G > P.B + 40 && P.R > 120; };
  EXPECT_GT(Count(Top + 4, Top + 26, Greenish), 30) << "CONTINUE";
  const auto Rose = [](TRGB P) { return P.R > 150 && P.R > P.G + 40 && P.R > P.B + 30; };
  EXPECT_GT(Count(Top + 11 * 31.2f + 4, Top + 11 * 31.2f + 26, Rose), 30) << "EXIT VUXTER";

  L.End_Picture = 1;
  Draw(L, [&] { L.Draw_End_Screen(); });
  const TRGB Black = At(3, 3);
  EXPECT_EQ(Black.R + Black.G + Black.B, 0) << "an opaque black cover under the end picture";
}

// Czech and German from the shipped files on the end-screen menu and on the loading screen:
// every line whose text holds a letter beyond ASCII looks different from the same line with those
// letters written as "?" (the glyph the font draws for what it lacks); every other line looks the
// same.
TEST_F(ScreensGL, ScreensShowTheLanguagesLetters) {
  Game.Add_Players({u"Ann"});
  Game.Steps(11);
  L.Open_End_Screen();
  // A line: its text, the row it lies around in the frame's 1024-wide units (its capitals about
  // 9 above to 6 below at size 0.8, accents higher; other sizes in proportion), and its size.
  struct TLine {
    int32_t Text;
    float Y, Scale;
  };
  struct TScreen {
    const char* Name;
    std::function<void()> Draw;
    std::vector<TLine> Lines;
  };
  std::vector<TLine> Rows;
  const int32_t Row_Texts[12] = {26, 230, 231, 232, 233, 7, 201, 29, 208, 215, 200, 8};
  for (int32_t I = 0; I < 12; ++I) Rows.push_back({Row_Texts[I], 768 / 2.0f - 140 + I * 31.2f, 0.8f});
  const bool Saved_Show = Show_Loading_Text, Saved_Logo = Show_Publisher_Logo;
  Show_Loading_Text = true;
  Show_Publisher_Logo = false;
  const TScreen Screens[] = {
      {"end screen", [&] { L.Draw_End_Screen(); }, Rows},
      // 800 x 600 on the half-size frame: the loading line and the version line below it.
      {"loading screen",
       [&] { L.Draw_Loading_Screen(64); },
       {{1, 540 * 1.28f, 0.6f * 1.28f}, {999, 570 * 1.28f, 0.4f * 1.28f}}},
  };
  for (const char* Code : {"CZ", "DE"}) {
    for (const TScreen& S : Screens) {
      SCOPED_TRACE(std::string(Code) + " " + S.Name);
      Apply_Shipped_Language(Code);
      Draw(L, S.Draw);
      const std::vector<uint8_t> Own = Frame;
      for (std::u16string& T : Texts)
        for (char16_t& C : T)
          if (C > 0x7F) C = u'?';
      Draw(L, S.Draw);
      const std::vector<uint8_t> Asked = Frame;
      Apply_Shipped_Language(Code);
      int32_t Changed = 0;
      for (const TLine& Line : S.Lines) {
        const std::u16string& T = Texts[Line.Text];
        const bool Beyond_Ascii = std::any_of(T.begin(), T.end(), [](char16_t C) { return C > 0x7F; });
        Changed += Beyond_Ascii;
        const float K = Line.Scale / 0.8f;
        const float Y1 = Line.Y + (Beyond_Ascii ? -15 : -6) * K;
        const float Y2 = Line.Y + (Beyond_Ascii ? 12 : 4) * K;
        int32_t Differ = 0;
        for (int Y = int(Y1 / 2); Y < int(Y2 / 2); ++Y)
          for (int X = 0; X < Screen_W; ++X)
            for (int C = 0; C < 3; ++C) {
              const size_t P = (size_t(Y) * Screen_W + X) * 4 + C;
              Differ += Own[P] != Asked[P];
            }
        if (Beyond_Ascii)
          EXPECT_GT(Differ, 20) << "text " << Line.Text << " shows the font's \"?\"";
        else
          EXPECT_EQ(Differ, 0) << "text " << Line.Text;
      }
      EXPECT_GT(Changed, 0);
    }
  }
  Show_Loading_Text = Saved_Show;
  Show_Publisher_Logo = Saved_Logo;
  Set_Default_Texts();
}

TEST_F(ScreensGL, NameEntryShowsTheTypedName) {
  L.Open_End_Screen();
  L.Close_In_Level_Menu();  // without players: the name entry
  ASSERT_TRUE(L.Name_Entry_Open);
  Draw(L, [&] { L.Draw_End_Screen(); });
  EXPECT_GT(Count(364, 404, Blue), 30) << "NEW PLAYER";
  EXPECT_EQ(Count(404, 444, Lit), 0) << "nothing typed yet";
  L.Text_Entry.Text = u"Ann";
  Draw(L, [&] { L.Draw_End_Screen(); });
  EXPECT_GT(Count(404, 444, Lit), 30) << "the typed name";
}

TEST_F(ScreensGL, HelpScreenListsTheValidBoosts) {
  struct Case {
    std::vector<int32_t> Kinds;
    bool Heading;
  };
  TMenu_Game G("Levels\\Nowhere.map");  // no goal text: the boosts come first
  TLevel& N = G.Level();
  for (const Case& C : {Case{{0, 50, -3}, false}, Case{{0, 3, 50}, true}}) {
    std::fill(std::begin(N.Help_Boost_Kinds), std::end(N.Help_Boost_Kinds), 0);
    std::copy(C.Kinds.begin(), C.Kinds.end(), N.Help_Boost_Kinds);
    Draw(N, [&] { N.Draw_Boost_Icons_Screen(); });
    const TRGB Cover = At(3, 3);
    EXPECT_TRUE(Near(Cover.G, 8)) << Cover.G;
    const auto Green = [](TRGB P) { return P.G > 120 && P.G > P.R + 60 && P.B > 80; };
    EXPECT_EQ(Count(90, 125, Green) > 30, C.Heading) << "Boosts:";
    EXPECT_EQ(Count(140, 240, Lit) > 30, C.Heading) << "the boost's description";
  }
}

TEST_F(ScreensGL, MenuPageWithHighlight) {
  TMenu_Game G("Levels\\_MainMenu_.map");
  TLevel& M = G.Level();
  M.Open_Menu_Page(3);  // EXIT VUXTER: YES, NO (NO chosen)
  Draw(M, [&] {
    Level_Draw_Hooks().Set_View(0, 0, 1024, 768);
    M.Hud_Size[0] = 1024;
    M.Hud_Size[1] = 768;
    M.Draw_Menu(255);
  });
  const float Ay = 768 / 2.0f - 250;
  const auto Title_Colour = [](TRGB P) { return P.R > 150 && P.G > 150 && P.B > 100 && P.B < P.R; };
  EXPECT_GT(Count(Ay, Ay + 40, Title_Colour), 50) << "the title";
  // Two rows centred in a window of two: YES at A.y + 80, NO 30.4 below it, with the highlight's
  // soft white glow around NO and not around YES.
  const auto Glow = [](TRGB P) { return P.R > 0 && P.R == P.G && P.G == P.B; };
  EXPECT_EQ(Count(Ay + 75, Ay + 105, Glow), 0);
  EXPECT_GT(Count(Ay + 80 + 30.4f - 5, Ay + 80 + 30.4f + 25, Glow), 100);
}

}  // namespace
