#include <gtest/gtest.h>

#include "editions/Edition.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/Level_u.h"
#include "render/Lights_u.h"
#include "tests/support/Control_Scene.h"
#include "tests/support/Figure_Writers.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Watched_Services.h"
#include "world/Boosts_u.h"
#include "world/Particles_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"

namespace {

// Notes what the boosts ask of the level on its way to the game's own services.
struct TRecording_Services : TWatched_Boost_Services {
  std::vector<std::string> Calls;
  void Start_Transition(TWorld_Level& L, int32_t Kind, const TFloatPoint& At,
                        const std::string& Next, int32_t Delay) override {
    Calls.push_back("transition " + std::to_string(Kind) + " " + Next + " " +
                    std::to_string(Delay));
    TWatched_Boost_Services::Start_Transition(L, Kind, At, Next, Delay);
  }
  void Finish_Level(TWorld_Level& L) override {
    Calls.push_back("finish");
    TWatched_Boost_Services::Finish_Level(L);
  }
  void Open_Menu_Page(TWorld_Level& L, int32_t Page) override {
    Calls.push_back("menu " + std::to_string(Page));
    TWatched_Boost_Services::Open_Menu_Page(L, Page);
  }
  void Quest_Boost_Dropped(TWorld_Level& L, int32_t I) override {
    Calls.push_back("dropped " + std::to_string(I));
    TWatched_Boost_Services::Quest_Boost_Dropped(L, I);
  }
};

// The object's mesh as warping leaves it: bounds and centre set.
void Place_Mesh(TSplineObj& O, float X, float Y) {
  O.Meshes.Meshes[0]->Update_Bounds();
  O.Meshes.Meshes[0]->Set_Centre(X, Y);
  O.Meshes.Update_Bounds();
}

class Boosts : public ::testing::Test {
 protected:
  void SetUp() override {
    Services.reset();  // the game's own first, then watched afresh
    Services = std::make_unique<TRecording_Services>();
    L = std::make_unique<TLevel>();
    Build_Layers(*L, 0, {1.0f});
    P = Add_Ring_Player(*L, 200, 150);
  }
  void TearDown() override {
    L.reset();
    Services.reset();
  }

  // A boost of Kind whose object is a 40 by 40 square centred on (X, Y), shown as at a restart.
  TBoost& Add(int32_t Kind, float X = 200, float Y = 150) {
    TSplineObj* O =
        Add_Outline_Object(*L, {{X - 20, Y - 20}, {X + 20, Y - 20}, {X + 20, Y + 20}, {X - 20, Y + 20}});
    Place_Mesh(*O, X, Y);
    TBoost& B = *L->Boosts->Add();
    B.Boost_Type = B.Params.Bytes[0] = static_cast<uint8_t>(Kind);
    B.Link_Spline_Obj(O);
    B.Reset();
    return B;
  }
  TBoosts& Held() { return *Held_List(*P); }
  std::unique_ptr<TRecording_Services> Services;
  std::unique_ptr<TLevel> L;
  TVuxter* P = nullptr;
};

TEST_F(Boosts, Take_By_Kind) {
  struct TCase {
    int32_t Kind;
    int32_t Score_Gain;
    int32_t Copies;
  };
  const TCase Cases[] = {{0, 0, 1},  {2, 0, 0},  {5, 50, 1}, {7, 50, 0},  {8, 0, 1},
                         {9, 0, 1},  {10, 0, 1}, {11, 0, 1}, {12, 0, 0},  {14, 50, 0},
                         {15, 0, 0}, {16, 0, 1}, {17, 0, 0}, {18, 0, 1},  {19, 0, 1},
                         {20, 50, 1}, {21, 0, 1}, {22, 0, 1}, {23, 50, 1}, {24, 50, 0},
                         {25, 50, 1}};
  for (const TCase& C : Cases) {
    SetUp();
    TBoost& B = Add(C.Kind);
    if (C.Kind == 19) B.Params.Bytes[1] = 1;  // an open gate
    const int32_t Before = P->Score;
    L->Boosts->Check_Pickups(*P);
    EXPECT_EQ(P->Score - Before, C.Score_Gain) << C.Kind;
    EXPECT_EQ(Held().Count(), C.Copies) << C.Kind;
    // Gates stay; everything else hides until it respawns.
    EXPECT_EQ(B.Visible, C.Kind == 19 ? 1 : 0) << C.Kind;
    if (C.Copies) {
      EXPECT_EQ(Held().Items[0]->Remaining, C.Kind == 20 || C.Kind == 21 ? 1000 : 2000)
          << C.Kind;
    }
    TearDown();
  }
}

// A damaged level's bonus base and secret scores: each part of the total and the total stop at
// the largest count, the bonus at zero.
TEST_F(Boosts, Damaged_Totals_Stop_At_The_Largest_Count) {
  struct TCase {
    int32_t Base;
    std::vector<int32_t> Secrets;
    int32_t Score, Bonus, Secrets_Score, Total;
  };
  const TCase Cases[] = {
      {100, {70}, 5, 1000, 70, 1075},
      {INT32_MAX, {}, 0, INT32_MAX, 0, INT32_MAX},
      {INT32_MIN, {}, 9, 0, 0, 9},
      {0, {INT32_MAX, INT32_MAX}, 0, 0, INT32_MAX, INT32_MAX},
      {0, {INT32_MIN, INT32_MIN}, 3, 0, INT32_MIN, INT32_MIN + 3},
      {INT32_MAX / 10, {INT32_MAX}, INT32_MAX, INT32_MAX / 10 * 10, INT32_MAX, INT32_MAX},
  };
  for (const TCase& C : Cases) {
    SetUp();
    L->Bonus_Base = C.Base;
    for (int32_t S : C.Secrets) Add(21).Score = S;
    L->Boosts->Check_Pickups(*P);
    P->Score = C.Score;
    EXPECT_EQ(P->Time_Bonus(), C.Bonus) << C.Base;
    EXPECT_EQ(P->Secrets_Score(), C.Secrets_Score) << C.Base;
    EXPECT_EQ(P->Total_Score(), C.Total) << C.Base;
    TearDown();
  }
}

TEST_F(Boosts, Kind_Effects) {
  TBoost& Secret = Add(21);
  Secret.Score = 70;
  TBoost& Hiccup = Add(23, 210, 150);
  Hiccup.Duration = 400;
  TBoost& Stopper = Add(15, 190, 150);
  Stopper.Set_Param_Int(4, 20);
  Stopper.Set_Param_Int(8, 100);
  TBoost& Check = Add(24, 200, 160);
  L->Tick_Count = 77;
  L->Boosts->Check_Pickups(*P);
  ASSERT_EQ(P->Taken_Ids.size(), 1u);
  EXPECT_EQ(P->Taken_Ids[0], 70);
  EXPECT_EQ(P->Secrets_Score(), 70);
  EXPECT_EQ(P->Hiccup_Ticks, 400);
  EXPECT_EQ(P->Hold_Frames, 100);
  EXPECT_EQ(Check.Param_Int(4), 77);
  EXPECT_EQ(L->Boosts->Last_Checkpoint(), &Check);
  // A taken check point is not taken again; a restart forgets it.
  Check.Appear(true, nullptr);
  L->Boosts->Check_Pickups(*P);
  EXPECT_EQ(Check.Param_Int(4), 77);
  Check.Reset();
  EXPECT_EQ(L->Boosts->Last_Checkpoint(), nullptr);
}

// A lit crystal that completes its set lights the unlit crystals within 200 of its centre, 200
// itself included, and none farther.
TEST_F(Boosts, A_Complete_Crystal_Lights_Those_Within_200) {
  TBoost& Lit = Add(13, 1000, 1000);
  Lit.Params.Bytes[2] = Lit.Params.Bytes[3] = 1;
  const struct {
    float X, Y;
    bool Lights;
  } Cases[] = {{1200, 1000, true}, {1120, 1160, true}, {1000, 1201, false}, {799, 1000, false}};
  std::vector<TBoost*> Others;
  for (const auto& C : Cases) {
    TBoost& B = Add(13, C.X, C.Y);
    B.Params.Bytes[3] = 1;
    ASSERT_FALSE(B.Lit());
    Others.push_back(&B);
  }
  Lit.Tick(1);
  for (size_t I = 0; I < Others.size(); ++I)
    EXPECT_EQ(Others[I]->Lit(), Cases[I].Lights) << Cases[I].X << ", " << Cases[I].Y;
}

// A held copy is fresh for 50 ticks after the take (its time bar shows from then on) while its
// time runs from the take.
TEST_F(Boosts, A_Held_Copy_Is_Fresh_For_50_Ticks) {
  TBoost& A = Add(8);
  A.Duration = 500;
  L->Boosts->Check_Pickups(*P);
  ASSERT_EQ(Held().Count(), 1);
  TBoost& Copy = *Held().Items[0];
  EXPECT_EQ(Copy.Fresh, 50);
  for (int T = 1; T <= 49; ++T) Held().Tick(1);
  EXPECT_EQ(Copy.Fresh, 1);
  Held().Tick(1);
  EXPECT_EQ(Copy.Fresh, 0);
  EXPECT_EQ(Copy.Remaining, 450);
}

// The held copies of kinds 20 and 21 never run out: their time stands at 1000 of 1000 however
// long they are held.
TEST_F(Boosts, Copies_That_Never_Run_Out_Stay_At_1000) {
  for (const int32_t Kind : {20, 21}) {
    SetUp();
    Add(Kind).Duration = 300;
    L->Boosts->Check_Pickups(*P);
    ASSERT_EQ(Held().Count(), 1) << Kind;
    TBoost& Copy = *Held().Items[0];
    for (int T = 0; T < 400; ++T) Held().Tick(1);
    EXPECT_EQ(Copy.Remaining, 1000) << Kind;
    EXPECT_EQ(Copy.Duration, 1000) << Kind;
    TearDown();
  }
}

TEST_F(Boosts, Respawn_Delay_And_Uses) {
  struct TCase {
    int32_t Respawn, Uses;
    bool Quest_Hide;
    int32_t Back_After;  // ticks; 0: never within 3000
  };
  const TCase Cases[] = {{50, 0, false, 101}, {0, 0, false, 0},   {2200, 0, false, 2201},
                         {300, 0, true, 1},   {50, 0, true, 51}, {50, 1, false, 0}};
  for (const TCase& C : Cases) {
    SetUp();
    TBoost& B = Add(2);
    B.Respawn_Time = C.Respawn;
    B.Uses = C.Uses;
    B.Reset();
    if (C.Quest_Hide)
      B.Disappear(false);
    else
      B.Take(*P);
    int32_t Ticks = 0;
    while (!B.Visible && Ticks < 3000) {
      L->Boosts->Tick(1);
      ++Ticks;
    }
    EXPECT_EQ(B.Visible ? Ticks : 0, C.Back_After) << C.Respawn << " " << C.Quest_Hide;
    TearDown();
  }
  // Three uses: three appearances, the first one at the restart.
  SetUp();
  TBoost& B = Add(2);
  B.Respawn_Time = 50;
  B.Uses = 3;
  B.Reset();
  int32_t Takes = 0;
  for (int32_t T = 0; T < 2000; ++T) {
    if (B.Visible) {
      B.Take(*P);
      ++Takes;
    }
    L->Boosts->Tick(1);
  }
  EXPECT_EQ(Takes, 3);
}

TEST_F(Boosts, Stacking_Extends_The_Held_Copy) {
  TBoost& A = Add(8);
  A.Duration = 500;
  L->Boosts->Check_Pickups(*P);
  for (int I = 0; I < 100; ++I) Held().Tick(1);
  TBoost& B = Add(8);
  B.Duration = 300;
  L->Boosts->Check_Pickups(*P);
  ASSERT_EQ(Held().Count(), 1);
  EXPECT_EQ(Held().Items[0]->Remaining, 700);
  EXPECT_EQ(Held().Items[0]->Duration, 700);
  EXPECT_EQ(Held().Items[0]->Source, &B);
  EXPECT_TRUE(P->Boosts->Holds_Kind(8));
  // Runs out and is removed.
  for (int I = 0; I < 700; ++I) Held().Tick(1);
  EXPECT_EQ(Held().Count(), 0);
  EXPECT_FALSE(P->Boosts->Holds_Kind(8));
}

TEST_F(Boosts, Hud_Slots_Line_Up_And_Close_Gaps) {
  L->Hud_Size[0] = 1024, L->Hud_Size[1] = 768;
  for (int32_t Kind : {20, 20, 21, 21, 5, 5}) L->Boosts->Take(Add(Kind), *P, nullptr);
  ASSERT_EQ(Held().Count(), 6);
  auto Target = [&](int I) { return Held().Items[I]->Hud_Target; };
  EXPECT_EQ(Target(0).X, 60); EXPECT_EQ(Target(1).X, 120); EXPECT_EQ(Target(1).Y, 40);
  EXPECT_EQ(Target(2).X, 964); EXPECT_EQ(Target(3).X, 904); EXPECT_EQ(Target(3).Y, 40);
  EXPECT_EQ(Target(4).X, 964); EXPECT_EQ(Target(5).X, 904); EXPECT_EQ(Target(5).Y, 728);
  for (int I = 0; I < 60; ++I) Held().Tick(1);
  EXPECT_EQ(Held().Items[5]->Hud_Pos.X, 904);
  Held().Remove(Held().Items[4].get(), false, false);
  EXPECT_EQ(Held().Items[4]->Hud_Target.X, 964);
  EXPECT_EQ(Held().Items[4]->Fly_Left, 50);
  EXPECT_EQ(Held().Items[1]->Hud_Target.X, 120);  // shards stay
}

TEST(Boost_Gates, Next_Level) {
  struct TCase {
    const char *Target, *Level, *Next;
  };
  const TCase Cases[] = {{"Levels\\_MainMenu_.map", "Any", "Zendrils.map"},
                         {"", "Any", "_Menu_.map"},
                         {"", "GAMEMENU", ""},
                         {"Levels\\Two.map", "Any", "Levels\\Two.map"}};
  for (const TCase& C : Cases) EXPECT_EQ(Gate_Next_Level(C.Target, C.Level), C.Next) << C.Target;
  // The second edition has a main menu: its gates keep their target.
  Set_Edition(TEdition::Quandels);
  EXPECT_EQ(Gate_Next_Level("Levels\\_MainMenu_.map", "Any"), "Levels\\_MainMenu_.map");
  Set_Edition(TEdition::Zendrils);
}

TEST_F(Boosts, Gate_Opens_With_The_Goals_And_Finishes_The_Level) {
  TBoost& G = Add(19);
  G.Gate_Target = "Levels\\Two.map";
  G.Set_Param_Int(4, 2);
  L->Required_Count = 1;  // a jewel still missing
  L->Boosts->Tick(1);
  L->Boosts->Check_Pickups(*P);
  EXPECT_EQ(Held().Count(), 0);  // closed
  L->Required_Count = 0;
  L->Boosts->Tick(1);
  EXPECT_EQ(G.Params.Bytes[1], 1);
  L->Boosts->Check_Pickups(*P);
  ASSERT_EQ(Held().Count(), 1);
  Held().Tick(1);
  EXPECT_EQ(Held().Count(), 0);
  EXPECT_EQ(Services->Calls, (std::vector<std::string>{"finish", "transition 2 Levels\\Two.map 100"}));
  EXPECT_EQ(L->Transition_Kind, 2);
  EXPECT_EQ(L->Next_Level_File, "Levels\\Two.map");
  EXPECT_EQ(L->Transition_Delay, 100);
  // With a menu page the page opens instead (once the transition is over).
  L->Transition_Delay = 0;
  Services->Calls.clear();
  G.Set_Param_Int(12, 3);
  L->Boosts->Check_Pickups(*P);
  Held().Tick(1);
  EXPECT_EQ(Services->Calls, (std::vector<std::string>{"menu 3"}));
}

// A figure that rests in a page gate opens its page once: the page keeps what is typed into it,
// and once closed it stays closed until the figure has left the gate and come back.
TEST_F(Boosts, Page_Gate_Opens_Once_Per_Visit) {
  TBoost& G = Add(19);
  G.Set_Param_Int(12, 1);
  L->Boosts->Tick(1);
  auto Pages = [&] {
    int N = 0;
    for (const std::string& C : Services->Calls) N += C == "menu 1";
    return N;
  };
  struct TCase {
    float X;
    int Pages_After;
  };
  // In the gate for three ticks, away, back in for two ticks, away again.
  const TCase Cases[] = {{200, 1}, {200, 1}, {200, 1}, {500, 1}, {200, 2}, {200, 2}, {500, 2}};
  for (const TCase& C : Cases) {
    P->Place_At(true, C.X, 150);
    L->Boosts->Check_Pickups(*P);
    Held().Tick(1);
    EXPECT_EQ(Pages(), C.Pages_After) << "figure at " << C.X;
  }
  EXPECT_EQ(Held().Count(), 0);
  // A restart while the figure stays in the gate opens the page again.
  P->Place_At(true, 200, 150);
  L->Boosts->Check_Pickups(*P);
  Held().Tick(1);
  EXPECT_EQ(Pages(), 3);
  L->Boosts->Reset_All();
  L->Boosts->Tick(1);
  L->Boosts->Check_Pickups(*P);
  Held().Tick(1);
  EXPECT_EQ(Pages(), 4);
}

TEST_F(Boosts, Carried_Boost_Needs_The_Key_And_Drops_At_The_Figure) {
  TBoost& B = Add(25);
  B.Carried = 1;
  L->Boosts->Check_Pickups(*P);
  EXPECT_EQ(Held().Count(), 0);
  P->Held_Action = 1;
  L->Boosts->Check_Pickups(*P);
  ASSERT_EQ(Held().Count(), 1);
  EXPECT_TRUE(P->Holds_Carried_Boost());
  EXPECT_EQ(P->Score, 0);  // carried boosts do not score
  // Dropped on a fresh press, elsewhere.
  P->Action_Used = 0;
  P->Pressed_Action = 1;
  P->Place_At(true, 500, 150);
  L->Boosts->Drop_Carried(*P);
  EXPECT_EQ(Held().Count(), 0);
  EXPECT_TRUE(B.Visible && B.Just_Dropped);
  EXPECT_NEAR(B.Object_Centre().X, P->Centre.X, 1e-3);
  EXPECT_EQ(Services->Calls, (std::vector<std::string>{"dropped 0"}));
}

TEST_F(Boosts, Removed_Boost_Leaves_No_Reference) {
  TBoost& A = Add(8);
  TBoost& B = Add(2, 900, 900);
  B.Links = {0, 1};
  A.Links = {1};
  L->Boosts->Check_Pickups(*P);
  ASSERT_EQ(Held().Items[0]->Source, &A);
  L->Boosts->Remove(&A, true, false);
  EXPECT_EQ(Held().Items[0]->Source, nullptr);
  EXPECT_EQ(L->Boosts->Items[0]->Links, (std::vector<int32_t>{0}));
  EXPECT_EQ(L->Spline_Object_Count(), 1);
}

// A boost's light stays on its object's centre as the object is moved and put back home.
TEST_F(Boosts, Light_Follows_Its_Object) {
  TBoost& B = Add(8);
  TLight* Light = L->Lights->Add_Light(nullptr);
  Light->Attach_To_Boost(&B, false);
  B.Spline_Obj->Save_Home_Splines();
  struct TCase {
    float DX, DY;  // 0, 0: back to the home shape
    uint8_t Loading;
    float X, Y;
  } Cases[] = {{100, -50, 0, 300, 100}, {0, 0, 0, 200, 150}, {-30, 20, 1, 170, 170}};
  for (const TCase& C : Cases) {
    L->Loading = C.Loading;
    if (C.DX == 0 && C.DY == 0)
      B.Spline_Obj->Restore_Home_Splines();
    else
      B.Spline_Obj->Move_By(true, C.DX, C.DY);
    EXPECT_NEAR(Light->X, C.X, 1e-3f) << C.DX;
    EXPECT_NEAR(Light->Y, C.Y, 1e-3f) << C.DY;
  }
  L->Loading = 0;
}

// Lighting a crystal, opening a gate and a held copy running out fire the object's emitters whose
// extra boost rule is set, and no others.
TEST_F(Boosts, Boost_Events_Fire_The_Emitters_With_The_Extra_Rule) {
  struct TCase {
    const char* Event;
    int32_t Kind;
    float X;
  } Cases[] = {{"light up", 13, 600}, {"open gate", 19, 900}, {"run out", 8, 1200}};
  for (const TCase& C : Cases) {
    TBoost& B = Add(C.Kind, C.X, 150);
    TParticleSystem* Ruled = L->Add_Particle_System();
    TParticleSystem* Flagged = L->Add_Particle_System();
    for (TParticleSystem* S : {Ruled, Flagged}) {
      S->Emiter->Burst_Count = 4;
      S->Emiter->Link_Spline_Obj(B.Spline_Obj);
      // Where the burst may start: an open gate's own shape, a taken boost's carrier.
      if (C.Kind == 19) S->Emiter->Object_When_On = 1;
      if (C.Kind == 8) S->Emiter->Carrier_When_On = 1;
    }
    Ruled->Emiter->Extra_Rule = 1;
    Flagged->Emiter->Extra_Flag = 1;
    if (C.Kind == 13) {
      B.Light_Up();
    } else if (C.Kind == 19) {
      B.Open_Gate();
    } else {
      B.Duration = 5;
      P->Place_At(true, C.X, 150);
      L->Boosts->Check_Pickups(*P);
      ASSERT_EQ(Held().Count(), 1) << C.Event;
      ASSERT_EQ(Held().Items[0]->Source, &B);
      for (int32_t I = 0; I < 10; ++I) Held().Tick(1);
    }
    EXPECT_EQ(Ruled->Live_Count, 4) << C.Event;
    EXPECT_EQ(Flagged->Live_Count, 0) << C.Event;
    P->Place_At(true, 200, 150);
  }
}

// Two runs of the same level with boosts on the player's way give the same run.
TEST(Boost_Runs, Same_Input_Same_Run) {
  auto Run = [](std::vector<float>& Out) {
    TLevel L;
    Build_Control_Scene(L);
    TVuxter& P = *L.Player();
    for (int32_t I = 0; I < 6; ++I) {
      const float X = P.Centre.X + 60.0f * I - 60, Y = P.Centre.Y;
      TSplineObj* O = Add_Outline_Object(L, {{X - 15, Y - 15}, {X + 15, Y - 15}, {X + 15, Y + 15},
                                             {X - 15, Y + 15}});
      Place_Mesh(*O, X, Y);
      TBoost& B = *L.Boosts->Add();
      B.Boost_Type = B.Params.Bytes[0] = static_cast<uint8_t>(I % 2 ? 23 : 7);
      B.Respawn_Time = 50;
      B.Duration = 150;
      B.Link_Spline_Obj(O);
    }
    L.Restart(false, false);
    for (int32_t T = 0; T < 400; ++T) {
      L.Tick();
      Out.push_back(L.Player()->Centre.X);
      Out.push_back(static_cast<float>(L.Player()->Score));
      Out.push_back(static_cast<float>(RandSeed));
      Out.push_back(Next_Random());
    }
  };
  std::vector<float> A, B;
  Run(A);
  Run(B);
  EXPECT_EQ(A, B);
  EXPECT_GT(A[A.size() - 3], 0);  // something was taken
}

}  // namespace
