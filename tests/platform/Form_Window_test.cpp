// Forms drawn with Dear ImGui in their own window, driven by injected mouse input.
#include "platform/forms/Form_Window.h"

#include <SDL2/SDL.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <string>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <functional>
#include <thread>
#include <string>

#include "core/Texts_u.h"
#include "platform/app/App_Sdl.h"
#include "tests/support/App_Passes.h"
#include "tests/support/Window_Manager.h"
#include "tests/support/X_Keys.h"

namespace {

class TSample_Form : public TForm {
 public:
  TSample_Form() : TForm("Sample") {
    Width = 320;
    Height = 240;
    Borderless = true;
    Add(Title, 10, 10, 300, 20);
    Add(Box, 10, 40, 200, 22);
    Add(Check, 10, 80, 18, 18);
    Add(Panel, 10, 120, 140, 30);
    Add(Hidden, 10, 200, 100, 20);
    Title.Caption = u"Příliš žluťoučký kůň · Zażółć gęślą jaźń · Kŕdeľ ďatľov";
    Box.Items = {u"english", u"русский", u"česky", u"ŽŠČŘĽŁĄĘŃ ЖЩЫЁЯ — „ok“"};
    Box.Set_Item_Index(0);
    Panel.Caption = u"Съешь же ещё";
    Hidden.Caption = u"never";
    Hidden.Visible = false;
    Box.On_Change = [this] { ++Changes; };
    Panel.On_Click = [this] { ++Clicks; };
  }
  TLabel Title{"Title"}, Hidden{"Hidden"};
  TCombo_Box Box{"Box"};
  TCheck_Box Check{"Check"};
  TPanel_Button Panel{"Panel"};
  int32_t Changes = 0, Clicks = 0;
};

class Form_Window_Test : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  // A click: the pointer arrives, the button goes down, then up, a frame each.
  static void Click(TForm_Window& W, float X, float Y) {
    W.Inject_Mouse(X, Y, false);
    W.Frame();
    W.Inject_Mouse(X, Y, true);
    W.Frame();
    W.Inject_Mouse(X, Y, false);
    W.Frame();
  }
};

TEST_F(Form_Window_Test, Draws_Every_Letter_Of_Non_Ascii_Captions) {
  TSample_Form F;
  TForm_Window W(F);
  W.Keep_Pixels = true;
  W.Frame();
  EXPECT_EQ(W.Frames_Drawn(), 0);  // hidden forms are not drawn
  F.Show();
  W.Frame();
  ASSERT_EQ(W.Frames_Drawn(), 1);
  std::vector<std::u16string> All = F.Box.Items;
  All.push_back(F.Title.Caption);
  All.push_back(F.Panel.Caption);
  for (const auto& S : All)
    for (char16_t C : S) EXPECT_TRUE(W.Has_Glyph(C)) << "U+" << std::hex << int(C);
  EXPECT_FALSE(W.Has_Glyph(u'\u4E2D'));  // a script the font is not built with

  // The caption row holds dark text pixels; the background is light.
  const auto& Px = W.Last_Pixels();
  // The caption is longer than its label was made: the label, and the form, grew to hold it.
  EXPECT_GT(F.Width, 320);
  EXPECT_LE(W.Text_Width(F.Title.Caption), F.Title.Width);
  ASSERT_EQ(Px.size(), static_cast<size_t>(F.Width) * 240 * 4);
  int32_t Dark = 0;
  for (int32_t Y = 240 - 30; Y < 240 - 10; ++Y)
    for (int32_t X = 10; X < 300; ++X)
      if (Px[(Y * F.Width + X) * 4] < 100) ++Dark;
  EXPECT_GT(Dark, 200);
}

TEST_F(Form_Window_Test, The_Title_Follows_The_Caption) {
  TSample_Form Form;
  Form.Caption = u"Vuxter verzia 1.22";
  TForm_Window W(Form);
  W.Frame();  // hidden: the title is kept all the same
  EXPECT_STREQ(SDL_GetWindowTitle(W.Window()), "Vuxter verzia 1.22");
  Form.Show();
  Form.Caption = u"Vuxter wersja 1.22 ż";
  W.Frame();
  EXPECT_STREQ(SDL_GetWindowTitle(W.Window()), "Vuxter wersja 1.22 \xC5\xBC");
}

TEST_F(Form_Window_Test, Clicks_Reach_The_Controls) {
  TSample_Form F;
  TForm_Window W(F);
  F.Show();
  Click(W, 19, 89);
  EXPECT_TRUE(F.Check.Checked());
  Click(W, 200, 200);  // empty space
  EXPECT_TRUE(F.Check.Checked());
  EXPECT_EQ(F.Clicks, 0);

  // A press on the panel lowers it; releasing outside does nothing.
  W.Inject_Mouse(50, 130, false);
  W.Frame();
  W.Inject_Mouse(50, 130, true);
  W.Frame();
  EXPECT_TRUE(F.Panel.Lowered);
  W.Inject_Mouse(250, 230, true);
  W.Frame();
  W.Inject_Mouse(250, 230, false);
  W.Frame();
  EXPECT_FALSE(F.Panel.Lowered);
  EXPECT_EQ(F.Clicks, 0);
  Click(W, 50, 130);
  EXPECT_EQ(F.Clicks, 1);

  // The list opens on a click and takes the entry clicked in it; a disabled list does not open.
  Click(W, 100, 50);
  Click(W, 100, 40 + 21 + 8 + 19 * 2 + 7);
  EXPECT_EQ(F.Changes, 1);
  EXPECT_EQ(F.Box.Item_Index(), 2);
  F.Box.Enabled = false;
  Click(W, 100, 50);
  Click(W, 100, 40 + 21 + 8 + 19 * 1 + 7);
  EXPECT_EQ(F.Box.Item_Index(), 2);

  F.Hide();
  int32_t Drawn = W.Frames_Drawn();
  Draw_Form_Windows();
  EXPECT_EQ(W.Frames_Drawn(), Drawn);
}

// A form with a picture, a spin edit box and a track bar.
class TPicture_Form : public TForm {
 public:
  TPicture_Form() : TForm("Picture") {
    Width = 200;
    Height = 120;
    Picture.Resize(40, 30, 0xFFFF0000u);  // red, with a blue right half
    for (int32_t Y = 0; Y < 30; ++Y)
      for (int32_t X = 20; X < 40; ++X) Picture.Set_Pixel(X, Y, 0xFF0000FFu);
    Add(Picture, 10, 10, 40, 30);
    Add(Spin, 10, 60, 150, 20);
    Spin.Get_Text = [this] { return std::to_string(Value); };
    Spin.On_Up = [this] { ++Value; };
    Spin.On_Down = [this] { --Value; };
    Picture.On_Mouse_Down = [this](int32_t B, int32_t X, int32_t Y) {
      Pressed_Button = B;
      Pressed_X = X;
      Pressed_Y = Y;
    };
  }
  TImage_Box Picture{"Picture"};
  TSpin_Edit_Box Spin{"Spin"};
  int32_t Value = 5, Pressed_Button = -1, Pressed_X = -1, Pressed_Y = -1;
};

TEST_F(Form_Window_Test, Pictures_Are_Drawn_And_Report_Their_Own_Pixels) {
  TPicture_Form F;
  TForm_Window W(F);
  W.Keep_Pixels = true;
  F.Show();
  W.Frame();
  const auto& Px = W.Last_Pixels();
  ASSERT_EQ(Px.size(), 200u * 120 * 4);
  auto At = [&](int32_t X, int32_t Y) {  // rows come from the bottom
    const size_t I = (static_cast<size_t>(120 - 1 - Y) * 200 + X) * 4;
    return std::array<uint8_t, 3>{Px[I], Px[I + 1], Px[I + 2]};
  };
  EXPECT_EQ(At(15, 20), (std::array<uint8_t, 3>{255, 0, 0}));
  EXPECT_EQ(At(45, 20), (std::array<uint8_t, 3>{0, 0, 255}));
  // A changed picture is drawn anew once its version moves.
  F.Picture.Set_Pixel(5, 10, 0xFF00FF00u);
  ++F.Picture.Version;
  W.Frame();
  EXPECT_EQ(At(15, 20), (std::array<uint8_t, 3>{0, 255, 0}));

  Click(W, 10 + 7, 10 + 12);
  EXPECT_EQ(F.Pressed_Button, 0);
  EXPECT_EQ(F.Pressed_X, 7);
  EXPECT_EQ(F.Pressed_Y, 12);
  // The up arrow sits right of the edit field; the value shown follows.
  Click(W, 10 + 150 - 18 - 2 - 18 + 9, 70);
  EXPECT_EQ(F.Value, 6);
}

}  // namespace

namespace {

class TNotice_Form : public TForm {
 public:
  TNotice_Form() : TForm("Notice") {
    Width = 200;
    Height = 100;
    Centred = true;
    Add(Text, 10, 10, 180, 20);
    Add(Ok, 60, 50, 80, 24);
    Text.Word_Wrap = Text.Centred = Text.Grow_Form = true;
  }
  TLabel Text{"Text"};
  TButton Ok{"Ok"};
};

// Rows of the last frame (from the top) that hold dark text pixels between X0 and X1.
std::vector<int32_t> Text_Rows(const TForm_Window& W, int32_t X0, int32_t X1) {
  const TForm& F = W.Form;
  const std::vector<uint8_t>& P = W.Last_Pixels();
  std::vector<int32_t> Rows;
  for (int32_t Y = 0; Y < F.Height; ++Y) {
    const size_t Row = static_cast<size_t>(F.Height - 1 - Y) * F.Width * 4;
    for (int32_t X = X0; X < X1; ++X)
      if (P[Row + X * 4] < 100) {
        Rows.push_back(Y);
        break;
      }
  }
  return Rows;
}

bool On_X_Server() { return std::string(SDL_GetCurrentVideoDriver()) == "x11"; }

// Runs Pass (a pass of the test's loop) until the X server shows W's window where SDL says it
// stands, in the window manager's frame where one runs.
bool Placed_Soon(const TForm_Window& W, const std::function<void()>& Pass) {
  return Poll_Until([&] { return X_Window_Placed(W.Window()); }, Pass);
}

// Under a window manager that frames windows (a desktop, not the bare X server of the other
// tests), the form stands where SDL says it does: the mouse's place in the form is worked out
// from that. Run under X when openbox is installed (test.sh installs it).
TEST_F(Form_Window_Test, Centred_Where_A_Window_Manager_Frames_It) {
  if (!On_X_Server()) GTEST_SKIP() << "needs an X server";
  TWindow_Manager Manager;
  if (!Manager.Start()) GTEST_SKIP() << "openbox did not start";
  TNotice_Form F;
  F.Borderless = true;  // as the start window: no frame of the manager's around it
  TForm_Window W(F);
  F.Text.Caption = u"Short";
  F.Show();
  auto Pass = [&] {
    SDL_PumpEvents();
    W.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  ASSERT_TRUE(Placed_Soon(W, Pass)) << "not framed, or SDL has it elsewhere than the server";
  for (int32_t I = 0; I < 15; ++I) Pass();  // what the server and the manager do with it settles
  EXPECT_TRUE(X_Window_Placed(W.Window()));
  SDL_Rect B;
  ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(W.Window()), &B), 0);
  int X = -1, Y = -1;
  SDL_GetWindowPosition(W.Window(), &X, &Y);
  EXPECT_EQ(X, B.x + (B.w - F.Width) / 2);
  EXPECT_EQ(Y, B.y + (B.h - F.Height) / 2);
}

TEST_F(Form_Window_Test, Centred_Form_And_Wrapped_Text_That_Is_Never_Cut) {
  TNotice_Form F;
  TForm_Window W(F);
  W.Keep_Pixels = true;
  F.Text.Caption =
      u"Settings are not optimal to play game. Select another display mode or lower texture "
      u"quality.";
  F.Show();
  W.Frame();
  // The window sits in the middle of its screen.
  SDL_Rect B;
  ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(W.Window()), &B), 0);
  EXPECT_EQ(F.Left, B.x + (B.w - F.Width) / 2);
  EXPECT_EQ(F.Top, B.y + (B.h - F.Height) / 2);
  // The text needs several lines: the label and the window grew, the button moved below them.
  EXPECT_GT(F.Text.Height, 40);
  EXPECT_EQ(F.Height, 100 + F.Text.Height - 20);
  EXPECT_EQ(F.Ok.Top, 50 + F.Text.Height - 20);
  int Win_W = 0, Win_H = 0;
  SDL_GetWindowSize(W.Window(), &Win_W, &Win_H);
  EXPECT_EQ(Win_H, F.Height);
  // Every line is drawn inside the label: text pixels reach its last line and none lie outside.
  // The pixels: only where the window system gives a window's surface its new size (under X;
  // the offscreen driver keeps the surface it made first). test.sh runs this under Xvfb too.
  if (std::string(SDL_GetCurrentVideoDriver()) == "offscreen") return;
  W.Frame();  // the window's surface follows its new size
  // (The window's frame lies outside the label's columns and rows.)
  std::vector<int32_t> Rows = Text_Rows(W, F.Text.Left, F.Text.Left + F.Text.Width);
  Rows.erase(std::remove_if(Rows.begin(), Rows.end(),
                            [&](int32_t Y) { return Y < 3 || Y >= F.Ok.Top; }),
             Rows.end());
  ASSERT_FALSE(Rows.empty());
  EXPECT_GE(Rows.front(), F.Text.Top);
  EXPECT_GT(Rows.back(), F.Text.Top + F.Text.Height - 20);
  EXPECT_LT(Rows.back(), F.Text.Top + F.Text.Height);
  // Centred lines: the text leaves about as much room on the left as on the right.
  int32_t First = F.Width, Last = -1;
  for (int32_t X = 3; X < F.Width - 3; ++X)
    if (std::any_of(Rows.begin(), Rows.end(), [&](int32_t Y) {
          const size_t I = (static_cast<size_t>(F.Height - 1 - Y) * F.Width + X) * 4;
          return W.Last_Pixels()[I] < 100;
        })) {
      First = std::min(First, X);
      Last = X;
    }
  EXPECT_NEAR(First - F.Text.Left, F.Text.Left + F.Text.Width - 1 - Last, 12);
}

// Two lists in a column, a box right of the first, and a label with the longest entry written out
// in full for comparison.
class TLists_Form : public TForm {
 public:
  TLists_Form() : TForm("Lists") {
    Width = 300;
    Height = 140;
    Add(Full, 10, 10, 280, 20);
    Add(Modes, 10, 40, 120, 22);
    Add(Check, 140, 42, 18, 18);
    Add(Quality, 10, 80, 120, 22);
    Add(Below, 140, 110, 18, 18);
    Full.Caption = Long;
    Modes.Items = {u"640x480", Long};
    Modes.Set_Item_Index(1);
    Quality.Items = {u"Low"};
    Quality.Set_Item_Index(0);
  }
  const std::u16string Long = u"1280x1024 32-bit, frequency 60 Hz";
  TLabel Full{"Full"};
  TCombo_Box Modes{"Modes"}, Quality{"Quality"};
  TCheck_Box Check{"Check"}, Below{"Below"};
};

// Columns of the last frame in rows Y0..Y1 (from the top) that hold dark text pixels.
std::vector<int32_t> Ink_Columns(const TForm_Window& W, int32_t X0, int32_t X1, int32_t Y0, int32_t Y1) {
  const TForm& F = W.Form;
  std::vector<int32_t> Columns;
  for (int32_t X = X0; X < X1; ++X)
    for (int32_t Y = Y0; Y < Y1; ++Y)
      if (W.Last_Pixels()[(static_cast<size_t>(F.Height - 1 - Y) * F.Width + X) * 4] < 100) {
        Columns.push_back(X);
        break;
      }
  return Columns;
}

TEST_F(Form_Window_Test, Lists_Are_As_Wide_As_Their_Longest_Entry) {
  TLists_Form F;
  TForm_Window W(F);
  W.Keep_Pixels = true;
  F.Left = 200;
  F.Show();
  W.Frame();
  // Both lists of the column grew alike; what lies right of the first moved with it, and so did
  // the box on rows of its own that stood aligned with what moved; the form grew by what its
  // right edge needs, on both sides.
  const int32_t Grow = F.Modes.Width - 120;
  EXPECT_GT(Grow, 40);
  EXPECT_EQ(F.Quality.Width, F.Modes.Width);
  EXPECT_EQ(F.Check.Left, 140 + Grow);
  EXPECT_EQ(F.Below.Left, 140 + Grow);
  EXPECT_EQ(F.Width, 300 + std::max(0, 158 + Grow - 290));  // the label ended at 290
  EXPECT_EQ(F.Left, 200 - (F.Width - 300) / 2);
  int Win_W = 0, Win_H = 0;
  SDL_GetWindowSize(W.Window(), &Win_W, &Win_H);
  EXPECT_EQ(Win_W, F.Width);
  // Another frame changes nothing.
  W.Frame();
  EXPECT_EQ(F.Modes.Width, 120 + Grow);
  // The closed list shows its entry whole: as wide in ink as the label that writes it out, and
  // clear of the arrow button. Pixels: under X, where the surface follows the window's size.
  if (std::string(SDL_GetCurrentVideoDriver()) == "offscreen") return;
  W.Frame();
  const std::vector<int32_t> Label = Ink_Columns(W, 10, F.Width, 12, 28);
  const int32_t Arrow = F.Modes.Left + F.Modes.Width - 22;
  const std::vector<int32_t> Shown = Ink_Columns(W, F.Modes.Left + 1, Arrow, 42, 60);
  ASSERT_FALSE(Label.empty());
  ASSERT_FALSE(Shown.empty());
  EXPECT_NEAR(Shown.back() - Shown.front(), Label.back() - Label.front(), 2);
}

// Labels of a column grow alike to their longest caption; a control beside both of them moves
// once, and a label that fits keeps its width.
class TLabels_Form : public TForm {
 public:
  TLabels_Form() : TForm("Labels") {
    Width = 200;
    Height = 100;
    Add(Short, 10, 10, 60, 20);
    Add(Wide, 10, 40, 60, 20);
    Add(Beside, 80, 10, 100, 50);
    Add(Fits, 10, 70, 180, 20);
    Short.Caption = u"Ton:";
    Wide.Caption = u"Urządzenie dźwiękowe:";
    Fits.Caption = u"OK";
  }
  TLabel Short{"Short"}, Wide{"Wide"}, Fits{"Fits"};
  TCheck_List_Box Beside{"Beside"};
};

TEST_F(Form_Window_Test, Labels_Are_As_Wide_As_Their_Captions) {
  TLabels_Form F;
  TForm_Window W(F);
  F.Show();
  W.Frame();
  const int32_t Need = static_cast<int32_t>(std::ceil(W.Text_Width(F.Wide.Caption) + 8));  // and a gap
  EXPECT_GT(Need, 60);
  EXPECT_EQ(F.Wide.Width, Need);
  EXPECT_EQ(F.Short.Width, Need);
  EXPECT_EQ(F.Beside.Left, 80 + Need - 60);
  EXPECT_EQ(F.Fits.Width, 180);
  EXPECT_EQ(F.Width, 200 + (80 + Need - 60 + 100) - 190);  // the right edge was the last label's
  W.Frame();
  EXPECT_EQ(F.Beside.Left, 80 + Need - 60);
}

}  // namespace

namespace {

// The middle of row Row of a list opened below its box, in form pixels.
int32_t Row_Y(const TCombo_Box& B, int32_t Row) { return B.Top + 21 + 8 + 19 * Row + 7; }

// A quick tap of a key in the form's window, press and release read in one pump.
void Send_Key_Tap(TForm_Window& W, SDL_Scancode Code) {
  for (const Uint32 Type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event E{};
    E.type = Type;
    E.key.windowID = SDL_GetWindowID(W.Window());
    E.key.state = Type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    E.key.keysym.scancode = Code;
    E.key.keysym.sym = SDL_GetKeyFromScancode(Code);
    EXPECT_TRUE(Offer_To_Listeners(E));
  }
}

// The tap, then frames.
void Tap_Key(TForm_Window& W, SDL_Scancode Code) {
  Send_Key_Tap(W, Code);
  W.Frame();
  W.Frame();
}

// Frames until the window rests, as the program's loop draws them.
void Settle_Out(TForm_Window& W) {
  for (int32_t I = 0; I < 20 && W.Settling(); ++I) W.Frame();
  EXPECT_FALSE(W.Settling());
}

// Left of the sample form's list every row lies over a gap between the controls below it.
constexpr int32_t Gap_X = 180;

TEST_F(Form_Window_Test, Lists_Open_Over_The_Form_Take_Every_Press) {
  TSample_Form F;
  TForm_Window W(F);
  F.Show();
  W.Frame();
  // Closed: the bare face between the controls moves the window, the controls do not.
  EXPECT_TRUE(W.Drags_At(Gap_X, Row_Y(F.Box, 1)));
  EXPECT_FALSE(W.Drags_At(19, 89));   // the check box
  EXPECT_FALSE(W.Drags_At(100, 50));  // the list's box
  Click(W, 100, 50);
  // Open: no row moves the window, wherever it lies, nor the face beside the list, where a press
  // closes the list.
  for (int32_t Row = 0; Row < F.Box.Count(); ++Row)
    for (const int32_t X : {15, 100, Gap_X}) EXPECT_FALSE(W.Drags_At(X, Row_Y(F.Box, Row))) << Row;
  EXPECT_FALSE(W.Drags_At(300, 225));
  // Escape closes it and keeps the entry; the next click is the control's under it again.
  Tap_Key(W, SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(W.Drags_At(Gap_X, Row_Y(F.Box, 1)));
  EXPECT_EQ(F.Box.Item_Index(), 0);
  EXPECT_EQ(F.Changes, 0);
  Click(W, 19, 89);
  EXPECT_TRUE(F.Check.Checked());
  EXPECT_EQ(F.Box.Item_Index(), 0);
  // A press held on a control keeps the mouse wherever it goes.
  W.Inject_Mouse(50, 130, false);
  W.Frame();
  W.Inject_Mouse(50, 130, true);
  W.Frame();
  EXPECT_FALSE(W.Drags_At(300, 225));
  W.Inject_Mouse(50, 130, false);
  W.Frame();
  EXPECT_TRUE(W.Drags_At(300, 225));
}

// A click as quick as a player's after the Escape that closes an open list, in the Escape's own
// frame or the next, while the list still lies over the form: the click is the control's under
// where the list was, once, and the list keeps its entry. After a key that leaves the list open,
// a press is the list's.
TEST_F(Form_Window_Test, Lists_Closed_By_Escape_Pass_The_Next_Click_On) {
  const struct {
    int32_t Frames_Between, Held_Frames;  // frames from the Escape's to the press, and held
  } Cases[] = {{0, 1}, {0, 3}, {1, 1}, {1, 3}, {2, 1}};
  for (const auto& C : Cases) {
    const std::string Case = std::to_string(C.Frames_Between) + " frames, held " + std::to_string(C.Held_Frames);
    TSample_Form F;
    TForm_Window W(F);
    F.Show();
    W.Frame();
    Click(W, 100, 50);
    ASSERT_FALSE(W.Drags_At(Gap_X, Row_Y(F.Box, 1))) << Case;  // open
    W.Inject_Mouse(19, 89, false);  // over the check box and the list's first row
    Send_Key_Tap(W, SDL_SCANCODE_ESCAPE);
    for (int32_t I = 0; I < C.Frames_Between; ++I) W.Frame();
    W.Inject_Mouse(19, 89, true);
    for (int32_t I = 0; I < C.Held_Frames; ++I) W.Frame();
    W.Inject_Mouse(19, 89, false);
    Settle_Out(W);
    EXPECT_TRUE(F.Check.Checked()) << Case;
    EXPECT_EQ(F.Box.Item_Index(), 0) << Case;
    EXPECT_EQ(F.Changes, 0) << Case;
    EXPECT_TRUE(W.Drags_At(Gap_X, Row_Y(F.Box, 1))) << Case;  // closed, and nothing held
  }
  TSample_Form F;
  TForm_Window W(F);
  F.Show();
  W.Frame();
  Click(W, 100, 50);
  W.Inject_Mouse(100, Row_Y(F.Box, 2), false);
  W.Frame();
  Send_Key_Tap(W, SDL_SCANCODE_DOWN);
  W.Inject_Mouse(100, Row_Y(F.Box, 2), true);
  W.Frame();
  W.Inject_Mouse(100, Row_Y(F.Box, 2), false);
  Settle_Out(W);
  EXPECT_EQ(F.Box.Item_Index(), 2);
  EXPECT_EQ(F.Changes, 1);
  EXPECT_FALSE(F.Check.Checked());
}

// Real clicks through the X server, as quick as a player's, on every row of an open list where
// it lies over the gaps between the controls below it: each picks its row, none starts a move
// of the window (SDL would swallow such a press and hand the move to the window manager, which
// then drags the window after the pointer until the next click). With openbox where it runs.
TEST_F(Form_Window_Test, Lists_Clicked_On_The_X_Server_Never_Move_The_Window) {
  if (!On_X_Server()) GTEST_SKIP() << "needs an X server";
  if (!Xdotool({"version"})) GTEST_SKIP() << "needs xdotool";
  TWindow_Manager Manager;
  const bool Managed = Manager.Start();
  TSample_Form F;
  F.Left = 300;
  F.Top = 200;
  TForm_Window W(F);
  F.Show();
  int32_t Moves_Begun = 0;
  auto Run = [&](int32_t Ms) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    while (std::chrono::steady_clock::now() < End) {
      SDL_PumpEvents();
      SDL_Event E;
      while (SDL_PollEvent(&E)) {
        if (E.type == SDL_WINDOWEVENT && E.window.event == SDL_WINDOWEVENT_HIT_TEST) ++Moves_Begun;
        Offer_To_Listeners(E);
      }
      W.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  ASSERT_TRUE(Placed_Soon(W, [&] { Run(50); }));
  int X0 = 0, Y0 = 0;
  SDL_GetWindowPosition(W.Window(), &X0, &Y0);
  auto Run_Until = [&](const std::function<bool()>& Done) { Poll_Until(Done, [&] { Run(50); }); };
  auto Click_At = [&](int32_t X, int32_t Y) {
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(X0 + X), std::to_string(Y0 + Y), "click", "1"}));
    Run(250);
  };
  auto List_Open = [&] { return !W.Drags_At(300, 225); };
  auto Window_Stays = [&](const std::string& After) {
    // The pointer goes on with no button held.
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(X0 + 500), std::to_string(Y0 + 450)}));
    Run(250);
    int X = 0, Y = 0;
    SDL_GetWindowPosition(W.Window(), &X, &Y);
    EXPECT_EQ(X, X0) << After;
    EXPECT_EQ(Y, Y0) << After;
  };
  for (int32_t Row = F.Box.Count() - 1; Row >= 0; --Row) {
    Click_At(100, 50);
    Run_Until(List_Open);
    Click_At(Gap_X, Row_Y(F.Box, Row));
    Run_Until([&] { return F.Box.Item_Index() == Row && !List_Open(); });
    EXPECT_EQ(F.Box.Item_Index(), Row);
    Window_Stays("row " + std::to_string(Row));
  }
  EXPECT_EQ(F.Changes, F.Box.Count());
  // Escape closes an open list; the next click is the check box's, under where the list was,
  // a while later or at once (one command: the click follows the key within milliseconds).
  for (const bool At_Once : {false, true}) {
    const bool Was_Checked = F.Check.Checked();
    Click_At(100, 50);
    Run_Until(List_Open);
    if (At_Once) {
      ASSERT_TRUE(Xdotool({"key", "Escape", "mousemove", std::to_string(X0 + 19), std::to_string(Y0 + 89),
                           "click", "1"}));
    } else {
      ASSERT_TRUE(Xdotool({"key", "Escape"}));
      Run(250);
      Click_At(19, 89);
    }
    Run_Until([&] { return F.Check.Checked() != Was_Checked; });
    EXPECT_NE(F.Check.Checked(), Was_Checked) << (At_Once ? "at once" : "a while later");
    EXPECT_EQ(F.Box.Item_Index(), 0);
  }
  Window_Stays("Escape");
  EXPECT_EQ(Moves_Begun, 0);
  // The bare face still moves the window.
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(X0 + 300), std::to_string(Y0 + 225), "mousedown", "1"}));
  Run_Until([&] { return Moves_Begun > 0; });
  ASSERT_TRUE(Xdotool({"mouseup", "1"}));
  Run(100);
  EXPECT_EQ(Moves_Begun, 1);
  if (!Managed) std::printf("(without a window manager)\n");
}

// A list too long to show whole beside a short one whose rows lie over a third list.
class TLong_List_Form : public TForm {
 public:
  TLong_List_Form() : TForm("Long lists") {
    Width = 320;
    Height = 400;
    Borderless = true;
    Add(Keys, 10, 40, 140, 22);
    Add(Pick, 170, 40, 140, 22);
    Add(Under, 170, 110, 140, 22);
    for (int32_t I = 0; I < 53; ++I) Keys.Add(u"Key " + Utf8_To_Wide(std::to_string(I)));
    Keys.Set_Item_Index(0);
    Pick.Items = {u"One", u"Two", u"Three", u"Four"};
    Pick.Set_Item_Index(0);
    Under.Items = {u"A"};
    Under.Set_Item_Index(0);
  }
  TCombo_Box Keys{"Keys"}, Pick{"Pick"}, Under{"Under"};
  // Row 2 of Pick, open, lies over Under; a spot of Under's face clear of its text and arrow.
  static constexpr int32_t Over_Under_Row = 2;
  static constexpr int32_t Under_X = 270, Under_Y = 121;
};

// The control's face at X, Y of the last frame is lit (the pointer over it), not white.
bool Lit_At(const TForm_Window& W, int32_t X, int32_t Y) {
  const std::vector<uint8_t>& P = W.Last_Pixels();
  const size_t I = (static_cast<size_t>(W.Form.Height - 1 - Y) * W.Form.Width + X) * 4;
  return I + 2 < P.size() && P[I] < 230;
}

// A row chosen where it lay over another control leaves that control as it was, the pointer
// still where it clicked; the pointer moved onto the control lights it, as ever.
TEST_F(Form_Window_Test, Lists_Leave_The_Control_Under_A_Chosen_Row_Unlit) {
  TLong_List_Form F;
  TForm_Window W(F);
  W.Keep_Pixels = true;
  F.Show();
  W.Frame();
  const int32_t Row_Y_Over = Row_Y(F.Pick, TLong_List_Form::Over_Under_Row);
  ASSERT_GE(Row_Y_Over, F.Under.Top);
  ASSERT_LT(Row_Y_Over, F.Under.Top + F.Under.Height);
  Click(W, 240, 50);
  Click(W, TLong_List_Form::Under_X, Row_Y_Over);
  Settle_Out(W);
  ASSERT_EQ(F.Pick.Item_Index(), TLong_List_Form::Over_Under_Row);
  EXPECT_FALSE(Lit_At(W, TLong_List_Form::Under_X, TLong_List_Form::Under_Y));
  W.Inject_Mouse(TLong_List_Form::Under_X, Row_Y_Over - 1, false);
  Settle_Out(W);
  EXPECT_TRUE(Lit_At(W, TLong_List_Form::Under_X, TLong_List_Form::Under_Y));
  // Closed with the pointer resting on the control: unlit until the pointer moves; a click there
  // without moving reaches it.
  Click(W, 240, 50);
  W.Inject_Mouse(TLong_List_Form::Under_X, Row_Y_Over, false);
  W.Frame();
  Tap_Key(W, SDL_SCANCODE_ESCAPE);
  Settle_Out(W);
  EXPECT_FALSE(Lit_At(W, TLong_List_Form::Under_X, TLong_List_Form::Under_Y));
  Click(W, TLong_List_Form::Under_X, Row_Y_Over);
  Settle_Out(W);
  EXPECT_FALSE(W.Drags_At(TLong_List_Form::Under_X, 300));  // Under's list is open
  EXPECT_EQ(F.Pick.Item_Index(), TLong_List_Form::Over_Under_Row);
}

// Through the X server, whose pointer the window's own events place: a list's scroll thumb
// dragged with the button held scrolls it (to its end, where the last slot holds the last
// entry), and a control is lit while the pointer is over it and unlit once it is off the window.
TEST_F(Form_Window_Test, Lists_On_The_X_Server_Follow_The_Pointer_Held_Or_Moved) {
  if (!On_X_Server()) GTEST_SKIP() << "needs an X server";
  if (!Xdotool({"version"})) GTEST_SKIP() << "needs xdotool";
  TWindow_Manager Manager;
  Manager.Start();
  TLong_List_Form F;
  F.Left = 300;
  F.Top = 200;
  TForm_Window W(F);
  W.Keep_Pixels = true;
  F.Show();
  auto Run = [&](int32_t Ms) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    while (std::chrono::steady_clock::now() < End) {
      SDL_Event E;
      while (SDL_PollEvent(&E)) Offer_To_Listeners(E);
      W.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  auto Run_Until = [&](const std::function<bool()>& Done) { Poll_Until(Done, [&] { Run(50); }); };
  ASSERT_TRUE(Placed_Soon(W, [&] { Run(50); }));
  int X0 = 0, Y0 = 0;
  SDL_GetWindowPosition(W.Window(), &X0, &Y0);
  auto Pointer = [&](int32_t X, int32_t Y, const std::string& Button = "") {
    std::vector<std::string> Args{"mousemove", std::to_string(X0 + X), std::to_string(Y0 + Y)};
    if (!Button.empty()) Args.insert(Args.end(), {Button, "1"});
    ASSERT_TRUE(Xdotool(Args));
    Run(100);
    Run_Until([&] { return !W.Settling(); });
  };
  Pointer(80, 50, "click");
  Run_Until([&] { return !W.Drags_At(300, 380); });
  const int32_t Thumb_X = F.Keys.Left + F.Keys.Width - 7, Thumb_Y = F.Keys.Top + 30;
  Pointer(Thumb_X, Thumb_Y, "mousedown");
  for (int32_t Y = Thumb_Y + 20; Y <= Thumb_Y + 260; Y += 20) Pointer(Thumb_X, Y);
  Pointer(Thumb_X, Thumb_Y + 260, "mouseup");
  Pointer(80, Row_Y(F.Keys, 7), "click");
  Run_Until([&] { return F.Keys.Item_Index() != 0; });
  EXPECT_EQ(F.Keys.Item_Index(), F.Keys.Count() - 1);
  const int32_t X = TLong_List_Form::Under_X, Y = TLong_List_Form::Under_Y;
  auto Lit = [&] { return Lit_At(W, X, Y); };
  Pointer(X, Y);
  Run_Until(Lit);
  EXPECT_TRUE(Lit()) << "on the list";
  Pointer(F.Width + 100, F.Height + 50);
  Run_Until([&] { return !Lit(); });
  EXPECT_FALSE(Lit()) << "off the window";
  Pointer(X - 20, Y);
  Run_Until(Lit);
  EXPECT_TRUE(Lit()) << "back on the list";
}

// A button that marks itself when the pointer is over it, as the start window's buttons do
// ("> Play <"): the caption changes between the press and the release.
class TMarked_Button_Form : public TForm {
 public:
  TMarked_Button_Form() : TForm("Marked") {
    Width = 200;
    Height = 100;
    Add(Go, 50, 30, 100, 40);
    Go.Caption = u"Go";
    Go.On_Mouse_Move = [this] { Go.Caption = u"> Go <"; };
    Go.On_Click = [this] { ++Clicks; };
  }
  TButton Go{"Go"};
  int32_t Clicks = 0;
};

TEST_F(Form_Window_Test, A_Button_Marked_As_It_Is_Pressed_Takes_The_Click) {
  TMarked_Button_Form F;
  TForm_Window W(F);
  F.Show();
  W.Frame();
  // The pointer comes onto the button and presses in one frame (a player's quick click on a
  // window just shown), releases in the next.
  W.Inject_Mouse(100, 50, true);
  W.Frame();
  EXPECT_EQ(F.Go.Caption, u"> Go <");
  W.Inject_Mouse(100, 50, false);
  W.Frame();
  EXPECT_EQ(F.Clicks, 1);
  // Marked already: a click as before.
  Click(W, 100, 50);
  EXPECT_EQ(F.Clicks, 2);
}

// A player's pointer on the X server, moved with no button held: coming onto the button marks
// it, and resting there leaves the mark to whatever moves it next (the start window's arrow
// keys). The place is the window's own pointer events' (SDL's reading of the whole screen's
// pointer is renewed by clicks, not by such moves). With openbox where it runs.
TEST_F(Form_Window_Test, Pointer_Moves_On_The_X_Server_Mark_Buttons) {
  if (!On_X_Server()) GTEST_SKIP() << "needs an X server";
  if (!Xdotool({"version"})) GTEST_SKIP() << "needs xdotool";
  TWindow_Manager Manager;
  const bool Managed = Manager.Start();
  TMarked_Button_Form F;
  F.Left = 300;
  F.Top = 200;
  TForm_Window W(F);
  F.Show();
  // Passes of the loop until Done holds.
  auto Run_Until = [&](const std::function<bool()>& Done) {
    return Poll_Until(Done, [&] {
      SDL_PumpEvents();
      SDL_Event E;
      while (SDL_PollEvent(&E)) Offer_To_Listeners(E);
      W.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
  };
  auto Run_For = [&](int32_t Ms) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    Run_Until([&] { return std::chrono::steady_clock::now() >= End; });
  };
  ASSERT_TRUE(Placed_Soon(W, [&] { Run_For(10); }));
  const std::string Id = std::to_string(X_Window_Id(W.Window()));
  ASSERT_TRUE(Xdotool({"mousemove", "--window", Id, "10", "10"}));  // on the form, off the button
  Run_For(500);
  EXPECT_EQ(F.Go.Caption, u"Go");
  ASSERT_TRUE(Xdotool({"mousemove", "--window", Id, "100", "50"}));
  EXPECT_TRUE(Run_Until([&] { return F.Go.Caption == u"> Go <"; }));
  // At rest on it, the mark taken away stays away.
  F.Go.Caption = u"Go";
  Run_For(500);
  EXPECT_EQ(F.Go.Caption, u"Go");
  ASSERT_TRUE(Xdotool({"mousemove", "--window", Id, "110", "55"}));
  EXPECT_TRUE(Run_Until([&] { return F.Go.Caption == u"> Go <"; }));
  if (!Managed) std::printf("(without a window manager)\n");
}

TEST_F(Form_Window_Test, Idle_Forms_Draw_Only_When_Something_Changes) {
  TSample_Form F;
  TForm_Window W(F);
  F.Show();
  auto Rest = [&] {
    for (int32_t I = 0; I < 8; ++I) W.Frame();
  };
  Rest();
  // Shown, it draws a few frames while its controls settle, then rests.
  const int32_t Settled = W.Frames_Drawn();
  EXPECT_GE(Settled, 1);
  EXPECT_LE(Settled, 4);
  for (int32_t I = 0; I < 50; ++I) W.Frame();
  EXPECT_EQ(W.Frames_Drawn(), Settled);
  EXPECT_FALSE(W.Settling());
  EXPECT_FALSE(Form_Windows_Settling());
  auto Window_Event = [&](Uint8 What) {
    SDL_Event E{};
    E.type = SDL_WINDOWEVENT;
    E.window.event = What;
    E.window.windowID = SDL_GetWindowID(W.Window());
    Offer_To_Listeners(E);
  };
  const std::vector<std::pair<std::string, std::function<void()>>> Changes = {
      {"a caption", [&] { F.Title.Caption = u"Съешь же ещё этих"; }},
      {"an entry chosen by code", [&] { F.Box.Set_Item_Index(3); }},
      {"a new entry", [&] { F.Box.Add(u"deutsch"); }},
      {"checked by code", [&] { F.Check.Set_Checked(true); }},
      {"a control moved", [&] { F.Title.Top += 2; }},
      {"a control disabled", [&] { F.Box.Enabled = false; }},
      {"a control hidden", [&] { F.Panel.Visible = false; }},
      {"the form disabled", [&] { F.Enabled = false; }},
      {"injected mouse", [&] { W.Inject_Mouse(5, 5, false); }},
      {"the window uncovered", [&] {
         Window_Event(SDL_WINDOWEVENT_EXPOSED);
         EXPECT_TRUE(Form_Windows_Settling());
       }},
  };
  for (const auto& [What, Change] : Changes) {
    const int32_t Before = W.Frames_Drawn();
    Change();
    W.Frame();
    EXPECT_EQ(W.Frames_Drawn(), Before + 1) << What;
    Rest();
    const int32_t After = W.Frames_Drawn();
    for (int32_t I = 0; I < 10; ++I) W.Frame();
    EXPECT_EQ(W.Frames_Drawn(), After) << What << ": at rest again";
  }
  // A hidden form draws nothing at all.
  F.Title.Caption = u"hidden";
  F.Hide();
  const int32_t Hidden = W.Frames_Drawn();
  W.Frame();
  EXPECT_EQ(W.Frames_Drawn(), Hidden);
}

TEST_F(Form_Window_Test, Held_Controls_And_Changed_Pictures_Are_Drawn) {
  TPicture_Form F;
  TForm_Window W(F);
  F.Show();
  for (int32_t I = 0; I < 8; ++I) W.Frame();
  int32_t Drawn = W.Frames_Drawn();
  ++F.Picture.Version;
  W.Frame();
  EXPECT_EQ(W.Frames_Drawn(), Drawn + 1);
  for (int32_t I = 0; I < 8; ++I) W.Frame();
  // The up arrow held: a frame every pass while it is down, for as long as it is.
  const float X = 10 + 150 - 18 - 2 - 18 + 9, Y = 70;
  W.Inject_Mouse(X, Y, false);
  for (int32_t I = 0; I < 8; ++I) W.Frame();
  W.Inject_Mouse(X, Y, true);
  W.Frame();
  Drawn = W.Frames_Drawn();
  for (int32_t I = 0; I < 20; ++I) W.Frame();
  EXPECT_EQ(W.Frames_Drawn(), Drawn + 20);
  W.Inject_Mouse(X, Y, false);
  for (int32_t I = 0; I < 8; ++I) W.Frame();
  Drawn = W.Frames_Drawn();
  for (int32_t I = 0; I < 8; ++I) W.Frame();
  EXPECT_EQ(W.Frames_Drawn(), Drawn);
}

}  // namespace

