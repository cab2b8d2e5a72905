#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Declars.h"
#include "core/Joystick_u.h"
#include "core/MassFile_u.h"
#include "core/Texts_u.h"
#include "core/User_Files.h"
#include "editions/Edition.h"
#include "editions/Program.h"
#include "game/Frame_Timing.h"
#include "game/GameMan_u.h"
#include "game/Game_Services.h"
#include "game/Menu_Actions.h"
#include "game/Play_Level.h"
#include "game/Unit1.h"
#include "platform/app/App.h"
#include "platform/app/Clock.h"
#include "platform/app/System.h"
#include "platform/forms/Form_Window.h"
#include "tests/support/App_Passes.h"
#include "tests/support/Later_Copy.h"
#include "tests/support/Level_Writer.h"
#include "tests/support/Program_Test.h"
#include "tests/support/Record_Writer.h"
#include "tests/support/Shipped_Languages.h"
#include "tests/support/Window_Manager.h"
#include "tests/support/X_Keys.h"
#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "render/MDX_Frame.h"
#include "render/MDX_u.h"
#include "render/Mesh_u.h"
#include "windows/Editor_u.h"
#include "windows/Options_u.h"
#include "windows/Start_u.h"
#include "world/Boosts_u.h"
#include "world/Vuxter_u.h"
#include "world/Wind_u.h"

namespace {

// A start-up from a temporary program folder with a manual clock; the process-wide settings
// and flags go back afterwards.
class Startup_Test : public TProgram_Test {
 protected:
  void SetUp() override { Reset_Process("Vuxter Startup Test"); }
  void TearDown() override { Restore_Process(); }
  void Write_Start_Levels() {
    const std::vector<uint8_t> Level = Level_File_Bytes(TLevel_Fixture());
    Data.Write_Archive(1, TArchive_Builder()
                              .Add("Levels\\Zendrils.map", Level)
                              .Add("Levels\\Tremora 1.map", Level));
  }
};

TEST_F(Startup_Test, Missing_Game_Data_Is_Reported_Before_Any_Window) {
  TProgram Program;
  std::string Error;
  EXPECT_FALSE(Program.Open(Data.Dir.Path(), Error));
  EXPECT_NE(Error.find("Vuxter.msf"), std::string::npos);
  EXPECT_NE(Error.find(Data.Dir.Path()), std::string::npos);
  EXPECT_FALSE(App.Is_Open());
  EXPECT_EQ(Form1, nullptr);
  EXPECT_EQ(Archives, nullptr);

  // A damaged archive is no game data either, and is reported as damaged, by its path.
  const std::vector<uint8_t> Whole =
      TArchive_Builder().Add("Levels\\Zendrils.map", Level_File_Bytes(TLevel_Fixture())).Build();
  struct Case {
    const char* What;
    std::vector<uint8_t> Bytes;
  };
  const Case Cases[] = {
      {"three bytes", {1, 2, 3}},
      {"cut in its directory", std::vector<uint8_t>(Whole.begin(), Whole.begin() + 20)},
      {"cut in its data", std::vector<uint8_t>(Whole.begin(), Whole.end() - 10)},
  };
  for (const Case& C : Cases) {
    Data.Write_Archive(1, C.Bytes);
    EXPECT_FALSE(Program.Open(Data.Dir.Path(), Error)) << C.What;
    EXPECT_NE(Error.find("damaged"), std::string::npos) << C.What << ": " << Error;
    EXPECT_NE(Error.find(Data.Dir.Path() + "Vuxter.msf"), std::string::npos) << C.What;
    EXPECT_EQ(Error.find("there is no archive"), std::string::npos) << C.What;
    EXPECT_FALSE(App.Is_Open());
  }
  // A damaged base is reported even when an add-on archive beside it reads.
  Data.Write_Archive(2, Whole);
  EXPECT_FALSE(Program.Open(Data.Dir.Path(), Error));
  EXPECT_NE(Error.find(Data.Dir.Path() + "Vuxter.msf"), std::string::npos) << Error;
  // In a box on the smallest screen every line fits, the advice at the end too.
  const int32_t Columns = Box_Columns(640);
  const std::string Shown = Wrap_Box_Text(Error, Columns);
  size_t Line_Start = 0;
  for (size_t End; (End = Shown.find('\n', Line_Start)) != std::string::npos; Line_Start = End + 1)
    EXPECT_LE(End - Line_Start, size_t(Columns)) << Shown;
  EXPECT_LE(Shown.size() - Line_Start, size_t(Columns)) << Shown;
  EXPECT_NE(Shown.find("start it again."), std::string::npos) << Shown;
}

// Every hook through which the engine's lower units and the windows reach the game, emptied
// before the start, is filled once the program has opened, in both editions; the check names
// each hook it finds empty.
TEST_F(Startup_Test, Every_Hook_Is_Filled_At_Start) {
  const auto Empty_All = [] {
    MDX_Hooks = TMDX_Hooks();
    Mesh_Hooks = TMesh_Hooks();
    Scene_Lighting_Switch = nullptr;
    Music_Speed_Bar = nullptr;
    Set_Boost_Services(nullptr);
    Current_Viewport_Origin = nullptr;
    Set_Next_Level_Rule(nullptr);
    Level_Factory = nullptr;
    Current_Level_Changed = nullptr;
    Preload_Slot_Textures = nullptr;
    Menu_Effects() = TMenu_Effects();
    Error_Hooks = TError_Hooks();
    Text_Hooks = TText_Hooks();
    Save_Failure_Hook = nullptr;
    Main_Cursor = TIdle_Cursor();
    Layer_Panel = nullptr;
  };
  Write_Start_Levels();
  for (const TEdition E : {TEdition::Zendrils, TEdition::Quandels}) {
    Set_Edition(E);
    Empty_All();
    EXPECT_FALSE(Empty_Game_Services().empty());
    TProgram Program;
    std::string Error;
    ASSERT_TRUE(Program.Open(Data.Dir.Path(), Error)) << Error;
    EXPECT_EQ(Empty_Game_Services(), std::vector<std::string>{}) << Edition_Title();
    EXPECT_EQ(Empty_Window_Hooks(), std::vector<std::string>{}) << Edition_Title();
    // One hook left empty is named.
    const struct {
      std::function<void()> Empty;
      const char* Name;
      bool Window;
    } Cases[] = {
        {[] { Mesh_Hooks.Load_Library_Mesh = nullptr; }, "Mesh_Hooks.Load_Library_Mesh", false},
        {[] { Music_Speed_Bar = nullptr; }, "Music_Speed_Bar", false},
        {[] { Set_Boost_Services(nullptr); }, "Boost_Services", false},
        {[] { Current_Viewport_Origin = nullptr; }, "Current_Viewport_Origin", false},
        {[] { Set_Next_Level_Rule(nullptr); }, "Next_Level_Rule", false},
        {[] { Error_Hooks.Terminate = nullptr; }, "Error_Hooks.Terminate", true},
        {[] { StartForm->Hooks.Enable_Timer = nullptr; }, "Start_Hooks.Enable_Timer", true},
        {[] { OptionsForm->Hooks.Start_Play = nullptr; }, "Options_Hooks.Start_Play", true},
    };
    const TError_Hooks Errors = Error_Hooks;
    const TStart_Hooks Start = StartForm->Hooks;
    const TOptions_Hooks Options = OptionsForm->Hooks;
    for (const auto& C : Cases) {
      C.Empty();
      const std::vector<std::string> Named = C.Window ? Empty_Window_Hooks() : Empty_Game_Services();
      EXPECT_EQ(Named, std::vector<std::string>{C.Name});
      Install_Game_Services();
      Error_Hooks = Errors;
      StartForm->Hooks = Start;
      OptionsForm->Hooks = Options;
    }
    Program.Close();
    Install_Game_Services();
  }
}

TEST_F(Startup_Test, Start_Window_Then_Play_Loads_The_Start_Levels) {
  Write_Start_Levels();
  TProgram Program;
  std::string Error;
  ASSERT_TRUE(Program.Open(Data.Dir.Path(), Error)) << Error;
  ASSERT_NE(Form1, nullptr);
  ASSERT_NE(StartForm, nullptr);
  ASSERT_NE(OptionsForm, nullptr);
  ASSERT_NE(MessageForm, nullptr);
  EXPECT_NE(Joystick, nullptr) << "joystick 0 is looked for at start (absent here)";
  EXPECT_EQ(Window_Caption, Product_Title + "         ");
  EXPECT_EQ(Exe_Dir, Data.Dir.Path());
  EXPECT_TRUE(App.Timer_Enabled());
  EXPECT_FALSE(StartForm->Visible());

  Event(1);  // the first event shows the start window and stops the timer
  EXPECT_TRUE(StartForm->Visible());
  EXPECT_FALSE(App.Timer_Enabled());
  // Only the start window is on the screen until play: the game window would take its keys
  // and stand on the task bar beside it.
  EXPECT_FALSE(App.Visible());
  EXPECT_EQ(Start_Web_Link, Time_Attack_Link);
  // Shown in the middle of the screen, not at its corner.
  Draw_Form_Windows();
  if (Program.Start_Window) {
    SDL_Rect B;
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(Program.Start_Window->Window()), &B),
              0);
    EXPECT_EQ(StartForm->Left, B.x + (B.w - StartForm->Width) / 2);
    EXPECT_EQ(StartForm->Top, B.y + (B.h - StartForm->Height) / 2);
  }

  OptionsForm->CheckBox1.Set_Checked(false);
  StartForm->Key_Down(13);  // play, windowed
  EXPECT_FALSE(StartForm->Visible());
  EXPECT_EQ(StartForm->Play_Requested, 1);
  EXPECT_TRUE(App.Timer_Enabled());
  EXPECT_TRUE(App.Visible());

  Event(1);  // play starts
  EXPECT_FALSE(Start_Pending);
  EXPECT_TRUE(Game_Started);
  ASSERT_NE(Game_Man, nullptr);
  EXPECT_TRUE(Publisher_Logo_Shown);  // no logo level in the archives
  EXPECT_TRUE(Menu_Level_Loaded);
  TPlay_Level* Current = Play_Level_Of(Game_Man->Current_Level);
  ASSERT_NE(Current, nullptr);
  EXPECT_EQ(Map_Name_Of(Current->Level.File_Path), "Tremora 1.map");
  EXPECT_EQ(::Current_Level, &Current->Level);
  TPlay_Level* Other = Play_Level_Of(Game_Man->Other_Level(Current));
  ASSERT_NE(Other, nullptr);
  EXPECT_EQ(Map_Name_Of(Other->Level.File_Path), "Zendrils.map");
  EXPECT_EQ(::Setup.Width, 800);

  // A skip key in the first level heads for the time-attack level: the time-attack level
  // (kept in the other slot) becomes current, its picture is taken and the effect runs out.
  Set_Key_State(13, true);
  Event(10);
  Set_Key_State(13, false);
  TPlay_Level* After = Play_Level_Of(Game_Man->Current_Level);
  ASSERT_EQ(After, Other);
  EXPECT_EQ(Game_Man->Other_Level(After), Current);
  Event(10);  // the level entered is pictured
  EXPECT_GT(After->Level.Transition_Countdown, 90);
  EXPECT_EQ(After->Level.Transition_Length, 100);
  // The effect freezes the level until it has run out; then the level plays again.
  const int32_t Tick = After->Level.Tick_Count;
  int32_t Events = 0;
  for (; Events < 200 && After->Level.Transition_Countdown > 0; ++Events) {
    EXPECT_EQ(After->Level.Tick_Count, Tick);
    Event(10);
  }
  EXPECT_EQ(After->Level.Transition_Countdown, 0);
  EXPECT_GT(Events, 50);
  EXPECT_FALSE(After->Level.Capture_Old_Pending || After->Level.Capture_New_Pending);
  Event(10);
  EXPECT_GT(After->Level.Tick_Count, Tick);  // the time-attack level has started
  // With no player yet, the level opens with the end-screen menu, where one is made.
  EXPECT_TRUE(After->Level.End_Screen_Open);
  Program.Close();
  EXPECT_FALSE(App.Is_Open());
  EXPECT_EQ(Game_Man, nullptr);
}

// Only the start window's window and contexts are made at start; the options and message
// windows are made the first time their forms show, and work from then on.
TEST_F(Startup_Test, Other_Form_Windows_Are_Made_When_They_First_Show) {
  Write_Start_Levels();
  TProgram Program;
  std::string Error;
  ASSERT_TRUE(Program.Open(Data.Dir.Path(), Error)) << Error;
  ASSERT_TRUE(Program.Start_Window && Program.Options_Window && Program.Message_Window);
  Event(1);
  Draw_Form_Windows();
  EXPECT_NE(Program.Start_Window->Window(), nullptr);
  EXPECT_EQ(Program.Start_Window->Frames_Drawn(), 1);
  EXPECT_EQ(Program.Options_Window->Window(), nullptr);
  EXPECT_EQ(Program.Message_Window->Window(), nullptr);

  StartForm->DXPaintBox2.Click();  // Options
  ASSERT_TRUE(OptionsForm->Visible());
  Draw_Form_Windows();
  ASSERT_NE(Program.Options_Window->Window(), nullptr);
  EXPECT_EQ(Program.Options_Window->Frames_Drawn(), 1);
  EXPECT_TRUE(SDL_GetWindowFlags(Program.Options_Window->Window()) & SDL_WINDOW_SHOWN);
  EXPECT_TRUE(Program.Options_Window->Has_Glyph(u'ž'));
  EXPECT_EQ(Program.Message_Window->Window(), nullptr);

  MessageForm->Show_Message(u"Saved.", u"OK");
  Draw_Form_Windows();
  ASSERT_NE(Program.Message_Window->Window(), nullptr);
  EXPECT_EQ(Program.Message_Window->Frames_Drawn(), 1);
}

TEST_F(Startup_Test, Publisher_Logo_Is_Skipped_Into_The_Start_Levels) {
  const std::vector<uint8_t> Level = Level_File_Bytes(TLevel_Fixture());
  Data.Write_Archive(1, TArchive_Builder()
                            .Add("Levels\\Zendrils.map", Level)
                            .Add("Levels\\Tremora 1.map", Level)
                            .Add("Levels\\Publisher_Logo.map", Level)
                            .Add("Textures\\Credits\\Publisher_Logo.png", std::vector<uint8_t>{1, 2, 3}));
  TProgram Program;
  std::string Error;
  ASSERT_TRUE(Program.Open(Data.Dir.Path(), Error)) << Error;
  Event(1);
  OptionsForm->CheckBox1.Set_Checked(false);
  ASSERT_TRUE(StartForm->Start_Play(false));
  Event(1);
  ASSERT_NE(Game_Man, nullptr);
  TPlay_Level* Logo = Play_Level_Of(Game_Man->Current_Level);
  ASSERT_NE(Logo, nullptr);
  EXPECT_EQ(Map_Name_Of(Logo->Level.File_Path), "Publisher_Logo.map");
  EXPECT_FALSE(Publisher_Logo_Shown);
  for (int32_t I = 0; I < 5; ++I) Event(10);  // the logo plays on without a key
  EXPECT_EQ(Play_Level_Of(Game_Man->Current_Level), Logo);

  // One skip key: 100 points, and the same event hands over to the start levels.
  Set_Key_State(32, true);
  Event(10);
  Set_Key_State(32, false);
  EXPECT_TRUE(Publisher_Logo_Shown);
  TPlay_Level* First = Play_Level_Of(Game_Man->Current_Level);
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(Map_Name_Of(First->Level.File_Path), "Tremora 1.map");
  TPlay_Level* Other = Play_Level_Of(Game_Man->Other_Level(First));
  ASSERT_NE(Other, nullptr);
  EXPECT_EQ(Map_Name_Of(Other->Level.File_Path), "Zendrils.map");
  Program.Close();
}

// The second edition: the main menu waits in the other slot and the skip key leads there; its
// display test plays "testing.map" as the file sets it up.
TEST_F(Startup_Test, Second_Edition_Starts_Towards_Its_Main_Menu) {
  Set_Edition(TEdition::Quandels);
  Product_Title = "Vuxter Startup Test Q " + std::to_string(getpid());
  const std::vector<uint8_t> Level = Level_File_Bytes(TLevel_Fixture());
  Data.Write_Archive(1, TArchive_Builder()
                            .Add("Levels\\_MainMenu_.map", Level)
                            .Add("Levels\\Tremora 1.map", Level)
                            .Add("Levels\\testing.map", Level));
  for (bool Test : {false, true}) {
    SCOPED_TRACE(Test ? "display test" : "play");
    TProgram Program;
    std::string Error;
    ASSERT_TRUE(Program.Open(Data.Dir.Path(), Error)) << Error;
    Event(1);
    OptionsForm->CheckBox1.Set_Checked(false);
    ASSERT_TRUE(StartForm->Start_Play(Test));
    Event(1);
    ASSERT_NE(Game_Man, nullptr);
    TPlay_Level* First = Play_Level_Of(Game_Man->Current_Level);
    ASSERT_NE(First, nullptr);
    if (Test) {
      EXPECT_EQ(Map_Name_Of(First->Level.File_Path), "testing.map");
      EXPECT_FALSE(First->Level.Playing_Replay);
      EXPECT_EQ(Game_Man->Other_Slot_Level, nullptr);
    } else {
      EXPECT_EQ(Map_Name_Of(First->Level.File_Path), "Tremora 1.map");
      TPlay_Level* Menu = Play_Level_Of(Game_Man->Other_Level(First));
      ASSERT_NE(Menu, nullptr);
      EXPECT_EQ(Map_Name_Of(Menu->Level.File_Path), "_MainMenu_.map");
      Set_Key_State(13, true);
      Event(10);
      Set_Key_State(13, false);
      EXPECT_EQ(Play_Level_Of(Game_Man->Current_Level), Menu);
    }
    Program.Close();
    Test_Mode = false;
    Start_Pending = true;
    Publisher_Logo_Shown = false;
  }
  Set_Edition(TEdition::Zendrils);
}

TEST_F(Startup_Test, Display_Test_Ends_In_The_Start_Window_With_Its_Verdict) {
  Write_Start_Levels();
  TProgram Program;
  std::string Error;
  ASSERT_TRUE(Program.Open(Data.Dir.Path(), Error)) << Error;
  Event(1);
  OptionsForm->CheckBox1.Set_Checked(false);
  ASSERT_TRUE(StartForm->Start_Play(true));
  EXPECT_TRUE(Test_Mode);
  Event(1);
  ASSERT_NE(Game_Man, nullptr);
  TPlay_Level* Test_Level = Play_Level_Of(Game_Man->Current_Level);
  ASSERT_NE(Test_Level, nullptr);
  EXPECT_EQ(Map_Name_Of(Test_Level->Level.File_Path), "Zendrils.map");
  EXPECT_TRUE(Test_Level->Level.Auto_Play_Replay);

  // Escape does nothing in the display test; the test ends after 1000 ticks.
  Set_Key_State(27, true);
  for (int32_t I = 0; I < 1100 && !Start_Pending; ++I) Event(20);
  EXPECT_TRUE(Start_Pending);
  EXPECT_EQ(Game_Man, nullptr);
  EXPECT_EQ(::Current_Level, nullptr);
  EXPECT_FALSE(Game_Started);
  EXPECT_TRUE(StartForm->Visible());
  EXPECT_FALSE(StartForm->Enabled);
  EXPECT_TRUE(OptionsForm->Visible());
  EXPECT_TRUE(MessageForm->Visible());
  EXPECT_EQ(MessageForm->TntLabel1.Caption, Texts[843]);  // 20 ms a frame is fast enough
  EXPECT_FALSE(App.Timer_Enabled());
  EXPECT_FALSE(App.Visible());  // off the screen again, as before play
}

// The language of the settings file labels the options and start windows from the shipped
// files as the program starts; choosing another in the options window's list relabels both.
TEST_F(Startup_Test, Windows_Show_The_Chosen_Language) {
  TArchive_Builder B;
  Add_Shipped_Languages(B);
  Data.Write_Archive(1, B);
  const struct {
    const char* Language;
    const char* Code;
    std::u16string Listed, Options_Button;
  } Cases[] = {
      {"deutsch", "DE", u"deutsch", u"Optionen"},
      {"cesky", "CZ", u"česky", u"Nastavení"},
      {"polski", "PL", u"polski", u"Opcje"},
      {"english", "EN", u"english", u"Options"},
  };
  // The entries the options window's labels and buttons show.
  const auto Expect_Labels = [](const std::string& Code) {
    EXPECT_EQ(OptionsForm->TntLabel3.Caption, Shipped_Text(Code, 820));
    EXPECT_EQ(OptionsForm->TntLabel1.Caption, Shipped_Text(Code, 821));
    EXPECT_EQ(OptionsForm->TntLabel4.Caption, Shipped_Text(Code, 823));
    EXPECT_EQ(OptionsForm->TntPanel2.Caption, Shipped_Text(Code, 829));
    EXPECT_EQ(OptionsForm->TntLabel6.Caption, Shipped_Text(Code, 61));
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Language);
    Data.Dir.Write_File(Settings_File_Name, std::string("[Vuxter Settings]\nlv=epcrid\nLanguage=") +
                                                C.Language + "\n");
    TProgram Program;
    std::string Error;
    ASSERT_TRUE(Program.Open(Data.Dir.Path(), Error)) << Error;
    ASSERT_FALSE(Shipped_Text(C.Code, 820).empty());
    Expect_Labels(C.Code);
    EXPECT_EQ(OptionsForm->TntComboBox1.Text(), C.Listed);
    EXPECT_EQ(StartForm->DXPaintBox2.Caption, C.Options_Button);
    // The program's name with the language's version word, where the desktop lists it.
    EXPECT_EQ(StartForm->Caption, Utf8_To_Wide(Product_Title) + u" " + Shipped_Text(C.Code, 999) +
                                      u" " + Utf8_To_Wide(Version_Number));

    const int32_t Italian = OptionsForm->TntComboBox1.Index_Of(u"italiano");
    ASSERT_GE(Italian, 0);
    OptionsForm->TntComboBox1.Choose(Italian);
    EXPECT_EQ(::Setup.Language, "italiano");
    Expect_Labels("IT");
    EXPECT_EQ(StartForm->DXPaintBox2.Caption, u"Opzioni");
    EXPECT_EQ(StartForm->Caption, Application_Title);
    EXPECT_NE(Application_Title.find(Shipped_Text("IT", 999)), std::u16string::npos);
    Program.Close();
  }
  Set_Default_Texts();
}

// Without edition letters in the settings the options window lists every language the data
// holds a file for, and each one chosen relabels the windows and the game's own texts, and is
// what the settings file keeps.
TEST_F(Startup_Test, Every_Language_Of_The_Data_Can_Be_Chosen) {
  TArchive_Builder B;
  Add_Shipped_Languages(B);
  Data.Write_Archive(1, B);
  TProgram Program;
  std::string Error;
  ASSERT_TRUE(Program.Open(Data.Dir.Path(), Error)) << Error;
  const struct {
    std::u16string Listed;
    const char* Setting;
    const char* Code;
    std::u16string Options_Button;
  } Languages[] = {{u"english", "english", "EN", u"Options"},     {u"polski", "polski", "PL", u"Opcje"},
                   {u"česky", "cesky", "CZ", u"Nastavení"},       {u"slovensky", "slovensky", "SK", u"Nastavenia"},
                   {u"italiano", "italiano", "IT", u"Opzioni"},   {u"deutsch", "deutsch", "DE", u"Optionen"}};
  std::vector<std::u16string> Want;
  for (const auto& L : Languages) Want.push_back(L.Listed);
  EXPECT_EQ(OptionsForm->TntComboBox1.Items, Want);
  for (const auto& L : Languages) {
    SCOPED_TRACE(L.Setting);
    OptionsForm->TntComboBox1.Choose(OptionsForm->TntComboBox1.Index_Of(L.Listed));
    EXPECT_EQ(::Setup.Language, L.Setting);
    EXPECT_EQ(OptionsForm->TntPanel2.Caption, Shipped_Text(L.Code, 829));
    EXPECT_EQ(StartForm->DXPaintBox2.Caption, L.Options_Button);
    for (int32_t Index : {4, 203, 231, 300, 731})
      EXPECT_EQ(Texts[Index].substr(0, Shipped_Text(L.Code, Index).size()), Shipped_Text(L.Code, Index))
          << Index;
    EXPECT_EQ(Level_Goal_Text("Zendrils.map"), Texts[210]);
    ASSERT_TRUE(OptionsForm->Save_Settings());
    const std::string Saved = Data.Dir.Read_File(Settings_File_Name);
    EXPECT_NE(Saved.find(std::string("Language=") + L.Setting + "\n"), std::string::npos);
    EXPECT_NE(Saved.find("lv=epcid\n"), std::string::npos) << "the letters of the languages held";
  }
  Program.Close();
  Set_Default_Texts();
}

TEST_F(Startup_Test, A_Second_Copy_Brings_Back_The_Start_Window) {
  Write_Start_Levels();
  TProgram Program;
  std::string Error;
  ASSERT_TRUE(Program.Open(Data.Dir.Path(), Error)) << Error;
  // A name of this process's own: a real copy of the game may be running beside the tests.
  const std::string Name = Window_Caption + "test " + std::to_string(getpid());
  ASSERT_EQ(Claim_Single_Instance(Name), TInstance_Claim::First);
  EXPECT_FALSE(StartForm->Visible());
  App.Set_Timer_Enabled(false);
  // The loop reads the message and takes the start.
  EXPECT_EQ(Later_Copy_Claim(Start_Later_Copy(Name), [] { App.Run_Once(false); }), "Signalled");
  EXPECT_TRUE(StartForm->Visible());
  EXPECT_FALSE(App.Visible());  // before play only the start window comes back
  StartForm->Hide();
  Form1->Instance_Message(1, 2);  // any other pair is ignored
  EXPECT_FALSE(StartForm->Visible());
  Release_Single_Instance();
}

// Start-up on an X server (Xvfb), where the forms' windows stack and take the keys as on a
// player's desktop; skipped on other video drivers.
class Startup_On_X : public Startup_Test {
 protected:
  void SetUp() override {
    Startup_Test::SetUp();
    const char* Driver = std::getenv("SDL_VIDEODRIVER");
    if (!Driver || std::string(Driver) != "x11" || !std::getenv("DISPLAY"))
      GTEST_SKIP() << "needs an X server";
    if (!Xdotool({"version"})) GTEST_SKIP() << "needs xdotool";
  }
  static std::string Hex(uint64_t Id) {
    char S[24];
    std::snprintf(S, sizeof S, "0x%llx", static_cast<unsigned long long>(Id));
    return S;
  }
  static bool Shown(const std::unique_ptr<TForm_Window>& W) {
    return W && W->Window() && (SDL_GetWindowFlags(W->Window()) & SDL_WINDOW_SHOWN);
  }
};

// Before play, another program's window that has the keys lies over the start window; a second
// start brings the running copy's windows above it, without a window manager and under one
// (openbox: it keeps windows that stay on top in a layer of their own, and decides whether a
// program's request for the focus is granted). The start window comes above the other window
// with the keys. With the options window open, the start window comes above the other window
// too, and the options window, above the start window, has the keys; with a message over both,
// the message stays above them with the keys.
TEST_F(Startup_On_X, A_Second_Copy_Brings_The_Start_Window_Above_Another_Program) {
  Write_Start_Levels();
  for (const bool Managed : {false, true}) {
    SCOPED_TRACE(Managed ? "window manager" : "no window manager");
    TWindow_Manager Manager;
    if (Managed && !Manager.Start()) {
      std::printf("(openbox did not start: no run under a window manager)\n");
      break;
    }
    TProgram Program;
    std::string Error;
    ASSERT_TRUE(Program.Open(Data.Dir.Path(), Error)) << Error;
    const std::string Name = Window_Caption + "test " + std::to_string(getpid());
    ASSERT_EQ(Claim_Single_Instance(Name), TInstance_Claim::First);
    ASSERT_TRUE(Xdotool({"mousemove", "5", "5"}));  // the pointer off the start window's buttons
    Event(10);  // the main window's first timer event shows the start window
    ASSERT_TRUE(Run_Passes_Until([&] { return Shown(Program.Start_Window); }));
    // Over the middle of the screen, where the start window stands.
    TX_Other_Window Other(100, 100, 1000, 800);
    ASSERT_NE(Other.Id(), 0u);

    // The other program gets the keys (the player's click on it, or without a window manager the
    // program takes them), then a second copy starts. Stack, the start window first, ends above
    // the other window in that order, and the last of it has the keys.
    auto Hand_Over = [&](const std::vector<SDL_Window*>& Stack) {
      const uint64_t Start_Id = X_Window_Id(Stack.front());
      if (Managed)
        ASSERT_TRUE(Xdotool(
            {"mousemove", "--window", std::to_string(Other.Id()), "10", "10", "click", "1"}));
      else
        Other.Take_Focus();
      ASSERT_TRUE(Run_Passes_Until([&] {
        return X_Active_Window() == Other.Id() && X_Stacked_Above(Other.Id(), Start_Id);
      })) << "the other program's window did not come over the start window with the keys";
      EXPECT_EQ(Later_Copy_Claim(Start_Later_Copy(Name),
                                 [] {
                                   App.Run_Once(false);
                                   Draw_Form_Windows();
                                 }),
                "Signalled");
      std::string Why;
      auto In_Front = [&] {
        uint64_t Below = Other.Id();
        for (SDL_Window* W : Stack) {
          if (!X_Stacked_Above(X_Window_Id(W), Below)) {
            Why = "window " + Hex(X_Window_Id(W)) + " lies under " + Hex(Below);
            return false;
          }
          Below = X_Window_Id(W);
        }
        const uint64_t Active = X_Active_Window();
        Why = "the active window is " + Hex(Active) + ", not " + Hex(Below);
        return Active == Below;
      };
      EXPECT_TRUE(Run_Passes_Until(In_Front)) << Why;
      Run_Passes_For(300);  // what the server and the manager do with it settles
      EXPECT_TRUE(In_Front()) << Why;
    };

    SDL_Window* Start = Program.Start_Window->Window();
    ASSERT_NO_FATAL_FAILURE(Hand_Over({Start}));
    ASSERT_EQ(StartForm->Hot_Button, 0);
    ASSERT_TRUE(Xdotool({"key", "Down"}));
    EXPECT_TRUE(Run_Passes_Until([] { return StartForm->Hot_Button == 1; }))
        << "the start window did not get the key";

    StartForm->Show_Options();
    ASSERT_TRUE(Run_Passes_Until([&] { return Shown(Program.Options_Window); }));
    SDL_Window* Options = Program.Options_Window->Window();
    ASSERT_NO_FATAL_FAILURE(Hand_Over({Start, Options}));

    MessageForm->Show_Message(u"Settings are not optimal to play game.", u"OK");
    ASSERT_TRUE(Run_Passes_Until([&] { return Shown(Program.Message_Window); }));
    ASSERT_NO_FATAL_FAILURE(Hand_Over({Start, Options, Program.Message_Window->Window()}));
    Release_Single_Instance();
  }
}

}  // namespace

namespace {

TEST(Main_Window, Render_Panel_Lies_Between_4_3_And_16_9) {
  const struct {
    int32_t W, H, Left, Top, Width, Height;
  } Cases[] = {
      {1280, 1024, 0, 32, 1280, 960},
      {1920, 1080, 0, 0, 1920, 1080},
      {1024, 768, 0, 0, 1024, 768},
      {2560, 1080, 320, 0, 1920, 1080},
      {800, 600, 0, 0, 800, 600},
  };
  const TSetup Saved = ::Setup;
  TForm1 Form;
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.W) + "x" + std::to_string(C.H));
    ::Setup.Width = C.W;
    ::Setup.Height = C.H;
    Form.Layout_Render_Panel();
    EXPECT_EQ(Form.Panel2.X, C.Left);
    EXPECT_EQ(Form.Panel2.Y, C.Top);
    EXPECT_EQ(Form.Panel2.Width, C.Width);
    EXPECT_EQ(Form.Panel2.Height, C.Height);
  }
  // Keys, the Pause key and resizing do nothing without a level.
  Form.Key_Down(19);
  EXPECT_FALSE(Paused);
  Form.Resize(0, 0);
  ::Setup = Saved;
}

}  // namespace
