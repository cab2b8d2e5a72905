// A stand-in level for the game manager: records what is done to it in a shared log and answers
// with plain fields tests set.
#pragma once

#include <string>
#include <vector>

#include "game/GameMan_u.h"
#include "tests/support/Frame_Fakes.h"

class TFake_Game_Level : public TGame_Level {
 public:
  TFake_Game_Level(int Serial, std::vector<std::string>* Log);
  ~TFake_Game_Level() override;

  int Serial;
  std::vector<std::string>* Log;
  std::string Path;
  bool Has_Figure = true, Replay_Shown = false;
  TFigure_Result Result;

  void Note(const std::string& What) {
    if (Log) Log->push_back(std::to_string(Serial) + ":" + What);
  }

  // The game manager's side.
  void Load_From_File(const std::string& File) override {
    Path = File;
    Note("load " + File);
  }
  bool Get_Player_Result(TFigure_Result& R) const override {
    R = Result;
    return Has_Figure;
  }
  bool Shows_Replay() const override { return Replay_Shown; }
  void Load_Replay(const std::string& File) override { Note("replay " + File); }
  void Start_Replay_Playback(bool Whole) override { Note(Whole ? "play whole" : "play"); }
  void Auto_Save_Replay() override { Note("autosave"); }

  // The frame routine's side: only the path and the restart matter here.
  bool In_Edit_View() const override { return false; }
  float Get_View_Angle() const override { return 0; }
  void Get_View_Size(int32_t& W, int32_t& H) const override {
    W = 800;
    H = 600;
  }
  int32_t Get_Transition_Countdown() const override { return 0; }
  bool Is_Loading() const override { return false; }
  void Draw_Sky_Background() override {}
  void Apply_Lights(const TFloatRect&, int32_t) override {}
  bool Get_Capture_Old_Pending() const override { return false; }
  bool Get_Capture_New_Pending() const override { return false; }
  void Set_Capture_Pending(bool, bool) override {}
  int32_t Get_Transition_Kind() const override { return 0; }
  std::string Get_Next_Level_File() const override { return {}; }
  std::string Get_File_Path() const override { return Path; }
  bool Get_Auto_Play_Replay() const override { return false; }
  bool Get_Player_Centre(TFloatPoint&) const override { return false; }
  void Render_Begin() override {}
  void Render() override {}
  void Render_End() override {}
  void Draw_Loading_Text() override {}
  void Capture_Transition_Frame() override {}
  void Start_Transition(int32_t, const TFloatPoint&, const std::string&, int32_t) override {}
  void Restart(bool Play_Replay, bool) override {
    Note(Play_Replay ? "restart replay" : "restart");
  }
  void Reset_Transition() override {}
};

// Sets the level factory to make numbered fake levels (1, 2, ...) logging to Log, and opens an
// archive in Dir holding "Levels\<name>" for every name given; undoes both when it goes.
class TFake_Level_Setup {
 public:
  TFake_Level_Setup(const std::string& Dir, const std::vector<std::string>& Level_Files,
                    std::vector<std::string>* Log);
  ~TFake_Level_Setup();
  int Made = 0;

 private:
  std::string Saved_Exe_Dir;
};

// A player file built field by field, for damaged and hand-made files.
std::vector<uint8_t> Player_File_Bytes(const std::vector<std::string>& Maps, bool Key_Byte,
                                       bool Tables);
