// A game to drive the menus with: a game manager over a temporary program folder, one play level
// with a player figure in its first slot as the current level, and the main window's loop host.
// The outside effects of the menus (browser, minimising, game timer, settings file) are noted
// on their way to the game's own. Web pages go through a start window of its own, whose opener
// stands in for the system's (it starts when Browser_Starts), with a message window.
// A game made while another exists stands in for it until it goes; the clock is then unset.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/GameMan_u.h"
#include "game/Menu_Actions.h"
#include "game/Play_Level.h"
#include "game/Unit1.h"
#include "platform/app/Clock.h"
#include "tests/support/Record_Writer.h"
#include "tests/support/Test_Dirs.h"
#include "windows/Start_u.h"

class TMenu_Game {
 public:
  // File: the level's path, e.g. "Levels\\Zendrils.map".
  explicit TMenu_Game(const std::string& File);
  ~TMenu_Game();
  TMenu_Game(const TMenu_Game&) = delete;
  TMenu_Game& operator=(const TMenu_Game&) = delete;

  TLevel& Level() { return Play->Level; }
  // One game-loop step with these keys newly pressed during it (released before the next one).
  void Step(std::initializer_list<int32_t> Keys = {});
  void Steps(int32_t Count);
  // Keys pressed and held over the following steps until Release.
  void Hold(int32_t Key);
  void Release(int32_t Key);
  void Add_Players(std::initializer_list<const char16_t*> Names);

  TTemp_Dir Dir;
  TManual_Clock Clock;
  TPlay_Level* Play = nullptr;
  TMain_Loop_Host Host;
  std::vector<std::string> Effects;
  bool Browser_Starts = true;
  std::unique_ptr<TMessageForm> Message;
  std::unique_ptr<TStartForm> Start;

 private:
  // A game made while another exists stands in for it until it goes.
  TGameMan* Outer_Game_Man = nullptr;
  TLevel* Outer_Level = nullptr;
  TStartForm* Outer_Start = nullptr;
  TMessageForm* Outer_Message = nullptr;
  TMenu_Effects Game_Effects;
 public:  // "url <address>", "minimize", "restore", "timer on|off", "settings"
};

// Writes archive N of Data holding a level file "Levels\<name>" for each name given, and opens
// the archives: the levels a menu may start.
void Write_Level_Archive(TArchive_Fixture& Data, int N, const std::vector<std::string>& Files);
// The map files of the game manager's level list, all 40.
std::vector<std::string> Level_List_Files();
