// What the renderer's frame routine and its states read of the current level and of the game
// manager's two level slots. The level and the game manager implement these (the accessors are
// named apart from the fields they read, so the classes can derive from them directly). Nothing
// here depends on a device: a run without one goes through the same level changes as on screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/Declars.h"

// A level as the renderer sees it.
class TFrame_Level {
 public:
  virtual ~TFrame_Level() = default;

  // --- read by the states, the camera and the batch flush --------------------------------------
  virtual bool In_Edit_View() const = 0;               // every blend request becomes 5/6
  virtual float Get_View_Angle() const = 0;                // degrees
  virtual void Get_View_Size(int32_t& Width, int32_t& Height) const = 0;  // pixels
  virtual int32_t Get_Transition_Countdown() const = 0;    // > 0 while an effect paints the screen
  virtual bool Is_Loading() const = 0;
  virtual void Draw_Sky_Background() = 0;               // the sky's gradient
  virtual void Apply_Lights(const TFloatRect& Bounds, int32_t Layer) = 0;  // bind lights

  // --- transition state -------------------------------------------------------------------------
  virtual bool Get_Capture_Old_Pending() const = 0;
  virtual bool Get_Capture_New_Pending() const = 0;
  virtual void Set_Capture_Pending(bool Old, bool New) = 0;
  virtual int32_t Get_Transition_Kind() const = 0;  // 0 gate, 1 teleport, 2 rotate
  virtual std::string Get_Next_Level_File() const = 0;
  virtual std::string Get_File_Path() const = 0;
  virtual bool Get_Auto_Play_Replay() const = 0;
  virtual bool Get_Player_Centre(TFloatPoint& Centre) const = 0;  // False without a player figure

  // --- operations -------------------------------------------------------------------------------
  virtual void Render_Begin() = 0;
  virtual void Render() = 0;
  virtual void Render_End() = 0;
  virtual void Draw_Loading_Text() = 0;
  virtual void Capture_Transition_Frame() = 0;
  virtual void Start_Transition(int32_t Kind, const TFloatPoint& Position,
                                const std::string& Next_File, int32_t Delay) = 0;
  virtual void Restart(bool Play_Replay, bool From_Checkpoint) = 0;
  virtual void Reset_Transition() = 0;
};

// The game manager's two level slots. Either may be empty.
class TFrame_Slots {
 public:
  virtual ~TFrame_Slots() = default;
  virtual TFrame_Level* Get_Current_Level() = 0;
  virtual TFrame_Level* Get_Other_Slot_Level() = 0;
  virtual void Swap_Levels() = 0;  // the other slot becomes current
  // Loads a level file into the current slot, replacing its level (the game manager's
  // Load_Level with its flag off). False when the archives do not hold the file: the slots stay
  // as they were.
  virtual bool Load_Next_Level(const std::string& File) = 0;
  // The game loop's next update counts exactly one step (a transition's frames took time).
  virtual void Reset_Step_Timing() = 0;
};

// The slots of the running game; nil while no game runs (then there is no current level).
extern TFrame_Slots* Frame_Slots;
TFrame_Level* Frame_Current_Level();

// After the slots were swapped for a transition out of Left towards Next (not empty): the
// game's progression rule, which the game installs when it starts. True when the current slot
// then holds the level entered (loaded, or restarted); false when that level could not be
// loaded.
using TNext_Level_Rule = std::function<bool(TFrame_Slots& Slots, TFrame_Level& Left,
                                            const std::string& Next)>;
bool Enter_Next_Level(TFrame_Slots& Slots, TFrame_Level& Left, const std::string& Next);
void Set_Next_Level_Rule(TNext_Level_Rule Rule);
bool Has_Next_Level_Rule();
// The plain rule: loads Next into the current slot, or restarts the current level when it is
// already that file.
bool Plain_Next_Level(TFrame_Slots& Slots, TFrame_Level& Left, const std::string& Next);

// The file name of a level path, without its folder ("Levels\A.map" -> "A.map").
std::string Level_File_Name(const std::string& Path);
