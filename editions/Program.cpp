#include "editions/Program.h"

#include <cstdio>
#include <stdexcept>

#include "core/Declars.h"
#include "core/Joystick_u.h"
#include "core/MassFile_u.h"
#include "core/Texts_u.h"
#include "core/User_Files.h"
#include "editions/Edition.h"
#include "game/GameMan_u.h"
#include "game/Game_Services.h"
#include "game/Play_Level.h"
#include "game/Unit1.h"
#include "platform/app/App.h"
#include "platform/app/System.h"
#include "platform/forms/Form_Window.h"
#include "render/MDX_u.h"
#include "render/Mesh_u.h"
#include "render/TexLib_u.h"
#include "render/VuxFont_u.h"
#include "sound/Sounds_u.h"
#include "windows/Options_u.h"
#include "windows/Start_u.h"
#include "world/Sets_u.h"
#include "windows/Tool_Windows.h"

TProgram::TProgram() = default;

TProgram::~TProgram() { Close(); }

namespace {

std::unique_ptr<TForm_Window> Window_For(TForm& Form, TForm_Window::TOpen When) {
  Set_Err_Site(702001);
  try {
    return std::make_unique<TForm_Window>(Form, When);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s: %s\n", Form.Name.c_str(), E.what());
    return nullptr;
  }
}

TStart_Hooks Start_Hooks() {
  Set_Err_Site(702002);
  TStart_Hooks H;
  H.Close_Main_Window = [] {
    if (Form1) Form1->Close();
  };
  H.Place_Main_Window = [](int32_t L, int32_t T, int32_t W, int32_t Hh, bool Bordered) {
    App.Set_Bordered(Bordered);
    App.Set_Resizable(Bordered);
    App.Set_Bounds(L, T, W, Hh);
    // A window without a client area is no window on the screen.
    if (W > 0 && Hh > 0)
      App.Show();
    else
      App.Hide();
  };
  H.Enter_Fullscreen = [] { return Form1 && Form1->Enter_Fullscreen(); };
  // A game that minimised itself for a web page comes back when the page did not open.
  H.Restore_Main_Window = [] {
    if (!Start_Pending) App.Restore();
  };
  H.Enable_Timer = [] {
    App.Set_Timer_Enabled(true);
    // The game window takes the keys as it appears, in place of the start window that had them.
    App.Take_Focus();
  };
  return H;
}

}  // namespace

bool TProgram::Open(const std::string& Folder, std::string& Error) {
  Set_Err_Site(702003);
  Prefer_Huge_Pages();
  Window_Caption = Product_Title + "         ";
  Program_Dir = Folder;
  Exe_Dir = Folder;
  Computer_Name = Host_Computer_Name();

  Archives = std::make_unique<TMassFile>(Exe_Dir);
  // The first archive holds the game's own data: without it the others cannot make a game.
  const TMassFile::TDamaged* Base_Damaged = nullptr;
  for (const TMassFile::TDamaged& D : Archives->Damaged)
    if (D.File_Name == Exe_Dir + "Vuxter.msf") Base_Damaged = &D;
  if (Base_Damaged || (Archives->Archive_Count() == 0 && !Archives->Damaged.empty())) {
    const TMassFile::TDamaged& D = Base_Damaged ? *Base_Damaged : Archives->Damaged.front();
    Error = "The game data is damaged: the archive \"" + D.File_Name + "\" cannot be read (" +
            D.Reason + "). Put an undamaged copy of the game's data files next to the program " +
            "and start it again.";
    Archives.reset();
    return false;
  }
  if (Archives->Archive_Count() == 0) {
    Error = "The game data was not found: there is no archive \"Vuxter.msf\" in the folder " +
            Exe_Dir + ". Put the game's data files next to the program and start it again.";
    Archives.reset();
    return false;
  }

  Main = std::make_unique<TForm1>();
  try {
    App.Open(Window_Caption, Main.get());
    Hook_Errors_To_App();
  } catch (const std::exception& E) {
    Error = std::string("The game window could not be opened: ") + E.what();
    Main.reset();
    Archives.reset();
    return false;
  }
  App.Set_Caption(Window_Caption);
  App.Set_Bounds(0, 0, 0, 0);
  // Joystick 0 is looked for once, at start: one plugged in later is not seen.
  Create_Joystick();
  Install_Game_Services();
  Services_Installed = true;

  // The forms in their order; the texture library has no window, and the editor and its tool
  // windows are never shown.
  Create_Editor_Windows();
  Tex_Lib = std::make_unique<TTexLib_Scope>();
  Create_Tool_Windows();
  Start = std::make_unique<TStartForm>(Start_Hooks());
  Text_Hooks.Apply_Start_Language = [] {
    if (StartForm) StartForm->Apply_Language();
  };
  Text_Hooks.Set_Version_Label = [](const std::u16string& Text) {
    if (StartForm) StartForm->TntLabel3.Caption = Text;
  };
  // The start window has no border: like a program's name on a task bar, its title shows only
  // where the desktop lists the running programs.
  Text_Hooks.Show_Application_Title = [](const std::u16string& Title) {
    if (StartForm) StartForm->Caption = Title;
  };
  TOptions_Hooks O;
  O.Enable_Start_Window = [](bool On) {
    if (StartForm) StartForm->Enabled = On;
  };
  O.Start_Play = [](bool Test) { return StartForm && StartForm->Start_Play(Test); };
  O.Start_Window_Place = [](int32_t& L, int32_t& T, int32_t& W) {
    L = StartForm ? StartForm->Left : 0;
    T = StartForm ? StartForm->Top : 0;
    W = StartForm ? StartForm->Width : 0;
  };
  Options = std::make_unique<TOptionsForm>(O);
  Message = std::make_unique<TMessageForm>();
  // During play the game takes the keys back from its message as it closes (a window manager
  // hands the focus on by itself; without one it would go nowhere).
  Message->On_Close = [Close = std::move(Message->On_Close)] {
    Close();
    if (!Start_Pending && App.Visible()) App.Take_Focus();
  };
  // A save that fails says so once, in the message window, and the game goes on.
  Reset_Save_Failure_Report();
  Save_Failure_Hook = [](const std::string& Text) {
    if (MessageForm) MessageForm->Show_Message(Utf8_To_Wide(Text), Texts[841]);
  };
  Start->Apply_Language();
  // Every hook the lower units call the game through is filled by now.
  std::vector<std::string> Empty = Empty_Game_Services();
  for (const std::string& N : Empty_Window_Hooks()) Empty.push_back(N);
  if (!Empty.empty()) {
    Error = "The game could not start: it left these services empty:";
    for (const std::string& N : Empty) Error += " " + N;
    Close();
    return false;
  }
  // Only the start window shows at start; the others are made when they first show.
  Start_Window = Window_For(*Start, TForm_Window::TOpen::Now);
  Options_Window = Window_For(*Options, TForm_Window::TOpen::When_Shown);
  Message_Window = Window_For(*Message, TForm_Window::TOpen::When_Shown);

  Main->Form_Show();
  return true;
}

void TProgram::Run() {
  Set_Err_Site(702004);
  while (!App.Terminated() && App.Is_Open()) {
    // Forms that still settle after input get their frames without the wait for events.
    App.Run_Once(!Form_Windows_Settling());
    Poll_Web_Pages([](const std::string& Url) {
      if (StartForm) StartForm->Web_Page_Failed(Url);
    });
    Draw_Form_Windows();
  }
}

void TProgram::Close() {
  Set_Err_Site(702005);
  if (Fullscreen && Main) Main->Restore_Display_Mode();
  Frame_Slots = nullptr;
  delete Game_Man;
  Game_Man = nullptr;
  Current_Level = nullptr;
  Sound_Man.reset();
  Save_Failure_Hook = nullptr;
  Message_Window.reset();
  Options_Window.reset();
  Start_Window.reset();
  Message.reset();
  Options.reset();
  Start.reset();
  Text_Hooks = TText_Hooks();
  // A program stopped before its services were in place (no game data, no display) made no
  // device, and the device's release would call services nobody filled.
  if (MDX && Services_Installed) MDX->Free_Device();
  Free_Tool_Windows();
  Free_Joystick();
  Tex_Lib.reset();  // TexLib and its font go with it
  Sets.reset();
  if (App.Is_Open()) {
    Unhook_Errors();
    App.Close();
  }
  Main.reset();
  Archives.reset();
  Start_Pending = true;
  Game_Started = false;
}

int Run_Program(int, char**) {
  Set_Err_Site(702006);
  Window_Caption = Product_Title + "         ";
  // From here on a quit signal ends the program in order, whatever it is doing (loading the data,
  // showing the start window, in play).
  Catch_Quit_Signals();
  const auto Waiting = [](int32_t Pid) {
    std::fprintf(stderr, "%s is running already (process %d): waiting until it answers or ends.\n",
                 Product_Title.c_str(), static_cast<int>(Pid));
  };
  switch (Claim_Single_Instance(Window_Caption, Waiting)) {
    case TInstance_Claim::Signalled: return 0;  // the running copy took the start and comes to the front
    case TInstance_Claim::Quit: return 0;       // asked to end while it waited: nothing was started
    case TInstance_Claim::Failed:
      std::fprintf(stderr, "Could not check for a running copy of the game; starting anyway.\n");
      break;
    case TInstance_Claim::First: break;
  }
  int Result = 0;
  {
    TProgram Program;
    std::string Error;
    // The game data lies beside the program, or in the installed data folder.
    if (Program.Open(Find_Data_Folder(Program_Folder()), Error)) {
      Program.Run();
    } else {
      Message_Box(Product_Title, Error, TBox_Icon::Error, TBox_Buttons::Ok);
      Result = 1;
    }
  }
  // Only now, after the last write of the settings and the player file: a start that waited for
  // this copy runs once the name is free, and reads what this copy wrote.
  Release_Single_Instance();
  return Result;
}
