// A loaded level as the game manager and the frame routine see it: a TLevel with the transition
// state that the frame routine drives. The game manager's level factory makes these.
#pragma once

#include <string>

#include "game/GameMan_u.h"
#include "game/Level_u.h"

class TPlay_Level : public TGame_Level {
 public:
  TLevel Level;

  // Transitions: the level arms the picture captures and names the next level; the frame
  // routine takes the pictures, swaps the slots and loads the next level.
  bool Capture_Old = false, Capture_New = false;
  int32_t Transition_Kind = 0;
  std::string Next_File;

  bool In_Edit_View() const override { return Level.Edit_View != 0; }
  float Get_View_Angle() const override { return Level.View_Angle; }
  void Get_View_Size(int32_t& Width, int32_t& Height) const override;
  int32_t Get_Transition_Countdown() const override { return Level.Transition_Countdown; }
  bool Is_Loading() const override { return Level.Loading != 0; }
  void Draw_Sky_Background() override {}
  void Apply_Lights(const TFloatRect&, int32_t) override {}

  bool Get_Capture_Old_Pending() const override { return Capture_Old; }
  bool Get_Capture_New_Pending() const override { return Capture_New; }
  void Set_Capture_Pending(bool Old, bool New) override;
  int32_t Get_Transition_Kind() const override { return Transition_Kind; }
  std::string Get_Next_Level_File() const override { return Next_File; }
  std::string Get_File_Path() const override { return Level.File_Path; }
  bool Get_Auto_Play_Replay() const override { return Level.Auto_Play_Replay != 0; }
  bool Get_Player_Centre(TFloatPoint& Centre) const override;

  void Render_Begin() override {}
  void Render() override {}
  void Render_End() override {}
  void Draw_Loading_Text() override { Level.Draw_Loading_Text(); }
  void Capture_Transition_Frame() override {}
  void Start_Transition(int32_t Kind, const TFloatPoint& Position, const std::string& Next,
                        int32_t Delay) override;
  void Restart(bool Play_Replay, bool From_Checkpoint) override;
  void Reset_Transition() override;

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
