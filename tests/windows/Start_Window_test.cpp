#include "windows/Start_u.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "core/Declars.h"
#include "core/Texts_u.h"
#include "platform/forms/Form_Window.h"
#include "tests/support/Test_Dirs.h"
#include "windows/Options_u.h"

namespace {

// The start window over an options window with two monitors and a recording main window.
class Start_Window_Test : public ::testing::Test {
 protected:
  TTemp_Dir Dir;
  std::string Saved_Program_Dir, Saved_Title;
  std::vector<std::string> Calls;
  bool Display_Ok = true, Fullscreen_Ok = true, Browser_Ok = true;
  std::unique_ptr<TOptionsForm> Options;
  std::unique_ptr<TMessageForm> Message;
  std::unique_ptr<TStartForm> Start;

  void SetUp() override {
    Saved_Program_Dir = Program_Dir;
    Program_Dir = Dir.Path();
    Saved_Title = Product_Title;
    Product_Title = "Vuxter Test";
    ::Setup = TSetup();
    Set_Default_Texts();
    Fullscreen = false;
    Test_Mode = false;
    TOptions_Hooks O;
    O.List_Modes = [] {
      return std::vector<TDisplay_Mode>{{1024, 768, 32, 60, 0}, {1280, 1024, 32, 75, 1}};
    };
    O.Desktop_Mode = [] { return TDisplay_Mode{1280, 1024, 32, 75, 1}; };
    O.Monitors = [] {
      return std::vector<TMonitor>{{0, true, 0, 0, 1280, 1024, "A"}, {1, false, 1280, 0, 1920, 1080, "B"}};
    };
    O.Enumerate_Sound_Devices = [] {};
    Options = std::make_unique<TOptionsForm>(O);
    Message = std::make_unique<TMessageForm>();
    TStart_Hooks H;
    H.Check_Display = [this] { return Display_Ok; };
    H.Close_Main_Window = [this] { Calls.push_back("close main"); };
    H.Place_Main_Window = [this](int32_t L, int32_t T, int32_t W, int32_t Hh, bool B) {
      Calls.push_back("place " + std::to_string(L) + "," + std::to_string(T) + " " +
                      std::to_string(W) + "x" + std::to_string(Hh) + (B ? " bordered" : ""));
    };
    H.Enter_Fullscreen = [this] {
      Calls.push_back("fullscreen");
      return Fullscreen_Ok;
    };
    H.Enable_Timer = [this] { Calls.push_back("timer"); };
    H.Restore_Main_Window = [this] { Calls.push_back("restore main"); };
    H.Open_Web_Page = [this](const std::string& Url) {
      Calls.push_back("open " + Url);
      return Browser_Ok;
    };
    Start = std::make_unique<TStartForm>(H);
    Start->Apply_Language();
    Start->Show();
  }
  void TearDown() override {
    Start.reset();
    Message.reset();
    Options.reset();
    Program_Dir = Saved_Program_Dir;
    Product_Title = Saved_Title;
    ::Setup = TSetup();
    Fullscreen = false;
    Test_Mode = false;
  }
};

TEST_F(Start_Window_Test, Arrows_Mouse_And_Enter) {
  EXPECT_TRUE(Start->Image5.Visible);
  EXPECT_EQ(Start->Picture_Of(0), 1);  // button 0 highlighted from the start
  Start->Key_Down(38);
  EXPECT_EQ(Start->Hot_Button, 0);  // up on the first stays
  for (int32_t I = 0; I < 5; ++I) Start->Key_Down(40);
  EXPECT_EQ(Start->Hot_Button, 3);  // down on the last stays
  EXPECT_EQ(Start->Picture_Of(3), 7);
  EXPECT_EQ(Start->Picture_Of(0), 0);
  Start->DXPaintBox3.On_Mouse_Move();
  EXPECT_EQ(Start->Hot_Button, 2);
  Start->Key_Down(65);  // other keys do nothing
  EXPECT_TRUE(Calls.empty());
  Start->Key_Down(13);  // the web page
  EXPECT_EQ(Calls, std::vector<std::string>{"open https://zendrils.vuxter.example/"});
}

TEST_F(Start_Window_Test, Enter_Without_Moving_Plays_Windowed_At_800_By_600) {
  Options->CheckBox1.Set_Checked(false);
  Start->Key_Down(13);
  EXPECT_EQ(Calls, (std::vector<std::string>{"place 0,0 800x600 bordered", "timer"}));
  EXPECT_EQ(::Setup.Width, 800);
  EXPECT_EQ(::Setup.Height, 600);
  EXPECT_EQ(::Setup.Frequency, 75);
  EXPECT_EQ(Start->Play_Requested, 1);
  EXPECT_EQ(Start->Close_Ends_Program, 0);
  EXPECT_FALSE(Start->Visible());
  EXPECT_TRUE(std::filesystem::exists(Dir.Path() + Settings_File_Name));
}

TEST_F(Start_Window_Test, Full_Screen_Play_And_A_Mode_That_Cannot_Be_Set) {
  Options->CheckBox1.Set_Checked(true);
  Fullscreen_Ok = false;
  EXPECT_FALSE(Start->Start_Play(false));
  EXPECT_EQ(Calls, (std::vector<std::string>{"place 0,0 1280x1024", "fullscreen", "place 0,0 0x0"}));
  EXPECT_EQ(Start->Play_Requested, 0);
  EXPECT_EQ(Start->Close_Ends_Program, 1);
  EXPECT_TRUE(Start->Visible());
  EXPECT_FALSE(Start->Enabled);
  EXPECT_TRUE(Options->Visible());
  EXPECT_TRUE(Message->Visible());
  EXPECT_EQ(Message->TntLabel1.Caption, Texts[836]);

  Calls.clear();
  Fullscreen_Ok = true;
  EXPECT_TRUE(Start->Start_Play(true));
  EXPECT_TRUE(Test_Mode);
  EXPECT_EQ(Calls, (std::vector<std::string>{"place 0,0 1280x1024", "fullscreen", "timer"}));
}

TEST_F(Start_Window_Test, Failed_Display_Check_Offers_The_Runtime_Page_Once) {
  Display_Ok = false;
  EXPECT_FALSE(Start->Start_Play(false));
  EXPECT_TRUE(Message->Visible());
  EXPECT_EQ(Message->TntButton1.Caption, Texts[841]);
  EXPECT_EQ(Start->Play_Requested, 0);
  Message->TntButton1.Click();
  EXPECT_FALSE(Message->Visible());
  Message->Show_Message(u"again", u"OK");
  Message->Close();
  EXPECT_EQ(Calls, std::vector<std::string>{"open https://www.vuxter.example/drivers/"});
}

TEST_F(Start_Window_Test, Closing_Before_Play_Ends_The_Program_And_Saves) {
  Start->Close();
  EXPECT_EQ(Calls, std::vector<std::string>{"close main"});
  EXPECT_EQ(Start->Play_Requested, 1);
  EXPECT_TRUE(std::filesystem::exists(Dir.Path() + Settings_File_Name));
  Calls.clear();
  Start->DXPaintBox4.Click();
  EXPECT_EQ(Calls, std::vector<std::string>{"close main"});
}

TEST_F(Start_Window_Test, Only_Web_Addresses_Are_Opened) {
  const struct {
    const char* Url;
    bool Opened;
  } Cases[] = {
      {"https://a.example/", true}, {"HTTP://a.example/x?y=1", true},
      {"file:///etc/passwd", false}, {"/usr/bin/xterm", false},
      {"javascript:alert(1)", false}, {"https://a.example/ -e sh", false},
      {"", false}, {"https://", false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Url);
    Calls.clear();
    EXPECT_EQ(Start->Open_Url(C.Url), C.Opened);
    EXPECT_EQ(Calls.size(), C.Opened ? 1u : 0u);
  }
}

// The web-page button when no browser can be started, and when the opener gives up later:
// either way the message window says so, naming the page; closing it brings the game window back
// (where it was minimised for the page).
TEST_F(Start_Window_Test, A_Page_No_Browser_Opens_Is_Reported) {
  Browser_Ok = false;
  Start->DXPaintBox3.Click();
  EXPECT_EQ(Calls, (std::vector<std::string>{"open " + Start_Web_Link}));
  EXPECT_TRUE(Message->Visible());
  EXPECT_NE(Message->TntLabel1.Caption.find(Utf8_To_Wide(Start_Web_Link)), std::u16string::npos);
  Message->On_Key_Down(65);
  EXPECT_TRUE(Message->Visible());
  Message->On_Key_Down(13);  // Enter presses its one button
  EXPECT_FALSE(Message->Visible());
  EXPECT_EQ(Calls.back(), "restore main");
  Browser_Ok = true;
  Start->DXPaintBox3.Click();
  EXPECT_FALSE(Message->Visible());
  // In the language chosen, the address on a line of its own; the window named after the game.
  Texts[Text_No_Browser] = u"Tuto stránku neotevřel žádný prohlížeč:";
  Texts[Text_Open_It_Yourself] = u"Otevři ji prosím sám.";
  Calls.clear();
  Start->Web_Page_Failed("https://a.example/");
  EXPECT_TRUE(Calls.empty());
  EXPECT_TRUE(Message->Visible());
  EXPECT_EQ(Message->TntLabel1.Caption,
            u"Tuto stránku neotevřel žádný prohlížeč:\nhttps://a.example/\nOtevři ji prosím sám.");
  EXPECT_EQ(Message->TntButton1.Caption, Texts[841]);
  EXPECT_EQ(Message->Caption, u"Vuxter Test");
  Texts[Text_No_Browser].clear();
  Texts[Text_Open_It_Yourself].clear();
}

// The start window on the screen, the pointer resting on "Web page" as it is clicked, the
// no-browser message closed by Enter: the arrow keys still move the highlight (the pointer marks
// a button only as it moves onto one) and Enter plays what they chose. Only the highlighted
// button looks marked: the one under the resting pointer is drawn as the others are.
TEST_F(Start_Window_Test, Keys_Move_The_Highlight_After_The_Message_Under_A_Resting_Pointer) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    TForm_Window Start_Window(*Start), Message_Window(*Message);
    Start_Window.Keep_Pixels = true;
    // The colour a button is filled with, a little inside its left edge (its caption is centred).
    auto Fill_Of = [&](const TButton& B) {
      const std::vector<uint8_t>& P = Start_Window.Last_Pixels();
      const size_t Row = static_cast<size_t>(Start->Height - 1 - (B.Top + B.Height / 2));
      const size_t At = (Row * Start->Width + B.Left + 4) * 4;
      return std::vector<uint8_t>(P.begin() + At, P.begin() + At + 3);
    };
    auto One_Marked = [&] {
      ASSERT_EQ(Start_Window.Last_Pixels().size(), static_cast<size_t>(Start->Width) * Start->Height * 4);
      int32_t Marked = 0;
      for (int32_t I = 0; I < 4; ++I) {
        const std::u16string& Caption = Start->Button(I).Caption;
        Marked += Caption.size() > 2 && Caption.substr(0, 2) == u"> ";
        EXPECT_EQ(Fill_Of(Start->Button(I)), Fill_Of(Start->Button(0))) << "button " << I << " looks marked";
      }
      EXPECT_EQ(Marked, 1);
    };
    auto Frames = [&] {
      for (int32_t I = 0; I < 4; ++I) {
        Start_Window.Frame();
        Message_Window.Frame();
      }
    };
    auto Centre_Of = [&](const TButton& B, bool Down) {
      Start_Window.Inject_Mouse(B.Left + B.Width / 2.0f, B.Top + B.Height / 2.0f, Down);
      Frames();
    };
    Frames();
    Browser_Ok = false;
    Centre_Of(Start->DXPaintBox3, false);
    EXPECT_EQ(Start->Hot_Button, 2);  // the pointer came onto it
    Centre_Of(Start->DXPaintBox3, true);
    Centre_Of(Start->DXPaintBox3, false);
    ASSERT_TRUE(Message->Visible());
    Message->On_Key_Down(13);
    Frames();
    ASSERT_FALSE(Message->Visible());
    const struct {
      int32_t Key, Hot;
    } Keys[] = {{38, 1}, {38, 0}, {40, 1}, {40, 2}, {40, 3}, {38, 2}, {38, 1}};
    for (const auto& K : Keys) {
      Start->Key_Down(K.Key);
      Frames();
      EXPECT_EQ(Start->Hot_Button, K.Hot) << "after key " << K.Key;
      One_Marked();
    }
    Centre_Of(Start->DXPaintBox1, false);  // moved onto "Play"
    EXPECT_EQ(Start->Hot_Button, 0);
    Start->Key_Down(40);
    Frames();
    EXPECT_EQ(Start->Hot_Button, 1);
    Calls.clear();
    Start->Key_Down(13);  // the options
    EXPECT_TRUE(Calls.empty());
    EXPECT_TRUE(Options->Visible());
    EXPECT_FALSE(Start->Enabled);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The start window hidden (play) and shown again (the game ended) under a pointer that rested
// all along on "Exit": the pointer comes onto the window again and marks that button, whatever
// the keys marked before it was hidden.
TEST_F(Start_Window_Test, Shown_Again_Under_A_Resting_Pointer_It_Marks_The_Button_There) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    TForm_Window Start_Window(*Start);
    auto Frames = [&] {
      for (int32_t I = 0; I < 4; ++I) Start_Window.Frame();
    };
    Frames();
    const TButton& Exit = Start->DXPaintBox4;
    Start_Window.Inject_Mouse(Exit.Left + Exit.Width / 2.0f, Exit.Top + Exit.Height / 2.0f, false);
    Frames();
    ASSERT_EQ(Start->Hot_Button, 3);
    Start->Key_Down(38);
    Frames();
    ASSERT_EQ(Start->Hot_Button, 2);  // the resting pointer leaves the keys' mark
    Start->Hide();
    Frames();
    Start->Show();
    Frames();
    EXPECT_EQ(Start->Hot_Button, 3);
    EXPECT_EQ(Start->Picture_Of(3), 7);  // highlighted
    EXPECT_EQ(Start->Picture_Of(2), 4);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(Start_Window_Test, Language_Chooses_Pictures_And_Link) {
  const struct {
    const char* Language;
    int32_t Offset;
  } Cases[] = {
      {"english", 0}, {"SLOVAK", 16}, {"Slovensky", 16}, {"czech", 8}, {"\xe8" "esky", 8},
      {"polski", 32}, {"russian", 24}, {"Russian", 0}, {"italiano", 40}, {"Deutsch", 0},
      {"deutsch", 48},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Language);
    ::Setup.Language = C.Language;
    Start->Apply_Language();
    EXPECT_EQ(Start->Lang_Offset, C.Offset);
    EXPECT_EQ(Start_Web_Link, Time_Attack_Link);  // this edition links its own site
    EXPECT_EQ(Web_Hosts[0], Time_Attack_Host);
    EXPECT_EQ(Start->Picture_Of(0), C.Offset + 1);
  }
}

}  // namespace
