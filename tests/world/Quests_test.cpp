#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/MassFile_u.h"
#include "game/Level_u.h"
#include "tests/support/Figure_Writers.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Level_Writer.h"
#include "tools/common/Library_Writers.h"
#include "tests/support/Record_Writer.h"
#include "world/Boosts_u.h"
#include "world/FrmAnim_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/SplineAnim_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"
#include "world/Wind_u.h"

namespace {

class Quests : public ::testing::Test {
 protected:
  void SetUp() override {
    L = std::make_unique<TLevel>();
    Build_Layers(*L, 0, {1.0f});
    L->Figure_Shapes->Put(1, Shape_Of(Ring_Shape(16, 30)));
    P = Add_Figure(200, 150);
    P->Is_Player = 1;
  }

  TVuxter* Add_Figure(float X, float Y) {
    TVuxter* F = L->Figures->Add_Original();
    F->Start_Figure = 1;
    F->Set_Figure(1);
    F->Apply_Figure(true, true, 1.0f);
    F->Place_At(true, X, Y);
    return F;
  }

  TQuest& Add(const std::string& Name, int32_t Kind) {
    TQuest& Q = *L->Quests->Add(Name);
    Q.Set_Kind(Kind);
    return Q;
  }

  static void Set_Rect(TQuest& Q, float X1, float Y1, float X2, float Y2) {
    const float V[4] = {X1, Y1, X2, Y2};
    std::memcpy(Q.Kind_Block + (Q.Kind() == 3 ? 8 : 4), V, sizeof V);
  }

  std::unique_ptr<TLevel> L;
  TVuxter* P = nullptr;
};

}  // namespace

TEST(Quest_Arrows, Geometry_By_Distance) {
  struct Case {
    const char* Name;
    float D;
    bool Skip_Near, Always, Hidden;
    bool Visible;
    int32_t Alpha;
    float Offset, Size;
    int32_t Blue;
  } Cases[] = {
      {"1000 away", 1000, false, false, false, true, 151, 100, 0.56f, 208},
      {"50 away, near skipped", 50, true, false, false, false, 0, 0, 0, 0},
      {"50 away, kept", 50, false, false, false, true, 0, 80, 0.56f, 158},
      {"just under 90 away, near skipped", 89.9f, true, false, false, false, 0, 0, 0, 0},
      {"90 away, near skipped", 90, true, false, false, true, 0, 80, 0.56f, 160},
      {"400 away", 400, false, false, false, true, 255, 306.666656f, 0.56f, 176},
      {"beyond 3000", 3500, false, false, false, false, 0, 0, 0, 0},
      {"beyond 3000, always shown", 3500, false, true, false, true, 150, 80, 0.4f, 255},
      {"hidden", 1000, false, true, true, false, 0, 0, 0, 0},
      {"to a point that is no number", std::nanf(""), false, true, false, false, 0, 0, 0, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TQuest_Arrow A = Quest_Arrow_Geometry({10, 20}, {10 + C.D, 20}, C.Skip_Near, C.Always, C.Hidden);
    EXPECT_EQ(A.Visible, C.Visible);
    if (!C.Visible) continue;
    EXPECT_EQ(A.Alpha, C.Alpha);
    EXPECT_NEAR(A.Offset, C.Offset, 1e-3);
    EXPECT_NEAR(A.Size, C.Size, 1e-5);
    EXPECT_EQ(static_cast<int32_t>(A.Colour & 0xFF), C.Blue);
    EXPECT_NEAR(A.Angle, -3.14159265f / 2, 1e-6);  // pointing along +x
  }
}

// A quest's clock counts the ticks it runs; its sparkles burst when the player comes within
// 1200 of the target from 1200 or farther, and only then.
TEST_F(Quests, Sparkles_Burst_On_Coming_Within_1200) {
  TQuest& Q = Add("Bring", 0);
  Q.Figure_Number = 0;  // the player, to the middle of the rectangle at x 2000
  Set_Rect(Q, 1900, 50, 2100, 250);
  P->Place_At(true, 2000 - 1300, 150);
  Q.Start();
  ASSERT_NE(Q.Sparkles, nullptr);
  EXPECT_EQ(Q.Sparkles->Live_Count, 50) << "the start bursts once";
  const struct {
    float Distance;
    bool Burst;
  } Steps[] = {{1300, false}, {1200, false}, {1199.5f, true}, {1000, false}, {1250, false},
               {1100, true},  {1200, false}, {1200, false}, {1199.5f, true}, {3500, false},
               {1100, true}};
  int32_t Live = 50;
  for (const auto& S : Steps) {
    P->Place_At(true, 2000 - S.Distance, 150);
    L->Quests->Tick(1);
    if (S.Burst) Live += 50;
    EXPECT_EQ(Q.Sparkles->Live_Count, Live) << S.Distance;
  }
  EXPECT_EQ(Q.Time, int32_t(std::size(Steps)));
  Q.Finish();
  L->Quests->Tick(1);
  EXPECT_EQ(Q.Time, int32_t(std::size(Steps))) << "a finished quest's clock stands";
}

// While every quest is done and the player lacks collectibles, every 500th level tick shows the
// collect burst.
TEST_F(Quests, Collect_Burst_Every_500th_Tick_While_Collectibles_Are_Missing) {
  TQuest& Q = Add("Done", 5);
  Q.Start();
  L->Quests->Check_Finished();
  L->Required_Count = 5;
  const struct {
    int32_t Tick, Score;
    bool Quest_Done, Burst;
  } Cases[] = {{499, 0, true, false}, {500, 0, true, true},   {501, 0, true, false},
               {1000, 4, true, true}, {1000, 5, true, false}, {1000, 0, false, false},
               {0, 0, true, true}};
  for (const auto& C : Cases) {
    if (C.Quest_Done) Q.Finish();
    else Q.Finished = 0;
    L->Tick_Count = C.Tick;
    P->Score = C.Score;
    L->Collect_Pulse_Direction = 0;
    L->Quests->Tick(1);
    EXPECT_EQ(L->Collect_Pulse_Direction, C.Burst ? 1 : 0)
        << "tick " << C.Tick << " score " << C.Score << " done " << C.Quest_Done;
  }
}

TEST_F(Quests, Figure_Must_Stay_100_Ticks_In_The_Rectangle) {
  TVuxter* F = Add_Figure(600, 150);
  TQuest& Q = Add("Bring", 0);
  Q.Figure_Number = 1;
  Set_Rect(Q, 500, 50, 700, 250);
  Q.Start();
  for (int32_t T = 0; T < 50; ++T) L->Quests->Check_Finished();
  F->Place_At(true, 900, 150);  // one tick outside starts the count again
  L->Quests->Check_Finished();
  EXPECT_EQ(Q.Dwell, 0);
  F->Place_At(true, 600, 150);
  for (int32_t T = 0; T < 99; ++T) L->Quests->Check_Finished();
  EXPECT_FALSE(Q.Finished);
  L->Quests->Check_Finished();
  EXPECT_TRUE(Q.Finished);
  EXPECT_LT(F->Group, 0);  // its own group key, so it stays apart
}

TEST_F(Quests, Still_Quest_Finishes_Every_Check_And_Scores_Once) {
  TQuest& Q = Add("Again", 5);
  Q.Still = 1;
  Q.Score = 30;
  for (int32_t T = 0; T < 5; ++T) L->Quests->Check_Finished();
  EXPECT_TRUE(Q.Finished);
  EXPECT_EQ(P->Score, 30);
  EXPECT_EQ(L->Score_Hints.size(), 1u);
}

// Quest scores from a damaged level: the player's count stops at the largest it can hold, and
// a score below one adds nothing.
TEST_F(Quests, Damaged_Scores_Stop_At_The_Largest_Count) {
  struct {
    int32_t Before, Quest, After;
  } Cases[] = {{0, 30, 30},
               {INT32_MAX - 5, 30, INT32_MAX},
               {INT32_MAX, INT32_MAX, INT32_MAX},
               {2088005193, 1920233033, INT32_MAX},
               {40, -7, 40},
               {40, INT32_MIN, 40}};
  int32_t I = 0;
  for (auto& C : Cases) {
    P->Score = C.Before;
    TQuest& Q = Add("Score " + std::to_string(I++), 5);
    Q.Still = 1;
    Q.Score = C.Quest;
    L->Quests->Check_Finished();
    EXPECT_TRUE(Q.Finished) << C.Before << " + " << C.Quest;
    EXPECT_EQ(P->Score, C.After) << C.Before << " + " << C.Quest;
  }
}

TEST_F(Quests, Starts_After_Prerequisites_Ignoring_Missing_Ones) {
  TQuest& A = Add("A", 5);
  TQuest& B = Add("B", 5);
  TQuest& C = Add("C", 1);
  C.Start_After_Others = 1;
  C.Prerequisites = {"Missing", "A", "B"};
  A.Start_With_Level = 1;
  L->Quests->Start_At_Level_Start();
  L->Quests->Check_Finished();
  EXPECT_TRUE(A.Finished);
  EXPECT_FALSE(C.Started);  // B is not done
  B.Start();
  L->Quests->Check_Finished();
  EXPECT_TRUE(C.Started);
  EXPECT_FALSE(L->Quests->All_Done());
  C.Need_Not_Be_Done = 1;
  EXPECT_TRUE(L->Quests->All_Done());
}

TEST_F(Quests, A_Finish_Sets_Off_Boosts_Winds_Animations_And_Starts_On_Death) {
  TSplineObj* O = Add_Outline_Object(*L, Square_Outline(400, 100, 40));
  TBoost& Shown = *L->Boosts->Add();
  Shown.Boost_Type = Shown.Params.Bytes[0] = 14;
  Shown.Link_Spline_Obj(O);
  Shown.Starts_Invisible = 1;
  Shown.Reset();
  ASSERT_FALSE(Shown.Visible);
  TWind* W = L->Add_Wind();
  W->Quest_Name = "Open";
  TSplineAnim* Anim = L->Spline_Animations->Add(nullptr);
  Anim->Keyframes.resize(2);
  Anim->Wait_For_Quest = 1;
  Anim->Quest_Name = "Open";
  Anim->Restart();
  EXPECT_TRUE(Anim->Paused);
  TQuest& Q = Add("Open", 5);
  Q.Boosts_To_Show = {0};
  TQuest& Then = Add("After death", 5);
  Then.Start_On_Death = 1;
  Then.Figure_Number = 1;
  TVuxter* F = Add_Figure(800, 150);

  Q.Start();
  L->Quests->Check_Finished();
  EXPECT_TRUE(Shown.Visible);
  EXPECT_TRUE(W->Quest_Switch);
  EXPECT_FALSE(Anim->Paused);  // the waiting animation runs with its quest
  L->Figures->Kill(*F, "");
  EXPECT_TRUE(Then.Started);
  L->Quests->Reset_All();
  EXPECT_FALSE(Q.Started || Q.Finished || Then.Started);
}

TEST_F(Quests, Boost_Events_Finish_Take_And_Bring_Quests) {
  TSplineObj* O = Add_Outline_Object(*L, Square_Outline(180, 130, 40));
  TBoost& B = *L->Boosts->Add();
  B.Boost_Type = B.Params.Bytes[0] = 25;
  B.Link_Spline_Obj(O);
  B.Reset();
  TQuest& Take = Add("Take", 1);
  Take.Set_Boost_Index(0);
  TQuest& Bring = Add("Bring", 3);
  Bring.Set_Boost_Index(0);
  Set_Rect(Bring, 0, 0, 1000, 1000);
  EXPECT_FALSE(L->Quests->May_Carry(0));  // only while the bring quest runs
  Take.Start();
  Bring.Start();
  EXPECT_TRUE(L->Quests->May_Carry(0));
  L->Boosts->Check_Pickups(*P);
  EXPECT_TRUE(Take.Finished);
  L->Quests->Boost_Dropped(0);
  EXPECT_TRUE(Bring.Finished);
  // Removing the boost clears the quests' index.
  L->Quests->Boost_Removed(0);
  EXPECT_EQ(Take.Boost_Index(), -1);
}

// A removed boost leaves both boost lists of every quest: the list's last entry takes its place
// (each place, where the list names it twice), and the indexes above it count one down.
TEST_F(Quests, A_Removed_Boost_Leaves_The_Lists_And_The_Last_Entry_Takes_Its_Place) {
  struct {
    std::vector<int32_t> List;
    int32_t Removed;
    std::vector<int32_t> After;
  } Cases[] = {
      {{0, 1, 2, 3}, 1, {0, 2, 1}},
      {{0, 1, 2, 3}, 3, {0, 1, 2}},
      {{1, 0, 1, 2}, 1, {1, 0}},
      {{4, 4}, 4, {}},
      {{2, 5}, 0, {1, 4}},
  };
  TQuest& Q = Add("Lists", 1);
  for (const auto& C : Cases) {
    Q.Boosts_To_Show = C.List;
    Q.Boosts_To_Hide = C.List;
    L->Quests->Boost_Removed(C.Removed);
    EXPECT_EQ(Q.Boosts_To_Show, C.After) << C.Removed;
    EXPECT_EQ(Q.Boosts_To_Hide, C.After) << C.Removed;
  }
}

TEST_F(Quests, Speeches_Play_On_Their_Object_And_Chain) {
  TArchive_Fixture Ar;
  Ar.Install({{"Objects\\Animations\\0001.vxs", Frame_Anim_File_Bytes({{"a", "b"}, 10, false, ""})},
              {"Objects\\Animations\\0002.vxs", Frame_Anim_File_Bytes({{"a", "b", "c"}, 10, false, ""})}});
  TSplineObj* O = Add_Outline_Object(*L, Square_Outline(400, 100, 40));
  TQuest& Q = Add("Talk", 1);
  TQuest& Next = Add("Next", 1);
  Q.Speeches.resize(2);
  Q.Speeches[0].Anim_Name = "Animations\\0001.vxs";
  Q.Speeches[0].Target_Object = 0;
  Q.Speeches[0].On_Start = 1;
  Q.Speeches[1].Anim_Name = "Animations\\0002.vxs";
  Q.Speeches[1].Target_Object = 0;
  Q.Speeches[1].After_Previous = 1;
  Q.Speeches[1].Then_Start = "Next";
  Q.Start();
  ASSERT_NE(O->Frame_Anim, nullptr);
  EXPECT_EQ(O->Frame_Anim, Q.Speeches[0].Anim);
  EXPECT_TRUE(O->Frame_Anim->Playing);
  for (int32_t T = 0; T < 20; ++T) L->Frame_Animations->Tick_All(10);
  EXPECT_EQ(O->Frame_Anim, Q.Speeches[1].Anim);  // the second follows on the object
  EXPECT_FALSE(Next.Started);
  for (int32_t T = 0; T < 30; ++T) L->Frame_Animations->Tick_All(10);
  EXPECT_TRUE(Next.Started);
  // A deleted object is forgotten by the speeches.
  L->Delete_Spline_Object(O);
  EXPECT_EQ(Q.Speeches[0].Target_Object, -1);
}

TEST_F(Quests, Targets_Lead_To_The_Boost_And_Burst_Sparkles) {
  TSplineObj* O = Add_Outline_Object(*L, Square_Outline(980, 130, 40));
  TBoost& B = *L->Boosts->Add();
  B.Boost_Type = B.Params.Bytes[0] = 25;
  B.Link_Spline_Obj(O);
  B.Reset();
  TQuest& Q = Add("Find", 1);
  Q.Set_Boost_Index(0);
  const std::vector<TQuest_Target> T = Q.Targets();
  ASSERT_EQ(T.size(), 1u);
  EXPECT_NEAR(T[0].To.X, 1000, 1e-3);
  ASSERT_NE(Q.Sparkles, nullptr);
  Q.Start();
  EXPECT_EQ(Q.Sparkles->Live_Count, 50);  // one burst for the one target
  B.Disappear(false);
  EXPECT_TRUE(Q.Targets().empty());
}

// An emitter that names a quest stays off until that quest is finished; a name no quest has,
// or none, holds nothing back. A restart puts it back to waiting.
TEST_F(Quests, An_Emitter_Waits_For_Its_Quest) {
  TQuest& Q = Add("Open", 5);
  struct TCase {
    const char* Quest_Name;
    bool Finish_First;
    bool Emits;
  } Cases[] = {{"", false, true}, {"Missing", false, true}, {"Open", false, false},
               {"Open", true, true}};
  for (const TCase& C : Cases) {
    L->Quests->Reset_All();
    if (C.Finish_First) Q.Finish();
    TParticleSystem& S = *L->Add_Particle_System();
    S.Quest_Name = C.Quest_Name;
    S.Emiter->Interval = 20;
    S.Emiter->Random_Interval = 1;
    for (int I = 0; I < 5; ++I) S.Update(20);
    EXPECT_EQ(S.Live_Count > 0, C.Emits) << C.Quest_Name << " " << C.Finish_First;
  }
  // The waiting one starts once its quest finishes, and waits again after a restart.
  TParticleSystem& S = *L->Particle_Systems[2];
  Q.Start();
  L->Quests->Check_Finished();
  for (int I = 0; I < 5; ++I) S.Update(20);
  EXPECT_GT(S.Live_Count, 0);
  L->Quests->Reset_All();
  S.Reset(true);
  for (int I = 0; I < 5; ++I) S.Update(20);
  EXPECT_EQ(S.Live_Count, 0);
}

// A bring-particles quest finishes once its system counts at least its emitter's threshold of
// particles inside its rectangle; the system's carried extra value plays no part.
TEST_F(Quests, Bring_Particles_Finishes_At_The_Emitters_Threshold) {
  struct TCase {
    float Threshold;
    int32_t Inside, Outside;
    int32_t Extra_C;
    bool Finished;
  } Cases[] = {{3, 2, 5, 0, false}, {3, 3, 0, 0, true}, {3, 2, 0, 1, false}, {1, 1, 0, 50, true}};
  for (const TCase& C : Cases) {
    L->Quests->Clear();
    TParticleSystem& S = *L->Add_Particle_System();
    const float Area[4] = {0, 0, 100, 100};
    std::memcpy(S.Area, Area, sizeof Area);
    S.Emiter->Score_Threshold = C.Threshold;
    S.Extra_C = C.Extra_C;
    for (int32_t I = 0; I < C.Inside + C.Outside; ++I) {
      TParticle* P = S.Alloc();
      P->X = I < C.Inside ? 50.0f : 150.0f;
      P->Y = 50;
    }
    TQuest& Q = Add("Bring", 4);
    Q.System_Index = L->Particle_System_Count() - 1;
    Q.Start();
    L->Quests->Check_Finished();
    EXPECT_EQ(Q.Finished != 0, C.Finished) << C.Threshold << " " << C.Inside;
  }
}

// A figure brought home leaves its group for the first of the keys -1 .. -20 that no figure
// touching it uses; figures elsewhere in the level do not count. With every key taken around it,
// it keeps its group.
TEST_F(Quests, Figure_Brought_Home_Takes_A_Key_Free_Around_It) {
  struct Case {
    const char* Name;
    std::vector<std::pair<float, int32_t>> Others;  // x of another figure, its group key
    int32_t Key;
  };
  std::vector<Case> Cases = {
      {"alone", {}, -1},
      {"-1 used far away", {{2000, -1}}, -1},
      {"-1 used by a figure touching it", {{620, -1}}, -2},
      {"-1 and -2 touching, -3 far away", {{620, -1}, {580, -2}, {2000, -3}}, -3},
      {"every key touching", {}, 1},
  };
  for (int32_t Key = -1; Key >= -20; --Key) Cases.back().Others.push_back({600.0f + Key, Key});
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    SetUp();
    TVuxter* F = Add_Figure(600, 150);
    for (const auto& [X, Key] : C.Others) Add_Figure(X, 150)->Group = Key;
    TQuest& Q = Add("Bring", 0);
    Q.Figure_Number = 1;
    Set_Rect(Q, 500, 50, 700, 250);
    Q.Start();
    for (int32_t T = 0; T < 100; ++T) L->Quests->Check_Finished();
    ASSERT_TRUE(Q.Finished);
    EXPECT_EQ(F->Group, C.Key);
    if (C.Key < 0) {
      EXPECT_EQ(F->Team, C.Key);
    }
  }
}
