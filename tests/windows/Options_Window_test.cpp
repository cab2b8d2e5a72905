// The options window on screen: relabelled in Russian and drawn with every letter, driven by
// clicks.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/Texts_u.h"
#include "platform/forms/Form_Window.h"
#include "sound/Sounds_u.h"
#include "tests/support/Test_Dirs.h"
#include "windows/Options_u.h"

namespace {

TEST(Options_Window, Draws_Russian_Texts_And_Takes_Clicks) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  TTemp_Dir Dir;
  std::string Saved_Dir = Program_Dir;
  Program_Dir = Dir.Path();
  Dir.Write_File(Settings_File_Name, "[Vuxter Settings]\nlv=rec\n");
  TOptions_Hooks H;
  H.List_Modes = [] { return std::vector<TDisplay_Mode>{{1024, 768, 32, 60, 0}}; };
  H.Desktop_Mode = [] { return TDisplay_Mode{1024, 768, 32, 60, 0}; };
  H.Monitors = [] { return std::vector<TMonitor>{{0, true, 0, 0, 1024, 768, "A"}}; };
  H.Enumerate_Sound_Devices = [] { Sound_Devices = {{false, "", "Звуковая карта", ""}}; };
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
  Set_Default_Texts();
  Sound_Devices.clear();
  ::Setup = TSetup();
  Program_Dir = Saved_Dir;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
