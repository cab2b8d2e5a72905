// The MagicDust demo levels played as a player plays them: the quest arrows lead to the
// magnetizer, the magnet it switches on draws the magic dust after the figure (up through the
// grate in the second level), the dust brought to the goblin finishes the quest and the gate arises.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/My_Geometry.h"
#include "game/Headless_Run.h"
#include "game/Level_u.h"
#include "tests/support/Record_Writer.h"
#include "world/Boosts_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/Vuxter_u.h"
#include "world/Wind_u.h"

#ifdef VUXTER_DATA_DIR
namespace {

constexpr int32_t Key_Left = 37, Key_Right = 39;

class MagicDust : public ::testing::Test {
 protected:
  void SetUp() override {
    Data.Install_Demo(VUXTER_DATA_DIR);
  }
  void TearDown() override {
    Set_Key_State(Key_Left, false);
    Set_Key_State(Key_Right, false);
  }

  // Steers the player towards X as a player does with the arrow keys: towards it, braking with
  // the other key when it rolls faster than a twentieth of the way left a step, no key within
  // 20 of it. Keeps at it for Settle steps after first getting within 25 (or until the quest is
  // done), then until within 40, at most Max_Steps; then lets go. Returns whether the player
  // ended within 40 of X.
  bool Roll_To(THeadless_Run& Run, TLevel& L, float X, int32_t Max_Steps, int32_t Settle = 0,
               const TQuest* Until = nullptr) {
    int32_t Left = -1;
    float Last = L.Player()->Centre.X;
    for (int32_t I = 0; I < Max_Steps && !(Until && Until->Finished); ++I) {
      const float Now = L.Player()->Centre.X, DX = X - Now, V = Now - Last;
      Last = Now;
      if (Left < 0 && std::fabs(DX) < 25) Left = Settle;
      if (Left > 0) --Left;
      if (Left == 0 && std::fabs(DX) < 40) break;
      const bool Too_Fast = V * DX > 0 && std::fabs(V) > std::max(1.0f, std::fabs(DX) / 20);
      const int32_t Toward = DX > 0 ? Key_Right : Key_Left, Away = DX > 0 ? Key_Left : Key_Right;
      Set_Key_State(Toward, std::fabs(DX) > 20 && !Too_Fast);
      Set_Key_State(Away, Too_Fast);
      Run.Run(1);
    }
    Set_Key_State(Key_Left, false);
    Set_Key_State(Key_Right, false);
    return std::fabs(X - L.Player()->Centre.X) < 40;
  }

  TArchive_Fixture Data;
};

// A level of the demo data, loaded and started, with its pieces found by what they are.
struct TDust_Level {
  TLevel L;
  TBoost* Magnetizer = nullptr;
  TBoost* Gate = nullptr;
  TWind* Magnet = nullptr;
  TParticleSystem* Dust = nullptr;
  TQuest* Find = nullptr;
  TQuest* Bring = nullptr;
  explicit TDust_Level(const char* Name) {
    L.Load_From_File(Name);
    L.Restart(false, false);
    for (auto& B : L.Boosts->Items) {
      if (B->Boost_Type == 11) Magnetizer = B.get();
      if (B->Boost_Type == 19) Gate = B.get();
    }
    for (auto& W : L.Winds)
      if (W->Carry_Switch) Magnet = W.get();
    for (TParticleSystem* P : L.Particle_Systems)
      if (P->Name == "Magic dust") Dust = P;
    Find = L.Quests->Find_By_Name("Find the magnetizer");
    Bring = L.Quests->Find_By_Name("Bring magic dust to goblin");
  }
  bool Whole() const { return Magnetizer && Gate && Magnet && Dust && Find && Bring; }
};

struct TCase {
  const char* Level;
  const char* Next;
  float Magnetizer_X, Near_Dust_X;
  TFloatRect Dust_Home;  // where the dust lies: the hollow, the pit under the grate
};
const TCase Cases[] = {{"MagicDust 01.map", "MagicDust 02.map", 1300, 660, {450, 540, 870, 641}},
                       {"MagicDust 02.map", "_MainMenu_.map", 1400, 900, {800, 616, 1000, 721}}};

// The grains inside R, and those within Radius of P.
int32_t Grains_In(const TParticleSystem& S, const TFloatRect& R) {
  int32_t N = 0;
  for (const TParticle* P = S.Live_List; P; P = P->Next)
    N += P->X >= R.X1 && P->X <= R.X2 && P->Y >= R.Y1 && P->Y <= R.Y2;
  return N;
}
int32_t Grains_Near(const TParticleSystem& S, TFloatPoint C, float Radius) {
  return Grains_In(S, {C.X - Radius, C.Y - Radius, C.X + Radius, C.Y + Radius});
}

}  // namespace

// With the magnetizer: the first quest points at it and ends when it is taken, the magnet
// follows the player while it is held, the dust follows the magnet to the goblin, the dust
// quest ends, the gate arises and leads to the next level.
TEST_F(MagicDust, TheMagnetizerBringsTheDustToTheGoblinAndTheGateArises) {
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Level);
    TDust_Level D(C.Level);
    TLevel& L = D.L;
    ASSERT_TRUE(D.Whole());
    THeadless_Run Run;
    Run.Run(20);
    EXPECT_TRUE(D.Find->Started);
    EXPECT_FALSE(D.Bring->Started);
    EXPECT_FALSE(D.Gate->Visible);
    const int32_t Dust_Count = D.Dust->Live_Count;
    EXPECT_EQ(Dust_Count, 60);
    EXPECT_EQ(Grains_In(*D.Dust, C.Dust_Home), Dust_Count);
    EXPECT_EQ(D.Dust->Count_In_Area(), 0);
    // The arrow points at the magnetizer.
    const std::vector<TQuest_Target> To_Magnetizer = D.Find->Targets();
    ASSERT_FALSE(To_Magnetizer.empty());
    EXPECT_NEAR(To_Magnetizer[0].To.X, C.Magnetizer_X, 1);
    EXPECT_FALSE(D.Magnet->Active);
    ASSERT_TRUE(Roll_To(Run, L, C.Magnetizer_X, 1500, 30));
    EXPECT_TRUE(D.Find->Finished);
    EXPECT_TRUE(D.Bring->Started);
    EXPECT_TRUE(D.Magnet->Active);
    EXPECT_NEAR(D.Magnet->Origin.X, L.Player()->Centre.X, 20) << "the magnet goes with the player";
    // Then at the dust (its newest grain).
    const std::vector<TQuest_Target> To_Dust = D.Bring->Targets();
    ASSERT_FALSE(To_Dust.empty());
    ASSERT_NE(D.Dust->Live_List, nullptr);
    EXPECT_EQ(To_Dust[0].To.X, D.Dust->Live_List->X);
    EXPECT_EQ(To_Dust[0].To.Y, D.Dust->Live_List->Y);
    // As near as the figure gets, the magnet draws the dust out to it.
    ASSERT_TRUE(Roll_To(Run, L, C.Near_Dust_X, 1800, 300));
    if (!Point_In_Rect(L.Player()->Centre, C.Dust_Home)) {
      EXPECT_LE(Grains_In(*D.Dust, C.Dust_Home), Dust_Count / 10) << "drawn out through the grate";
    }
    EXPECT_GE(Grains_Near(*D.Dust, L.Player()->Centre, 100), Dust_Count * 3 / 4);
    Roll_To(Run, L, 2000, 2000, 400, D.Bring);
    EXPECT_TRUE(D.Bring->Finished) << D.Dust->Count_In_Area() << " of " << D.Dust->Live_Count
                                   << " grains by the goblin";
    Run.Run(5);
    EXPECT_TRUE(D.Gate->Visible);
    Roll_To(Run, L, 2350, 1500, 50);
    EXPECT_EQ(D.Gate->Gate_Target, C.Next);
    EXPECT_FALSE(L.Get_Next_Level_File().empty()) << "the gate leads on";
  }
}

// The same trip without the magnetizer (taken out of the level): the magnet stays off, the dust
// stays where it lies and the quest does not end.
TEST_F(MagicDust, WithoutTheMagnetizerTheDustStays) {
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Level);
    TDust_Level D(C.Level);
    TLevel& L = D.L;
    ASSERT_TRUE(D.Whole());
    D.Magnetizer->Respawn_Time = 0;
    D.Magnetizer->Disappear(true);
    D.Bring->Start();  // as if the magnetizer had been found
    THeadless_Run Run;
    ASSERT_TRUE(Roll_To(Run, L, C.Near_Dust_X, 1500, 300));
    ASSERT_TRUE(Roll_To(Run, L, 2000, 2000, 400));
    EXPECT_FALSE(D.Magnet->Active);
    EXPECT_EQ(Grains_In(*D.Dust, C.Dust_Home), 60);
    EXPECT_EQ(D.Dust->Count_In_Area(), 0);
    EXPECT_FALSE(D.Bring->Finished);
    EXPECT_FALSE(D.Gate->Visible);
  }
}
#endif
