// The options window on screen: relabelled in Russian and drawn with every letter, driven by
// clicks; its open lists take every press.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/Texts_u.h"
#include "platform/forms/Form_Window.h"
#include "sound/Sounds_u.h"
#include "tests/support/Test_Dirs.h"
#include "windows/Options_u.h"

namespace {

// The window's settings file in a folder of its own, one display mode, one monitor and one sound
// device; what a test changes is put back afterwards.
class Options_Window : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Saved_Dir = Program_Dir;
    Program_Dir = Dir.Path();
    H.List_Modes = [] { return std::vector<TDisplay_Mode>{{1024, 768, 32, 60, 0}}; };
    H.Desktop_Mode = [] { return TDisplay_Mode{1024, 768, 32, 60, 0}; };
    H.Monitors = [] { return std::vector<TMonitor>{{0, true, 0, 0, 1024, 768, "A"}}; };
    H.Enumerate_Sound_Devices = [] { Sound_Devices = {{false, "", "Звуковая карта", ""}}; };
  }
  void TearDown() override {
    Set_Default_Texts();
    Sound_Devices.clear();
    ::Setup = TSetup();
    Program_Dir = Saved_Dir;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  TTemp_Dir Dir;
  std::string Saved_Dir;
  TOptions_Hooks H;
};

TEST_F(Options_Window, Draws_Russian_Texts_And_Takes_Clicks) {
  Dir.Write_File(Settings_File_Name, "[Vuxter Settings]\nlv=rec\n");
  {
    TOptionsForm F(H);
    Texts[820] = u"Язык:";
    Texts[821] = u"Разрешение экрана:";
    Texts[824] = u"Полноэкранный режим";
    Texts[71] = u"Стрелка влево";
    Texts[828] = u"Тест";
    Texts[829] = u"Закрыть";
    Text_Hooks.Apply_Options_Texts();
    TForm_Window W(F);
    F.Show();
    W.Frame();
    ASSERT_EQ(W.Frames_Drawn(), 1);
    for (const TControl* C : F.Controls()) {
      std::vector<std::u16string> All{C->Caption};
      if (C->Kind == TControl_Kind::Combo_Box) {
        const auto* B = static_cast<const TCombo_Box*>(C);
        All.insert(All.end(), B->Items.begin(), B->Items.end());
      }
      for (const auto& S : All)
        for (char16_t Ch : S) EXPECT_TRUE(W.Has_Glyph(Ch)) << C->Name << " U+" << std::hex << int(Ch);
    }
    // A click on the full-screen label clears the box and disables the mode list.
    const float X = F.TntLabel5.Left + 20.0f, Y = F.TntLabel5.Top + 8.0f;
    for (bool Down : {false, true, false}) {
      W.Inject_Mouse(X, Y, Down);
      W.Frame();
    }
    EXPECT_FALSE(F.CheckBox1.Checked());
    EXPECT_FALSE(F.TntComboBox2.Enabled);
    // Close: a press and release on the close panel hides the window and writes the file.
    const float Cx = F.TntPanel2.Left + 10.0f, Cy = F.TntPanel2.Top + 10.0f;
    for (bool Down : {false, true, false}) {
      W.Inject_Mouse(Cx, Cy, Down);
      W.Frame();
    }
    EXPECT_FALSE(F.Visible());
    EXPECT_NE(Dir.Read_File(Settings_File_Name).find("Play Fullscreen=0"), std::string::npos);
  }
}

// Every list of the window, opened, lies over other controls and the gaps between them: while
// it is open no press anywhere on the window moves it (a press there picks an entry or closes
// the list), and once closed the bare face does again.
TEST_F(Options_Window, No_Press_While_A_List_Is_Open_Moves_The_Window) {
  Dir.Write_File(Settings_File_Name, "[Vuxter Settings]\nlv=epcrid\n");
  {
    TOptionsForm F(H);
    TForm_Window W(F);
    F.Show();
    W.Frame();
    auto Click = [&](int32_t X, int32_t Y) {
      for (bool Down : {false, true, false}) {
        W.Inject_Mouse(static_cast<float>(X), static_cast<float>(Y), Down);
        W.Frame();
      }
    };
    // A bare spot of the face, clear of every list: a click there closes an open one.
    int32_t Face_X = -1, Face_Y = -1;
    for (int32_t Y = F.Height - 1; Y > 0 && Face_X < 0; --Y)
      for (int32_t X = F.Width - 1; X > 0 && Face_X < 0; --X)
        if (W.Drags_At(X, Y)) Face_X = X, Face_Y = Y;
    ASSERT_GE(Face_X, 0);
    int32_t Lists = 0;
    for (TControl* C : F.Controls()) {
      if (C->Kind != TControl_Kind::Combo_Box || !C->Visible || !C->Enabled || C->Width <= 0) continue;
      auto* Box = static_cast<TCombo_Box*>(C);
      const int32_t Index = Box->Item_Index();
      Click(C->Left + C->Width / 2, C->Top + C->Height / 2);
      int32_t Dragging = 0;
      for (int32_t Y = 0; Y < F.Height; Y += 3)
        for (int32_t X = 0; X < F.Width; X += 3) Dragging += W.Drags_At(X, Y);
      EXPECT_EQ(Dragging, 0) << C->Name;
      Click(Face_X, Face_Y);
      EXPECT_TRUE(W.Drags_At(Face_X, Face_Y)) << C->Name << " closed";
      EXPECT_EQ(Box->Item_Index(), Index) << C->Name;
      ++Lists;
    }
    EXPECT_EQ(Lists, 14);
    F.Close();
  }
}

}  // namespace
