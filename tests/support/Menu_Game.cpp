/*
 * Sets up a game for menu tests. It saves the globals it replaces, installs a manual clock, an
 * edition and default texts, and creates a new game manager with one play level holding a figure,
 * plus start and message windows. The menu effects are wrapped so that each call first appends a
 * word to Effects and then runs the saved game effect. The destructor restores the effects and
 * globals, and Step presses keys for exactly one loop step.
 */
#include "tests/support/Menu_Game.h"

#include "core/Texts_u.h"
#include "editions/Edition.h"
#include "game/Game_Loop.h"
#include "game/Menu_Actions.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Level_Writer.h"
#include "world/Vuxter_u.h"

TMenu_Game::TMenu_Game(const std::string& File) {
  Clock.Now = 5000;
  // The outer globals are read before any are replaced, so the destructor can put them back.
  Outer_Game_Man = Game_Man;
  Outer_Level = Current_Level;
  Outer_Start = StartForm;
  Outer_Message = MessageForm;
  Set_Clock(&Clock);
  Set_Edition(TEdition::Zendrils);
  Set_Default_Texts();
  Clear_Keys();
  Quit_Requested = false;
  Game_Man = new TGameMan(Dir.Path());
  auto Level = std::make_unique<TPlay_Level>();
  Play = Level.get();
  Play->Level.File_Path = File;
  // The single figure at (400, 300) gets its springs built.
  Add_Figure_At(Play->Level, 400, 300)->Build_Springs(false);
  // The manager now owns the level; Play stays valid only while the manager lives.
  Game_Man->Level_A = std::move(Level);
  Game_Man->Set_Current_Level(Play);
  Message = std::make_unique<TMessageForm>();
  TStart_Hooks H;
  H.Open_Web_Page = [this](const std::string&) { return Browser_Starts; };
  H.Restore_Main_Window = [this] { Effects.push_back("restore"); };
  Start = std::make_unique<TStartForm>(H);
  // The game's effects, each noted on its way.
  Game_Effects = Menu_Effects();
  TMenu_Effects& E = Menu_Effects();
  E.Open_Url = [this](const std::string& U) {
    Effects.push_back("url " + U);
    return Game_Effects.Open_Url(U);
  };
  E.Minimize = [this] {
    Effects.push_back("minimize");
    Game_Effects.Minimize();
  };
  E.Game_Timer = [this](bool On) {
    Effects.push_back(On ? "timer on" : "timer off");
    Game_Effects.Game_Timer(On);
  };
  E.Save_Settings = [this] {
    Effects.push_back("settings");
    Game_Effects.Save_Settings();
  };
}

TMenu_Game::~TMenu_Game() {
  // The effects are restored first, because the wrappers capture this.
  Menu_Effects() = Game_Effects;
  // The windows are freed before the globals that may point at them are restored.
  Start.reset();
  Message.reset();
  StartForm = Outer_Start;
  MessageForm = Outer_Message;
  // Deleting the manager also destroys the play level it owns.
  delete Game_Man;
  Game_Man = Outer_Game_Man;
  Current_Level = Outer_Level;
  Quit_Requested = false;
  Clear_Keys();
  Set_Clock(nullptr);
}

void TMenu_Game::Step(std::initializer_list<int32_t> Keys) {
  // The keys are down during exactly one step.
  for (int32_t K : Keys) Set_Key_State(K, true);
  Run_Steps(Host, 1);
  for (int32_t K : Keys) Set_Key_State(K, false);
  End_Tick_Input();  // the release counts as long past: the next press is a new hit
}

void TMenu_Game::Steps(int32_t Count) {
  // The steps run one at a time, with no keys pressed.
  for (int32_t I = 0; I < Count; ++I) Run_Steps(Host, 1);
}

void TMenu_Game::Hold(int32_t Key) { Set_Key_State(Key, true); }
void TMenu_Game::Release(int32_t Key) { Set_Key_State(Key, false); }

void TMenu_Game::Add_Players(std::initializer_list<const char16_t*> Names) {
  for (const char16_t* N : Names) Game_Man->Add_Player(N);
}

void Write_Level_Archive(TArchive_Fixture& Data, int N, const std::vector<std::string>& Files) {
  TArchive_Builder B;
  const std::vector<uint8_t> Level = Level_File_Bytes(TLevel_Fixture());
  // Every name gets the same level file, made from a default TLevel_Fixture.
  for (const std::string& F : Files) B.Add("Levels\\" + F, Level);
  Data.Write_Archive(N, B);
  // Install opens the written archives so that the levels can be found.
  Data.Install();
}

std::vector<std::string> Level_List_Files() {
  std::vector<std::string> Files;
  // Without a game manager, the list is empty.
  if (Game_Man)
    for (const TLevelInfo& I : Game_Man->Levels) Files.push_back(I.Map_File);
  return Files;
}
