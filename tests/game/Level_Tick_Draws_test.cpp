// Where the level tick and the restart seed the generator and draw from it, seen from the calls
// the level's own objects make while they step: the order of the steps and the number of draws
// between them are part of every stored replay.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/Headless_Run.h"
#include "game/Level_u.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Level_Writer.h"
#include "tests/support/Watched_Services.h"
#include "world/Boosts_u.h"
#include "world/FrmAnim_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/Vuxter_u.h"

namespace {

// How many values were drawn to get from the generator state From to Now (-1: more than Limit).
int32_t Draws_Between(uint32_t From, uint32_t Now, int32_t Limit = 200000) {
  for (int32_t N = 0; N <= Limit; ++N, From = Random_Skip(From, 1))
    if (From == Now) return N;
  return -1;
}

struct TNote {
  std::string What;
  int32_t Draws;  // since the generator was last seeded with the tick count
  bool operator==(const TNote& O) const { return What == O.What && Draws == O.Draws; }
};

std::ostream& operator<<(std::ostream& S, const TNote& N) {
  return S << "{" << N.What << ", " << N.Draws << "}";
}

// The game's level, noting the calls its objects make back to it during a tick.
class TNoting_Level : public TLevel {
 public:
  std::vector<TNote> Notes;
  void Note(const std::string& What) {
    Notes.push_back({What, Draws_Between(static_cast<uint32_t>(Tick_Count), RandSeed)});
  }
  void Record_Input() override {
    Note("figure input");
    TLevel::Record_Input();
  }
  void Schedule_Restart(int32_t Ticks, bool From_Checkpoint) override {
    Note("restart scheduled");
    TLevel::Schedule_Restart(Ticks, From_Checkpoint);
  }
  void Add_Score_Hint(const std::string& Text, const TFloatPoint& Position) override {
    Note("score hint");
    TLevel::Add_Score_Hint(Text, Position);
  }
  void Collect_Burst() override {
    Note("burst");
    TLevel::Collect_Burst();
  }
};

// The boosts' services, noting the two that the level's boosts ask on every tick.
class TNoting_Services : public TWatched_Boost_Services {
 public:
  explicit TNoting_Services(TNoting_Level& L) : L(L) {}
  bool Goals_Met(TWorld_Level& W) override {
    L.Note("gate");
    return TWatched_Boost_Services::Goals_Met(W);
  }
  bool Auto_Drop_Due(TWorld_Level& W, const TBoost& Carried) override {
    L.Note("drop check");
    return TWatched_Boost_Services::Auto_Drop_Due(W, Carried);
  }

 private:
  TNoting_Level& L;
};

TBoost& Add_Boost(TLevel& L, int32_t Kind, const TFloatPoint* At) {
  TBoost& B = *L.Boosts->Add();
  B.Boost_Type = B.Params.Bytes[0] = static_cast<uint8_t>(Kind);
  if (At) B.Link_Spline_Obj(Add_Outline_Object(L, Square_Outline(At->X - 20, At->Y - 20, 40)));
  B.Reset();
  return B;
}

// A ring player resting on a floor, a closed gate far away, a quest that is done as soon as it
// starts with the level (worth 5) and an auto-carried boost the player holds; restarted.
struct TTick_Scene {
  TNoting_Level L;
  TNoting_Services Services{L};
  TTick_Scene() {
    Set_Headless_Setup();
    Build_Layers(L, 0, {1.0f});
    Add_Outline_Object(L, {{-1000, -600}, {-900, -600}, {-900, 0}, {900, 0}, {900, -600},
                           {1000, -600}, {1000, 400}, {-1000, 400}});
    TVuxter* P = Add_Ring_Player(L, 0, -31);
    P->Key_Left = 37, P->Key_Right = 39, P->Key_Turbo = 17, P->Key_Jump = 38, P->Key_Action = 40;
    L.Voices_Off = 1;
    L.Required_Count = 1000;
    const TFloatPoint Gate_At{800, -100};
    Add_Boost(L, 19, &Gate_At);
    TQuest* Q = L.Quests->Add("Opening");
    Q->Set_Kind(5);
    Q->Start_With_Level = 1;
    Q->Score = 5;
    L.Build_Collision_Segments();
    L.Update_View();
    L.Update_Camera();
    L.Restart(false, false);
    // The display's star burst left out: its particles draw from the generator by the hundred.
    L.Hud_Burst = nullptr;
    TBoost& Carried = Add_Boost(L, 25, nullptr);
    Carried.Carried = Carried.Auto_Carry = 1;
    L.Boosts->Take(Carried, *L.Player(), nullptr);
  }
  // The notes of one more tick.
  std::vector<TNote> Tick() {
    L.Notes.clear();
    L.Tick();
    L.Do_Pending_Restart();
    return L.Notes;
  }
};

// Tick 2: the quest that starts with the level starts and is done (its finish check skipped
// tick 1), a frame animation ends and the player takes a diamond it touches. Each object's call
// shows where its step stands among the tick's seeds and check points: the frame animations right
// after a seed, the boosts three check points on, the figures after the death checks' check
// point, then the pick-ups, the carried boost and, past the particle pick-ups and the spline
// animations, the quests' finish checks, one check point apart. On tick 500 the quests, done,
// burst the display's counter in their own step: one check point after the sky's seed.
TEST(LevelTickDraws, EveryStepInItsPlaceAmongTheDraws) {
  TTick_Scene S;
  TLevel& L = S.L;
  // Tick 1 is odd: the particle systems' update draws between the frame animations and the
  // boosts.
  const std::vector<TNote> Tick_1 = S.Tick();
  ASSERT_EQ(Tick_1.size(), 3u) << ::testing::PrintToString(Tick_1);
  EXPECT_EQ(Tick_1[0].What, "gate");
  EXPECT_GT(Tick_1[0].Draws, 3);
  EXPECT_EQ(Tick_1[2], (TNote{"drop check", Tick_1[1].Draws + 3}));

  TFrmAnim* A = L.Frame_Animations->New_Instance("Blink");
  A->Fps = 100;
  A->Set_Frame_Count(2);
  A->Start(false, false);
  A->Advance(10);
  A->On_End = [&] { S.L.Note("animation end"); };
  const TFloatPoint At = L.Player()->Centre;
  Add_Boost(L, 14, &At).Score = 7;

  const std::vector<TNote> Tick_2 = S.Tick();
  ASSERT_EQ(Tick_2.size(), 8u) << ::testing::PrintToString(Tick_2);
  const int32_t Input = Tick_2[2].Draws;
  // The player's own tick has check points of its own before it reads its keys; a score hint
  // draws its colour.
  EXPECT_GE(Input, 5 + 9);
  EXPECT_EQ(Tick_2, (std::vector<TNote>{{"animation end", 0},
                                        {"gate", 3},
                                        {"figure input", Input},
                                        {"burst", Input + 2},
                                        {"score hint", Input + 2},
                                        {"drop check", Input + 4},
                                        {"burst", Input + 7},
                                        {"score hint", Input + 7}}));
  EXPECT_EQ(L.Player()->Score, 7 + 5);

  while (L.Tick_Count < 499) S.Tick();
  const std::vector<TNote> Tick_500 = S.Tick();
  ASSERT_EQ(Tick_500.size(), 4u) << ::testing::PrintToString(Tick_500);
  EXPECT_EQ(Tick_500, (std::vector<TNote>{{"burst", 1},
                                          {"gate", 3},
                                          {"figure input", Tick_500[2].Draws},
                                          {"drop check", Tick_500[2].Draws + 3}}));
}

// The death checks come before the figures move: a player that has left the level schedules
// its restart four check points after the seed, and, dead, reads no keys that tick.
TEST(LevelTickDraws, DeathsAreCheckedBeforeTheFiguresStep) {
  TTick_Scene S;
  for (int I = 0; I < 3; ++I) S.Tick();
  TVuxter& P = *S.L.Player();
  P.Place_At(false, P.Centre.X, S.L.Grid->Max_Y + 5000);
  const std::vector<TNote> Notes = S.Tick();
  ASSERT_EQ(Notes.size(), 3u) << ::testing::PrintToString(Notes);
  EXPECT_EQ(Notes[0], (TNote{"gate", 3}));
  EXPECT_EQ(Notes[1], (TNote{"restart scheduled", 4}));
  EXPECT_EQ(Notes[2].What, "drop check");
  EXPECT_TRUE(P.Dead);
}

}  // namespace

namespace {

// A restart draws 13 values, each before one reset step: the first before the figures restart,
// the last two before the sky's reset, whose clouds draw values of their own. A reset step that
// draws moves every later draw on by its count, and nothing before it: each case adds one object
// whose reset draws.
TEST(LevelRestartDraws, ThirteenDrawsEachBeforeItsResetStep) {
  struct TCase {
    const char* Name;
    int32_t Step;  // the reset step whose object draws; -1 none
    std::function<void(TLevel&)> Build;
  };
  const TCase Cases[] = {
      {"the sky's clouds only", -1, [](TLevel&) {}},
      {"a placed system with a burst", 2,
       [](TLevel& L) {
         TParticleSystem* S = L.Add_Particle_System();
         S->Set_Capacity(50);
         S->Emiter->Burst_Count = 20;
       }},
  };
  int32_t Sky = -1;  // the values the sky's reset draws
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLevel L;
    Set_Headless_Setup();
    Build_Layers(L, 0, {1.0f});
    C.Build(L);
    L.Build_Collision_Segments();
    L.Update_View();
    L.Restart(false, false);
    const int32_t Drawn = Draws_Between(100, RandSeed) - 13;
    if (Sky < 0) Sky = Drawn;
    EXPECT_GT(Sky, 0);
    const int32_t Own = Drawn - Sky;
    if (C.Step >= 0) {
      EXPECT_GT(Own, 0) << "the case's object draws when it resets";
    }
    std::vector<int32_t> Want;
    uint32_t Seed = 100;
    for (int32_t K = 0; K < 13; ++K) {
      RandSeed = Seed;
      Want.push_back(Random(1000));
      Seed = RandSeed;
      if (K == C.Step) Seed = Random_Skip(Seed, uint64_t(Own));
    }
    EXPECT_EQ(std::vector<int32_t>(std::begin(L.Reset_Randoms), std::end(L.Reset_Randoms)), Want);
  }
}

}  // namespace
