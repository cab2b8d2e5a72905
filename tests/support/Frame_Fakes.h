// Stand-ins for the level and the game manager's level slots as the renderer's frame routine
// sees them: every call is written to a shared event log, and the state the routine reads is
// plain fields that tests set.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/Frame_Timing.h"
#include "render/MDX_Frame.h"

class TFake_Frame_Level : public TFrame_Level {
 public:
  TFake_Frame_Level(std::string Name, std::vector<std::string>* Log) : Name(std::move(Name)), Log(Log) {}

  std::string Name;
  std::vector<std::string>* Log;
  bool Edit_View = false, Loading = false, Auto_Replay = false, Has_Player = true;
  float Angle = 0;
  int32_t View_W = 800, View_H = 600, Countdown = 0, Kind = 0;
  bool Old_Pending = false, New_Pending = false;
  std::string Next_File, Path;
  TFloatPoint Centre{10, 20};

  bool In_Edit_View() const override { return Edit_View; }
  float Get_View_Angle() const override { return Angle; }
  void Get_View_Size(int32_t& W, int32_t& H) const override { W = View_W; H = View_H; }
  int32_t Get_Transition_Countdown() const override { return Countdown; }
  bool Is_Loading() const override { return Loading; }
  void Draw_Sky_Background() override { Note("sky"); }
  void Apply_Lights(const TFloatRect& B, int32_t Layer) override;
  bool Get_Capture_Old_Pending() const override { return Old_Pending; }
  bool Get_Capture_New_Pending() const override { return New_Pending; }
  void Set_Capture_Pending(bool Old, bool New) override { Old_Pending = Old; New_Pending = New; }
  int32_t Get_Transition_Kind() const override { return Kind; }
  std::string Get_Next_Level_File() const override { return Next_File; }
  std::string Get_File_Path() const override { return Path; }
  bool Get_Auto_Play_Replay() const override { return Auto_Replay; }
  bool Get_Player_Centre(TFloatPoint& C) const override;
  void Render_Begin() override { Note("render_begin"); }
  void Render() override;
  void Render_End() override { Note("render_end"); }
  void Draw_Loading_Text() override { Note("loading_text"); }
  // Behaves as the level does: the first call takes the old picture (kind 1 then waits for the
  // new one on this level), the second the new one.
  void Capture_Transition_Frame() override;
  void Start_Transition(int32_t K, const TFloatPoint& P, const std::string& N, int32_t D) override;
  void Restart(bool Play_Replay, bool From_Checkpoint) override;
  void Reset_Transition() override;

  void Note(const std::string& What) { if (Log) Log->push_back(Name + ":" + What); }
};

class TFake_Frame_Slots : public TFrame_Slots {
 public:
  explicit TFake_Frame_Slots(std::vector<std::string>* Log) : Log(Log) {}
  std::vector<std::string>* Log;
  std::unique_ptr<TFake_Frame_Level> Slot[2];
  int Current = 0;
  TFrame_Level* Get_Current_Level() override { return Slot[Current].get(); }
  TFrame_Level* Get_Other_Slot_Level() override { return Slot[1 - Current].get(); }
  void Swap_Levels() override;
  // A new level whose path is "Levels\" + File; nothing for a file named in Missing.
  bool Load_Next_Level(const std::string& File) override;
  std::set<std::string> Missing;
  void Reset_Step_Timing() override { Timing_Reset = true; }
  TFake_Frame_Level* Make(int Index, const std::string& Name, const std::string& Path);
};
