// Pinned state hashes of figure scenes, every Nth step and the last, recorded from the code as it
// stands. Two runs of changed code would agree with each other; these constants do not move
// unless the behaviour does. A deliberate change of behaviour updates the table in the same
// commit and says why. A mismatch prints the row the code gives now.
//
// The scenes stay on the figure physics, control, death, tick, restart and replay paths, built
// from the physics sandbox and the test level builder (no quests or particle systems placed, one
// boost taken), so that work on those does not move the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "game/Headless_Run.h"
#include "game/Level_Hooks.h"
#include "game/Level_u.h"
#include "tests/support/Control_Scene.h"
#include "tests/support/Figure_Sandbox.h"
#include "tests/support/Level_Builder.h"
#include "world/Boosts_u.h"
#include "world/Vuxter_u.h"

namespace {

// --- sandbox scenes ---------------------------------------------------------------------------

uint64_t Fold(uint64_t H, const void* P, size_t Size) {
  const uint8_t* B = static_cast<const uint8_t*>(P);
  for (size_t i = 0; i < Size; ++i) H = (H ^ B[i]) * 1099511628211ull;
  return H;
}

// The sandbox's point hash, with what the death and water steps change besides the points.
uint64_t Scene_Hash(const TSandbox& Box) {
  uint64_t H = Box.Hash();
  const int32_t Count = Box.Figures.Count();
  H = Fold(H, &Count, sizeof Count);
  for (const auto& F : Box.Figures.Items) {
    const int32_t V[] = {F->Dead, F->Visible, F->Point_Count, F->Stuck_Count, F->Points_In_Water,
                         F->Air, F->Material_Type, F->Group};
    H = Fold(H, V, sizeof V);
    H = Fold(H, &F->Damage, sizeof F->Damage);
  }
  return H;
}

constexpr int32_t Sandbox_Ticks = 2000, Sandbox_Every = 250;

// Keys held for one tick.
struct TKeys {
  bool Left = false, Right = false, Turbo = false, Jump = false;
};
// The player's keys, on the keyboard.
void Hold_Keys(const TKeys& Now) {
  Set_Key_State(37, Now.Left);
  Set_Key_State(39, Now.Right);
  Set_Key_State(17, Now.Turbo);
  Set_Key_State(38, Now.Jump);
}
// Held, pressed and released key states of a figure that is not the player (it reads no keys).
void Set_Keys(TVuxter& F, const TKeys& Now, const TKeys& Before) {
  F.Held_Left = Now.Left, F.Held_Right = Now.Right, F.Held_Turbo = Now.Turbo;
  F.Held_Jump = Now.Jump;
  F.Pressed_Left = Now.Left && !Before.Left;
  F.Pressed_Right = Now.Right && !Before.Right;
  F.Pressed_Turbo = Now.Turbo && !Before.Turbo;
  F.Pressed_Jump = Now.Jump && !Before.Jump;
  F.Released_Left = !Now.Left && Before.Left;
  F.Released_Right = !Now.Right && Before.Right;
  F.Released_Turbo = !Now.Turbo && Before.Turbo;
  F.Released_Jump = !Now.Jump && Before.Jump;
}

// Runs a built sandbox, calling Before_Tick(tick number from 1) ahead of each tick.
std::vector<uint64_t> Run_Sandbox(TSandbox& Box,
                                  const std::function<void(int32_t)>& Before_Tick = {}) {
  std::vector<uint64_t> H;
  for (int32_t T = 1; T <= Sandbox_Ticks; ++T) {
    if (Before_Tick) Before_Tick(T);
    Box.Step();
    if (T % Sandbox_Every == 0 || T == Sandbox_Ticks) H.push_back(Scene_Hash(Box));
  }
  return H;
}

void Add_Materials(TSandbox& Box) {
  Box.Add_Shape(1, Ring_Shape(16, 40, Material_Vux));
  Box.Add_Shape(2, Ring_Shape(16, 40, Material_Balloon));
  Box.Add_Shape(3, Ring_Shape(16, 40, Material_Water));
  Box.Add_Shape(4, Ring_Shape(12, 30, Material_Bubble));
  Box.Add_Shape(5, Ring_Shape(20, 50, Material_Cloth));
}

// The existing dry scenes, over more ticks: the slide and stop on segments, sharp corners,
// sticky and slippery ground, group parking, cloth springs.
std::vector<uint64_t> Dry_Scene(TScene Scene) {
  TSandbox Box;
  Build_Scene(Box, Scene);
  return Run_Sandbox(Box);
}

// A vux, a balloon and a water figure dropped into a pool with gravity on: entering splashes and
// bubbles, water gravity, drag and roll, the water figure's drift, breath of the player under
// water, the splash sound's draw; the player rolls out of the pool and back.
std::vector<uint64_t> Water_Scene() {
  TSandbox Box;
  RandSeed = 777;
  Add_Materials(Box);
  Add_Floor(Box, -800, 800);
  Box.Add_Outline({{-800, -400}, {-780, -400}, {-780, 0}, {-800, 0}});
  Box.Add_Outline({{780, -400}, {800, -400}, {800, 0}, {780, 0}});
  Box.Add_Pool({-700, -180, 700, 0});
  Box.Add_Figure(1, -300, -300, 1);
  Box.Add_Figure(2, 0, -320, 2);
  Box.Add_Figure(3, 300, -340, 3);
  int32_t Wet[3] = {};
  auto H = Run_Sandbox(Box, [&](int32_t T) {
    for (int32_t i = 0; i < 3; ++i) Wet[i] = std::max(Wet[i], Box.Figures[i]->Points_In_Water);
    TKeys Now;
    Now.Right = T > 300 && T < 900;
    Now.Left = T >= 1100 && T < 1500;
    Now.Turbo = T > 600 && T < 700;
    Hold_Keys(Now);
  });
  for (int32_t W : Wet) EXPECT_GT(W, 2);
  EXPECT_EQ(*std::max_element(Wet, Wet + 3), 16);
  EXPECT_GT(Box.Splash_Particles(), 0);
  return H;
}

// Each material sunk in acid, bitten to its damage limit and burst by the death checks; the
// pieces go on in the acid. Acid-proof figure too: it is never bitten.
std::vector<uint64_t> Acid_Scene() {
  TSandbox Box;
  RandSeed = 4242;
  Add_Materials(Box);
  Add_Floor(Box, -1200, 1200);
  Box.Add_Pool({-1200, -150, 1200, 0}, 2);
  Box.Check_Deaths = true;
  const float X[] = {-900, -550, -200, 150, 500, 850};
  const int32_t Shape[] = {1, 2, 3, 4, 5, 1};
  for (int32_t i = 0; i < 6; ++i) Box.Add_Figure(Shape[i], X[i], -60, i + 1);
  Box.Figures[5]->Acid_Proof = 1;
  auto H = Run_Sandbox(Box);
  for (int32_t i = 0; i < 5; ++i) EXPECT_TRUE(Box.Figures[i]->Gone()) << "material figure " << i;
  EXPECT_GT(Box.Figures.Count(), 6);
  EXPECT_EQ(Box.Figures[5]->Damage, 0);
  return H;
}

// Glue on a sticky floor half under water: a sticky figure rolls from the dry part, glued and
// struggling free, to the edge of the pool, where its points under water touch the same floor
// without being glued; a second one drops straight into the water; a third sits glued in air.
std::vector<uint64_t> Glue_Water_Scene() {
  TSandbox Box;
  RandSeed = 99;
  Add_Materials(Box);
  Add_Floor(Box, -800, 800, {0, 1});
  Box.Add_Pool({0, -200, 800, 0});
  Box.Add_Figure(1, -200, -45, 1, 0, 0.3f);
  Box.Add_Figure(2, 400, -300, 2, 0, 0.3f);
  Box.Add_Figure(1, -600, -45, 3);
  int32_t Stuck_Max = 0, Wet_Max = 0;
  auto H = Run_Sandbox(Box, [&](int32_t T) {
    TKeys Now;
    Now.Right = T > 50 && T < 1200;
    Now.Turbo = T > 400 && T < 500;
    Hold_Keys(Now);
    Stuck_Max = std::max(Stuck_Max, Box.Figures[0]->Stuck_Count);
    Wet_Max = std::max(Wet_Max, Box.Figures[0]->Points_In_Water);
  });
  EXPECT_GT(Stuck_Max, 0);
  EXPECT_GT(Box.Figures[0]->Unstick_Count, 0);
  EXPECT_GT(Wet_Max, 4);  // half in the pool, half glued on the dry part
  EXPECT_GT(Box.Figures[2]->Stuck_Count, 0);
  return H;
}

// Drops against resting figures: a falling one from above and a rising one from below, each with
// damage (bites at random points), push when faster than the figure, rebound and carry; the
// balloon bursts when its damage reaches the limit.
std::vector<uint64_t> Drops_Scene() {
  TSandbox Box;
  RandSeed = 31337;
  Add_Materials(Box);
  Add_Floor(Box, -800, 800);
  Box.Check_Deaths = true;
  TVuxter* A = Box.Add_Figure(1, -200, -45, 1);
  TVuxter* B = Box.Add_Figure(2, 200, -45, 2);
  TFigure_Drop Falling, Rising;
  int32_t Falling_Life = 0, Rising_Life = 0, Hits[2] = {};
  auto H = Run_Sandbox(Box, [&](int32_t T) {
    if (T % 12 == 0) {
      Falling = {A->Centre.X + (T % 5) * 6 - 12, A->Centre.Y - 90, 0.5f, 9, 1, 0.2f, 0.5f, 0.4f};
      Falling_Life = 30;
    }
    if (T % 17 == 0) {
      Rising = {B->Centre.X - (T % 3) * 7, B->Centre.Y + 70, -0.3f, -8, 0.8f, 0.1f, 0.7f, 0.15f};
      Rising_Life = 30;
    }
    for (auto [D, Life, F] : {std::tuple{&Falling, &Falling_Life, A}, std::tuple{&Rising, &Rising_Life, B}}) {
      if (*Life <= 0) continue;
      --*Life;
      D->X += D->VX, D->Y += D->VY;
      if (!F->Dead && F->Collide_Particle(*D)) {
        *Life = std::min(*Life, 3);
        ++Hits[F == B];
      }
    }
  });
  EXPECT_GT(Hits[0], 10);
  EXPECT_GT(Hits[1], 10);
  EXPECT_GT(A->Damage, 0);
  return H;
}

// The player rolls and jumps by hiccups on the jump key; three figures brake into a hold that
// Left, Right and Jump cancel; one hiccups on its own.
std::vector<uint64_t> Hold_Jump_Scene() {
  TSandbox Box;
  RandSeed = 2024;
  Add_Materials(Box);
  Add_Floor(Box, -1500, 1500);
  TVuxter* P = Box.Add_Figure(1, -1000, -45, 1);
  // A Hiccup boost taken: hiccups on the jump key while its copy is held.
  TBoost& Hiccup = *Box.Level.Boosts->Add();
  Hiccup.Boost_Type = Hiccup.Params.Bytes[0] = 23;
  Hiccup.Params.Bytes[1] = 1;
  Hiccup.Duration = 1500;
  Box.Level.Boosts->Take(Hiccup, *P, nullptr);
  EXPECT_TRUE(P->Boosts->Hiccups_Controlled());
  TVuxter* Holders[3];
  for (int32_t i = 0; i < 3; ++i) {
    Holders[i] = Box.Add_Figure(2, -300 + i * 400.0f, -150, i + 2);
    Holders[i]->Add_Velocity(3 - i * 2.0f, 0);
    Holders[i]->Hold_Frames = 120;
    Holders[i]->Hold_Key_Cancels = 1;
  }
  Box.Add_Figure(1, 1200, -45, 5)->Set_Hiccups(2000, false, false);
  TKeys Held[3];
  int32_t Cancelled = 0;
  auto H = Run_Sandbox(Box, [&](int32_t T) {
    TKeys Now;
    Now.Right = (T > 20 && T < 500) || (T > 900 && T < 1300);
    Now.Left = T >= 500 && T < 800;
    Now.Jump = (T % 150 >= 100 && T % 150 < 104);
    Hold_Keys(Now);
    // Every 400 ticks a braking into a hold; a key cancels each hold 60 ticks into it.
    for (int32_t i = 0; i < 3; ++i) {
      if (T % 400 == 10) Holders[i]->Tween_Braking(false, 30, 0);
      TKeys K;
      const bool Press = T % 400 == 100;
      K.Left = i == 0 && Press;
      K.Right = i == 1 && Press;
      K.Jump = i == 2 && Press;
      Set_Keys(*Holders[i], K, Held[i]);
      Held[i] = K;
      if (Press && Holders[i]->Hold_Tween.Remaining > 1) ++Cancelled;
    }
  });
  EXPECT_EQ(Cancelled, 3 * 5);
  for (TVuxter* F : Holders) EXPECT_EQ(F->Hold_Tween.Remaining, 0);
  return H;
}

// Deaths in the same tick: two balloons fall side by side onto two sharp spikes, are pricked in
// one tick and burst in the same death pass, while the rolling player is pricked (a vux only
// cries out) and a water figure is squeezed under heavy gravity between walls.
std::vector<uint64_t> Deaths_Scene() {
  TSandbox Box;
  RandSeed = 5150;
  Add_Materials(Box);
  Add_Floor(Box, -900, 900);
  Box.Check_Deaths = true;
  for (float X : {-400.0f, -200.0f, 300.0f})
    Box.Add_Outline({{X - 7, -60}, {X, -120}, {X + 7, -60}, {X + 7, 0}, {X - 7, 0}}, {0, 0, true});
  Box.Add_Figure(1, 150, -45, 1);  // the player
  Box.Add_Figure(2, -400, -260, 2);
  Box.Add_Figure(2, -200, -260, 3);
  Box.Add_Figure(3, -700, -60, 4);
  int32_t Died[2] = {};
  auto H = Run_Sandbox(Box, [&](int32_t T) {
    for (int32_t i = 0; i < 2; ++i)
      if (!Died[i] && Box.Figures[i + 1]->Dead) Died[i] = T;
    TKeys Now;
    Now.Right = T > 10 && T < 400;
    Now.Turbo = T > 100 && T < 400;
    Hold_Keys(Now);
    Box.Gravity = (T > 1000 && T < 1300) ? 25.0f : 1.0f;
  });
  EXPECT_GT(Died[0], 0);
  EXPECT_EQ(Died[0], Died[1]);
  return H;
}

// --- level scenes -----------------------------------------------------------------------------

constexpr int32_t Level_Every = 100;

std::vector<uint64_t> Sampled(const THeadless_Host& Host) {
  std::vector<uint64_t> H;
  for (size_t I = 0; I < Host.Steps.size(); ++I)
    if ((I + 1) % Level_Every == 0 || I + 1 == Host.Steps.size()) H.push_back(Host.Steps[I].Hash);
  return H;
}

uint64_t Events_Hash(const std::vector<TReplayEvent>& Events) {
  uint64_t H = 1469598103934665603ull;
  for (const auto& E : Events) {
    H = Fold(H, &E.Tick, sizeof E.Tick);
    H = Fold(H, &E.Input_Bits, sizeof E.Input_Bits);
  }
  return H;
}

// The check point last taken, when told so.
class TCheckpoint_Hooks : public TLevel_Hooks {
 public:
  bool Taken = false;
  bool Last_Checkpoint(TLevel&, int32_t& N, float& X, float& Y) override {
    N = 2, X = 50, Y = -200;
    return Taken;
  }
};

struct TLevel_Scene {
  TCheckpoint_Hooks Hooks;
  std::unique_ptr<TLevel> L;
  TLevel_Scene() {
    Set_Headless_Setup();
    Set_Level_Hooks(&Hooks);
    Clear_Keys();
    L = std::make_unique<TLevel>();
    Build_Control_Scene(*L);
  }
  ~TLevel_Scene() {
    L.reset();
    Set_Level_Hooks(nullptr);
    Clear_Keys();
  }
};

// A full restart in the middle of a run while Right and Turbo stay held, the keys let go later.
std::vector<uint64_t> Restart_Held_Scene() {
  TLevel_Scene S;
  THeadless_Run Run;
  Run.Run(300, {{10, true, 39}, {50, true, 17}});
  S.L->Restart(false, false);
  Run.Run(500, {{500, false, 17}, {650, false, 39}, {700, true, 37}});
  return Sampled(Run.Host);
}

// A restart from a check point (the player moved and morphed into its figure, the level going
// on), then a full restart of the level, under the rolling and jumping key script.
std::vector<uint64_t> Checkpoint_Scene() {
  TLevel_Scene S;
  S.L->Figure_Shapes->Put(3, *S.L->Player()->Figure);
  THeadless_Run Run;
  const std::vector<TKey_Event> Script = Control_Script(1200);
  Run.Run(250, Script);
  S.Hooks.Taken = true;
  S.L->Schedule_Restart(5, true);
  Run.Run(350, Script);
  S.Hooks.Taken = false;
  S.L->Schedule_Restart(3, false);
  Run.Run(600, Script);
  return Sampled(Run.Host);
}

// A run with the action key pressed and held between the rolls, recorded as a replay; the row
// ends with the hash of the recorded events (the action bit among them), and the played-back
// replay must give the same row.
std::vector<TKey_Event> Action_Script() {
  std::vector<TKey_Event> S = Control_Script(600);
  const std::vector<TKey_Event> Action = {{30, true, 40},  {31, false, 40},  {200, true, 40},
                                          {260, false, 40}, {420, true, 40}, {421, false, 40},
                                          {500, true, 40},  {560, false, 40}};
  S.insert(S.end(), Action.begin(), Action.end());
  std::stable_sort(S.begin(), S.end(), [](auto& A, auto& B) { return A.Step < B.Step; });
  return S;
}

std::vector<TReplayEvent> Recorded_Events;

std::vector<uint64_t> Replay_Action_Scene() {
  TLevel_Scene S;
  THeadless_Run Run;
  Run.Run(700, Action_Script());
  std::vector<uint64_t> H = Sampled(Run.Host);
  Recorded_Events = S.L->Replay_Events;
  EXPECT_TRUE(std::any_of(Recorded_Events.begin(), Recorded_Events.end(),
                          [](const TReplayEvent& E) { return E.Input_Bits & 16; }));
  H.push_back(Events_Hash(Recorded_Events));
  return H;
}

std::vector<uint64_t> Replay_Playback_Scene() {
  TLevel_Scene S;
  S.L->Replay_Events = Recorded_Events;
  S.L->Restart(true, false);
  THeadless_Run Run;
  Run.Run(700);
  std::vector<uint64_t> H = Sampled(Run.Host);
  H.push_back(Events_Hash(Recorded_Events));
  return H;
}

// --- the table --------------------------------------------------------------------------------

struct TPinned {
  const char* Name;
  std::function<std::vector<uint64_t>()> Run;
  std::vector<uint64_t> Hashes;
};

std::string Row(const std::vector<uint64_t>& H) {
  std::string S = "{";
  for (size_t I = 0; I < H.size(); ++I) {
    char B[40];
    std::snprintf(B, sizeof B, "%s0x%016llxull", I ? ", " : "", static_cast<unsigned long long>(H[I]));
    S += B;
  }
  return S + "}";
}

TEST(Figure_Hashes, Scenes_Keep_Their_Pinned_Hashes) {
  // Sandbox rows: every 250th tick of 2,000; level rows: every 100th step and the last.
  const TPinned Scenes[] = {
      {"slope", [] { return Dry_Scene(TScene::Slope); },
       {0xc51ad0fe5c4e67c2ull, 0x51f632416515c6c8ull, 0x7ab1f1473ef04747ull,
        0x262464b96d9051d3ull, 0x9c2f4d81ff568222ull, 0x78a6c68358c21a59ull,
        0xc22dc180cbbea626ull, 0xe4e9d13ef0b7202bull}},
      {"sharp_wall", [] { return Dry_Scene(TScene::Sharp_Wall); },
       {0xbd35b2293d77a393ull, 0x8de917c3f5e2d246ull, 0x647b28da90048066ull,
        0x184c87ae410bd9dcull, 0xd98b421549c0e233ull, 0x63923ce1bdf88fbeull,
        0x1f65a2985cf22494ull, 0xf23c7b907311fb66ull}},
      {"sticky_slippery", [] { return Dry_Scene(TScene::Sticky_Slippery); },
       {0x451f27dcc39615b1ull, 0xd6b61d8f55dd7710ull, 0xbf35928bccdc169bull,
        0xeb336b76f0f51ab1ull, 0x69ba8852387f8223ull, 0x39c9e58b5d988014ull,
        0x3a08d90a1b920fffull, 0x6e038478174980f3ull}},
      {"group_overlap", [] { return Dry_Scene(TScene::Group_Overlap); },
       {0x810e192079e7f214ull, 0xb7c731480ad8c537ull, 0xc577d8791dc77e9cull,
        0x4448b9a2560344d5ull, 0x7a5d4560a53f9350ull, 0xa186e8430248a9f2ull,
        0x3ad9cf18de46ae02ull, 0x0863d2b46840444bull}},
      {"cloth", [] { return Dry_Scene(TScene::Cloth); },
       {0x95e7f5464bee5518ull, 0x080bf374ef103ab9ull, 0x1465bd607431234cull,
        0x9712b3adf55eccb9ull, 0x76c950948b5582cfull, 0xad6331596795c08eull,
        0x09c3057417ea170full, 0x595b45992dbf550aull}},
      {"water", Water_Scene,
       {0x4b95d679e1a3e32eull, 0x78a4199dbe3f7fdcull, 0x02f3e1719af8d5caull,
        0xa3a0b351bd066a84ull, 0x5d154448e007c9efull, 0x3a95ebcb322c528full,
        0xbf44215a2ec6e2f7ull, 0x7f5511c6717a39fdull}},
      {"acid", Acid_Scene,
       {0xbd8f931e1445d9e0ull, 0xe323966a1073f226ull, 0xdd447d6d3582d99dull,
        0x125d310cedae90f3ull, 0x8d818049c1b305f7ull, 0xdcbb30b30955dc14ull,
        0x460fa7e1308e8cc2ull, 0x99c737d701b6ba1full}},
      {"glue_water", Glue_Water_Scene,
       {0x0994a78feafdd6ffull, 0x7a9d67cc5d7f6335ull, 0xae695763b7509f55ull,
        0xd895315bce09ec29ull, 0xeaefe2ef610e9bdfull, 0xe477d686befc8a70ull,
        0x2af5521461ea30c5ull, 0x9aa84e4f4677b559ull}},
      {"drops", Drops_Scene,
       {0x9cd58d18905406a4ull, 0xe7f0c0a989adc9a8ull, 0x066bc9bac050a799ull,
        0x42d4039a165e62f7ull, 0x3feff01ba718ec11ull, 0x2b544206d29713efull,
        0x29b579b3d61992e8ull, 0xd12afd8a677e271cull}},
      {"hold_jump", Hold_Jump_Scene,
       {0xa37e3ecd9c5ef9c0ull, 0x5d8154fb4ffe6084ull, 0x75485af0840a62dfull,
        0xdfdd628c32c82801ull, 0x3b8f7a17de3849e8ull, 0xc735218202dc88d4ull,
        0x9cfe69edb8685228ull, 0x531ea7d9332ed2e4ull}},
      {"deaths", Deaths_Scene,
       {0x37656f13c29b3331ull, 0xd81dbef79e09908eull, 0x6ad92b5e9dd6cdd9ull,
        0x591578e246b366a7ull, 0x76b4664164975642ull, 0x6a872087bcec3f25ull,
        0x31e0eb892f51be1eull, 0xad452c55be5e062aull}},
      {"restart_held", Restart_Held_Scene,
       {0xd066df64d6e9c274ull, 0x14f2e3c0983b403dull, 0xc012975dfbb9b51bull,
        0xfdce1418a32c8405ull, 0xcf13bdc37b42b72full, 0xcccb59efb086c02bull,
        0xe0e27f46b82095e9ull, 0xc62aa65380a83221ull}},
      {"checkpoint", Checkpoint_Scene,
       {0x6c76b32965e4b806ull, 0x2eb3c690de2506edull, 0xa9168115179a3e7aull,
        0x85a33e0879b69eeeull, 0x07b98ddcb3f157abull, 0xe20a53ba39319c07ull,
        0xec7dd94b5d5d282dull, 0x2bef9e13cade9d2eull, 0x48b0c788cb41dc03ull,
        0x0aa34060a5a52473ull, 0x973126281d2df2e4ull, 0x011c3465ea304203ull}},
      {"replay_action", Replay_Action_Scene,
       {0x6c76b32965e4b806ull, 0x2eb3c690de2506edull, 0x5e477f1cea424dfcull,
        0xe525a1204c73afddull, 0x25a6ef2bcbe2a230ull, 0x5741d64820a4dd4eull,
        0x984b4b87e1ab8d9bull, 0xe83eb693dcd3eec4ull}},
      {"replay_playback", Replay_Playback_Scene,
       {0x6c76b32965e4b806ull, 0x2eb3c690de2506edull, 0x5e477f1cea424dfcull,
        0xe525a1204c73afddull, 0x25a6ef2bcbe2a230ull, 0x5741d64820a4dd4eull,
        0x984b4b87e1ab8d9bull, 0xe83eb693dcd3eec4ull}},
  };
  std::string Now;
  for (const auto& S : Scenes) {
    const std::vector<uint64_t> H = S.Run();
    EXPECT_EQ(H, S.Hashes) << S.Name << " now gives " << Row(H);
    Now += std::string("      {\"") + S.Name + "\", ..., " + Row(H) + "},\n";
  }
  if (HasFailure()) std::printf("Rows now:\n%s", Now.c_str());
}

}  // namespace
