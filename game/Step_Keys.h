// The keys each game-loop step reads besides the player's: the skip keys of the start levels,
// Escape with its menus, and F1 with the boost-icon screen. Also the mouse's world position,
// worked out once per frame.
#pragma once

#include <cstdint>
#include <string>

#include "core/Declars.h"

// What the step keys look at and act on in the current level and the game manager. The main
// window serves it over the real level; tests use a recording fake.
class TStep_Keys_Host {
 public:
  virtual ~TStep_Keys_Host() = default;
  virtual std::string Level_File_Path() = 0;
  virtual int32_t Transition_Countdown() = 0;
  // The level waits for a transition's picture: its effect is about to run.
  virtual bool Capture_Pending() = 0;
  virtual bool Menu_Just_Closed() = 0;
  virtual void Clear_Menu_Just_Closed() = 0;
  virtual bool Boost_Icons_Open() = 0;
  virtual bool End_Screen_Open() = 0;
  virtual bool Time_Out_Open() = 0;
  virtual int32_t Menu_Page() = 0;            // 0: no menu page open
  virtual bool Display_Test() = 0;
  virtual bool Level_Listed() = 0;            // the level's file is in the level list
  virtual void Add_Player_Score(int32_t Points) = 0;
  // A transition from the player figure's centre to the level file Next.
  virtual void Start_Transition(const std::string& Next) = 0;
  // Escape on the time-out screen: the screen closes, the player records the result (time 0,
  // the time limit as key), the profiles are saved, the level restarts and the end screen opens.
  virtual void Give_Up_Time_Out() = 0;
  virtual void Close_In_Level_Menu() = 0;
  virtual void Open_End_Screen() = 0;
  virtual void Open_Boost_Icons() = 0;
  virtual void Close_Boost_Icons() = 0;
};

// The start-level, Escape and boost-icon keys of one step; reads the key tables, Game_Mouse and
// the joystick (when present).
void Step_Keys(TStep_Keys_Host& Host);

// Updates Game_Mouse after a frame: its still time (grown by Step_Count while it does not move,
// at most 300; idle from 300) and its world position over Base_View, the base layer's view
// rectangle, seen in a view of Width x Height pixels. A view without pixels leaves the world
// position at the rectangle's corner.
void Update_Mouse_World_Pos(const TFloatRect& Base_View, int32_t Width, int32_t Height);
