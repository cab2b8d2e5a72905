/*
 * Runs the main window. Its timer event first waits for the start window's play request, then sets
 * up the device, sound and game manager and picks the start level. From then on it runs one loop
 * event per tick through TMain_Loop_Host, which gives the loop and Step_Keys the current
 * game-manager level when it is a TPlay_Level. Start_Pending, Game_Started and the logo flags
 * decide which branch each tick takes. End_Session undoes Start_Game and brings the start and
 * options windows back, and the input handlers queue keys and buttons for the steps to read.
 */
#include "game/Unit1.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Joystick_u.h"
#include "core/MassFile_u.h"
#include "core/Numbers.h"
#include "core/Texts_u.h"
#include "editions/Edition.h"
#include "game/Frame_Timing.h"
#include "game/GameMan_u.h"
#include "game/Play_Level.h"
#include "platform/app/Clock.h"
#include "platform/app/Display.h"
#include "platform/app/System.h"
#include "render/Layers_u.h"
#include "render/MDX_u.h"
#include "render/TexLib_u.h"
#include "sound/Sounds_u.h"
#include "windows/Options_u.h"
#include "windows/Start_u.h"
#include "windows/Editor_u.h"
#include "windows/Status_u.h"
#include "world/Vuxter_u.h"

// Tells Timer1Timer whether play still has to begin; Begin_Play clears it and End_Session sets it
// again.
bool Start_Pending = true;
// Set by the constructor and cleared by the destructor only while it still points at that window.
TForm1* Form1 = nullptr;

// --- the loop's host -------------------------------------------------------------------------

TPlay_Level* TMain_Loop_Host::Play() {
  // Null without a game manager or when the current slot is not a TPlay_Level; many members below
  // dereference Play() directly and so expect a current play level.
  return Game_Man ? Play_Level_Of(Game_Man->Current_Level) : nullptr;
}
bool TMain_Loop_Host::Has_Level() { return Play() != nullptr; }
bool TMain_Loop_Host::Level_Running() { return Play()->Level.Running != 0; }
int32_t TMain_Loop_Host::Level_Tick_Count() { return Play() ? Play()->Level.Tick_Count : 0; }
bool TMain_Loop_Host::Capture_Pending() {
  Set_Err_Site(534001);
  TPlay_Level* P = Play();
  // Either capture counts as pending; without a play level nothing is pending.
  return P && (P->Level.Capture_Old_Pending || P->Level.Capture_New_Pending);
}
void TMain_Loop_Host::Level_Tick() { Play()->Level.Tick(); }
void TMain_Loop_Host::Update_Sounds(int32_t Steps) { Play()->Level.Update_Sounds(Steps); }
void TMain_Loop_Host::Do_Pending_Restart() { Play()->Level.Do_Pending_Restart(); }
void TMain_Loop_Host::Poll_Joystick() {
  Set_Err_Site(534002);
  if (Joystick && Joystick->Present) Joystick->Poll();
}
void TMain_Loop_Host::Replay_Pause_Key() {
  Set_Err_Site(534003);
  TLevel& L = Play()->Level;
  // Read before the steps take the frame's key changes from the queue.
  if (L.Replay_Mode && (Key_Hit(81) || Take_Queued_Press(81))) L.Replay_Paused = L.Replay_Paused ? 0 : 1;
}
void TMain_Loop_Host::Render_Frame() {
  Set_Err_Site(534004);
  // Without a device the frame routine still takes the level through its transitions.
  if (MDX) MDX->Render_Frame();
}
void TMain_Loop_Host::Update_Mouse_World_Pos() {
  Set_Err_Site(534005);
  TLevel& L = Play()->Level;
  TFloatRect Base;
  // The base layer's depth comes from layer 0, or 1.0 when the level has no layers; with the zoom
  // it gives the rectangle the pointer is mapped over.
  L.Layer_View_Rect(Base, L.Layers ? L.Layers->Depth_Of(0) : 1.0f, L.Zoom);
  ::Update_Mouse_World_Pos(Base, L.View_Width, L.View_Height);
}
void TMain_Loop_Host::Editor_Timer() {
  Set_Err_Site(534006);
  if (Editor) Editor->Editor_Timer(Lag_Ms);
}
void TMain_Loop_Host::Show_Fps(float Fps) {
  Set_Err_Site(534007);
  if (Status) Status->Show_Fps(Fps);
}
void TMain_Loop_Host::Display_Test_Frame() {
  Show_Frame_Times(Frame_Ms_Last, Frame_Ms_Min, Frame_Ms_Total, Frame_Count);
}
std::string TMain_Loop_Host::Level_File_Path() { return Play()->Level.File_Path; }
int32_t TMain_Loop_Host::Transition_Countdown() { return Play()->Level.Transition_Countdown; }
int32_t TMain_Loop_Host::Menu_Page() { return Play()->Level.Menu_Page; }
bool TMain_Loop_Host::End_Screen_Open() { return Play()->Level.End_Screen_Open != 0; }
bool TMain_Loop_Host::Boost_Icons_Open() { return Play()->Level.Boost_Icons_Open != 0; }
bool TMain_Loop_Host::Time_Out_Open() { return Play()->Level.Time_Out_Open != 0; }
void TMain_Loop_Host::End_Screen_Tick() { Play()->Level.End_Screen_Tick(); }
void TMain_Loop_Host::Time_Out_Tick() { Play()->Level.Time_Out_Tick(); }
bool TMain_Loop_Host::Menu_Just_Closed() { return Play()->Level.Menu_Just_Closed != 0; }
void TMain_Loop_Host::Clear_Menu_Just_Closed() { Play()->Level.Menu_Just_Closed = 0; }
void TMain_Loop_Host::Give_Up_Time_Out() { Play()->Level.Give_Up_Time_Out(); }
void TMain_Loop_Host::Close_In_Level_Menu() { Play()->Level.Close_In_Level_Menu(); }
void TMain_Loop_Host::Open_End_Screen() { Play()->Level.Open_End_Screen(); }
void TMain_Loop_Host::Open_Boost_Icons() { Play()->Level.Open_Boost_Icons(); }
void TMain_Loop_Host::Close_Boost_Icons() { Play()->Level.Close_Boost_Icons(); }
bool TMain_Loop_Host::Level_Listed() {
  // Level_Index gives -1 for a map name the manager does not list.
  return Game_Man && Game_Man->Level_Index(Map_Name_Of(Play()->Level.File_Path)) != -1;
}
void TMain_Loop_Host::Add_Player_Score(int32_t Points) {
  Set_Err_Site(534008);
  // Without a player figure no points are added.
  if (TVuxter* P = Play()->Level.Player()) P->Add_Score(Points);
}
void TMain_Loop_Host::Start_Transition(const std::string& Next) {
  Set_Err_Site(534009);
  TPlay_Level* P = Play();
  TFloatPoint Centre;
  // Without a player figure Get_Player_Centre returns false and the transition starts from Centre
  // as constructed.
  P->Get_Player_Centre(Centre);
  P->Start_Transition(0, Centre, Next, 0);
}

// --- the window ------------------------------------------------------------------------------

TForm1::TForm1() {
  Set_Err_Site(534010);
  Form1 = this;
  // With the app window open, the caption is set and the window is shrunk to zero size;
  // Apply_Window_Placement gives it real bounds when play begins.
  if (App.Is_Open()) {
    App.Set_Caption(Window_Caption);
    App.Set_Bounds(0, 0, 0, 0);
  }
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::Form_Show() {
  Set_Err_Site(534011);
  // The window itself stays off the screen (and off the task bar) until play places it: a
  // window shown now could take the keys from the start window.
  App.Set_Timer_Enabled(true);
}

void TForm1::Set_Render_Panel_Rect(int32_t Left, int32_t Top, int32_t Height, int32_t Width) {
  Set_Err_Site(534012);
  // Height comes before Width in the parameters, and Layout_Render_Panel passes them in that
  // order.
  Panel2.X = Left;
  Panel2.Y = Top;
  Panel2.Width = Width;
  Panel2.Height = Height;
}

void TForm1::Layout_Render_Panel() {
  Set_Err_Site(534013);
  const int32_t W = Setup.Width, H = Setup.Height;
  // The panel is the largest 16:9 rectangle whose height is at most 3/4 of the width and that
  // fits, centred. Example: 1280 x 1024 gives Hh 960 and Ww min(1707, 1280) = 1280, placed at (0,
  // 32).
  const int32_t Hh = std::min<int32_t>(static_cast<int32_t>(Round(W * 0.75L)), H);
  const int32_t Ww = std::min<int32_t>(static_cast<int32_t>(Round(Hh * 16.0L / 9.0L)), W);
  Set_Render_Panel_Rect((W - Ww) / 2, (H - Hh) / 2, Hh, Ww);
}

void Apply_Window_Placement() {
  Set_Err_Site(534014);
  TMonitor Monitor;
  if (OptionsForm) {
    const std::vector<TMonitor> List =
        OptionsForm->Hooks.Monitors ? OptionsForm->Hooks.Monitors() : std::vector<TMonitor>{};
    const int32_t I = OptionsForm->Selected_Monitor();
    // An out-of-range selection, -1 included, keeps the default monitor.
    if (I >= 0 && I < static_cast<int32_t>(List.size())) Monitor = List[I];
    Setup.Bpp = OptionsForm->Selected_Mode.Bpp;
    Setup.Frequency = OptionsForm->Selected_Mode.Frequency;
  }
  // With the app window closed, only the depth and frequency are copied.
  if (!App.Is_Open()) return;
  App.Set_Bounds(Monitor.Left, Monitor.Top, Setup.Width, Setup.Height);
  int32_t W = 0, H = 0;
  App.Client_Size(W, H);
  // The client size goes back into Setup only when both sides are positive; otherwise the
  // requested size stays.
  if (W > 0 && H > 0) {
    Setup.Width = W;
    Setup.Height = H;
  }
}

bool TForm1::Enter_Fullscreen() {
  Set_Err_Site(534015);
  // The timer stays off while the mode changes and comes back on even when the switch failed;
  // either way the panel is laid out again for the Setup size.
  App.Set_Timer_Enabled(false);
  TDisplay_Mode Mode = OptionsForm ? OptionsForm->Selected_Mode : TDisplay_Mode{};
  Mode.Width = Setup.Width;
  Mode.Height = Setup.Height;
  const int32_t Monitor = OptionsForm ? OptionsForm->Selected_Monitor() : 0;
  App.Set_Stay_On_Top(true);
  const bool Ok = ::Enter_Fullscreen(Monitor, Mode);
  Layout_Render_Panel();
  App.Set_Timer_Enabled(true);
  return Ok;
}

void TForm1::Restore_Display_Mode() { Leave_Fullscreen(); }

void TForm1::Minimize_App() { App.Minimize(); }

void TForm1::Start_Game() {
  Set_Err_Site(534016);
  // The device, sound and game manager are made only on the first call of a session; the logo
  // hand-overs from Timer1Timer skip straight to choosing the next start level.
  if (!Game_Started) {
    Game_Started = true;
    Randomize();
    Layout_Render_Panel();
    Panel2.Sdl_Window = App.Sdl_Window();
    Panel1.Sdl_Window = App.Sdl_Window();
    // A device that fails to start is reported on stderr, and play goes on.
    if (MDX && MDX->Init_Device(Panel2.Width, Panel2.Height, &Panel2, &Panel1) != 0)
      std::fprintf(stderr, "The graphics device could not be started.\n");
    Sound_Man = std::make_unique<TSoundMan>();
    Game_Man = new TGameMan();
    // Frame_Slots and Game_Man point at the same manager; End_Session clears the alias before the
    // delete.
    Frame_Slots = Game_Man;
    Show_Loading_Text = true;
  }
  const std::string Levels = Exe_Dir + "Levels\\";
  // The start level is chosen in this order: the test level, the replay test, Obrine.map,
  // Publisher_Logo.map, then the main level; each logo flag is set once its level is passed over
  // or its score reaches 100, so each logo shows at most once.
  if (Test_Mode && Edition == TEdition::Quandels) {
    // The test level as its file sets it up: a replay plays only when the file names one.
    Menu_Level_Loaded = false;
    Game_Man->Load_Level(Levels + "testing.map", true);
    return;
  }
  if (Test_Mode) {
    Menu_Level_Loaded = false;
    Game_Man->Load_Level(Levels + "Zendrils.map", true);
    if (TPlay_Level* P = Play_Level_Of(Game_Man->Current_Level)) {
      P->Load_Replay("ZendrilsTest.vxv");
      P->Level.Auto_Play_Replay = 1;
      P->Restart(true, false);
    }
    return;
  }
  // A start level missing from the archives is passed over: loading it would leave the game
  // without a current level, a black screen for good.
  if (Russian_Edition && !Russian_Logo_Shown && File_In_Archive(Levels + "Obrine.map")) {
    Game_Man->Load_Level(Levels + "Obrine.map", true);
    return;
  }
  // Set in every edition, so later calls treat this logo as done.
  Russian_Logo_Shown = true;
  if (!Publisher_Logo_Shown && File_In_Archive(Levels + "Publisher_Logo.map") &&
      File_In_Archive(Exe_Dir + "Textures\\Credits\\Publisher_Logo.png")) {
    Game_Man->Load_Level(Levels + "Publisher_Logo.map", true);
    return;
  }
  Publisher_Logo_Shown = true;
  Game_Man->Load_Level(Levels + (Edition == TEdition::Quandels ? "_MainMenu_.map" : "Zendrils.map"),
                       true);
  // The main level is kept aside while Tremora 1 loads into the other slot; if that load leaves no
  // current level, the kept level becomes current again.
  TGame_Level* Menu = Game_Man->Current_Level;
  Game_Man->Set_Current_Level(nullptr);  // slot B: the time-attack level stays in the other
  Menu_Level_Loaded = true;
  Game_Man->Load_Level(Levels + "Tremora 1.map", true);
  if (!Game_Man->Current_Level && Menu) Game_Man->Set_Current_Level(Menu);
  Show_Loading_Text = false;
}

void TForm1::Begin_Play() {
  Set_Err_Site(534017);
  // Start_Pending is cleared first so later ticks take the loop branch; the placement runs before
  // Start_Game because Layout_Render_Panel reads the Setup size that Apply_Window_Placement may
  // update.
  Start_Pending = false;
  Apply_Window_Placement();
  Start_Game();
  if (High_Priority) Raise_Process_Priority();
  Timing_Reset = true;
  // Deactivate does nothing until this point.
  Deactivate_Installed = true;
}

void TForm1::End_Session() {
  Set_Err_Site(534018);
  // The timer stops and the start window's request is cleared, so the next tick waits for a new
  // request before play begins again.
  App.Set_Timer_Enabled(false);
  Start_Pending = true;
  if (StartForm) StartForm->Play_Requested = 0;
  Game_Started = false;
  // The game manager owns both level slots: destroying it frees them once.
  Frame_Slots = nullptr;
  delete Game_Man;
  Game_Man = nullptr;
  Current_Level = nullptr;
  // Sounds are unloaded only after the manager and its levels are gone.
  if (Sound_Man) Sound_Man->Unload_All();
  Sound_Man.reset();
  if (TexLib) {
    TexLib->Unmark_All();
    TexLib->Load_Marked();
  }
  if (MDX) MDX->Free_Device();
  if (Fullscreen) Restore_Display_Mode();
  App.Set_Bordered(false);
  App.Set_Bounds(0, 0, 0, 0);
  App.Hide();  // a window without a client area, as before play
  if (StartForm) {
    StartForm->Show();
    StartForm->Enabled = false;
  }
  if (OptionsForm) OptionsForm->Show();
  // The integer mean frame time picks the closing message: under 40 ms gives text 843, otherwise
  // or with no frames text 842. Example: 60000 ms over 2000 frames is 30, so text 843.
  const int32_t Mean = Frame_Count > 0 ? Frame_Ms_Total / Frame_Count : 0;
  if (MessageForm)
    MessageForm->Show_Message(Frame_Count > 0 && Mean < 40 ? Texts[843] : Texts[842], Texts[841]);
}

void TForm1::Timer1Timer(int32_t Lag) {
  Set_Err_Site(534019);
  // Editor_Timer passes this lag on to the editor.
  Loop.Lag_Ms = Lag;
  try {
    if (Start_Pending) {
      // Before play, a swallowed click is forgotten unless the game is fullscreen.
      if (Swallow_Click && !Fullscreen) Swallow_Click = 0;
      // Until the start window asks for play, the timer stops itself and the start window is shown
      // if hidden; once it asks, this tick begins play and returns.
      if (!StartForm || !StartForm->Play_Requested) {
        App.Set_Timer_Enabled(false);
        if (StartForm && !StartForm->Visible()) StartForm->Show();
        return;
      }
      Begin_Play();
      return;
    }
    // When Run_Loop_Event returns false, the tick ends without the checks below.
    if (!Run_Loop_Event(Loop)) return;
    // Test mode ends the session once the level passes 1000 ticks.
    if (Test_Mode && Loop.Has_Level() && Loop.Level_Tick_Count() > 1000) {
      End_Session();
      return;
    }
    if (Quit_Requested) {
      App.Set_Timer_Enabled(false);
      Close();
      return;
    }
    TPlay_Level* P = Loop.Play();
    if (P) {
      // Upper-casing makes the logo checks ignore case; once the logo level's score reaches 100,
      // for example from Take_Skip_Key's 100 points, Start_Game runs again and its flags send play
      // to the next start level.
      std::string Name = Map_Name_Of(P->Level.File_Path);
      for (char& C : Name) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
      TVuxter* Player = P->Level.Player();
      const int32_t Score = Player ? Player->Score : 0;
      if (!Russian_Logo_Shown && Russian_Edition && !Test_Mode && Name == "OBRINE.MAP" &&
          Score >= 100) {
        Russian_Logo_Shown = true;
        Show_Loading_Text = true;
        Start_Game();
        return;
      }
      if (!Publisher_Logo_Shown && !Test_Mode && Name == "PUBLISHER_LOGO.MAP" && Score >= 100) {
        Publisher_Logo_Shown = true;
        Show_Loading_Text = true;
        Start_Game();
        return;
      }
    }
    // Only the plain loop path sleeps; the start, quit and hand-over paths return first.
    App_Sleep(5);
  } catch (...) {
    // Any exception from the tick goes to Handle_Runtime_Error instead of leaving the timer event.
    Handle_Runtime_Error();
  }
}

// --- handlers --------------------------------------------------------------------------------

void TForm1::Key_Down(int32_t Key) {
  Set_Err_Site(534020);
  // Keys are ignored while no Current_Level exists.
  if (!Current_Level) return;
  // Key 8 with text entry active deletes back and is still queued below.
  if (Key == 8 && Current_Level->Text_Entry.Active) Text_Entry_Back(Current_Level->Text_Entry);
  // Key 19 toggles Paused and is not queued; resuming turns a stopped timer back on, and
  // Timing_Reset is raised either way.
  if (Key == 19) {
    Paused = !Paused;
    if (!Paused && !App.Timer_Enabled()) App.Set_Timer_Enabled(true);
    Timing_Reset = true;
    return;
  }
  Queue_Key_Event(Key, true);
}

void TForm1::Key_Up(int32_t Key) {
  Set_Err_Site(534021);
  if (Current_Level) Queue_Key_Event(Key, false);
}

void TForm1::Key_Press(char16_t C) {
  Set_Err_Site(534022);
  if (Current_Level && Current_Level->Text_Entry.Active)
    Text_Entry_Type(Current_Level->Text_Entry, Char_To_Wide_By_Layout(C));
}

void TForm1::Mouse_Down(TMouse_Button Button, int32_t X, int32_t Y, uint32_t Shift) {
  Set_Err_Site(534023);
  if (Swallow_Click) {  // the click that brought the window back is not a game click
    Swallow_Click = 0;
    return;
  }
  // The button is queued as a key code with or without a level, but the pointer is updated only
  // with one; Mouse_Up does the same.
  Queue_Key_Event(Button_Code(Button), true);
  if (Current_Level) Game_Mouse.Update(X, Y, Shift);
}

void TForm1::Mouse_Up(TMouse_Button Button, int32_t X, int32_t Y, uint32_t Shift) {
  Set_Err_Site(534024);
  Queue_Key_Event(Button_Code(Button), false);
  if (Current_Level) Game_Mouse.Update(X, Y, Shift);
}

void TForm1::Mouse_Move(int32_t X, int32_t Y, uint32_t Shift) {
  Set_Err_Site(534025);
  if (!Current_Level) return;
  Game_Mouse.Update(X, Y, Shift);
  Main_Window_Mouse_Moved();
}

void TForm1::Button4Click() {
  Set_Err_Site(534026);
  if (!Game_Man || !Game_Man->Current_Level) return;
  // An unlisted level gives index -1, which is passed to Start_Demo as it is.
  const int32_t Index = Game_Man->Level_Index(Map_Name_Of(Game_Man->Current_Level->Get_File_Path()));
  Game_Man->Start_Demo(Index, static_cast<int32_t>(FSpinEdit2));
}

void TForm1::Activate() { TInput_Events::Activate(); }

void TForm1::Deactivate() {
  Set_Err_Site(534027);
  if (!Deactivate_Installed) return;
  // The next mouse-down is dropped by Mouse_Down, even when a demo or replay leaves the window as
  // it is.
  Swallow_Click = 1;
  if (Demo_Running || (Current_Level && Current_Level->Replay_Mode)) return;
  // A windowed game comes to the front only when the pointer is inside it; a fullscreen game
  // outside test mode is minimised and its timer stopped.
  if (!Fullscreen) {
    if (App.Mouse_Inside()) App.Bring_To_Front();
  } else if (!Test_Mode) {
    Minimize_App();
    App.Set_Timer_Enabled(false);
  }
}

void TForm1::Resize(int32_t Width, int32_t Height) {
  Set_Err_Site(534028);
  // A minimised window reports no client area; a view without pixels would divide by zero.
  if (!Current_Level || Width <= 0 || Height <= 0) return;
  Setup.Width = Width;
  Setup.Height = Height;
  // The level fits its view first, so the device reset and viewport use the level's new size and
  // offsets.
  Current_Level->Fit_Viewport(Width, Height);
  if (MDX && MDX->Device) {
    MDX->Reset_Device(Current_Level->View_Width, Current_Level->View_Height, &Panel2, &Panel1);
    MDX->Set_Viewport(Current_Level->Offset_X, Current_Level->Offset_Y,
                      Current_Level->View_Width, Current_Level->View_Height);
  }
}

void TForm1::Close() {
  Set_Err_Site(534029);
  // The display mode is restored before the app terminates.
  if (Fullscreen) Restore_Display_Mode();
  App.Terminate();
}

void TForm1::System_Quit() {
  Set_Err_Site(534031);
  // Settings are saved first because Close itself saves nothing.
  if (OptionsForm) OptionsForm->Save_Settings();
  Close();
}

void TForm1::Instance_Message(int32_t W_Param, int32_t L_Param) {
  Set_Err_Site(534030);
  // Only a message carrying exactly this pair of parameters is acted on.
  if (W_Param != 5555 || L_Param != 8888) return;
  // Before play the window has no client area: it stays hidden.
  if (!Start_Pending) {
    App.Show();
    App.Restore();
  }
  if (!Game_Started && StartForm) {
    // A form shown again comes to the front with the keys, the forms in the order their windows
    // were made: the start window over the other programs' windows, the options window over it
    // and a message over both, as they stood.
    StartForm->Show();
    if (OptionsForm && OptionsForm->Visible()) OptionsForm->Show();
    if (MessageForm && MessageForm->Visible()) MessageForm->Show();
  }
  // The app window comes to the front in every case that gets this far.
  App.Bring_To_Front();
}
