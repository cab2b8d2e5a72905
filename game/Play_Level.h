// A loaded level as the game manager and the frame routine see it: a TLevel with the transition
// state that the frame routine drives. The game manager's level factory makes these.
#pragma once

#include <cstdint>
#include <string>

#include "game/GameMan_u.h"
#include "game/Level_u.h"
#include "sound/Sounds_u.h"

class TPlay_Level : public TGame_Level {
 public:
  TLevel Level;

  // The frame routine's view: the level's own state and operations (the level arms the
  // captures, takes the pictures and draws the effect; the routine swaps and loads).
  bool In_Edit_View() const override { return Level.In_Edit_View(); }
  float Get_View_Angle() const override { return Level.Get_View_Angle(); }
  void Get_View_Size(int32_t& Width, int32_t& Height) const override;
  int32_t Get_Transition_Countdown() const override { return Level.Transition_Countdown; }
  bool Is_Loading() const override { return Level.Loading != 0; }
  // The frame routine's drawing calls go to the level itself.
  void Draw_Sky_Background() override { Level.Draw_Sky_Background(); }
  void Apply_Lights(const TFloatRect& Bounds, int32_t Layer) override {
    Level.Apply_Lights(Bounds, Layer);
  }

  bool Get_Capture_Old_Pending() const override { return Level.Capture_Old_Pending != 0; }
  bool Get_Capture_New_Pending() const override { return Level.Capture_New_Pending != 0; }
  void Set_Capture_Pending(bool Old, bool New) override { Level.Set_Capture_Pending(Old, New); }
  int32_t Get_Transition_Kind() const override { return Level.Transition_Kind; }
  std::string Get_Next_Level_File() const override { return Level.Next_Level_File; }
  std::string Get_File_Path() const override { return Level.File_Path; }
  bool Get_Auto_Play_Replay() const override { return Level.Auto_Play_Replay != 0; }
  bool Get_Player_Centre(TFloatPoint& Centre) const override;

  void Render_Begin() override { Level.Render_Begin(); }
  void Render() override { Level.Render(); }
  void Render_End() override { Level.Render_End(); }
  void Draw_Loading_Text() override { Level.Draw_Loading_Text(); }
  void Capture_Transition_Frame() override { Level.Capture_Transition_Frame(); }
  void Start_Transition(int32_t Kind, const TFloatPoint& Position, const std::string& Next,
                        int32_t Delay) override {
    Level.Start_Transition(Kind, Position, Next, Delay);
  }
  void Restart(bool Play_Replay, bool From_Checkpoint) override;
  void Reset_Transition() override { Level.Reset_Transition(); }

  void Load_From_File(const std::string& File) override;
  bool Get_Player_Result(TFigure_Result& Result) const override;
  bool Shows_Replay() const override { return Level.Replay_Mode || Level.Playing_Replay; }
  void Load_Replay(const std::string& File) override { Level.Load_Replay(File); }
  void Start_Replay_Playback(bool Whole) override { Level.Start_Replay_Playback(Whole); }
  void Auto_Save_Replay() override;
};

// Sets the game manager's level factory to make TPlay_Level and keeps Current_Level (the
// process-wide TLevel) on the manager's current level.
void Install_Play_Levels();
// The TPlay_Level of a game-manager level (null for null).
TPlay_Level* Play_Level_Of(TFrame_Level* Level);
// The owner under which the texture and sound preloads look animations up.
constexpr int32_t Preload_Owner = 111101;
// The texture preload for the game manager's two slots (Level_Textures.cpp).
void Preload_Slot_Level_Textures(TGame_Level* A, TGame_Level* B);
// The sounds of the levels in the game manager's two slots are loaded, every other sample let go.
void Preload_Slot_Level_Sounds(TGame_Level* A, TGame_Level* B);
// What one level needs from the sound library besides the fixed list.
TLevel_Sound_List Level_Sound_Needs(TLevel& L);
// The game manager's level that holds L (null when no slot does).
TPlay_Level* Play_Level_Holding(const TLevel& L);
