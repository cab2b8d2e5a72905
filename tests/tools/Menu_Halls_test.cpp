// The halls of gates of the demo data's menu levels, played headless as a player rolls through
// them: a figure rolled into a gate at full speed stays at that gate while its page is open, and
// with the page closed it rolls on to the next gate.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "game/Headless_Run.h"
#include "game/Level_u.h"
#include "core/My_Geometry.h"
#include "render/Mesh_u.h"
#include "tests/support/Key_Codes.h"
#include "tests/support/Record_Writer.h"
#include "world/Boosts_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"

#ifdef VUXTER_DATA_DIR
namespace {

using key::Left, key::Right, key::Ctrl;

class MenuHalls : public ::testing::Test {
 protected:
  void SetUp() override {
    Data.Install_Demo(VUXTER_DATA_DIR);
  }
  void TearDown() override { Let_Go(); }
  static void Let_Go() {
    for (int32_t K : {Left, Right, Ctrl}) Set_Key_State(K, false);
  }
  TArchive_Fixture Data;
};

// The gate whose object stands over X.
TBoost* Hall_Gate_At(TLevel& L, float X) {
  for (auto& B : L.Boosts->Items)
    if (B->Boost_Type == 19 && B->Has_Object() && std::fabs(B->Object_Centre().X - X) < 1)
      return B.get();
  return nullptr;
}

struct THall_Run {
  const char* Level;
  float From_X;  // where the figure comes to rest first: a gate's hollow (its page then closed)
                 // or where the level starts it
  float Gate_X;  // the gate it rolls at, the key held
};
// Every gate that opens a page, from each side with room to run at it; each run-up starts in
// the neighbouring hollow or where the level starts the figure. The last run of each level rolls
// on to its gate into another level. No run comes from beyond such a gate: a figure cannot rest
// there, the gate would take it.
const THall_Run Hall_Runs[] = {
    {"_MainMenu_.map", 1150, 250},  {"_MainMenu_.map", 250, 1150},  {"_MainMenu_.map", 2050, 1150},
    {"_MainMenu_.map", 1150, 2050}, {"_MainMenu_.map", 2950, 2050}, {"_MainMenu_.map", 2050, 2950},
    {"_MainMenu_.map", 3850, 2950}, {"_MainMenu_.map", 2950, 3850}, {"_MainMenu_.map", 3850, 4750},
    {"_Menu_.map", 600, 300},       {"_Menu_.map", 300, 900},
};
// A run-up of one gate's spacing takes about 2 s; a gate is reached well within this.
constexpr int32_t Reach_Ticks = 600;
constexpr int32_t Stay_Ticks = 1000;

std::string Describe_Hall(const TLevel& L) {
  std::ostringstream S;
  S << "tick " << L.Tick_Count << ", figure at " << L.Player()->Centre.X << ","
    << L.Player()->Centre.Y << ", page " << L.Menu_Page << ", next level \"" << L.Next_Level_File
    << "\"";
  return S.str();
}

}  // namespace

// Rolled in with the arrow held, with turbo or without: the gate's page opens, and while the keys
// stay held for the next 10 s the page stays the one it opened, the figure keeps touching the
// gate (which reaches across its hollow), so that the page is never opened afresh, no level
// starts, and the figure comes nearly to rest in the hollow. The run-up starts at rest with the
// previous page closed: it reaches the gate it runs at, opening no other page.
TEST_F(MenuHalls, AFigureRolledIntoAGateStaysThereWhileItsPageIsOpen) {
  for (const THall_Run& R : Hall_Runs) {
    for (const bool Turbo : {false, true}) {
      SCOPED_TRACE(std::string(R.Level) + " from " + std::to_string(int(R.From_X)) +
                   " to the gate at " + std::to_string(int(R.Gate_X)) +
                   (Turbo ? " with turbo" : ""));
      TLevel L;
      L.Load_From_File(R.Level);
      ASSERT_NE(L.Player(), nullptr);
      TBoost* Gate = Hall_Gate_At(L, R.Gate_X);
      ASSERT_NE(Gate, nullptr);
      const int32_t Page = Gate->Param_Int(12);
      const TFloatRect Reach = Gate->Spline_Obj->Meshes.Meshes[0]->Get_Bounds();
      L.Player()->Place_At(true, R.From_X, L.Player()->Start_Pos.Y);  // dropped as at the start
      L.Restart(false, false);
      THeadless_Run Run;
      Run.Run(300);  // lands and rests; a gate there opens its page
      ASSERT_EQ(L.Next_Level_File, "");
      L.Close_Menu_Page();

      Set_Key_State(R.Gate_X > R.From_X ? Right : Left, true);
      Set_Key_State(Ctrl, Turbo);
      int32_t Ticks = 0;
      while (Ticks < Reach_Ticks && L.Menu_Page == 0 && L.Next_Level_File.empty()) {
        Run.Run(1);
        ++Ticks;
      }
      if (Page == 0) {
        EXPECT_EQ(L.Next_Level_File, Gate->Gate_Target) << Describe_Hall(L);
        EXPECT_EQ(L.Menu_Page, 0);
        Let_Go();
        continue;
      }
      ASSERT_EQ(L.Menu_Page, Page) << "after " << Ticks << " ticks: " << Describe_Hall(L);
      ASSERT_EQ(L.Next_Level_File, "");

      float Path = 0, Last_X = L.Player()->Centre.X;
      for (int32_t I = 1; I <= Stay_Ticks; ++I) {
        Run.Run(1);
        const float X = L.Player()->Centre.X;
        if (L.Menu_Page != Page || !L.Next_Level_File.empty() || !Gate->Page_Gate_Spent) {
          ADD_FAILURE() << I << " ticks after the page opened"
                        << (Gate->Page_Gate_Spent ? "" : ", not touching the gate") << ": "
                        << Describe_Hall(L);
          break;
        }
        if (I > Stay_Ticks - 100) Path += std::fabs(X - Last_X);
        Last_X = X;
      }
      // Less than a unit a tick over the last second, against some 10 at full speed.
      EXPECT_LT(Path, 100) << "still rolling: " << Describe_Hall(L);
      EXPECT_TRUE(Point_In_Rect(L.Player()->Centre, Reach)) << Describe_Hall(L);
      Let_Go();
    }
  }
}
#endif
