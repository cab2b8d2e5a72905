// The game manager's level slots, level list and high-score tables.
#include "game/GameMan_u.h"

#include <algorithm>
#include <cctype>

#include "core/MassFile_u.h"
#include "core/Texts_u.h"
#include "editions/Edition.h"
#include "game/Frame_Timing.h"
#include "platform/app/Clock.h"

// Load_Level calls this for every new level. It must be installed before the first load, since
// calling an empty std::function throws std::bad_function_call.
TLevel_Factory Level_Factory;
// Set_Current_Level calls this unconditionally, so it must be installed as well.
std::function<void(TGame_Level*)> Current_Level_Changed;
std::function<void(TGame_Level*, TGame_Level*)> Preload_Slot_Textures;
// The destructor clears this only while it still points at that manager.
TGameMan* Game_Man = nullptr;

namespace {

// One list entry: map file, text of its display name, first default time and its step (0: the
// entry has no default times), first default score and its step.
struct TList_Row {
  const char* Map;
  int32_t Text, Time0, Time_Step, Score0, Score_Step;
};

// Row order gives the list index used by Levels, Level_Index and Demo_Level_Open. Tutorial 01 gets
// default times 2000, 2100 … 2400 and scores 340, 330 … 300.
constexpr TList_Row List_Rows[40] = {
    {"Tutorial 01.map", 100, 2000, 100, 340, -10},
    {"Tutorial 02.map", 101, 5100, 100, 490, -10},
    {"Tutorial 03.map", 102, 2400, 100, 750, -10},
    {"Tutorial 04.map", 103, 5700, 100, 1150, -10},
    {"Tutorial 05.map", 104, 3800, 100, 1000, -10},
    {"Tutorial 06.map", 105, 5700, 100, 1130, -10},
    {"Tutorial 07.map", 109, 11200, 100, 2500, -10},
    {"Tutorial 08.map", 106, 4700, 100, 1730, -10},
    {"Tutorial 09.map", 107, 7400, 100, 1300, -10},
    {"Tutorial 10.map", 108, 14400, 100, 3360, -10},
    {"Tutorial 11.map", 110, 3600, 100, 240, -10},
    {"MagicDust 01.map", 111, 12000, 100, 1100, -10},
    {"MagicDust 02.map", 112, 14500, 100, 500, -10},
    {"MagicDust 03.map", 113, 14500, 100, 150, -10},
    {"MagicDust 04.map", 114, 20200, 100, 1180, -10},
    {"MagicDust 05.map", 115, 19000, 100, 950, -10},
    {"Bonus 1.map", 116, 0, 0, 2000, -50},
    {"Fazulky 01.map", 117, 4000, 100, 550, -10},
    {"Fazulky 02.map", 118, 14000, 100, 1100, -10},
    {"Fazulky 03.map", 119, 13500, 100, 2350, -10},
    {"Fazulky 04.map", 120, 20400, 100, 1960, -10},
    {"Fazulky 05.map", 121, 60400, 100, 6560, -10},
    {"Fazulky 06.map", 122, 20400, 100, 2900, -10},
    {"Fazulky 07.map", 123, 26500, 100, 2450, -10},
    {"Bonus 2.map", 124, 0, 0, 1450, -50},
    {"Louka 01.map", 128, 7900, 100, 910, -10},
    {"Louka 02.map", 129, 10000, 100, 300, -10},
    {"Louka 03.map", 130, 21000, 100, 700, -10},
    {"Louka 04.map", 131, 26000, 100, 4000, -10},
    {"Louka 05.map", 132, 85500, 100, 9300, -10},
    {"Bonus 4.map", 133, 0, 0, 3400, -100},
    {"Podzemi 01.map", 125, 17000, 100, 1700, -10},
    {"Podzemi 02.map", 126, 12300, 100, 520, -10},
    {"Bonus 3.map", 127, 0, 0, 1600, -100},
    {"Jeskyne 01.map", 134, 60000, 100, 4800, -10},
    {"Jeskyne 02.map", 135, 40000, 100, 2900, -10},
    {"Jeskyne 03.map", 136, 44000, 100, 2400, -10},
    {"Jeskyne 04.map", 137, 68000, 100, 3800, -10},
    {"Bonus 5.map", 138, 0, 0, 2000, -50},
    {"Jeskyne 05.map", 139, 60000, 1000, 1000, -100},
};

const char16_t* const Default_Names[5] = {u"| Roller", u"| Speedy", u"| Jammy", u"| Superboy",
                                          u"| Knacky"};

// Puts (Name, Value) into a top-ten table below the last used entry that Better_Or_Equal keeps
// above it; entry 9 drops out.
template <typename F>
void Insert_Entry(TScoreEntry (&Table)[10], const std::u16string& Name, int32_t Value,
                  F Keeps_Above) {
  Set_Err_Site(504001);
  // P is one below the lowest used entry that Keeps_Above accepts, or 0 when there is none. Empty
  // names are skipped in the scan.
  int32_t P = 0;
  for (int32_t I = 9; I >= 0; --I)
    if (!Table[I].Name.empty() && Keeps_Above(Table[I].Value)) {
      P = I + 1;
      break;
    }
  // When entry 9 stays above, the new value is not placed at all.
  if (P >= 10) return;
  // Shifts entries P..8 down one place, losing entry 9. With times 2000, 2100, 2200 and a new
  // 2100, the scan stops at index 1, so P is 2 and the new entry goes below the equal one.
  for (int32_t I = 9; I > P; --I) Table[I] = Table[I - 1];
  Table[P] = {Name, Value};
}

}  // namespace

uint64_t Next_Level_Serial() {
  Set_Err_Site(504002);
  // The first serial is 1, so Start_Demo's 0 for "no level" never matches a real level.
  static uint64_t Last = 0;
  return ++Last;
}

std::string Map_Name_Of(const std::string& Path) {
  Set_Err_Site(504003);
  // Both separators count: "Levels\a.map" gives "a.map", and a path without one is returned whole.
  size_t Slash = Path.find_last_of("\\/");
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

TGameMan::TGameMan(std::string Folder) : Folder(std::move(Folder)) {
  Set_Err_Site(504004);
  Init_Level_List();
  Load_Profiles();
}

TGameMan::~TGameMan() {
  if (Game_Man == this) Game_Man = nullptr;
  // The raw pointers are nulled before the slots are freed, so none points at a level while it is
  // destroyed.
  Current_Level = Other_Slot_Level = nullptr;
  Level_A.reset();
  Level_B.reset();
}

// ---------------------------------------------------------------------------------------------
// Slots

bool TGameMan::Load_Level(const std::string& File, bool /*Set_Path*/) {
  Set_Err_Site(504005);
  std::string Path = File;
  // The name as given is only probed: a bare name is found under "Levels\", where a miss is noted.
  if (!(Archives && Archives->Holds(Path))) {
    Path = Exe_Dir + "Levels\\" + File;
    // Returning here leaves both slots and both pointers unchanged.
    if (!File_In_Archive(Path)) return false;
  }
  // The current slot; an empty current slot is slot A when A is empty too.
  std::unique_ptr<TGame_Level>& Slot = Current_Level == Level_A.get() ? Level_A : Level_B;
  // The old level goes before the new one exists: levels register process-wide resources.
  if (Slot.get() == Current_Level) Current_Level = nullptr;
  if (Slot.get() == Other_Slot_Level) Other_Slot_Level = nullptr;
  // The pointers into this slot were cleared above, so neither refers to the freed level.
  Slot.reset();
  Slot = Level_Factory();
  // The new level becomes current, and observers are told, before its file is read.
  Set_Current_Level(Slot.get());
  Slot->Load_From_File(Path);
  return true;
}

bool TGameMan::Level_File_Held(const std::string& File) {
  // Unlike Load_Level, this never calls File_In_Archive. It is false when there are no archives.
  return Archives && (Archives->Holds(File) || Archives->Holds(Exe_Dir + "Levels\\" + File));
}

void TGameMan::Set_Current_Level(TGame_Level* Level) {
  Set_Err_Site(504006);
  Current_Level = Level;
  // Level A makes B the other slot. B, null or any other pointer makes A the other slot, even when
  // A is empty.
  Other_Slot_Level = (Level && Level == Level_A.get()) ? Level_B.get() : Level_A.get();
  Current_Level_Changed(Level);
}

void TGameMan::Swap_Levels() {
  Set_Err_Site(504007);
  // When both slots hold levels, the previous current level becomes the other one. With
  // Other_Slot_Level null, the current level becomes null and A becomes the other.
  Set_Current_Level(Other_Slot_Level);
}

TGame_Level* TGameMan::Other_Level(TGame_Level* Level) const {
  // Any level other than the current one, including null while a level is current, gets the
  // current level.
  return Level == Current_Level ? Other_Slot_Level : Current_Level;
}

void TGameMan::Refresh_Textures() {
  Set_Err_Site(504008);
  Preload_Slot_Textures(Level_A.get(), Level_B.get());
}

// ---------------------------------------------------------------------------------------------
// The list and its tables

int32_t TGameMan::Level_Index(const std::string& File) const {
  Set_Err_Site(504009);
  std::string Lower = File;
  std::transform(Lower.begin(), Lower.end(), Lower.begin(),
                 [](unsigned char C) { return char(std::tolower(C)); });
  // Only the time-attack level ignores case, and it gives -2. List entries must match Map_File
  // exactly; otherwise the result is -1.
  if (Lower == "zendrils.map") return -2;
  for (int32_t I = 0; I < 40; ++I)
    if (Levels[I].Map_File == File) return I;
  return -1;
}

void TGameMan::Init_Level_List() {
  Set_Err_Site(504010);
  for (int32_t I = 0; I < 40; ++I) {
    Levels[I].Map_File = List_Rows[I].Map;
    Levels[I].Display_Name = Texts[List_Rows[I].Text];
  }
}

void TGameMan::Set_Default_High_Scores() {
  Set_Err_Site(504011);
  for (int32_t I = 0; I < 40; ++I) {
    TLevelInfo& L = Levels[I];
    const TList_Row& R = List_Rows[I];
    // All ten entries are emptied first, so entries 5 to 9 stay unused (empty name).
    for (int32_t J = 0; J < 10; ++J) L.Best_Times[J] = L.Best_Scores[J] = TScoreEntry{};
    for (int32_t J = 0; J < 5; ++J) {
      int32_t Time = R.Time_Step ? R.Time0 + J * R.Time_Step : 0;
      L.Best_Times[J] = {Time > 0 ? Default_Names[J] : u"", Time};
      L.Best_Scores[J] = {Default_Names[J], R.Score0 + J * R.Score_Step};
    }
  }
}

void TGameMan::Add_High_Score(const std::string& Map, const std::u16string& Name, int32_t Score,
                              int32_t Time) {
  Set_Err_Site(504012);
  for (TLevelInfo& L : Levels) {
    // Only the first entry with that map is updated. An unlisted map changes nothing.
    if (L.Map_File != Map) continue;
    // The comparisons let equal older values stay above the new one: times at or below Time,
    // scores at or above Score.
    Insert_Entry(L.Best_Times, Name, Time, [Time](int32_t V) { return V <= Time; });
    Insert_Entry(L.Best_Scores, Name, Score, [Score](int32_t V) { return V >= Score; });
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// Players and play

TVuxPlayer* TGameMan::Add_Player(const std::u16string& Name) {
  Set_Err_Site(504013);
  auto P = std::make_unique<TVuxPlayer>(this);
  P->Name = Name;
  // The absolute value of the tick counter as the system computes it (the lowest value stays).
  uint32_t T = App_Tick_Count();
  // For example, T = 4294967295 reads as -1, and 0u - T gives Id 1.
  P->Id = int32_t(T) < 0 ? int32_t(0u - T) : int32_t(T);
  Players.push_back(std::move(P));
  // Every added player becomes the current one.
  Select_Player(int32_t(Players.size()) - 1);
  return Players.back().get();
}

void TGameMan::Select_Player(int32_t Index) {
  Set_Err_Site(504014);
  if (Players.empty()) {
    Current_Player = nullptr;
    return;
  }
  // An out-of-range index is clamped. With three players, -1 selects 0 and 7 selects 2.
  Index = std::clamp(Index, 0, int32_t(Players.size()) - 1);
  Current_Player = Players[size_t(Index)].get();
}

void TGameMan::Level_Finished(TGame_Level& Level) {
  Set_Err_Site(504015);
  TFigure_Result F;
  // A result is recorded only with a current player and a player figure. It is keyed by the file
  // name without folder, and the player file is saved after every such finish.
  if (Current_Player && Level.Get_Player_Result(F)) {
    std::string M = Map_Name_Of(Level.Get_File_Path());
    Current_Player->Record_Result(M, F.Elapsed_Ticks, 0, &F, F.Total_Score);
    Add_High_Score(M, Current_Player->Name, F.Total_Score, F.Elapsed_Ticks);
    Save_Profiles();
  }
  // A demonstration, or a level already showing a replay, saves no replay.
  if (!Demo_Running && !Level.Shows_Replay()) Level.Auto_Save_Replay();
}

void TGameMan::Start_Demo(int32_t Index, int32_t Step) {
  Set_Err_Site(504016);
  Demo_Running = true;
  Index = std::clamp(Index, 0, 39);
  Step = std::max(Step, 1);
  // The index is clamped to 0..39 and the step to at least 1. Index 3 with step 5 gives 15.
  Demo_Counter = Index * Step;
  Demo_Step = Step;
  const uint64_t Before = Current_Level ? Current_Level->Level_Serial : 0;
  const std::string& Map = Levels[size_t(Index)].Map_File;
  // The full path is probed first. Load_Level falls back to "Levels\" plus that whole path.
  Load_Level(Exe_Dir + "Levels\\" + Map, false);
  // A missing level file loads nothing; the level already shown is left alone. The new level
  // may lie where the old one lay, so only its serial tells them apart.
  if (!Current_Level || Current_Level->Level_Serial == Before) return;
  Current_Level->Load_Replay(File_Name_No_Ext(Map) + "~000.vxv");
  // The level is restarted before playback starts, in this order.
  Current_Level->Restart(true, false);
  Current_Level->Start_Replay_Playback(false);
}

// ---------------------------------------------------------------------------------------------
// The second edition's progression

namespace {
bool Startable(const std::string& Map) {
  Set_Err_Site(504017);
  // Without a manager the index is -1, which is never open. The time-attack level gives -2, which
  // is.
  return Demo_Level_Open(Game_Man ? Game_Man->Level_Index(Map_Name_Of(Map)) : -1);
}
}  // namespace

bool Quandels_Next_Level(TFrame_Slots& Slots, TFrame_Level& Left, const std::string& Next) {
  Set_Err_Site(504018);
  std::string Target = Next;
  // When the level left is not startable, nothing is loaded here and Target stays Next.
  if (Startable(Left.Get_File_Path())) {
    if (Game_Man && Game_Man->Current_Player && !Startable(Next)) {
      int32_t I = Game_Man->Level_Index(Map_Name_Of(Next));
      // The search starts after Next's entry. When Next is not in the list, J starts at 40 and
      // nothing is searched. For example, Next at index 2 checks 3, 4 and onwards and stops at 11.
      for (int32_t J = I >= 0 ? I + 1 : 40; J < 40; ++J)
        if (Startable(Game_Man->Levels[size_t(J)].Map_File)) {
          Target = Game_Man->Levels[size_t(J)].Map_File;
          break;
        }
    }
    // Next itself is loaded into the slots, while Target is what Plain_Next_Level receives.
    Slots.Load_Next_Level(Next);
  }
  return Plain_Next_Level(Slots, Left, Target);
}

// Only a flag is set here.
void TGameMan::Reset_Step_Timing() { Timing_Reset = true; }
