#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/MassFile_u.h"
#include "game/Headless_Run.h"
#include "game/Level_u.h"
#include "game/GameMan_u.h"
#include "tests/support/Control_Scene.h"
#include "tests/support/Level_Writer.h"
#include "tests/support/Menu_Game.h"
#include "tests/support/Record_Writer.h"
#include "world/Vuxter_u.h"

namespace {

std::vector<uint8_t> Replay_Bytes(const std::string& Level, const std::vector<TReplayEvent>& E) {
  TMemoryStream S;
  Write_Replay(S, Level, E);
  return S.Data;
}

TEST(Replay, InputInForceAtATick) {
  TLevel L;
  EXPECT_EQ(L.Recorded_Input_At(5), 0);
  // Bits above the low byte are dropped; the action bit (16) and the byte's top bit are kept.
  L.Replay_Events = {{5, 1}, {10, 3}, {12, 0x108}, {14, 0x1F}, {16, 0x10}, {18, 0x1FF}};
  const std::pair<int32_t, int32_t> Cases[] = {
      {0, 0},     {4, 0},     {5, 1},     {9, 1},     {10, 3},   {11, 3},    {12, 8},
      {13, 8},    {14, 0x1F}, {15, 0x1F}, {16, 0x10}, {17, 0x10}, {18, 0xFF}, {1000, 0xFF}};
  for (auto [Tick, Bits] : Cases) EXPECT_EQ(L.Recorded_Input_At(Tick), Bits) << "tick " << Tick;
}

TEST(Replay, RecordingAndPlaybackThroughThePlayer) {
  TLevel L;
  Build_Control_Scene(L);
  {
    THeadless_Run Run;
    Run.Run(100);
  }
  EXPECT_TRUE(L.Replay_Events.empty()) << "no key held, no event";

  L.Restart(false, false);
  {
    THeadless_Run Run;
    Run.Run(20, {{10, true, 38}, {11, false, 38}, {15, true, 39}});
  }
  const std::vector<std::pair<int32_t, int32_t>> Expected = {{10, 8}, {11, 0}, {15, 2}};
  std::vector<std::pair<int32_t, int32_t>> Got;
  for (auto& E : L.Replay_Events) Got.emplace_back(E.Tick, E.Input_Bits);
  EXPECT_EQ(Got, Expected);

  // Playback: the jump edges fall on the recorded ticks whatever the keyboard does.
  L.Restart(true, false);
  EXPECT_TRUE(L.Playing_Replay);
  TVuxter& P = *L.Player();
  std::vector<std::pair<int32_t, int32_t>> Edges;
  THeadless_Run Run;
  for (int I = 0; I < 20; ++I) {
    Run.Run(1, {{I + 1, true, 37}});
    if (P.Pressed_Jump) Edges.emplace_back(L.Tick_Count, 1);
    if (P.Released_Jump) Edges.emplace_back(L.Tick_Count, -1);
    EXPECT_FALSE(P.Held_Left);
  }
  EXPECT_EQ(Edges, (std::vector<std::pair<int32_t, int32_t>>{{10, 1}, {11, -1}}));
  EXPECT_TRUE(P.Held_Right);

  // A restart without playback ends it and starts a fresh recording.
  L.Restart(false, false);
  EXPECT_FALSE(L.Playing_Replay);
  EXPECT_TRUE(L.Replay_Events.empty());
}

TEST(Replay, LoadingByName) {
  TArchive_Fixture Data;
  TArchive_Builder B;
  B.Add("Vxvs\\Foo.vxv", Replay_Bytes("A.map", {{3, 1}}));
  B.Add("Vxvs\\Foo.x.vxv", Replay_Bytes("B.map", {{4, 2}}));
  B.Add("Vxvs\\Foo.abc", Replay_Bytes("C.map", {{5, 4}}));
  Data.Install(B);
  const struct {
    const char* Name;
    const char* Level;
  } Cases[] = {{"Foo", "A.map"}, {"Foo.vxv", "A.map"}, {"Foo.x", "B.map"},
               {"Sub\\Foo.abc", "C.map"}, {"Missing", "Levels\\Mine.map"}};
  for (const auto& C : Cases) {
    TLevel L;
    L.File_Path = "Levels\\Mine.map";
    L.Load_Replay(C.Name);
    EXPECT_EQ(L.File_Path, C.Level) << C.Name;
    EXPECT_EQ(L.Replay_Events.size(), std::string(C.Name) == "Missing" ? 0u : 1u) << C.Name;
  }
}

TEST(Replay, DamagedFilesReadOnlyWhatTheyHold) {
  auto Head = [](int32_t Count) {
    TRecord_Writer W;
    W.String("A.map").Int(Count);
    return W;
  };
  const struct {
    const char* Case;
    TRecord_Writer Bytes;
    size_t Events;
  } Cases[] = {
      {"negative count", Head(-5).Int(1).Int(1), 0},
      {"count past the end", Head(1000000000).Int(1).Int(1).Int(2).Int(3), 2},
      {"no trailer", Head(1).Int(7).Int(8), 1},
      {"half an event", Head(2).Int(7).Int(8).Int(9), 1},
  };
  for (const auto& C : Cases) {
    TMemoryStream S(C.Bytes.Data);
    std::string Level;
    std::vector<TReplayEvent> E;
    Read_Replay(S, Level, E);
    EXPECT_EQ(E.size(), C.Events) << C.Case;
    EXPECT_EQ(Level, "A.map") << C.Case;
  }
  // A file too short for its level name is refused; the level keeps its events.
  TArchive_Fixture Data;
  TArchive_Builder B;
  B.Add("Vxvs\\Short.vxv", std::string("\x09\0\0\0A.m", 7));
  Data.Install(B);
  TLevel L;
  L.Replay_Events = {{1, 1}};
  L.File_Path = "Levels\\B.map";
  std::string Error;
  EXPECT_FALSE(L.Load_Replay("Short", &Error));
  EXPECT_NE(Error.find("Short.vxv"), std::string::npos) << Error;
  EXPECT_EQ(L.Replay_Events.size(), 1u);
  EXPECT_EQ(L.File_Path, "Levels\\B.map");
}

TEST(Replay, SavingUnderTheNextFreeName) {
  TArchive_Fixture Data;
  Data.Install();
  namespace fs = std::filesystem;
  fs::create_directories(Data.Dir.Path() + "Vxvs");
  Data.Dir.Write_File("Vxvs/Level 3~000.vxv", "x");
  Data.Dir.Write_File("Vxvs/Level 3~001.vxv", "x");
  TLevel L;
  L.File_Path = Exe_Dir + "Levels\\Level 3.map";
  L.Replay_Events = {{2, 1}, {9, 0}};
  std::string Full;
  L.Save_Replay("", Full);
  EXPECT_EQ(Full, Exe_Dir + "Vxvs\\Level 3~002.vxv");
  const std::string Bytes = Data.Dir.Read_File("Vxvs/Level 3~002.vxv");
  EXPECT_EQ(std::vector<uint8_t>(Bytes.begin(), Bytes.end()),
            Replay_Bytes("Level 3.map", L.Replay_Events));

  // The auto-save writes only with its switch on, and never a playback.
  const struct {
    bool Switch;
    uint8_t Playing;
    bool Writes;
  } Auto[] = {{false, 0, false}, {true, 1, false}, {true, 0, true}};
  for (const auto& A : Auto) {
    Auto_Save_Replays = A.Switch;
    L.Playing_Replay = A.Playing;
    Full.clear();
    EXPECT_EQ(L.Auto_Save_Replay(Full), A.Writes);
    EXPECT_EQ(Full, A.Writes ? Exe_Dir + "Vxvs\\Level 3~003.vxv" : "");
  }
  Auto_Save_Replays = false;
  L.Playing_Replay = 0;

  L.Save_Replay("Run", Full);
  EXPECT_EQ(Full, Exe_Dir + "Vxvs\\Run");
  EXPECT_TRUE(fs::exists(Data.Dir.Path() + "Vxvs/Run.vxv"));

  // With every automatic name taken the name stays empty: the file is ".vxv".
  for (int I = 4; I < 1000; ++I)
    Data.Dir.Write_File("Vxvs/Level 3~" + Zero_Pad(I, 3) + ".vxv", "x");
  L.Save_Replay("", Full);
  EXPECT_EQ(Full, Exe_Dir + "Vxvs\\");
  EXPECT_TRUE(fs::exists(Data.Dir.Path() + "Vxvs/.vxv"));
}

}  // namespace

namespace {

// A level file that names its own replay plays it from the start; one whose replay is missing
// or damaged still starts, recording.
TEST(Replay, LevelPlaysItsOwnReplayAfterLoading) {
  struct Case {
    const char* Name;
    uint8_t Auto_Play;
    std::vector<uint8_t> Entry;  // empty: no replay in the archives
    bool Playing;
    size_t Events;
  } Cases[] = {
      {"own replay", 1, Replay_Bytes("Own.map", {{3, 2}, {9, 0}}), true, 2},
      {"switched off", 0, Replay_Bytes("Own.map", {{3, 2}}), false, 0},
      {"missing", 1, {}, true, 0},
      {"damaged", 1, {40, 0, 0, 0, 'O'}, true, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLevel_Fixture F;
    F.Replay = "Own";
    F.Auto_Play = C.Auto_Play;
    TArchive_Builder B;
    B.Add("Levels\\Own.map", Level_File_Bytes(F));
    if (!C.Entry.empty()) B.Add("Vxvs\\Own.vxv", C.Entry);
    TArchive_Fixture Data;
    Data.Install(B);
    TLevel L;
    L.Load_From_File("Own.map");
    EXPECT_EQ(L.Playing_Replay != 0, C.Playing);
    EXPECT_EQ(L.Replay_Events.size(), C.Events);
    EXPECT_EQ(L.Tick_Count, 0);
    EXPECT_EQ(Map_Name_Of(L.File_Path), "Own.map");
  }
}

}  // namespace

namespace {

// The player's keys after a tick, as bits (left 1, right 2, turbo 4, jump 8, action 16): held,
// pressed and released, and whether the action key has been used.
struct TKey_State {
  int32_t Tick = 0, Held = 0, Pressed = 0, Released = 0, Used = 0;
  bool operator==(const TKey_State&) const = default;
};

std::ostream& operator<<(std::ostream& O, const TKey_State& K) {
  return O << "tick " << K.Tick << " held " << K.Held << " pressed " << K.Pressed << " released "
           << K.Released << " used " << K.Used;
}

TKey_State Key_State(const TLevel& L) {
  const TVuxter& P = *L.Player();
  auto Bits = [](uint8_t Left, uint8_t Right, uint8_t Turbo, uint8_t Jump, uint8_t Action) {
    return (Left ? 1 : 0) | (Right ? 2 : 0) | (Turbo ? 4 : 0) | (Jump ? 8 : 0) | (Action ? 16 : 0);
  };
  return {L.Tick_Count,
          Bits(P.Held_Left, P.Held_Right, P.Held_Turbo, P.Held_Jump, P.Held_Action),
          Bits(P.Pressed_Left, P.Pressed_Right, P.Pressed_Turbo, P.Pressed_Jump, P.Pressed_Action),
          Bits(P.Released_Left, P.Released_Right, P.Released_Turbo, P.Released_Jump,
               P.Released_Action),
          P.Action_Used};
}

constexpr int32_t Left = 37, Right = 39, Jump = 38, Action = 40, Turbo = 17;

// A replay gives the player, tick by tick, the keys live play gave it: every press and release,
// also of a key held through a restart, across a menu page that takes the keys, or pressed with
// the mouse, from the recording's start (the last restart) on.
TEST(Replay, PlaysBackTheKeyEdgesOfLivePlay) {
  constexpr int32_t Steps = 80;
  struct TCase {
    const char* Name;
    std::vector<TKey_Event> Script;
    // Done before the step of that number (counted from 1), in live play only.
    std::function<void(int32_t Step, TLevel&)> Before;
  };
  const auto Nothing = [](int32_t, TLevel&) {};
  const TCase Cases[] = {
      {"press, release, press again",
       {{10, true, Jump}, {11, false, Jump}, {12, true, Jump}, {15, true, Action},
        {16, false, Action}, {17, true, Action}, {20, true, Turbo}, {21, false, Turbo},
        {22, true, Turbo}, {40, false, Jump}, {41, false, Action}, {42, false, Turbo}},
       Nothing},
      {"held through a restart",
       {{5, true, Right}, {8, true, Jump}, {9, true, Action}, {45, false, Jump},
        {46, true, Jump}},
       [](int32_t Step, TLevel& L) {
         if (Step == 30) L.Restart(false, false);
       }},
      {"held while a menu page takes the keys",
       {{5, true, Right}, {6, true, Action}, {25, false, Right}, {28, true, Right}},
       [](int32_t Step, TLevel& L) {
         if (Step == 20) L.Menu_Page_Open = 1;
         if (Step == 35) L.Menu_Page_Open = 0;
       }},
      {"the mouse's buttons beside the keys",
       {{5, true, Left}, {20, false, Left}},
       [](int32_t Step, TLevel&) {
         if (Step == 10) Game_Mouse.Left = 1;  // held with the key: no new press
         if (Step == 30) Game_Mouse.Left = 0;
         if (Step == 40) Game_Mouse.Right = 1;
         if (Step == 50) Game_Mouse.Right = 0;
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<TKey_State> Live, Played;
    std::vector<uint64_t> Live_Hashes, Played_Hashes;
    std::vector<TReplayEvent> Events;
    {
      TLevel L;
      Build_Control_Scene(L);
      THeadless_Run Run;
      for (int32_t Step = 1; Step <= Steps; ++Step) {
        C.Before(Step, L);
        if (L.Tick_Count == 0) Live.clear(), Run.Host.Steps.clear();
        Run.Run(1, C.Script);
        Live.push_back(Key_State(L));
      }
      Live_Hashes = Step_Hashes(Run.Host);
      Events = L.Replay_Events;
      Game_Mouse.Left = Game_Mouse.Right = 0;
    }
    ASSERT_EQ(Live.front().Tick, 1);
    TLevel L;
    Build_Control_Scene(L);
    L.Replay_Events = Events;
    L.Restart(true, false);
    THeadless_Run Run;
    for (size_t I = 0; I < Live.size(); ++I) {
      Run.Run(1);
      Played.push_back(Key_State(L));
    }
    EXPECT_EQ(Played, Live);
    EXPECT_EQ(Step_Hashes(Run.Host), Live_Hashes);
  }
}

}  // namespace

namespace {

// A round chosen from the in-level menu restarts the level with the key the player still holds:
// the figure takes it as a new press on the first tick, and the replay of the round, which starts
// there, gives it the same keys tick by tick.
TEST(Replay, ARoundChosenWithAKeyHeldPlaysBackAsItWasPlayed) {
  constexpr int32_t Esc = 27, Enter = 13, Down = 40;
  TMenu_Game Game("Levels\\Zendrils.map");
  TLevel& L = Game.Level();
  TVuxter& P = *L.Player();
  P.Key_Left = Left, P.Key_Right = Right, P.Key_Jump = Jump, P.Key_Turbo = Turbo;
  Game.Add_Players({u"Ann"});
  L.Passed_Hint_X = 1;  // no help screen after the restart
  Game.Hold(Right);
  Game.Steps(20);
  ASSERT_EQ(Key_State(L), (TKey_State{20, 2, 0, 0, 0}));
  Game.Step({Esc});
  Game.Step({Down});
  Game.Step({Enter});  // the free round after CONTINUE
  ASSERT_FALSE(L.End_Screen_Open);
  EXPECT_EQ(L.Tick_Count, 0);
  EXPECT_TRUE(L.Replay_Events.empty());
  EXPECT_EQ(Key_State(L), (TKey_State{0, 0, 0, 0, 0})) << "the restart lets go of the keys";
  ASSERT_FALSE(L.Boost_Icons_Open);
  std::vector<TKey_State> Live;
  for (int32_t I = 0; I < 30; ++I) {
    if (I == 10) Game.Release(Right);
    if (I == 15) Game.Hold(Jump);
    Game.Steps(1);
    Live.push_back(Key_State(L));
  }
  Game.Release(Jump);
  ASSERT_EQ(Live.front(), (TKey_State{1, 2, 2, 0, 0})) << "a new press on the first tick";
  std::vector<std::pair<int32_t, int32_t>> Events;
  for (const TReplayEvent& E : L.Replay_Events) Events.emplace_back(E.Tick, E.Input_Bits);
  EXPECT_EQ(Events, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {11, 0}, {16, 8}}));

  L.Restart(true, false);
  std::vector<TKey_State> Played;
  for (int32_t I = 0; I < 30; ++I) {
    Game.Steps(1);
    Played.push_back(Key_State(L));
  }
  EXPECT_EQ(Played, Live);
}

}  // namespace
