// Text hints, the notice arrows, the collect burst and the small level services around them.
#include <gtest/gtest.h>

#include "game/Game_Loop.h"
#include "game/Headless_Run.h"
#include "game/Level_u.h"
#include "sound/LevelSound_u.h"
#include "tests/support/Level_Builder.h"
#include "world/Boosts_u.h"
#include "world/Particles_u.h"
#include "world/Vuxter_u.h"

namespace {

// Tests of the level's text hints, notice arrow, goals and collect burst, level sounds by id and
// the figure textures to preload. SetUp builds a fresh headless level for each test, with one
// layer at scale 1 and a figure at (100, 100); the tests use that figure as the player and set its
// score and figure numbers. Loops that wait for something to run out stop at 1000 ticks, so a
// value that never expires fails the count instead of hanging.
class LevelHints : public ::testing::Test {
 protected:
  void SetUp() override {
    Set_Headless_Setup();
    L = std::make_unique<TLevel>();
    Build_Layers(*L, 0, {1.0f});
    Add_Figure_At(*L, 100, 100);
  }
  std::unique_ptr<TLevel> L;
};

TEST_F(LevelHints, TextHintsGrowHoldAndFade) {
  struct Case {
    int32_t Hold, Grown_Until, Lives;
  };
  // With hold 0 a hint lives 150 ticks, and with hold 100 it lives 250, so the hold adds exactly
  // its own ticks. Age 38 is full size, and it is seen Hold + 1 times because the age waits there
  // through the hold.
  for (const Case& C : {Case{0, 38, 150}, Case{100, 38, 250}}) {
    L->Clear_Text_Hints();
    const int32_t Id = L->Add_Text_Hint(u"+5", {10, 20}, C.Hold, 0xFF00FF00u, 0);
    EXPECT_EQ(Id, 1);
    int32_t Ticks = 0, Held_At_38 = 0;
    while (!L->Text_Hints.empty() && Ticks < 1000) {
      L->Tick_Text_Hints(1);
      ++Ticks;
      if (!L->Text_Hints.empty() && L->Text_Hints[0].Age == 38) ++Held_At_38;
    }
    EXPECT_EQ(Ticks, C.Lives) << C.Hold;
    EXPECT_EQ(Held_At_38, C.Hold + 1) << "the hint waits at full size";
  }
}

TEST_F(LevelHints, IdsCountUpAndExpiredHintsLeaveInOrder) {
  L->Add_Text_Hint(u"a", {}, 0, 0xFFFFFFFFu, 0);
  // "a" is 100 ticks old before "b" and "c" start. After 60 more ticks it is at 160, past the
  // 150-tick life, while the other two are at 60.
  L->Tick_Text_Hints(100);
  L->Add_Text_Hint(u"b", {}, 0, 0xFFFFFFFFu, 0);
  L->Add_Text_Hint(u"c", {}, 0, 0xFFFFFFFFu, 0);
  L->Tick_Text_Hints(60);  // "a" reaches 160
  ASSERT_EQ(L->Text_Hints.size(), 2u);
  EXPECT_EQ(L->Text_Hints[0].Text, u"b");
  EXPECT_EQ(L->Text_Hints[1].Id, 3);
  // The hint is looked up by id: id 1 has expired, and id 3 is still live.
  EXPECT_FALSE(L->Draw_Text_Hint(1));
  EXPECT_TRUE(L->Draw_Text_Hint(3));
  L->Restart(false, false);
  EXPECT_TRUE(L->Text_Hints.empty());
  EXPECT_EQ(L->Add_Text_Hint(u"d", {}, 0, 0, 0), 1) << "a restart starts the ids again";
}

TEST_F(LevelHints, NoticeArrowsRunOutUnlessTriggered) {
  L->Required_Count = 30;
  L->Player()->Score = 7;
  // With 7 of 30 required, a trigger starts the counter at 1.
  L->Trigger_Notice_Arrow();
  ASSERT_EQ(L->Notice.Counter, 1);
  int32_t Ticks = 0;
  while (L->Notice.Counter > 0 && Ticks < 1000) {
    L->Age_Hints(1);  // both shares of a tick
    ++Ticks;
  }
  // Left alone, the counter runs out after 125 ticks.
  EXPECT_EQ(Ticks, 125);

  L->Trigger_Notice_Arrow();
  for (int32_t T = 0; T < 2000; ++T) {
    L->Age_Hints(1);
    // Triggering every 40 ticks, well inside the 125, keeps the counter above zero, and after the
    // first 20 ticks the alpha holds at 170.
    if (T % 40 == 0) L->Trigger_Notice_Arrow();
    ASSERT_GT(L->Notice.Counter, 0) << T;
    if (T > 20) {
      ASSERT_EQ(L->Notice.Alpha(), 170) << T;
    }
  }

  TNotice_Pulse P;
  L->Player()->Score = 30;  // every jewel is there: no arrows
  // A fresh pulse, so the count starts from 0 rather than from the running one.
  L->Notice = P;
  L->Trigger_Notice_Arrow();
  EXPECT_EQ(L->Notice.Counter, 0);
}

TEST_F(LevelHints, GoalsAndTheCollectBurst) {
  L->Required_Count = 30;
  struct Case {
    int32_t Score;
    bool Jewels, Met;
    TColor Start;
  };
  // With jewels counted, a score of 7 fails the goals, and without them it passes. Only a score of
  // 30 counts as all collected, and the burst then starts bluish instead of reddish.
  for (const Case& C : {Case{7, true, false, Make_Color(255, 120, 120, 255)},
                        Case{7, false, true, Make_Color(255, 120, 120, 255)},
                        Case{30, true, true, Make_Color(117, 123, 238, 255)}}) {
    L->Player()->Score = C.Score;
    EXPECT_EQ(L->Goals_Met(C.Jewels, true), C.Met) << C.Score;
    EXPECT_EQ(L->All_Collected(), C.Score >= 30);
    L->Collect_Burst();
    EXPECT_EQ(L->Collect_Pulse_Direction, 1);
    EXPECT_EQ(L->Hud_Burst->Emiter->Start_Color, C.Start) << C.Score;
  }
}

TEST_F(LevelHints, LevelSoundsById) {
  TLevelSound* A = L->Add_Level_Sound("a.ogg");
  TLevelSound* B = L->Add_Level_Sound("b.ogg");
  A->Id = 0;
  B->Id = 7;
  // A has id 0, yet 0 finds no sound.
  EXPECT_EQ(L->Level_Sound_By_Id(0), nullptr) << "0 names no sound";
  EXPECT_EQ(L->Level_Sound_By_Id(7), B);
  EXPECT_EQ(L->Level_Sound_By_Id(8), nullptr);
  // The next id is one past the highest in use (7 gives 8), and each call counts up again.
  EXPECT_EQ(L->Next_Level_Sound_Id(), 8);
  EXPECT_EQ(L->Next_Level_Sound_Id(), 9);
}

TEST_F(LevelHints, FigureTexturesToPreload) {
  struct Case {
    int32_t Start, Current;
    size_t Capacity;
    std::vector<std::string> Want;
  };
  for (const Case& C : {Case{1, 1, 4, {"VuxStar"}}, Case{50, 4, 4, {"AirStar", "VuxBall"}},
                        Case{10, 51, 4, {"VuxBall"}}, Case{0, 99, 4, {}},
                        Case{3, 9, 1, {"WaterStar"}}}) {
    L->Player()->Start_Figure = C.Start;
    L->Player()->Figure_Number = C.Current;
    std::vector<std::string> Names(C.Capacity);
    int32_t Count = -1;
    // Names are written up to its capacity and Count tells how many. With capacity 1 only the
    // first name is kept, and figures 0 and 99 give none.
    L->Collect_Figure_Textures(Names, Count);
    Names.resize(static_cast<size_t>(Count));
    EXPECT_EQ(Names, C.Want) << C.Start << " " << C.Current;
  }
}

}  // namespace
