// The windows the player sees, laid out on screen in every language the game ships: every text
// fits its control, no control lies over a label's text or leaves its window, and every message
// fits a small screen.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "core/Texts_u.h"
#include "platform/forms/Form_Window.h"
#include "sound/Sounds_u.h"
#include "tests/support/Record_Writer.h"
#include "tests/support/Shipped_Languages.h"
#include "tests/support/Test_Dirs.h"
#include "windows/Options_u.h"
#include "windows/Start_u.h"

namespace {

bool Overlap(const TControl& A, const TControl& B) {
  return A.Left < B.Left + B.Width && B.Left < A.Left + A.Width && A.Top < B.Top + B.Height &&
         B.Top < A.Top + A.Height;
}

// Shows the form and lets its window lay it out, then checks every shown control.
void Check_Layout(TForm& F, TForm_Window& W, const std::string& Where) {
  SCOPED_TRACE(Where + " " + F.Name);
  F.Show();
  W.Frame();
  W.Frame();
  std::vector<const TControl*> Shown;
  for (const TControl* C : F.Controls())
    if (C->Visible && C->Width > 0 && C->Height > 0) Shown.push_back(C);
  for (const TControl* C : Shown) {
    EXPECT_GE(C->Left, 0) << C->Name;
    EXPECT_GE(C->Top, 0) << C->Name;
    EXPECT_LE(C->Left + C->Width, F.Width) << C->Name;
    EXPECT_LE(C->Top + C->Height, F.Height) << C->Name;
    const float Text = W.Text_Width(C->Caption);
    if (C->Kind == TControl_Kind::Label && !static_cast<const TLabel*>(C)->Word_Wrap) {
      EXPECT_LE(Text, C->Width) << C->Name << " \"" << Wide_To_Utf8(C->Caption) << "\"";
    }
    if (C->Kind == TControl_Kind::Button || C->Kind == TControl_Kind::Panel_Button) {
      EXPECT_LE(Text + 8, C->Width) << C->Name << " \"" << Wide_To_Utf8(C->Caption) << "\"";
    }
    if (C->Kind == TControl_Kind::Combo_Box) {
      for (const std::u16string& Item : static_cast<const TCombo_Box*>(C)->Items)
        EXPECT_LE(W.Text_Width(Item) + 20, C->Width) << C->Name << " \"" << Wide_To_Utf8(Item) << "\"";
    }
    // Nothing lies over a label's text.
    if (C->Kind != TControl_Kind::Label) continue;
    TLabel Ink("ink");
    Ink.Left = C->Left;
    Ink.Top = C->Top;
    Ink.Width = static_cast<int32_t>(Text);
    Ink.Height = C->Height;
    for (const TControl* D : Shown) {
      if (D == C) continue;
      EXPECT_FALSE(Overlap(Ink, *D)) << D->Name << " covers " << C->Name;
    }
  }
}

// The shipped languages in the archives and a settings folder of its own; the texts, the sound
// devices, the settings and the program folder as they were afterwards.
class Form_Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Add_Shipped_Languages(B);
    Data.Install(B);
    Program_Dir = Dir.Path();
  }
  void TearDown() override {
    Set_Default_Texts();
    Sound_Devices.clear();
    ::Setup = TSetup();
    Program_Dir = Saved_Dir;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  TArchive_Builder B;
  TArchive_Fixture Data;
  TTemp_Dir Dir;
  const std::string Saved_Dir = Program_Dir;
};

TEST_F(Form_Layout, Every_Window_Fits_Every_Shipped_Language) {
  TOptions_Hooks H;
  H.List_Modes = [] {
    return std::vector<TDisplay_Mode>{{640, 480, 16, 60, 0}, {1920, 1080, 32, 144, 1}};
  };
  H.Desktop_Mode = [] { return TDisplay_Mode{1920, 1080, 32, 144, 1}; };
  H.Monitors = [] {
    return std::vector<TMonitor>{{0, true, 0, 0, 1920, 1080, "A"}, {1, false, 1920, 0, 1280, 1024, "B"}};
  };
  H.Enumerate_Sound_Devices = [] {
    Sound_Devices = {{false, "", "Default device", ""}, {true, "hw1", "Built-in Audio Analog Stereo", "m"}};
  };
  const char* Languages[] = {"english", "slovensky", "cesky", "polski", "italiano", "deutsch"};
  for (const char* Language : Languages) {
    Dir.Write_File(Settings_File_Name, std::string("[Vuxter Settings]\nlv=epcrid\nLanguage=") + Language + "\n");
    ::Setup = TSetup();
    TStartForm Start;
    TMessageForm Message;
    Text_Hooks.Apply_Start_Language = [&Start] { Start.Apply_Language(); };
    Text_Hooks.Set_Version_Label = [&Start](const std::u16string& T) { Start.TntLabel3.Caption = T; };
    TOptionsForm Options(H);
    ASSERT_FALSE(Texts[Text_Version].empty()) << Language;
    TForm_Window Start_Window(Start), Options_Window(Options), Message_Window(Message);
    Check_Layout(Start, Start_Window, Language);
    for (int32_t Hot = 1; Hot < 4; ++Hot) {  // each button with its highlighted caption
      Start.Highlight(Hot);
      Check_Layout(Start, Start_Window, Language);
    }
    Check_Layout(Options, Options_Window, Language);
    // Every message the window shows, with the longest words it may meet.
    const std::u16string Long_Path = u"/home/a-player-with-a-long-name/.local/share/vuxter-zendrils/VuxterSettings.ini";
    const std::u16string Messages[] = {
        Texts[836], Texts[842], Texts[843], Texts[Text_Display_Check_Failed],
        Texts[Text_No_Browser] + u"\n" + Utf8_To_Wide(Runtime_Page_Link) + u"\n" + Texts[Text_Open_It_Yourself],
        Texts[Text_Save_Failed] + u"\n" + Long_Path + u": No space left on device\n" + Texts[Text_Old_File_Kept],
    };
    for (const std::u16string& Text : Messages) {
      ASSERT_FALSE(Text.empty()) << Language;
      Message.Show_Message(Text, Texts[841]);
      Check_Layout(Message, Message_Window, Language);
      EXPECT_LE(Message.Width, 640);
      EXPECT_LE(Message.Height, 480) << Wide_To_Utf8(Text);
      Message.Hide();
    }
    Text_Hooks = TText_Hooks();
  }
}

// Every place and size of a form and its controls, in order.
std::vector<int32_t> Geometry(const TForm& F) {
  std::vector<int32_t> G{F.Width, F.Height};
  for (const TControl* C : F.Controls()) G.insert(G.end(), {C->Left, C->Top, C->Width, C->Height});
  return G;
}

// The options window, open while the player picks one language after another, is laid out for
// each as it would be had it opened in it: a long language widens it, a short one narrows it
// back, and the bottom buttons stand where they did.
TEST_F(Form_Layout, Options_Are_Laid_Out_Afresh_For_Each_Language_Chosen) {
  TOptions_Hooks H;
  H.List_Modes = [] { return std::vector<TDisplay_Mode>{{1024, 768, 32, 60, 0}}; };
  H.Desktop_Mode = [] { return TDisplay_Mode{1024, 768, 32, 60, 0}; };
  H.Monitors = [] { return std::vector<TMonitor>{{0, true, 0, 0, 1024, 768, "A"}}; };
  H.Enumerate_Sound_Devices = [] { Sound_Devices = {{false, "", "Default device", ""}}; };
  const char* Languages[] = {"english", "slovensky", "cesky", "polski", "italiano", "deutsch"};
  std::map<std::string, std::vector<int32_t>> Fresh;
  for (const char* Language : Languages) {
    Dir.Write_File(Settings_File_Name, std::string("[Vuxter Settings]\nlv=epcid\nLanguage=") + Language + "\n");
    ::Setup = TSetup();
    TOptionsForm Options(H);
    TForm_Window Window(Options);
    Options.Show();
    Window.Frame();
    Fresh[Language] = Geometry(Options);
  }
  ASSERT_GT(Fresh["polski"][0], Fresh["english"][0]);  // the window widens for Polish
  Dir.Write_File(Settings_File_Name, "[Vuxter Settings]\nlv=epcid\nLanguage=english\n");
  ::Setup = TSetup();
  TOptionsForm Options(H);
  TForm_Window Window(Options);
  Options.Show();
  Window.Frame();
  for (const std::string Language : {"polski", "english", "italiano", "cesky", "english", "deutsch", "slovensky"}) {
    const int32_t I = Options.TntComboBox1.Index_Of(Utf8_To_Wide(Language == "cesky" ? "česky" : Language));
    ASSERT_GE(I, 0) << Language;
    Options.TntComboBox1.Choose(I);
    Window.Frame();
    EXPECT_EQ(Geometry(Options), Fresh[Language]) << Language;
    int Win_W = 0, Win_H = 0;
    SDL_GetWindowSize(Window.Window(), &Win_W, &Win_H);
    EXPECT_EQ(Win_W, Options.Width) << Language;
  }
  Options.Close();
}

}  // namespace
