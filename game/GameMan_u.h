// The game manager: what lasts across levels during play. Two level slots (a menu level stays
// loaded behind a game level; a transition shows the level left and the level entered), the list
// of the 40 levels with a top-ten table of best times and one of best scores each, and the player
// profiles with their results, kept in the player file "VuxDat.ini" in the program folder.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Declars.h"
#include "render/MDX_Frame.h"

// What the game manager needs of a level besides what the frame routine reads.
struct TFigure_Result {
  int32_t Elapsed_Ticks = 0;
  int32_t Total_Score = 0;
  int32_t Score = 0;  // collected jewels
  int32_t Secrets_Score = 0;
  int32_t Time_Bonus = 0;
};

// A number that no earlier level of the run had.
uint64_t Next_Level_Serial();

class TGame_Level : public TFrame_Level {
 public:
  // Levels are told apart by this, never by address: a new level may be given the memory of
  // the one just freed.
  const uint64_t Level_Serial = Next_Level_Serial();
  // Reads the level file (a full logical path) into this new level.
  virtual void Load_From_File(const std::string& File) = 0;
  // The player figure's result; false without a player figure.
  virtual bool Get_Player_Result(TFigure_Result& Result) const = 0;
  // The level shows or plays a replay.
  virtual bool Shows_Replay() const = 0;
  virtual void Load_Replay(const std::string& File) = 0;
  virtual void Start_Replay_Playback(bool Whole) = 0;
  // Writes the run just finished as a numbered replay when auto-saving is on.
  virtual void Auto_Save_Replay() = 0;
};

// Creates the levels the manager loads. The game installs these three when it starts.
using TLevel_Factory = std::function<std::unique_ptr<TGame_Level>()>;
extern TLevel_Factory Level_Factory;
// Told of every change of the current level (the process-wide current level follows it).
extern std::function<void(TGame_Level*)> Current_Level_Changed;
// Preloads the textures of the two slots' levels.
extern std::function<void(TGame_Level*, TGame_Level*)> Preload_Slot_Textures;

struct TScoreEntry {
  std::u16string Name;  // empty: unused
  int32_t Value = 0;
};

struct TLevelInfo {
  std::u16string Display_Name;
  std::string Map_File;
  TScoreEntry Best_Times[10];   // ticks, lowest first
  TScoreEntry Best_Scores[10];  // highest first
};

struct TKeyValue {
  int32_t Key = 0;
  int32_t Value = 0;
};

inline constexpr int32_t No_Score = -100000000;

struct TFinishedLevel {
  std::string Map;
  int32_t Last_Time = 0;  // -1: only entered in the list
  int32_t Last_Score = 0;
  int32_t Best_Time = 0;  // <= 0: none
  int32_t Best_Score = No_Score;
  int32_t Jewels = 0, Secrets = 0, Bonus = 0;
  std::vector<TKeyValue> Key_Values;
};

class TGameMan;

class TVuxPlayer {
 public:
  explicit TVuxPlayer(TGameMan* Owner);

  TGameMan* Owner;
  std::u16string Name;
  int32_t Id = 0;
  std::vector<TFinishedLevel> Finished;
  std::string Last_Level;
  int32_t Play_Ticks = 0;

  // Returns the record written, or nil when Map is not a level that records.
  TFinishedLevel* Record_Result(const std::string& Map, int32_t Time, int32_t Key,
                                const TFigure_Result* Figure, int32_t Score);
  // The same for any map (the player file's records, read before the list is consulted).
  TFinishedLevel* Record_Any(const std::string& Map, int32_t Time, int32_t Key,
                             const TFigure_Result* Figure, int32_t Score);
  TFinishedLevel* Find_Level(const std::string& Map);
  const TFinishedLevel* Find_Level(const std::string& Map) const;
  bool Has_Records(int32_t First, int32_t Last) const;
  int32_t Total_Best_Score() const;
  bool Is_Level_Unlocked(const std::string& Map) const;
  int32_t Key_Value(const std::string& Map, int32_t Key) const;
  bool Is_New_Record(const std::string& Map, int32_t Key, int32_t Value) const;
  void Read_From_Stream(TStream& Stream);
  void Write_To_Stream(TStream& Stream) const;
  // Sends the time-attack records to the score page; Address is the result page, or empty.
  void Submit_Scores(std::string& Address) const;
};

class TGameMan : public TFrame_Slots {
 public:
  // Builds the level list and reads the player file from Folder (the program folder).
  explicit TGameMan(std::string Folder = Program_Dir);
  ~TGameMan() override;
  TGameMan(const TGameMan&) = delete;
  TGameMan& operator=(const TGameMan&) = delete;

  std::unique_ptr<TGame_Level> Level_A, Level_B;
  TGame_Level* Current_Level = nullptr;
  TGame_Level* Other_Slot_Level = nullptr;
  std::array<TLevelInfo, 40> Levels;
  std::vector<std::unique_ptr<TVuxPlayer>> Players;
  TVuxPlayer* Current_Player = nullptr;

  // Why the player file could not be read (empty when it was read or did not exist). Such a
  // file is kept as "VuxDat.ini.bak" before anything is saved over it.
  std::string Load_Error;

  // False when the archives hold File neither as it is nor in the program's "Levels\" folder: the
  // slots stay as they were.
  bool Load_Level(const std::string& File, bool Set_Path);
  void Set_Current_Level(TGame_Level* Level);
  void Swap_Levels() override;
  TGame_Level* Other_Level(TGame_Level* Level) const;
  void Refresh_Textures();

  int32_t Level_Index(const std::string& File) const;
  // Whether the archives hold the level file File where Load_Level reads it from (File itself,
  // else the program's "Levels\" folder). Asks without noting a miss.
  static bool Level_File_Held(const std::string& File);
  // Whether the level-choice page may start the level file Map: the current player's unlock
  // rule, or without a player the program's own (in the demonstration its open entries, in the
  // time-attack edition every listed level); and the archives hold its file.
  bool Can_Start_Level(const std::string& Map) const;
  TVuxPlayer* Add_Player(const std::u16string& Name);
  void Select_Player(int32_t Index);
  void Level_Finished(TGame_Level& Level);
  void Add_High_Score(const std::string& Map, const std::u16string& Name, int32_t Score,
                      int32_t Time);
  void Load_Profiles();
  // False when the file could not be written (the old one stays).
  bool Save_Profiles();
  void Set_Default_High_Scores();
  void Init_Level_List();
  void Start_Demo(int32_t Index, int32_t Step);

  // Where the player file is written, and read from (Folder, or the user's data folder when
  // Folder cannot be written).
  std::string Profiles_Path() const;
  std::string Profiles_Read_Path() const;
  // The player file's bytes as Save_Profiles writes them.
  std::vector<uint8_t> Profiles_Bytes() const;

  // The frame routine's view of the slots.
  TFrame_Level* Get_Current_Level() override { return Current_Level; }
  TFrame_Level* Get_Other_Slot_Level() override { return Other_Slot_Level; }
  bool Load_Next_Level(const std::string& File) override { return Load_Level(File, false); }
  void Reset_Step_Timing() override;

 private:
  std::string Folder;
  bool Keep_Damaged_File = false;
};

// The running game's manager; nil while the player file loads and outside play.
extern TGameMan* Game_Man;

// The file name of a path, without its folder ('\' or '/').
std::string Map_Name_Of(const std::string& Path);

// Every UTF-16 code unit of Text as its decimal number followed by ",".
void Encode_Code_Units(const std::u16string& Text, std::string& Result);
// Percent-encodes every byte but letters, digits and "-._~".
std::string Percent_Encode(const std::string& Value);
// The check value sent with the records: Id and every key and value, folded into 32 bits.
int32_t Records_Check_Value(int32_t Id, const std::vector<TKeyValue>& Pairs);

// The second edition's fixed level access by list index: entries 0, 1, 11 and 12 and the
// time-attack level (-2); no player's progress changes it.
inline bool Demo_Level_Open(int32_t Index) {
  return Index == -2 || Index == 0 || Index == 1 || Index == 11 || Index == 12;
}

// The second edition's rule after a transition's swap: a startable level leads to the next
// startable entry of the list when its gate names one that is not (registered by the program).
bool Quandels_Next_Level(TFrame_Slots& Slots, TFrame_Level& Left, const std::string& Next);
