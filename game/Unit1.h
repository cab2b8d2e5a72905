// The main window: the render panel the device draws into, the game loop's timer event, the
// input handlers that fill the input tables, the start of play with its start levels, the
// display-mode switch, focus changes, the end of the display test and closing.
#pragma once

#include <cstdint>
#include <string>

#include "core/Input_Events.h"
#include "game/Game_Loop.h"
#include "game/Step_Keys.h"
#include "platform/app/App.h"
#include "platform/gfx/Gfx.h"

class TPlay_Level;
extern bool Auto_Save_Replays;  // the developer panel's switch (Level_Replay.cpp)

extern bool Start_Pending;  // the loop waits for the start window

// What the game loop and the step keys run on: the game manager's current level.
class TMain_Loop_Host : public TLoop_Host, public TStep_Keys_Host {
 public:
  TPlay_Level* Play();  // the current level, or null
  // TLoop_Host
  bool Has_Level() override;
  bool Level_Running() override;
  int32_t Level_Tick_Count() override;
  bool End_Screen_Open() override;
  bool Boost_Icons_Open() override;
  bool Time_Out_Open() override;
  bool Capture_Pending() override;
  void Level_Tick() override;
  void End_Screen_Tick() override;
  void Time_Out_Tick() override;
  void Update_Sounds(int32_t Steps) override;
  void Do_Pending_Restart() override;
  void Poll_Joystick() override;
  void Replay_Pause_Key() override;
  void Step_Keys() override { ::Step_Keys(*this); }
  void End_Tick_Input() override { ::End_Tick_Input(); }
  void Editor_Timer() override;
  int32_t Lag_Ms = 0;  // the timer event's lag, for the editor's timer hook
  void Render_Frame() override;
  void Update_Mouse_World_Pos() override;
  void Display_Test_Frame() override;
  void Show_Fps(float Fps) override;
  bool Display_Test() override { return Test_Mode; }
  // TStep_Keys_Host
  std::string Level_File_Path() override;
  int32_t Transition_Countdown() override;
  bool Menu_Just_Closed() override;
  void Clear_Menu_Just_Closed() override;
  int32_t Menu_Page() override;
  bool Level_Listed() override;
  void Add_Player_Score(int32_t Points) override;
  void Start_Transition(const std::string& Next) override;
  void Give_Up_Time_Out() override;
  void Close_In_Level_Menu() override;
  void Open_End_Screen() override;
  void Open_Boost_Icons() override;
  void Close_Boost_Icons() override;
};

class TForm1 : public TInput_Events {
 public:
  TForm1();  // caption, a 0 x 0 window at 0, 0, hidden until play places it
  ~TForm1() override;

  gfx::TPanel Panel2;  // the render panel
  gfx::TPanel Panel1;
  uint8_t Swallow_Click = 0;
  TMain_Loop_Host Loop;

  void Form_Show();  // the timer starts; its first event shows the start window
  void Start_Game();
  void End_Session();
  bool Enter_Fullscreen();
  void Restore_Display_Mode();
  void Layout_Render_Panel();
  void Set_Render_Panel_Rect(int32_t Left, int32_t Top, int32_t Height, int32_t Width);
  void Minimize_App();
  void Timer1Timer(int32_t Lag_Count);
  // The start of play (the loop's first event after the start window asked for it).
  void Begin_Play();

  // Handlers.
  void Key_Down(int32_t Key) override;
  void Key_Up(int32_t Key) override;
  void Key_Press(char16_t C) override;
  void Mouse_Down(TMouse_Button Button, int32_t X, int32_t Y, uint32_t Shift) override;
  void Mouse_Up(TMouse_Button Button, int32_t X, int32_t Y, uint32_t Shift) override;
  void Mouse_Move(int32_t X, int32_t Y, uint32_t Shift) override;
  void Activate() override;
  void Deactivate() override;
  void Resize(int32_t Width, int32_t Height) override;
  void Close() override;
  // The system asks the program to end: from any state, the settings saved as the start window's
  // exit saves them, then the close.
  void System_Quit() override;
  void Instance_Message(int32_t W_Param, int32_t L_Param) override;
  void Timer(int32_t Lag) override { Timer1Timer(Lag); }

  bool Deactivate_Installed = false;

  // The hidden developer panel: the replay auto-save switch (off), the self-test's step (4)
  // and its start button, which runs the demonstration from the current level's list entry.
  bool AutoSaveReplay() const { return Auto_Save_Replays; }
  void Set_AutoSaveReplay(bool On) { Auto_Save_Replays = On; }
  float FSpinEdit2 = 4;
  void Button4Click();
};

extern TForm1* Form1;

// Places the main window on the selected monitor with the settings' client size and takes the
// selected mode's depth and rate; the settings then hold the client size the window really got.
void Apply_Window_Placement();
