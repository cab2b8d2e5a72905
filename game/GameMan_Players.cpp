// Player profiles, their results and level access, and the player file.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/Texts_u.h"
#include "core/User_Files.h"
#include "editions/Edition.h"
#include "game/GameMan_u.h"

namespace {

// Written at the start of the file; Load_Profiles reads it back without checking it.
constexpr int32_t Profiles_Signal = 9090909;
// Comes before the 40 level tables. When another value stands there, the tables are not read, and
// the int that follows is taken as the current player's id.
constexpr int32_t Tables_Signal = 821982;
// Comes before a level record's key list; any other byte means that the record has no key values.
constexpr uint8_t Key_List_Signal = 222;

// Smallest sizes of the file's repeated records, to check counts against the bytes left.
constexpr int64_t Min_Player_Bytes = 4 + 4 + 4 + 4 + 4 + 48;
// Counts the map name's first 4 bytes, seven ints, the key-list byte and the 11 skipped bytes.
constexpr int64_t Min_Level_Record_Bytes = 4 + 7 * 4 + 1 + 11;
// Each key value is two ints and one skipped byte: 4 + 4 + 1.
constexpr int64_t Key_Pair_Bytes = 9;

// Rejects a negative count, or one whose records could not fit in the unread bytes, before
// anything is allocated. The product is taken in 64 bits, so 1000 players need at least 68000
// bytes with no overflow near 2^31.
void Check_Count(const TStream& S, int32_t Count, int64_t Each, const char* What) {
  Set_Err_Site(502001);
  if (Count < 0 || int64_t(Count) * Each > S.Remaining())
    throw EDataError(std::string("bad count of ") + What + ": " + std::to_string(Count));
}

// A text in the Western 8-bit code page; characters it lacks become '?'.
std::string To_Code_Page(const std::u16string& Text) {
  // Each character is matched by trying all 256 byte values in turn, so the lowest byte that maps
  // to it wins.
  Set_Err_Site(502002);
  std::string Out;
  for (char16_t C : Text) {
    char B = '?';
    for (int V = 0; V < 256; ++V)
      if (Code_Page_Char(uint8_t(V), TCode_Page::Windows_1252) == C) {
        B = char(V);
        break;
      }
    Out.push_back(B);
  }
  return Out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Results

TVuxPlayer::TVuxPlayer(TGameMan* Owner) : Owner(Owner) {
  // Records are requested for "Tutorial 01" to "Tutorial 11", unplayed with time -1. Record_Any
  // sets Last_Level to each map in turn, so Last_Level is then set back to the first record.
  Set_Err_Site(502003);
  for (int32_t I = 1; I <= 11; ++I)
    Record_Result("Tutorial " + Zero_Pad(I, 2) + ".map", -1, 0, nullptr, No_Score);
  Last_Level = Finished.front().Map;
}

TFinishedLevel* TVuxPlayer::Record_Result(const std::string& Path, int32_t Time, int32_t Key,
                                          const TFigure_Result* Figure, int32_t Score) {
  Set_Err_Site(502004);
  // When a game manager exists, results for maps outside its level list are dropped and nullptr is
  // returned; Record_Any itself takes any map.
  if (Game_Man && Game_Man->Level_Index(Map_Name_Of(Path)) == -1) return nullptr;
  return Record_Any(Path, Time, Key, Figure, Score);
}

TFinishedLevel* TVuxPlayer::Record_Any(const std::string& Path, int32_t Time, int32_t Key,
                                       const TFigure_Result* Figure, int32_t Score) {
  Set_Err_Site(502005);
  // Records are keyed by Map_Name_Of, so two paths to the same map share one record.
  std::string Map = Map_Name_Of(Path);
  TFinishedLevel* R = Find_Level(Map);
  if (!R) {
    Finished.push_back(TFinishedLevel{});
    R = &Finished.back();
    R->Best_Time = 0;
    R->Best_Score = No_Score;
  }
  R->Map = Map;
  Last_Level = Map;
  R->Last_Time = Time;
  R->Last_Score = Score;
  // Only the highest score is kept for each key, and a key of 0 or below stores none: for key 3
  // with scores 50 and then 40, the pair stays {3, 50}.
  if (Key > 0) {
    auto It = std::find_if(R->Key_Values.begin(), R->Key_Values.end(),
                           [Key](const TKeyValue& P) { return P.Key == Key; });
    if (It == R->Key_Values.end()) It = R->Key_Values.insert(R->Key_Values.end(), TKeyValue{});
    if (It->Value < Score) *It = {Key, Score};
  }
  // Jewels, secrets and bonus always take the latest run's figures, or 0 when no figure is given,
  // unlike the bests.
  R->Jewels = Figure ? Figure->Score : 0;
  R->Secrets = Figure ? Figure->Secrets_Score : 0;
  R->Bonus = Figure ? Figure->Time_Bonus : 0;
  // A best time of 0 or below counts as none, so any time replaces it; otherwise only a smaller
  // time does, so best 90 and time 85 give 85.
  if (Time < R->Best_Time || R->Best_Time <= 0) R->Best_Time = Time;
  if (R->Best_Score < Score) R->Best_Score = Score;
  return R;
}

TFinishedLevel* TVuxPlayer::Find_Level(const std::string& Map) {
  Set_Err_Site(502006);
  // The name is normalised as it was when stored, so a full path finds its record.
  std::string Name = Map_Name_Of(Map);
  for (TFinishedLevel& R : Finished)
    if (R.Map == Name) return &R;
  return nullptr;
}

const TFinishedLevel* TVuxPlayer::Find_Level(const std::string& Map) const {
  return const_cast<TVuxPlayer*>(this)->Find_Level(Map);
}

bool TVuxPlayer::Has_Records(int32_t First, int32_t Last) const {
  Set_Err_Site(502007);
  // An empty range counts as complete. Indexes are clipped to the 40 levels, so Has_Records(11,
  // 13) needs records for levels 11, 12 and 13.
  if (Last < First) return true;
  for (int32_t I = std::max(First, 0); I <= Last && I < 40; ++I)
    if (!Find_Level(Owner->Levels[size_t(I)].Map_File)) return false;
  return true;
}

int32_t TVuxPlayer::Total_Best_Score() const {
  Set_Err_Site(502008);
  int32_t Sum = 0;
  for (const TFinishedLevel& R : Finished)
    if (R.Best_Score > 0) Sum = int32_t(uint32_t(Sum) + uint32_t(R.Best_Score));
  return Sum;
}

bool TVuxPlayer::Is_Level_Unlocked(const std::string& Map) const {
  Set_Err_Site(502009);
  // Indexes -2 and 0 to 11 are open. 12 to 16 and 31 to 39 need every level from 11 up to the one
  // before; 17 and 25 need level 11; 18 to 24 and 26 to 30 need their run from 17 or 25. For
  // example, level 20 needs records for 17, 18 and 19.
  int32_t I = Owner->Level_Index(Map_Name_Of(Map));
  if (Edition == TEdition::Quandels) return Demo_Level_Open(I);
  if (I == -2 || (I >= 0 && I <= 11)) return true;
  if (I >= 12 && I <= 16) return Has_Records(11, I - 1);
  if (I == 17 || I == 25) return Has_Records(11, 11);
  if (I >= 18 && I <= 24) return Has_Records(17, I - 1);
  if (I >= 26 && I <= 30) return Has_Records(25, I - 1);
  if (I >= 31 && I <= 39) return Has_Records(11, I - 1);
  return false;
}

bool TGameMan::Can_Start_Level(const std::string& Map) const {
  Set_Err_Site(502017);
  // With a player, that player's unlocks decide. With none, the Quandels edition uses its demo
  // rule and other editions open every listed map; the level file must be held as well.
  const bool Open = Current_Player                  ? Current_Player->Is_Level_Unlocked(Map)
                    : Edition == TEdition::Quandels ? Demo_Level_Open(Level_Index(Map_Name_Of(Map)))
                                                    : Level_Index(Map_Name_Of(Map)) != -1;
  return Open && Level_File_Held(Map);
}

int32_t TVuxPlayer::Key_Value(const std::string& Map, int32_t Key) const {
  Set_Err_Site(502010);
  const TFinishedLevel* R = Find_Level(Map);
  if (!R) return -1;
  for (const TKeyValue& P : R->Key_Values)
    if (P.Key == Key) return P.Value;
  return -1;
}

bool TVuxPlayer::Is_New_Record(const std::string& Map, int32_t Key, int32_t Value) const {
  Set_Err_Site(502011);
  // A missing value (-1) or a stored 0 never makes a new record; otherwise Value must beat it, so
  // stored 40 and Value 55 give true.
  int32_t V = Key_Value(Map, Key);
  return V > 0 && V < Value;
}

// ---------------------------------------------------------------------------------------------
// Player records in the player file

void TVuxPlayer::Read_From_Stream(TStream& S) {
  Set_Err_Site(502012);
  Read_Wide_String(S, Name);
  int32_t M = Read_Int(S);
  // The count is checked before Finished is cleared, so a bad count throws before any level record
  // is touched.
  Check_Count(S, M, Min_Level_Record_Bytes, "level records");
  Finished.clear();
  for (int32_t I = 0; I < M; ++I) {
    std::string Map;
    Read_Ansi_String(S, Map);
    // Every stored map is taken; a map listed twice updates one record.
    TFinishedLevel* R = Record_Any(Map, -1, 0, nullptr, No_Score);
    // The seven ints are read in the same order as Write_To_Stream writes them.
    R->Last_Time = Read_Int(S);
    R->Last_Score = Read_Int(S);
    R->Best_Time = Read_Int(S);
    R->Best_Score = Read_Int(S);
    R->Jewels = Read_Int(S);
    R->Secrets = Read_Int(S);
    R->Bonus = Read_Int(S);
    if (Read_Byte(S) == Key_List_Signal) {
      int32_t K = Read_Int(S);
      Check_Count(S, K, Key_Pair_Bytes, "key values");
      R->Key_Values.resize(size_t(K));
      for (TKeyValue& P : R->Key_Values) {
        P.Key = Read_Int(S);
        P.Value = Read_Int(S);
        // The byte after each pair is written as 0 and ignored when read.
        Skip_Bytes(S, 1);
      }
    }
    Skip_Bytes(S, 11);
  }
  Read_Ansi_String(S, Last_Level);
  Play_Ticks = Read_Int(S);
  Id = Read_Int(S);
  Skip_Bytes(S, 48);
}

void TVuxPlayer::Write_To_Stream(TStream& S) const {
  Set_Err_Site(502013);
  Write_Wide_String(S, Name);
  Write_Int(S, int32_t(Finished.size()));
  for (const TFinishedLevel& R : Finished) {
    Write_Ansi_String(S, R.Map);
    for (int32_t V :
         {R.Last_Time, R.Last_Score, R.Best_Time, R.Best_Score, R.Jewels, R.Secrets, R.Bonus})
      Write_Int(S, V);
    // Every record gets the key-list byte and a count, even an empty one, so the reader always
    // finds a key list here.
    Write_Byte(S, Key_List_Signal);
    Write_Int(S, int32_t(R.Key_Values.size()));
    for (const TKeyValue& P : R.Key_Values) {
      Write_Int(S, P.Key);
      Write_Int(S, P.Value);
      Write_Byte(S, 0);
    }
    Write_Zeros(S, 11);
  }
  Write_Ansi_String(S, Last_Level);
  Write_Int(S, Play_Ticks);
  Write_Int(S, Id);
  Write_Zeros(S, 48);
}

// ---------------------------------------------------------------------------------------------
// The player file

std::vector<uint8_t> TGameMan::Profiles_Bytes() const {
  Set_Err_Site(502014);
  TMemoryStream S;
  Write_Int(S, Profiles_Signal);
  Write_Int(S, int32_t(Players.size()));
  for (const auto& P : Players) P->Write_To_Stream(S);
  Write_Int(S, Tables_Signal);
  // The count is always written as 40, the size of the level array; the reader skips it and reads
  // 40 tables regardless.
  Write_Int(S, 40);
  for (const TLevelInfo& L : Levels) {
    Write_Ansi_String(S, L.Map_File);
    // Load_Profiles reads this display name and drops it.
    Write_Ansi_String(S, To_Code_Page(L.Display_Name));
    Write_Int(S, 10);
    for (int32_t J = 0; J < 10; ++J) {
      Write_Wide_String(S, L.Best_Times[J].Name);
      Write_Int(S, L.Best_Times[J].Value);
      Write_Zeros(S, 4);
      Write_Wide_String(S, L.Best_Scores[J].Name);
      Write_Int(S, L.Best_Scores[J].Value);
      Write_Zeros(S, 4);
    }
  }
  // Id 0 is written when no player is selected.
  Write_Int(S, Current_Player ? Current_Player->Id : 0);
  Write_Zeros(S, 24);
  return std::move(S.Data);
}

bool TGameMan::Save_Profiles() {
  Set_Err_Site(502015);
  // A player file that could not be read and could not be kept aside is never replaced.
  if (Keep_Damaged_File) return false;
  std::vector<uint8_t> Bytes = Profiles_Bytes();
  // Saving uses the write path, which may differ from Profiles_Read_Path used when loading.
  const std::string Path = Profiles_Path();
  if (Write_File_Atomic(Path, Bytes.data(), Bytes.size())) return true;
  Report_Save_Failure(Path);
  return false;
}

std::string TGameMan::Profiles_Path() const { return Write_Path(Folder, "VuxDat.ini"); }
std::string TGameMan::Profiles_Read_Path() const { return Read_Path(Folder, "VuxDat.ini"); }

void TGameMan::Load_Profiles() {
  Set_Err_Site(502016);
  // State is reset first, so each early return leaves the default tables, no players and no
  // current player.
  Set_Default_High_Scores();
  Players.clear();
  Current_Player = nullptr;
  Load_Error.clear();
  Keep_Damaged_File = false;

  std::string Path = Profiles_Read_Path();
  std::error_code Ec;
  // A missing file is not an error. When existence cannot be checked (Ec is set), reading is tried
  // anyway.
  if (!std::filesystem::exists(Path, Ec) && !Ec) return;  // no players, the default tables
  std::ifstream In(Path, std::ios::binary);
  std::vector<uint8_t> Bytes;
  if (In) Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  // The file is unreadable if it could not be opened or its reading stopped before the end; an
  // empty file goes on to parsing.
  if (!In && !In.eof()) {
    // There but unreadable: the default tables, and the file is left alone.
    Load_Error = "the player file " + Path + " cannot be read";
    Keep_Damaged_File = true;
    if (Error_Hooks.Show_Error_Box) Error_Hooks.Show_Error_Box(Load_Error, TError_Box_Button::Ok);
    return;
  }

  // Everything is read into a copy first; a damaged file changes nothing.
  std::vector<std::unique_ptr<TVuxPlayer>> New_Players;
  // Starts from the current tables, so a file without the tables signal keeps them.
  std::array<TLevelInfo, 40> New_Levels = Levels;
  int32_t Current_Id = 0;
  try {
    TMemoryStream S(std::move(Bytes));
    Read_Int(S);  // signal, not checked
    int32_t N = Read_Int(S);
    Check_Count(S, N, Min_Player_Bytes, "players");
    for (int32_t I = 0; I < N; ++I) {
      New_Players.push_back(std::make_unique<TVuxPlayer>(this));
      New_Players.back()->Read_From_Stream(S);
    }
    if (Read_Int(S) == Tables_Signal) {
      Read_Int(S);  // table count, always 40
      for (TLevelInfo& L : New_Levels) {
        Read_Ansi_String(S, L.Map_File);
        std::string Unused;
        // The stored display name is read and dropped; each table keeps its own.
        Read_Ansi_String(S, Unused);
        Read_Int(S);
        for (int32_t J = 0; J < 10; ++J) {
          Read_Wide_String(S, L.Best_Times[J].Name);
          L.Best_Times[J].Value = Read_Int(S);
          Skip_Bytes(S, 4);
          Read_Wide_String(S, L.Best_Scores[J].Name);
          L.Best_Scores[J].Value = Read_Int(S);
          Skip_Bytes(S, 4);
        }
      }
    }
    Current_Id = Read_Int(S);
    Skip_Bytes(S, 24);
  } catch (const EDataError& E) {
    Load_Error = "the player file " + Path + " is damaged (" + E.what() + ")";
    // Kept aside before anything is saved over it; when that fails it is never saved over.
    std::vector<uint8_t> Copy;
    std::ifstream Again(Path, std::ios::binary);
    // The damaged file is read again from the same path; the catch leaves Players empty and Levels
    // at their defaults.
    Copy.assign(std::istreambuf_iterator<char>(Again), std::istreambuf_iterator<char>());
    std::string Bak = Profiles_Path() + ".bak";
    // Keep_Damaged_File is set only when the backup could not be written, and then Save_Profiles
    // refuses to write.
    Keep_Damaged_File = !Write_File_Atomic(Bak, Copy.data(), Copy.size());
    Load_Error += Keep_Damaged_File ? "; it is left as it is" : "; it was kept as " + Bak;
    if (Error_Hooks.Show_Error_Box) Error_Hooks.Show_Error_Box(Load_Error, TError_Box_Button::Ok);
    return;
  }

  // Players and tables are replaced only after a whole read.
  Players = std::move(New_Players);
  Levels = std::move(New_Levels);
  // The last player is selected as a fallback, and then the first player with the stored Id
  // replaces it; with no players, -1 is passed.
  Select_Player(int32_t(Players.size()) - 1);
  for (size_t I = 0; I < Players.size(); ++I)
    if (Players[I]->Id == Current_Id) {
      Select_Player(int32_t(I));
      break;
    }
}
