/*
 * Tests of the game manager on a temporary folder: the default level list and its best-time and
 * best-score tables, looking levels up by file name, entering high scores, recording a player's
 * results and unlocking levels per edition, saving and reloading the player file (including
 * damaged, unreadable and read-only ones), the two level slots and their swapping, finishing a
 * level, starting a demo, and the second edition's step to the next level. Each test builds its
 * own TGameMan on the fixture's folder. Tests whose calls need the global Game_Man point it at
 * their manager and clear it before that manager is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/User_Files.h"
#include "editions/Edition.h"
#include "game/GameMan_u.h"
#include "platform/app/Clock.h"
#include "tests/support/Watched_Levels.h"
#include "world/Vuxter_u.h"
#include "tests/support/Test_Dirs.h"

// Entries compare by name and value only, so EXPECT_EQ can check single entries and whole table
// rows.
bool operator==(const TScoreEntry& A, const TScoreEntry& B) {
  return A.Name == B.Name && A.Value == B.Value;
}

namespace {

// Lets files read back as text be compared byte for byte with Profiles_Bytes.
std::string As_String(const std::vector<uint8_t>& B) { return std::string(B.begin(), B.end()); }

// A fresh folder, a manual clock and the Zendrils edition for each test; TearDown clears the
// clock, Game_Man and the edition so no later test sees a destroyed manager or another edition.
class GameMan : public ::testing::Test {
 protected:
  TTemp_Dir Dir;
  TManual_Clock Clock;
  void SetUp() override {
    // A player added at this clock value gets 5000 as its id, which PlayerFileRoundTrip checks
    // after reloading.
    Clock.Now = 5000;
    Set_Clock(&Clock);
    Set_Edition(TEdition::Zendrils);
    Demo_Running = false;
  }
  void TearDown() override {
    Set_Clock(nullptr);
    // Tests point Game_Man at a manager on their own stack; left set, it would point at a
    // destroyed object.
    Game_Man = nullptr;
    Set_Edition(TEdition::Zendrils);
  }
};

// ---------------------------------------------------------------------------------------------
// The list and its tables

TEST_F(GameMan, DefaultListAndTables) {
  // An empty folder holds no player file, so the manager starts with no players and the built-in
  // tables.
  TGameMan M(Dir.Path());
  EXPECT_TRUE(M.Players.empty());
  EXPECT_EQ(M.Current_Player, nullptr);
  struct Case {
    int I;
    const char* Map;
    int T0, T4, S0, S4;
  };
  // Each row gives a list index, its map file, the first and fifth best times and the first and
  // fifth best scores; bonus levels have times of 0.
  for (const Case& C : std::vector<Case>{{0, "Tutorial 01.map", 2000, 2400, 340, 300},
                                         {16, "Bonus 1.map", 0, 0, 2000, 1800},
                                         {25, "Louka 01.map", 7900, 8300, 910, 870},
                                         {31, "Podzemi 01.map", 17000, 17400, 1700, 1660},
                                         {33, "Bonus 3.map", 0, 0, 1600, 1200},
                                         {39, "Jeskyne 05.map", 60000, 64000, 1000, 600}}) {
    const TLevelInfo& L = M.Levels[C.I];
    SCOPED_TRACE(C.Map);
    EXPECT_EQ(L.Map_File, C.Map);
    EXPECT_EQ(L.Best_Times[0].Value, C.T0);
    EXPECT_EQ(L.Best_Times[4].Value, C.T4);
    // A time entry of 0 has no name: bonus levels start with an empty time table.
    EXPECT_EQ(L.Best_Times[0].Name.empty(), C.T0 == 0);
    EXPECT_EQ(L.Best_Scores[0].Name, u"| Roller");
    EXPECT_EQ(L.Best_Scores[4].Name, u"| Knacky");
    EXPECT_EQ(L.Best_Scores[0].Value, C.S0);
    EXPECT_EQ(L.Best_Scores[4].Value, C.S4);
    // The built-in tables fill only places 0 to 4 of the 10.
    for (int J = 5; J < 10; ++J)
      EXPECT_TRUE(L.Best_Times[J].Name.empty() && L.Best_Scores[J].Name.empty());
  }
}

TEST_F(GameMan, LevelIndex) {
  TGameMan M(Dir.Path());
  struct Case {
    const char* File;
    int Index;
  };
  // The Zendrils map gives -2 in any letter case; list maps match only their exact case and bare
  // name, so a lowercase name, a folder prefix or an empty name gives -1.
  for (const Case& C : std::vector<Case>{{"zendrils.map", -2},
                                         {"ZENDRILS.MAP", -2},
                                         {"Zendrils.map", -2},
                                         {"Tutorial 01.map", 0},
                                         {"tutorial 01.map", -1},
                                         {"MagicDust 01.map", 11},
                                         {"Podzemi 01.map", 31},
                                         {"Jeskyne 05.map", 39},
                                         {"Levels\\Tutorial 01.map", -1},
                                         {"", -1}})
    EXPECT_EQ(M.Level_Index(C.File), C.Index) << C.File;
}

TEST_F(GameMan, HighScoreTables) {
  struct Case {
    const char* Name;
    const char* Map;
    int Score, Time;
    int Time_Place, Score_Place;  // -1: not entered
  };
  // Traced against the defaults (times 2000 to 2400, scores 340 down to 300): 12345 and 0 fall
  // into the first empty place, 5; 1000 and 400 beat everything; 2100 and 330 equal place 1 and go
  // below it, to 2; Bonus 1's empty time table takes 5000 first, and 1000 falls below 2000 to
  // 1800.
  const std::vector<Case> Cases = {
      {"slow run goes below the used entries", "Tutorial 01.map", 0, 12345, 5, 5},
      {"best run goes first", "Tutorial 01.map", 400, 1000, 0, 0},
      {"equal values go below", "Tutorial 01.map", 330, 2100, 2, 2},
      {"bonus level's empty time table", "Bonus 1.map", 1000, 5000, 0, 5},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGameMan M(Dir.Path());
    TLevelInfo& L = M.Levels[M.Level_Index(C.Map)];
    TLevelInfo Before = L;
    M.Add_High_Score(C.Map, u"Me", C.Score, C.Time);
    EXPECT_EQ(L.Best_Times[C.Time_Place], (TScoreEntry{u"Me", C.Time}));
    EXPECT_EQ(L.Best_Scores[C.Score_Place], (TScoreEntry{u"Me", C.Score}));
    // Only the time table's shift is checked: entries from the new place down move one lower,
    // those above stay.
    for (int J = C.Time_Place; J < 9; ++J) EXPECT_EQ(L.Best_Times[J + 1], Before.Best_Times[J]);
    for (int J = 0; J < C.Time_Place; ++J) EXPECT_EQ(L.Best_Times[J], Before.Best_Times[J]);
  }
  // A full table drops its last entry; a map not in the list changes nothing.
  TGameMan M(Dir.Path());
  // Times 3000 to 3004 rank below the defaults and fill places 5 to 9, making the time table full.
  for (int I = 0; I < 5; ++I) M.Add_High_Score("Tutorial 01.map", u"X", 0, 3000 + I);
  // Place 8 holds 3003; the time of 1 enters first, pushes 3003 to place 9 and drops 3004.
  TScoreEntry Ninth = M.Levels[0].Best_Times[8];
  M.Add_High_Score("Tutorial 01.map", u"Top", 9999, 1);
  EXPECT_EQ(M.Levels[0].Best_Times[0], (TScoreEntry{u"Top", 1}));
  EXPECT_EQ(M.Levels[0].Best_Times[9], Ninth);
  auto Bytes = M.Profiles_Bytes();
  // The lowercase name is not in the list (see LevelIndex), so the serialised profiles stay byte
  // for byte the same.
  M.Add_High_Score("tutorial 01.map", u"Y", 99999, 1);
  EXPECT_TRUE(M.Profiles_Bytes() == Bytes);
}

// A full table takes a value only where it beats the last entry: one better than the last enters
// as the last, equal to it stays out. A time of 0 goes first; a score of 0 stays out.
TEST_F(GameMan, FullHighScoreTablesAtTheirLastPlace) {
  // Adds one X entry for each place still empty in either table, until both tables hold 10
  // entries; the values rank below every default entry.
  auto Full = [&](TGameMan& M) -> TLevelInfo& {
    TLevelInfo& L = M.Levels[M.Level_Index("Tutorial 01.map")];
    for (int32_t I = 0; I < 10; ++I)
      if (L.Best_Times[I].Name.empty() || L.Best_Scores[I].Name.empty())
        M.Add_High_Score("Tutorial 01.map", u"X", 10 + I, 30000 + I);
    return L;
  };
  const struct {
    const char* Name;
    int32_t Score_From_Last, Time_From_Last;  // added to the last entry's value
    bool Score_In, Time_In;
  } Cases[] = {{"equal to the last", 0, 0, false, false},
               {"one better than the last", 1, -1, true, true},
               {"one worse than the last", -1, 1, false, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGameMan M(Dir.Path());
    TLevelInfo& L = Full(M);
    const TLevelInfo Before = L;
    M.Add_High_Score("Tutorial 01.map", u"Me", Before.Best_Scores[9].Value + C.Score_From_Last,
                     Before.Best_Times[9].Value + C.Time_From_Last);
    // Only place 9 may change; places 0 to 8 are checked unchanged below.
    EXPECT_EQ(L.Best_Scores[9].Name == u"Me", C.Score_In);
    EXPECT_EQ(L.Best_Times[9].Name == u"Me", C.Time_In);
    for (int32_t I = 0; I < 9; ++I) {
      EXPECT_EQ(L.Best_Scores[I], Before.Best_Scores[I]) << I;
      EXPECT_EQ(L.Best_Times[I], Before.Best_Times[I]) << I;
    }
  }
  TGameMan M(Dir.Path());
  TLevelInfo& L = Full(M);
  const TScoreEntry Last_Score = L.Best_Scores[9];
  // A time of 0 beats every time and goes first; a score of 0 is below the last score (at least
  // 10) and stays out.
  M.Add_High_Score("Tutorial 01.map", u"Zero", 0, 0);
  EXPECT_EQ(L.Best_Times[0], (TScoreEntry{u"Zero", 0}));
  EXPECT_EQ(L.Best_Scores[9], Last_Score);
}

// ---------------------------------------------------------------------------------------------
// Players and results

TEST_F(GameMan, NewPlayerAndResults) {
  TGameMan M(Dir.Path());
  Game_Man = &M;
  // Read as int32 this is -0x7FFFFFFB, so the new player's id is 0x7FFFFFFB.
  Clock.Now = 0x80000005u;  // a negative tick count gives its absolute value
  TVuxPlayer* P = M.Add_Player(u"Al");
  EXPECT_EQ(P->Id, 0x7FFFFFFB);
  EXPECT_EQ(M.Current_Player, P);
  // A new player starts with one record for each of the 11 tutorial maps, with no time (-1) and
  // No_Score.
  ASSERT_EQ(P->Finished.size(), 11u);
  EXPECT_EQ(P->Finished[10].Map, "Tutorial 11.map");
  EXPECT_EQ(P->Finished[0].Last_Time, -1);
  EXPECT_EQ(P->Finished[0].Best_Score, No_Score);
  EXPECT_EQ(P->Last_Level, "Tutorial 01.map");

  // A map not in the list is not recorded; a "Levels\\" prefix is dropped, so MagicDust 01 is
  // stored and remembered by its bare name.
  EXPECT_EQ(P->Record_Result("Levels\\Unknown.map", 100, 0, nullptr, 5), nullptr);
  TFigure_Result F{0, 0, 30, 7, 11};
  TFinishedLevel* R = P->Record_Result("Levels\\MagicDust 01.map", 900, 0, &F, 48);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(P->Last_Level, "MagicDust 01.map");
  EXPECT_EQ((std::vector<int>{R->Best_Time, R->Best_Score, R->Jewels, R->Secrets, R->Bonus}),
            (std::vector<int>{900, 48, 30, 7, 11}));
  // A slower time and a lower score keep the bests, but without a figure result the jewel count is
  // set back to 0.
  P->Record_Result("MagicDust 01.map", 1200, 0, nullptr, 20);
  EXPECT_EQ(R->Best_Time, 900);
  EXPECT_EQ(R->Best_Score, 48);
  EXPECT_EQ(R->Jewels, 0);
  // A best time of 0 or less is none: any time takes its place; a best time of 1 stays.
  const struct {
    int32_t Stored, Kept;
  } Best_Times[] = {{0, 1200}, {-1, 1200}, {1, 1}};
  for (const auto& B : Best_Times) {
    R->Best_Time = B.Stored;
    P->Record_Result("MagicDust 01.map", 1200, 0, nullptr, 20);
    EXPECT_EQ(R->Best_Time, B.Kept) << B.Stored;
  }
  // MagicDust 01's 48 is the only score recorded, so the total is 48.
  EXPECT_EQ(P->Total_Best_Score(), 48);

  // Timed rounds keep the best score per time limit; a zero score leaves a (0, 0) pair.
  P->Record_Result("Zendrils.map", 0, 12000, nullptr, 300);
  P->Record_Result("Zendrils.map", 0, 12000, nullptr, 200);
  P->Record_Result("Zendrils.map", 0, 30000, nullptr, 0);
  const TFinishedLevel* Z = P->Find_Level("Zendrils.map");
  ASSERT_EQ(Z->Key_Values.size(), 2u);
  EXPECT_EQ(P->Key_Value("Zendrils.map", 12000), 300);
  EXPECT_EQ(Z->Key_Values[1].Key, 0);
  EXPECT_EQ(P->Key_Value("Zendrils.map", 30000), -1);
  // Only a value strictly above the stored best is a new record.
  EXPECT_TRUE(P->Is_New_Record("Zendrils.map", 12000, 301));
  EXPECT_FALSE(P->Is_New_Record("Zendrils.map", 12000, 300));
  EXPECT_FALSE(P->Is_New_Record("Zendrils.map", 30000, 5));
  // A stored best of 0 (a player file may hold one) is no record to beat; 1 is.
  TFinishedLevel* Zw = P->Find_Level("Zendrils.map");
  // Traced: stored 0 or -5 is not beaten even by 1 or 9; stored 1 is beaten by 2 but not by 1.
  for (const auto& [Best, Value, New] : {std::tuple{0, 1, false}, std::tuple{1, 1, false},
                                         std::tuple{1, 2, true}, std::tuple{-5, 9, false}}) {
    Zw->Key_Values[0].Value = Best;
    EXPECT_EQ(P->Is_New_Record("Zendrils.map", 12000, Value), New) << Best << " " << Value;
  }

  M.Add_Player(u"Bo");
  // An index below the range picks the first player, Al; one above it, 99, picks the last, Bo.
  M.Select_Player(-4);
  EXPECT_EQ(M.Current_Player, P);
  M.Select_Player(99);
  EXPECT_EQ(M.Current_Player->Name, u"Bo");
}

TEST_F(GameMan, LevelAccessByEdition) {
  TGameMan M(Dir.Path());
  Game_Man = &M;
  TVuxPlayer* P = M.Add_Player(u"Al");
  // One character for each of the first 40 list entries: '1' unlocked, '.' locked.
  auto Open = [&] {
    std::string S;
    for (int I = 0; I < 40; ++I) S += P->Is_Level_Unlocked(M.Levels[I].Map_File) ? '1' : '.';
    return S;
  };
  //                      0         1         2         3
  //                      0123456789012345678901234567890123456789
  EXPECT_EQ(Open(), "111111111111............................");
  EXPECT_TRUE(P->Is_Level_Unlocked("Levels\\ZENDRILS.map"));
  EXPECT_FALSE(P->Is_Level_Unlocked("Other.map"));
  // Finishing entry 11 also opens entries 12, 17 and 25.
  P->Record_Result("MagicDust 01.map", 100, 0, nullptr, 1);
  EXPECT_EQ(Open(), "1111111111111....1.......1..............");
  // Finishing 12 to 29 opens everything up to 30; finishing 30 then opens 31.
  for (int I = 12; I <= 29; ++I) P->Record_Result(M.Levels[I].Map_File, 100, 0, nullptr, 1);
  EXPECT_EQ(Open(), "1111111111111111111111111111111.........");
  P->Record_Result(M.Levels[30].Map_File, 100, 0, nullptr, 1);
  EXPECT_EQ(Open(), "11111111111111111111111111111111........");

  // Under Quandels the same player sees only entries 0, 1, 11 and 12 open, whatever was finished,
  // and the Zendrils map stays open.
  Set_Edition(TEdition::Quandels);
  EXPECT_EQ(Open(), "11.........11...........................");
  EXPECT_TRUE(P->Is_Level_Unlocked("Zendrils.map"));
}

// ---------------------------------------------------------------------------------------------
// The player file

TEST_F(GameMan, PlayerFileRoundTrip) {
  std::vector<uint8_t> Saved;
  {
    TGameMan M(Dir.Path());
    Game_Man = &M;
    // A name with a letter outside the basic plane has to survive saving and loading unchanged.
    TVuxPlayer* A = M.Add_Player(u"\u017Dofia \U0001F600");
    TFigure_Result F{0, 0, 3, 4, 5};
    A->Record_Result("Fazulky 01.map", 4321, 0, &F, 77);
    A->Record_Result("Zendrils.map", 0, 12000, nullptr, 450);
    A->Record_Result("Zendrils.map", 0, 60000, nullptr, 1200);
    A->Play_Ticks = 987654;
    // The second player is added at a later clock value than the first, whose id is 5000.
    Clock.Now = 6000;
    M.Add_Player(u"Bo");
    // Louka 02 is list entry 26, whose first score Bo now holds, checked after reloading.
    M.Add_High_Score("Louka 02.map", u"Bo", 5000, 50);
    // Al is made current so that his id is the one stored as current.
    M.Select_Player(0);
    ASSERT_TRUE(M.Save_Profiles());
    Saved = M.Profiles_Bytes();
    Game_Man = nullptr;
  }
  // The file on disk equals Profiles_Bytes, and serialising the reloaded manager gives the same
  // bytes again.
  EXPECT_TRUE(Dir.Read_File("VuxDat.ini") == As_String(Saved));
  TGameMan M(Dir.Path());
  EXPECT_TRUE(M.Load_Error.empty());
  ASSERT_EQ(M.Players.size(), 2u);
  EXPECT_EQ(M.Current_Player, M.Players[0].get());
  const TVuxPlayer& A = *M.Players[0];
  EXPECT_EQ(A.Name, u"\u017Dofia \U0001F600");
  EXPECT_EQ(A.Id, 5000);
  EXPECT_EQ(A.Play_Ticks, 987654);
  // Zendrils was the last map recorded for Al.
  EXPECT_EQ(A.Last_Level, "Zendrils.map");
  EXPECT_EQ(A.Key_Value("Zendrils.map", 60000), 1200);
  EXPECT_EQ(A.Find_Level("Fazulky 01.map")->Secrets, 4);
  EXPECT_EQ(M.Levels[26].Best_Scores[0].Name, u"Bo");
  EXPECT_TRUE(M.Profiles_Bytes() == Saved);

  // The current player's id comes back as the current player; a stored 0 (no player chosen)
  // matches nobody, and the last player read stays chosen.
  const struct {
    int Chosen, Loaded;  // player indexes; -1: none
  } Cases[] = {{0, 0}, {1, 1}, {-1, 1}};
  // Traced: choosing player 0 or 1 reloads that player as current; saving with nobody chosen
  // stores 0, and the last player read, index 1, ends up current.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Chosen);
    Game_Man = &M;
    M.Current_Player = C.Chosen < 0 ? nullptr : M.Players[size_t(C.Chosen)].get();
    ASSERT_TRUE(M.Save_Profiles());
    Game_Man = nullptr;
    TGameMan N(Dir.Path());
    ASSERT_EQ(N.Players.size(), 2u);
    EXPECT_EQ(N.Current_Player, N.Players[size_t(C.Loaded)].get());
  }
}

TEST_F(GameMan, HandMadePlayerFiles) {
  // Without the key-list byte and without the tables; one map listed twice keeps one record.
  Dir.Write_File("VuxDat.ini",
                 As_String(Player_File_Bytes({"Tutorial 01.map", "A.map", "A.map"}, false, false)));
  TGameMan M(Dir.Path());
  ASSERT_TRUE(M.Load_Error.empty()) << M.Load_Error;
  ASSERT_EQ(M.Players.size(), 1u);
  const TVuxPlayer& P = *M.Players[0];
  ASSERT_EQ(P.Finished.size(), 2u);
  EXPECT_EQ(P.Finished[1].Last_Time, 1500);  // the later copy's values
  EXPECT_EQ(P.Finished[1].Bonus, 2106);
  EXPECT_TRUE(P.Finished[1].Key_Values.empty());
  EXPECT_EQ(P.Id, 4242);
  // Without stored tables the built-in defaults stay.
  EXPECT_EQ(M.Levels[0].Best_Times[0].Value, 2000);

  // With both: the stored tables replace the defaults, map file names included.
  Dir.Write_File("VuxDat.ini", As_String(Player_File_Bytes({"A.map"}, true, true)));
  TGameMan N(Dir.Path());
  ASSERT_TRUE(N.Load_Error.empty()) << N.Load_Error;
  EXPECT_EQ(N.Players[0]->Key_Value("A.map", 12000), 450);
  EXPECT_EQ(N.Levels[3].Map_File, "L3.map");
  EXPECT_EQ(N.Levels[3].Best_Times[0].Value, 1003);
  EXPECT_TRUE(N.Levels[3].Best_Scores[0].Name.empty());
}

TEST_F(GameMan, DamagedPlayerFilesAreKept) {
  // A complete valid file; With_Int overwrites four bytes at an offset with V, lowest byte first.
  std::vector<uint8_t> Good = Player_File_Bytes({"Tutorial 01.map", "A.map"}, true, true);
  auto With_Int = [&](size_t At, int32_t V) {
    std::vector<uint8_t> B = Good;
    for (int I = 0; I < 4; ++I) B[At + I] = uint8_t(uint32_t(V) >> (8 * I));
    return B;
  };
  // Offsets: 4 player count; 8 name; 18 record count; the first record's key count at 70.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> Cases = {
      {"negative player count", With_Int(4, -1)},   {"huge player count", With_Int(4, 0x7FFFFFFF)},
      {"huge record count", With_Int(18, 1 << 30)}, {"negative key count", With_Int(70, -5)},
      {"huge key count", With_Int(70, 1 << 28)},    {"empty file", {}},
  };
  // Every cut from 1 to 120 bytes, where the counts and the first record lie, then every 211th
  // length up to the end.
  for (size_t Len = 1; Len < Good.size(); Len += (Len < 120 ? 1 : 211))
    Cases.push_back({"cut at " + std::to_string(Len),
                     std::vector<uint8_t>(Good.begin(), Good.begin() + long(Len))});
  for (const auto& [Name, Bytes] : Cases) {
    SCOPED_TRACE(Name);
    Dir.Write_File("VuxDat.ini", As_String(Bytes));
    // The backup is removed so each case checks the copy made from its own bytes.
    std::filesystem::remove(Dir.Path() + "VuxDat.ini.bak");
    TGameMan M(Dir.Path());
    // Any damaged file leaves the manager with no players and the built-in tables, keeps the file
    // untouched and copies it byte for byte to the .bak file.
    EXPECT_NE(M.Load_Error.find("damaged"), std::string::npos);
    EXPECT_TRUE(M.Players.empty());
    EXPECT_EQ(M.Levels[0].Best_Times[0].Value, 2000);
    EXPECT_EQ(M.Levels[3].Map_File, "Tutorial 04.map");
    EXPECT_TRUE(Dir.Read_File("VuxDat.ini.bak") == As_String(Bytes));
    EXPECT_TRUE(Dir.Read_File("VuxDat.ini") == As_String(Bytes));
  }
}

TEST_F(GameMan, SavesNeverLeaveLess) {
  // A file that cannot be read is not saved over.
  Dir.Write_File("VuxDat.ini", "abc");
  std::filesystem::permissions(Dir.Path() + "VuxDat.ini", std::filesystem::perms::none);
  // With every permission taken away the file still opens for a user allowed to read anything, so
  // the unreadable case runs only when it truly cannot be read.
  bool Root = std::ifstream(Dir.Path() + "VuxDat.ini").good();
  if (!Root) {
    TGameMan M(Dir.Path());
    EXPECT_NE(M.Load_Error.find("cannot be read"), std::string::npos);
    M.Add_Player(u"Al");
    // A manager that could not read its file refuses to save, and the "abc" found after restoring
    // the permissions proves it was never overwritten.
    EXPECT_FALSE(M.Save_Profiles());
  }
  std::filesystem::permissions(Dir.Path() + "VuxDat.ini", std::filesystem::perms::owner_all);
  EXPECT_EQ(Dir.Read_File("VuxDat.ini"), "abc");

  // A player file marked read-only for everyone is left as it is, and the failure is told.
  Dir.Write_File("VuxDat.ini", "");
  {
    TGameMan R(Dir.Path());
    R.Add_Player(u"Al");
    ASSERT_TRUE(R.Save_Profiles());
    const std::string Before = Dir.Read_File("VuxDat.ini");
    // Read-only: the save fails, the file keeps its bytes and the hook is told exactly once;
    // resetting the report before and after keeps this count apart from other tests.
    std::filesystem::permissions(Dir.Path() + "VuxDat.ini", std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::group_read);
    std::vector<std::string> Told;
    Reset_Save_Failure_Report();
    Save_Failure_Hook = [&](const std::string& Text) { Told.push_back(Text); };
    R.Add_Player(u"Bea");
    EXPECT_FALSE(R.Save_Profiles());
    Save_Failure_Hook = nullptr;
    Reset_Save_Failure_Report();
    std::filesystem::permissions(Dir.Path() + "VuxDat.ini", std::filesystem::perms::owner_all);
    EXPECT_TRUE(Dir.Read_File("VuxDat.ini") == Before);
    ASSERT_EQ(Told.size(), 1u);
    EXPECT_NE(Told[0].find("VuxDat.ini: Permission denied"), std::string::npos) << Told[0];
  }

  // A folder that cannot take the file: the save fails and reports it.
  TGameMan M(Dir.Path() + "missing/");
  M.Add_Player(u"Al");
  EXPECT_FALSE(M.Save_Profiles());
}

// ---------------------------------------------------------------------------------------------
// Slots

TEST_F(GameMan, SlotsLoadSwapAndFree) {
  std::vector<std::string> Log;
  // The support setup logs each created level as "N:event", numbering levels in creation order.
  TWatched_Level_Setup Setup_(Dir.Path(), {"A.map", "B.map", "C.map"}, &Log);
  std::vector<TGame_Level*> Told;
  const auto Game_Told = Current_Level_Changed;
  // Records each level the game is told about, then passes it on to the game's own handler; the
  // original is put back after the block.
  Current_Level_Changed = [&](TGame_Level* L) {
    Told.push_back(L);
    Game_Told(L);
  };
  {
    TGameMan M(Dir.Path());
    // Load A as current, then swap to the empty other slot, which leaves no current level.
    M.Load_Level("A.map", true);
    ASSERT_NE(M.Level_A, nullptr);
    EXPECT_EQ(M.Current_Level, M.Level_A.get());
    EXPECT_EQ(M.Other_Slot_Level, nullptr);
    EXPECT_EQ(M.Current_Level->Get_File_Path(), Exe_Dir + "Levels\\A.map");
    M.Swap_Levels();
    EXPECT_EQ(M.Current_Level, nullptr);
    M.Load_Level(Exe_Dir + "Levels\\B.map", false);  // a full path is taken as it is
    ASSERT_NE(M.Level_B, nullptr);
    EXPECT_EQ(M.Current_Level, M.Level_B.get());
    EXPECT_EQ(M.Other_Slot_Level, M.Level_A.get());
    EXPECT_EQ(M.Other_Level(M.Level_B.get()), M.Level_A.get());
    EXPECT_EQ(M.Other_Level(M.Level_A.get()), M.Level_B.get());
    EXPECT_FALSE(M.Load_Level("Missing.map", false));
    // C replaces B in its slot: the log shows level 2 freed before level 3 is created; A stays in
    // the other slot.
    EXPECT_TRUE(M.Load_Level("C.map", false));  // replaces B; A stays
    EXPECT_EQ(M.Current_Level->Get_File_Path(), Exe_Dir + "Levels\\C.map");
    EXPECT_EQ(M.Other_Slot_Level, M.Level_A.get());
    // The same swap through the base interface.
    TFrame_Slots& Frame = M;
    Frame.Swap_Levels();
    EXPECT_EQ(Frame.Get_Current_Level(), M.Level_A.get());
    // One notification per successful load and per swap: A, the swap, B, C and the swap back to A;
    // the failed load of Missing.map adds none.
    ASSERT_EQ(Told.size(), 5u);
    EXPECT_EQ(Told.back(), M.Level_A.get());
    EXPECT_EQ(Current_Level, &Play_Level_Of(M.Level_A.get())->Level);
  }
  Current_Level_Changed = Game_Told;
  // Destroying the manager frees C (level 3) after A (level 1).
  EXPECT_EQ(Log,
            (std::vector<std::string>{"1:create", "1:load " + Exe_Dir + "Levels\\A.map", "2:create",
                                      "2:load " + Exe_Dir + "Levels\\B.map", "2:free", "3:create",
                                      "3:load " + Exe_Dir + "Levels\\C.map", "1:free", "3:free"}));
}

// A level loaded by its bare name is found under "Levels\\" with no level file noted as missing,
// as is one given with its folder; a level held nowhere is noted under "Levels\\". (What the
// loaded level itself lacks is noted too, and left out here.)
TEST_F(GameMan, LoadingNotesOnlyALevelHeldNowhere) {
  TWatched_Level_Setup Setup_(Dir.Path(), {"Tutorial 01.map"}, nullptr);
  TGameMan M(Dir.Path());
  struct Case {
    std::string File;
    std::set<std::string> Missing;
  };
  for (const Case& C : {Case{"Tutorial 01.map", {}}, Case{Exe_Dir + "Levels\\Tutorial 01.map", {}},
                        Case{"Missing.map", {Exe_Dir + "Levels\\Missing.map"}}}) {
    // Cleared before each load so only that load's missing names are collected.
    Archives->Missing_Names.clear();
    M.Load_Level(C.File, false);
    std::set<std::string> Missing_Levels;
    for (const std::string& Name : Archives->Missing_Names)
      if (Name.ends_with(".map")) Missing_Levels.insert(Name);
    EXPECT_EQ(Missing_Levels, C.Missing) << C.File;
    // The failed load of Missing.map leaves Tutorial 01 current.
    EXPECT_EQ(M.Current_Level->Get_File_Path(), Exe_Dir + "Levels\\Tutorial 01.map");
  }
}

TEST_F(GameMan, FinishedLevelAndDemo) {
  std::vector<std::string> Log;
  TWatched_Level_Setup Setup_(Dir.Path(), {"Fazulky 01.map", "Tutorial 03.map"}, &Log);
  TGameMan M(Dir.Path());
  Game_Man = &M;
  M.Load_Level("Fazulky 01.map", false);
  auto& L = static_cast<TWatched_Level&>(*M.Current_Level);
  // 3000 ticks, 500 jewels and a time bonus of 40 * 10 - 3000 / 10 = 100: 600 in all.
  L.Level.Bonus_Base = 40;
  L.Level.Player()->Elapsed_Ticks = 3000;
  L.Level.Player()->Score = 500;

  M.Level_Finished(L);  // no player: nothing recorded, the replay still auto-saved
  EXPECT_FALSE(std::filesystem::exists(Dir.Path() + "VuxDat.ini"));
  M.Add_Player(u"Al");
  L.Level.Replay_Mode = 1;  // a replay shown is not saved again
  M.Level_Finished(L);
  const TFinishedLevel* R = M.Current_Player->Find_Level("Fazulky 01.map");
  ASSERT_NE(R, nullptr);
  EXPECT_EQ((std::vector<int>{R->Best_Time, R->Best_Score, R->Jewels}),
            (std::vector<int>{3000, 600, 500}));
  // Fazulky 01 is list entry 17; Al's 3000 beats the default best times.
  EXPECT_EQ(M.Levels[17].Best_Times[0], (TScoreEntry{u"Al", 3000}));
  EXPECT_TRUE(Dir.Read_File("VuxDat.ini") == As_String(M.Profiles_Bytes()));
  // The one autosave comes from the first call, without a player; the replay shown is not saved.
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "1:autosave"), 1);

  Log.clear();
  // Demo 2 frees the current level (1), loads Tutorial 03 (list entry 2) with its replay file and
  // plays it.
  M.Start_Demo(2, 0);
  EXPECT_TRUE(Demo_Running);
  EXPECT_EQ(Demo_Step, 1);
  EXPECT_EQ(Demo_Counter, 2);
  EXPECT_EQ(Log, (std::vector<std::string>{
                     "1:free", "2:create", "2:load " + Exe_Dir + "Levels\\Tutorial 03.map",
                     "2:replay Tutorial 03~000.vxv", "2:restart replay", "2:play"}));
  Log.clear();
  // Index 99 ends on list entry 39; its map is missing from the setup, so no level is freed or
  // loaded, only the counter set.
  M.Start_Demo(99, 3);  // "Jeskyne 05.map" is not there: nothing happens to the level shown
  EXPECT_EQ(Demo_Counter, 39 * 3);
  EXPECT_TRUE(Log.empty());
  Demo_Running = false;
}

// Every level of this kind lies in the same memory, as an allocator may well arrange for a level
// made right after another was freed.
class TSame_Place_Level : public TWatched_Level {
 public:
  using TWatched_Level::TWatched_Level;
  // Hands out the one static buffer; the EXPECTs check that no two such levels live at once, and
  // delete marks the buffer free again.
  static void* operator new(size_t Size);
  static void operator delete(void*) { In_Use = false; }
  static inline bool In_Use = false;
};
alignas(std::max_align_t) unsigned char Place[sizeof(TSame_Place_Level)];
void* TSame_Place_Level::operator new(size_t Size) {
  EXPECT_LE(Size, sizeof(Place));
  EXPECT_FALSE(In_Use);
  In_Use = true;
  return Place;
}

// The demo must load, restart and play the new level even though the current level pointer ends up
// equal to the old one.
TEST_F(GameMan, DemoStartsWhenTheNewLevelTakesTheOldOnesPlace) {
  std::vector<std::string> Log;
  TWatched_Level_Setup Setup_(Dir.Path(), {"Tutorial 01.map", "Tutorial 02.map"}, &Log);
  int Made = 0;
  // Watched levels that all lie in one place (the setup puts the game's factory back).
  Level_Factory = [&] { return std::unique_ptr<TGame_Level>(new TSame_Place_Level(++Made, &Log)); };
  TGameMan M(Dir.Path());
  Game_Man = &M;
  M.Load_Level("Tutorial 01.map", false);
  const TGame_Level* Old = M.Current_Level;
  Log.clear();
  M.Start_Demo(1, 1);
  ASSERT_EQ(M.Current_Level, Old);  // the same address, another level
  EXPECT_EQ(Log, (std::vector<std::string>{
                     "1:free", "2:create", "2:load " + Exe_Dir + "Levels\\Tutorial 02.map",
                     "2:replay Tutorial 02~000.vxv", "2:restart replay", "2:play"}));
  // Frees the level held in the buffer and clears the raw slot pointers before the manager is
  // destroyed.
  M.Level_A.reset();
  M.Current_Level = M.Other_Slot_Level = nullptr;
  Demo_Running = false;
}

// The second edition's progression after a transition out of Left towards Next, on the game
// manager's own slots: Left waits in the other slot, "Other.map" is current.
TEST_F(GameMan, SecondEditionProgression) {
  std::vector<std::string> Log;
  TWatched_Level_Setup Setup_(Dir.Path(),
                              {"Tutorial 01.map", "Tutorial 02.map", "Tutorial 03.map",
                               "MagicDust 01.map", "MagicDust 02.map", "MagicDust 03.map",
                               "_MainMenu_.map", "Other.map"},
                              &Log);
  struct Case {
    const char* Name;
    const char* Left;
    const char* Next;
    bool Player;
    std::vector<std::string> Log;  // what happened to which level, by its file
    bool Entered = true;           // what the rule tells
  };
  // Traced: with a player, Tutorial 03 is loaded, freed and skipped for MagicDust 01; without one
  // it is loaded and restarted; after MagicDust 02 nothing later is startable, so MagicDust 03 is
  // restarted; from the menu level Tutorial 01 is only loaded; a map the archives lack changes
  // nothing and the rule reports false.
  const std::vector<Case> Cases = {
      {"startable to startable",
       "Tutorial 01.map",
       "Tutorial 02.map",
       true,
       {"Other.map:free", "Tutorial 02.map:load", "Tutorial 02.map:restart"}},
      {"skips to the next startable",
       "Tutorial 02.map",
       "Tutorial 03.map",
       true,
       {"Other.map:free", "Tutorial 03.map:load", "Tutorial 03.map:free", "MagicDust 01.map:load"}},
      {"without a player",
       "Tutorial 02.map",
       "Tutorial 03.map",
       false,
       {"Other.map:free", "Tutorial 03.map:load", "Tutorial 03.map:restart"}},
      {"nothing startable follows",
       "MagicDust 02.map",
       "MagicDust 03.map",
       true,
       {"Other.map:free", "MagicDust 03.map:load", "MagicDust 03.map:restart"}},
      {"from a menu level",
       "_MainMenu_.map",
       "Tutorial 01.map",
       true,
       {"Other.map:free", "Tutorial 01.map:load"}},
      {"a level the archives lack", "Tutorial 01.map", "Nowhere.map", true, {}, false},
      {"a level the archives lack, no player", "Tutorial 02.map", "Nowhere.map", false, {}, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGameMan M(Dir.Path());
    Game_Man = &M;
    if (C.Player) M.Add_Player(u"Al");
    M.Load_Level(C.Left, false);
    TGame_Level* Left = M.Current_Level;
    ASSERT_NE(Left, nullptr);
    // Left moves to the other slot so that Other.map can become current.
    M.Swap_Levels();
    M.Load_Level("Other.map", false);
    // Log entries from here on are the rule's doing.
    const size_t From = Log.size();
    EXPECT_EQ(Quandels_Next_Level(M, *Left, C.Next), C.Entered);
    // What the rule did, by file: "N:load PATH" names level N's file; creations are left out.
    std::map<std::string, std::string> File_Of;
    std::vector<std::string> Done;
    // Earlier entries are scanned too, so levels loaded before the rule still have their file
    // names.
    for (size_t I = 0; I < Log.size(); ++I) {
      const std::string& E = Log[I];
      const std::string N = E.substr(0, E.find(':')), What = E.substr(E.find(':') + 1);
      // Each "load" entry ties the level number to its map file name.
      if (What.rfind("load ", 0) == 0) File_Of[N] = Map_Name_Of(What.substr(5));
      if (I < From || What == "create") continue;
      Done.push_back(File_Of[N] + ":" + What.substr(0, What.find(' ')));
    }
    EXPECT_EQ(Done, C.Log);
    Game_Man = nullptr;
  }
}

}  // namespace
