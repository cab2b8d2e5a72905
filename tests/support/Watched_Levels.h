// The game's own play levels, watched: each notes in a shared log what the game manager does
// to it (made, loaded, restarted, its replay loaded and played, auto-saved, freed) and goes on
// to do it.
#pragma once

#include <string>
#include <vector>

#include "game/GameMan_u.h"
#include "game/Play_Level.h"

class TWatched_Level : public TPlay_Level {
 public:
  TWatched_Level(int Serial, std::vector<std::string>* Log);
  ~TWatched_Level() override;

  int Serial;
  std::vector<std::string>* Log;

  void Note(const std::string& What) {
    if (Log) Log->push_back(std::to_string(Serial) + ":" + What);
  }

  void Load_From_File(const std::string& File) override {
    Note("load " + File);
    TPlay_Level::Load_From_File(File);
  }
  void Load_Replay(const std::string& File) override {
    Note("replay " + File);
    TPlay_Level::Load_Replay(File);
  }
  void Start_Replay_Playback(bool Whole) override {
    Note(Whole ? "play whole" : "play");
    TPlay_Level::Start_Replay_Playback(Whole);
  }
  void Auto_Save_Replay() override {
    Note("autosave");
    TPlay_Level::Auto_Save_Replay();
  }
  void Restart(bool Play_Replay, bool From_Checkpoint) override {
    Note(Play_Replay ? "restart replay" : "restart");
    TPlay_Level::Restart(Play_Replay, From_Checkpoint);
  }
};

// The game's level factory wrapped to make watched levels (numbered 1, 2, ...) logging to Log,
// over an archive in Dir holding a level file "Levels\<name>" for every name given; the game's
// own factory and the archives are back when it goes.
class TWatched_Level_Setup {
 public:
  TWatched_Level_Setup(const std::string& Dir, const std::vector<std::string>& Level_Files,
                       std::vector<std::string>* Log);
  ~TWatched_Level_Setup();
  int Made = 0;

 private:
  std::string Saved_Exe_Dir;
  TLevel_Factory Game_Factory;
};

// A player file built field by field, for damaged and hand-made files.
std::vector<uint8_t> Player_File_Bytes(const std::vector<std::string>& Maps, bool Key_Byte,
                                       bool Tables);
