#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/MassFile_u.h"
#include "game/Level_u.h"
#include "tests/support/Control_Scene.h"
#include "tests/support/Figure_Writers.h"
#include "tests/support/Level_Writer.h"
#include "tools/common/Library_Writers.h"
#include "world/Boosts_u.h"
#include "world/Quests_u.h"
#include "world/FrmAnim_u.h"
#include "world/SplineObj_u.h"
#include "game/Headless_Run.h"
#include "tests/support/Record_Writer.h"
#include "world/Vuxter_u.h"
#include "tools/common/Sim_Main.h"
#include "game/GameMan_u.h"
#include "game/Play_Level.h"
#include "render/Mesh_u.h"
#include "render/TexLib_u.h"
#include "render/VuxFont_u.h"
#include "sound/Sounds_u.h"
#include "tools/common/Demo_Data.h"

namespace {

// The valley of the control scene as a level file: floor, slope, the player and a balloon.
std::vector<uint8_t> Valley_Level() {
  TLevel_Fixture L;
  L.Name = "Valley";
  TSpline_Object_Fixture Ground;
  Ground.Mesh.Points = {{-1100, -600}, {-1000, -600}, {-1000, 0},    {200, 0},    {1000, -291},
                        {1000, -600},  {1100, -600},  {1100, 400}, {-1100, 400}};
  L.Objects = {Ground};
  TFigure_Record_Fixture Player, Balloon;
  Player.Start_Figure = 1, Player.X = -300, Player.Y = -60, Player.Is_Player = 1;
  Balloon.Start_Figure = 2, Balloon.X = 100, Balloon.Y = -80;
  L.Figures = {Player, Balloon};
  return Level_File_Bytes(L);
}

std::string Keys_Text(const std::vector<TKey_Event>& Events) {
  std::ostringstream S;
  S << "# step down|up key\n";
  for (const auto& E : Events) S << E.Step << (E.Down ? " down " : " up ") << E.Code << "\n";
  return S.str();
}

// "STEP TICK HASH" lines as (TICK HASH) pairs.
std::vector<std::string> Tick_Hashes(const std::string& Text) {
  std::vector<std::string> R;
  std::istringstream In(Text);
  std::string Step, Tick, Hash;
  while (In >> Step >> Tick >> Hash) R.push_back(Tick + " " + Hash);
  return R;
}

class Sim : public ::testing::Test {
 protected:
  void SetUp() override {
    TArchive_Builder B;
    B.Add("Levels\\Valley.map", Valley_Level());
    B.Add("Objects\\Figures\\0001.vxs", Figure_File_Bytes({Ring_Shape(16, 30)}));
    B.Add("Objects\\Figures\\0002.vxs", Figure_File_Bytes({Ring_Shape(12, 25, Material_Balloon)}));
    Data.Write_Archive(1, B);
    Data.Dir.Write_File("run.keys", Keys_Text(Control_Script(3000)));
    Data.Dir.Write_File("other.keys", "5 down left\n700 up left\n800 down right\n");
  }
  int Sim_Run(std::vector<std::string> Args, std::string* Err = nullptr) {
    Args.insert(Args.begin(), {"--data", Data.Dir.Path(), "--level", "Valley.map"});
    std::ostringstream Out, E;
    const int R = Sim_Main(Args, Out, E);
    if (Err) *Err = E.str();
    return R;
  }
  std::string File(const std::string& Name) { return Data.Dir.Read_File(Name); }
  std::string Path(const std::string& Name) { return Data.Dir.Path() + Name; }
  TArchive_Fixture Data;
};

TEST_F(Sim, RecordPlayBackAndRestart) {
  ASSERT_EQ(Sim_Run({"--ticks", "3000", "--keys", Path("run.keys"), "--record", Path("run.vxv"),
                     "--hashes", Path("a.txt")}),
            0);
  const std::vector<std::string> Recorded = Tick_Hashes(File("a.txt"));
  ASSERT_EQ(Recorded.size(), 3000u);
  EXPECT_EQ(Recorded.back().substr(0, 5), "3000 ");  // no restart inside the run

  ASSERT_EQ(Sim_Run({"--ticks", "3000", "--replay-file", Path("run.vxv"), "--hashes",
                     Path("b.txt")}),
            0);
  EXPECT_EQ(Tick_Hashes(File("b.txt")), Recorded);

  // The same replay read from the archives, where the game reads replays.
  TArchive_Builder Second;
  Second.Add("Vxvs\\Run.vxv", File("run.vxv"));
  Data.Write_Archive(2, Second);
  ASSERT_EQ(Sim_Run({"--ticks", "3000", "--replay", "Run", "--hashes", Path("c.txt")}), 0);
  EXPECT_EQ(Tick_Hashes(File("c.txt")), Recorded);

  // Other keys to step 1,234, then a restart with the replay: the same run as a fresh start.
  ASSERT_EQ(Sim_Run({"--ticks", "2234", "--keys", Path("other.keys"), "--replay-file",
                     Path("run.vxv"), "--restart-at", "1234", "--hashes", Path("d.txt")}),
            0);
  const std::vector<std::string> D = Tick_Hashes(File("d.txt"));
  ASSERT_EQ(D.size(), 2234u);
  EXPECT_EQ(std::vector<std::string>(D.begin() + 1234, D.end()),
            std::vector<std::string>(Recorded.begin(), Recorded.begin() + 1000));
}

// A headless world puts back every global it replaced when it goes: over none, and over another
// world whose level made its library's font current and whose settings were changed since.
TEST_F(Sim, TheWorldPutsBackWhatItReplaced) {
  Data.Install();
  const TSetup Saved_Setup = ::Setup;
  const std::string Saved_Path = ::Textures_Path;
  for (const bool Over_A_World : {false, true}) {
    SCOPED_TRACE(Over_A_World ? "over a world" : "over none");
    std::unique_ptr<THeadless_World> Outer;
    std::unique_ptr<TLevel> Outer_Level;
    if (Over_A_World) {
      Outer = std::make_unique<THeadless_World>();
      Outer_Level = std::make_unique<TLevel>();
      ASSERT_EQ(Font, &TexLib->Glyph_Font());
    }
    ::Setup.Width = 800, ::Setup.Height = 600;
    ::Setup.Keyb_Left = 5, ::Setup.Keyb_Right = 6, ::Setup.Keyb_Jump = 7, ::Setup.Keyb_Turbo = 8;
    ::Textures_Path = "Elsewhere\\";
    const TSetup Setup_Before = ::Setup;
    TTexLib* const TexLib_Before = TexLib;
    TVuxFont* const Font_Before = Font;
    const TSoundMan* const Sound_Man_Before = Sound_Man.get();
    {
      THeadless_World World;
      EXPECT_EQ(::Setup.Width, 1024);
      EXPECT_EQ(::Setup.Keyb_Right, 1);
      EXPECT_NE(TexLib, nullptr);
      EXPECT_NE(TexLib, TexLib_Before);
      EXPECT_EQ(::Textures_Path, Exe_Dir + "Textures\\");
      EXPECT_NE(Sound_Man, nullptr);
      EXPECT_NE(Sound_Man.get(), Sound_Man_Before);
      TLevel L;
      L.Load_From_File("Valley.map");
      EXPECT_EQ(Font, &TexLib->Glyph_Font());
    }
    EXPECT_EQ(::Setup.Width, Setup_Before.Width);
    EXPECT_EQ(::Setup.Height, Setup_Before.Height);
    EXPECT_EQ(::Setup.Keyb_Left, Setup_Before.Keyb_Left);
    EXPECT_EQ(::Setup.Keyb_Right, Setup_Before.Keyb_Right);
    EXPECT_EQ(::Setup.Keyb_Jump, Setup_Before.Keyb_Jump);
    EXPECT_EQ(::Setup.Keyb_Turbo, Setup_Before.Keyb_Turbo);
    EXPECT_EQ(TexLib, TexLib_Before);
    EXPECT_EQ(::Textures_Path, "Elsewhere\\");
    EXPECT_EQ(Font, Font_Before);
    EXPECT_EQ(Sound_Man.get(), Sound_Man_Before);
    Outer_Level.reset();
  }
  ::Setup = Saved_Setup;
  ::Textures_Path = Saved_Path;
}

// The level file gives the valley: the player lands on the floor and rolls up the slope.
TEST_F(Sim, TheLevelFileHoldsTheScene) {
  Data.Install();
  Set_Headless_Setup();
  TLevel L;
  L.Load_From_File("Valley.map");
  ASSERT_FALSE(L.Segments.empty());
  ASSERT_EQ(L.Figures->Count(), 2);
  L.Restart(false, false);
  THeadless_Run Run;
  Run.Run(300);
  // Resting on the floor, squashed a little; particle draws make it shiver by a pixel or so.
  EXPECT_NEAR(L.Player()->Centre.Y, -28, 3);
  Run.Run(400, {{301, true, 39}});
  EXPECT_GT(L.Player()->Centre.X, 0);
}

// The track follows the player figure step by step: it lands on the floor, then rolls right.
TEST_F(Sim, TrackFollowsThePlayer) {
  Data.Dir.Write_File("right.keys", "301 down right\n");
  ASSERT_EQ(Sim_Run({"--ticks", "700", "--keys", Path("right.keys"), "--hashes", Path("h.txt"), "--track",
                     Path("t.txt")}),
            0);
  std::istringstream In(File("t.txt"));
  std::vector<std::array<double, 6>> Rows;
  std::array<double, 6> R;
  while (In >> R[0] >> R[1] >> R[2] >> R[3] >> R[4] >> R[5]) Rows.push_back(R);
  ASSERT_EQ(Rows.size(), 700u);
  EXPECT_EQ(Rows[0][0], 1);
  EXPECT_EQ(Rows[299][1], 300);  // the tick
  EXPECT_NEAR(Rows[299][2], -300, 5);
  EXPECT_NEAR(Rows[299][3], -28, 3);
  EXPECT_GT(Rows[699][2], 0) << "rolled right";
  EXPECT_EQ(Rows[699][5], 0) << "no time limit";
  EXPECT_NE(Sim_Run({"--track", Path("no/such/dir/t.txt")}), 0);
}

TEST_F(Sim, BadArgumentsAndFiles) {
  Data.Dir.Write_File("bad.keys", "1 down left\n2 sideways left\n");
  Data.Dir.Write_File("back.keys", "9 down left\n3 up left\n");
  const struct {
    std::vector<std::string> Args;
    int Code;
    const char* Says;
  } Cases[] = {
      {{"--frobnicate"}, 2, "unknown argument"},
      {{"--ticks", "-5"}, 2, "whole number"},
      {{"--ticks"}, 2, "needs a value"},
      {{"--replay", "A", "--replay-file", "B"}, 2, "not both"},
      {{"--keys", Path("bad.keys")}, 1, "line 2"},
      {{"--keys", Path("back.keys")}, 1, "backwards"},
      {{"--keys", Path("none.keys")}, 1, "cannot read"},
      {{"--replay-file", Path("none.vxv")}, 1, "cannot read"},
  };
  for (const auto& C : Cases) {
    std::string Err;
    EXPECT_EQ(Sim_Run(C.Args, &Err), C.Code) << C.Args[0];
    EXPECT_NE(Err.find(C.Says), std::string::npos) << Err;
  }
  std::ostringstream Out, Err;
  EXPECT_EQ(Sim_Main({"--data", Data.Dir.Path(), "--level", "Missing.map"}, Out, Err), 1);
  EXPECT_NE(Err.str().find("no level"), std::string::npos);
  EXPECT_EQ(Sim_Main({"--help"}, Out, Err), 0);
  EXPECT_NE(Out.str().find("usage: vuxter-sim"), std::string::npos);
}

}  // namespace

namespace {

// The valley with a rock that speaks, quests that chain and a boost under the player's start.
std::vector<uint8_t> Quest_Level() {
  TLevel_Fixture L;
  L.Name = "Quests";
  TSpline_Object_Fixture Ground, Rock, Pad;
  Ground.Mesh.Points = {{-1100, -600}, {-1000, -600}, {-1000, 0},    {200, 0},    {1000, -291},
                        {1000, -600},  {1100, -600},  {1100, 400}, {-1100, 400}};
  Rock.Mesh.Points = Square_Outline(-700, -200, 60);
  Rock.Solid = 0;
  Pad.Mesh.Points = Square_Outline(-330, -20, 60);  // the player falls into it
  Pad.Solid = 0;
  L.Objects = {Ground, Rock, Pad};
  TFigure_Record_Fixture Player;
  Player.Start_Figure = 1, Player.X = -300, Player.Y = -60, Player.Is_Player = 1;
  L.Figures = {Player};
  TBoost_Fixture Trigger;
  Trigger.Kind = 25;
  Trigger.Objects = {2};
  L.Boosts = {Trigger};
  TQuest_Fixture Hello, Second, Take;
  Hello.Name = "Hello";
  Hello.Figure_Number = 0;
  Hello.Kind_Block = {5};
  Hello.Speeches = {{"Animations\\0001.vxs", 1, -1, 1, 0, 0, "Second"}};
  Second.Name = "Second";
  Second.Figure_Number = 0;
  Second.Kind_Block = {5};
  Second.Start_With_Level = 0;
  Second.Score = 7;
  Take.Name = "Take";
  Take.Figure_Number = 0;
  Take.Kind_Block = {1, 0, 0, 0, 0, 0, 0, 0};
  L.Quests = {Hello, Second, Take};
  return Level_File_Bytes(L);
}

}  // namespace

TEST_F(Sim, QuestsSpeechesAndBoostsRunAndPlayBack) {
  TArchive_Builder B;
  B.Add("Levels\\Quests.map", Quest_Level());
  B.Add("Objects\\Animations\\0001.vxs", Frame_Anim_File_Bytes({{"a", "b", "c"}, 10, false, ""}));
  Data.Write_Archive(3, B);
  Data.Install();
  Set_Headless_Setup();
  {
    TLevel L;
    L.Load_From_File("Quests.map");
    ASSERT_EQ(L.Quests->Count(), 3);
    L.Restart(false, false);
    THeadless_Run Run;
    Run.Run(5);
    TQuest& Hello = *L.Quests->Items[0];
    EXPECT_TRUE(Hello.Finished);
    TSplineObj* Rock = L.Spline_Objects[1].get();
    ASSERT_NE(Rock->Frame_Anim, nullptr);  // the speech plays on the rock
    EXPECT_TRUE(Rock->Frame_Anim->Playing);
    EXPECT_FALSE(L.Quests->Items[1]->Started);
    Run.Run(40);
    EXPECT_TRUE(L.Quests->Items[1]->Finished);  // started when the speech ended
    EXPECT_TRUE(L.Quests->Items[2]->Finished);  // the boost under the start was taken
    EXPECT_EQ(L.Player()->Score, 100 + 7 + 100 + 50);
  }
  std::vector<std::string> Args = {"--data", Data.Dir.Path(), "--level", "Quests.map", "--ticks",
                                   "600", "--keys", Path("run.keys")};
  auto Run_Sim = [&](std::vector<std::string> More) {
    std::vector<std::string> A = Args;
    A.insert(A.end(), More.begin(), More.end());
    std::ostringstream Out, Err;
    return Sim_Main(A, Out, Err);
  };
  ASSERT_EQ(Run_Sim({"--record", Path("q.vxv"), "--hashes", Path("q1.txt")}), 0);
  Args.resize(6);
  ASSERT_EQ(Run_Sim({"--replay-file", Path("q.vxv"), "--hashes", Path("q2.txt")}), 0);
  const std::vector<std::string> Recorded = Tick_Hashes(File("q1.txt"));
  ASSERT_EQ(Recorded.size(), 600u);
  EXPECT_EQ(Tick_Hashes(File("q2.txt")), Recorded);
}

namespace {

// The valley under a far sky whose moon, seen through the clouds' parallax, sweeps along as the
// camera follows the player; a moon crystal sits in its path.
std::vector<uint8_t> Moon_Level() {
  TLevel_Fixture L;
  L.Name = "Moon";
  L.Moon = {0, -327.5f};
  L.Sky.Cloud_Sheet[6] = 0.3f;  // the sky's depth: the moon moves with the camera
  TSpline_Object_Fixture Ground, Crystal;
  Ground.Mesh.Points = {{-1100, -600}, {-1000, -600}, {-1000, 0},    {200, 0},    {1000, -291},
                        {1000, -600},  {1100, -600},  {1100, 400}, {-1100, 400}};
  Crystal.Mesh.Points = Square_Outline(-10, -135, 20);  // above the player's reach
  Crystal.Solid = 0;
  L.Objects = {Ground, Crystal};
  TFigure_Record_Fixture Player;
  Player.Start_Figure = 1, Player.X = -300, Player.Y = -60, Player.Is_Player = 1;
  L.Figures = {Player};
  TBoost_Fixture Moon_Crystal;
  Moon_Crystal.Kind = 13;
  Moon_Crystal.Objects = {1};
  Moon_Crystal.Params.assign(68, 0);
  Moon_Crystal.Params[0] = 13;
  Moon_Crystal.Params[12] = 1;  // lights in the moon's light
  L.Boosts = {Moon_Crystal};
  return Level_File_Bytes(L);
}

}  // namespace

// Nothing the tick decides depends on the window: a run with a moving camera and a moon crystal
// gives the same state at every step, and lights the crystal on the same tick, in any window.
TEST_F(Sim, TheSameRunInEveryWindowSize) {
  TArchive_Builder B;
  B.Add("Levels\\Moon.map", Moon_Level());
  Data.Write_Archive(4, B);
  Data.Install();
  std::vector<TKey_Event> Keys = {{5, true, 39}, {140, true, 17}, {190, false, 17}};
  std::vector<uint64_t> First_Hashes;
  std::vector<TFloatPoint> First_Cameras;
  int32_t First_Lit = -1;
  for (const auto& Window : {std::pair{1024, 768}, {800, 600}, {1920, 1080}, {1366, 1100}}) {
    SCOPED_TRACE(Window.first);
    Set_Headless_Setup();
    ::Setup.Width = Window.first;
    ::Setup.Height = Window.second;
    TLevel L;
    L.Load_From_File("Moon.map");
    ASSERT_EQ(L.Boosts->Count(), 1);
    const TBoost& Crystal = *L.Boosts->Items[0];
    L.Restart(false, false);
    THeadless_Run Run;
    int32_t Lit = -1;
    std::vector<TFloatPoint> Cameras;  // the camera the tick moves, step by step
    for (int32_t Step = 1; Step <= 400 && Lit < 0; ++Step) {
      Run.Run(1, Keys);
      if (Crystal.Lit()) Lit = L.Tick_Count;
      Cameras.push_back(L.Camera);
    }
    Run.Run(100, Keys);
    Clear_Keys();
    const std::vector<uint64_t> Hashes = Step_Hashes(Run.Host);
    if (First_Hashes.empty()) {
      ASSERT_GT(Lit, 0) << "the moon's light reaches the crystal";
      First_Hashes = Hashes;
      First_Lit = Lit;
      First_Cameras = Cameras;
    }
    EXPECT_EQ(Lit, First_Lit);
    EXPECT_EQ(Hashes, First_Hashes);
    ASSERT_EQ(Cameras.size(), First_Cameras.size());
    for (size_t I = 0; I < Cameras.size(); ++I)
      ASSERT_TRUE(Cameras[I].X == First_Cameras[I].X && Cameras[I].Y == First_Cameras[I].Y)
          << "step " << I + 1;
  }
  Set_Headless_Setup();
}

#ifdef VUXTER_DATA_DIR
namespace {

// A demo level run headless, by vuxter-sim and by the tests' own level runs, beside the same
// level as the game loads it.
class SimDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    Data.Install_Demo(VUXTER_DATA_DIR);
    Data.Dir.Write_File("right.keys", "1 down right\n");
  }
  void TearDown() override { Clear_Keys(); }
  // vuxter-sim's run of the level with Right held from the first step: "TICK HASH" per step.
  std::vector<std::string> Sim_Hashes(const std::string& Map, int32_t Ticks) {
    const std::string Out = Data.Dir.Path() + "sim.hashes";
    std::ostringstream O, E;
    EXPECT_EQ(Sim_Main({"--data", Data.Dir.Path(), "--level", Map, "--ticks",
                        std::to_string(Ticks), "--keys", Data.Dir.Path() + "right.keys",
                        "--hashes", Out},
                       O, E),
              0)
        << E.str();
    return Tick_Hashes(Data.Dir.Read_File("sim.hashes"));
  }
  TArchive_Fixture Data;
};

// What a figure meets of a segment: where it lies and its surface at both ends.
struct TSegment_Surface {
  TFloatPoint A, B;
  float Friction_A, Friction_B, Stick_A, Stick_B;
  bool operator==(const TSegment_Surface& O) const {
    return A.X == O.A.X && A.Y == O.A.Y && B.X == O.B.X && B.Y == O.B.Y &&
           Friction_A == O.Friction_A && Friction_B == O.Friction_B && Stick_A == O.Stick_A &&
           Stick_B == O.Stick_B;
  }
};
std::vector<TSegment_Surface> Surfaces(const TLevel& L) {
  std::vector<TSegment_Surface> R;
  for (const TCollisionSegment& S : L.Segments)
    R.push_back({S.A, S.B, S.Friction_A, S.Friction_B, S.Stick_A, S.Stick_B});
  return R;
}

// The start of play as far as loading a level needs it: a sound manager (here without a
// device) and the game manager; the levels go before their sounds.
struct TGame_Start {
  explicit TGame_Start(const std::string& Folder) {
    Sound_Man = std::make_unique<TSoundMan>(false);
    Man = std::make_unique<TGameMan>(Folder);
    Game_Man = Man.get();
  }
  ~TGame_Start() {
    Man.reset();
    Sound_Man = std::move(Outer_Sounds);
    Current_Level = Outer_Level;
  }
  TLevel* Outer_Level = Current_Level;
  std::unique_ptr<TSoundMan> Outer_Sounds = std::move(Sound_Man);
  std::unique_ptr<TGameMan> Man;
};

std::vector<std::string> Tick_Hashes(const THeadless_Host& Host) {
  std::vector<std::string> R;
  for (const THeadless_Host::TStep& S : Host.Steps) {
    char Hash[17];
    std::snprintf(Hash, sizeof Hash, "%016llx", static_cast<unsigned long long>(S.Hash));
    R.push_back(std::to_string(S.Tick) + " " + Hash);
  }
  return R;
}

}  // namespace

// "Tutorial 01.map" loaded as the headless runs load it and as the game loads it (the texture
// list made at start, a sound manager, the game manager's load into a level slot): the same
// collision segments, each with its ground's friction, and the same state at each of 800 steps
// with Right held.
TEST_F(SimDemo, AHeadlessRunIsTheGamesRun) {
  const std::string Map = "Tutorial 01.map";
  std::vector<TSegment_Surface> Headless;
  {
    TLevel L;
    L.Load_From_File(Map);
    Headless = Surfaces(L);
  }
  ASSERT_EQ(Headless.size(), 17u);

  std::vector<TSegment_Surface> Game;
  std::vector<std::string> Game_Hashes;
  {
    TTexLib_Scope Textures;
    TGame_Start Start(Data.Dir.Path());
    Start.Man->Load_Level(Exe_Dir + "Levels\\" + Map, false);
    TPlay_Level* Play = Play_Level_Of(Start.Man->Current_Level);
    ASSERT_NE(Play, nullptr);
    const TLevel& L = Play->Level;
    Game = Surfaces(L);
    for (const TCollisionSegment& S : L.Segments) {
      const float Ground = S.Owner->Meshes.Meshes[0]->Friction;
      EXPECT_NE(Ground, 0);
      EXPECT_EQ(S.Friction_A, Ground);
      EXPECT_EQ(S.Friction_B, Ground);
    }
    THeadless_Run Run;
    Set_Key_State(39, true);
    Run.Run(800);
    Set_Key_State(39, false);
    Game_Hashes = Tick_Hashes(Run.Host);
  }

  EXPECT_TRUE(Headless == Game) << "the segments differ";
  ASSERT_EQ(Game_Hashes.size(), 800u);
  const std::vector<std::string> Sim = Sim_Hashes(Map, 800);
  ASSERT_EQ(Sim.size(), 800u);
  for (size_t I = 0; I < Sim.size(); ++I)
    ASSERT_EQ(Sim[I], Game_Hashes[I]) << "step " << I + 1;
}

// The ground's friction, given in the level's source, moves vuxter-sim's run: the level built
// from its source with three frictions for its meadow gives three runs.
TEST_F(SimDemo, TheGroundsFrictionMovesTheRun) {
  std::ifstream In(std::string(VUXTER_DATA_DIR) + "/levels/tutorial-01.txt");
  std::stringstream Text;
  Text << In.rdbuf();
  const std::string Shipped = Text.str();
  const std::string Meadow = "ground \"Meadow\" texture \"Ground\\grass.png\" friction ";
  const size_t At = Shipped.find(Meadow + "0.6\n");
  ASSERT_NE(At, std::string::npos);
  std::vector<std::vector<std::string>> Runs;
  for (const char* Friction : {"0", "0.6", "1"}) {
    std::string Source = Shipped;
    Source.replace(At + Meadow.size(), 3, Friction);
    const TDemo_Level D = Parse_Demo_Level(Parse_Source("tutorial-01.txt", Source));
    TArchive_Builder B;
    for (const auto& [Name, Bytes] : D.Caches) B.Add(Name, Bytes);
    B.Add(D.Archive_Name, Level_File_Bytes(D.Level));
    Data.Write_Archive(2, B);  // over the demo archive
    Runs.push_back(Sim_Hashes(D.Archive_Name.substr(7), 400));
    ASSERT_EQ(Runs.back().size(), 400u) << Friction;
  }
  EXPECT_TRUE(Runs[0] != Runs[1]) << "friction 0 and 0.6 give the same run";
  EXPECT_TRUE(Runs[1] != Runs[2]) << "friction 0.6 and 1 give the same run";
  EXPECT_TRUE(Runs[0] != Runs[2]) << "friction 0 and 1 give the same run";
}

#endif
