#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/MassFile_u.h"
#include "game/Level_Services.h"
#include "game/Level_u.h"
#include "render/Mesh_u.h"
#include "tests/support/Figure_Writers.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Level_Writer.h"
#include "tests/support/Record_Writer.h"
#include "world/Boosts_u.h"
#include "world/ObjLib_u.h"
#include "world/Quests_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"

namespace {

// A level with the player at (200, 150) and the level's own services to its boosts.
class Level_Services : public ::testing::Test {
 protected:
  void SetUp() override {
    Set_Boost_Services(nullptr);
    L = std::make_unique<TLevel>();
    ASSERT_FALSE(Boost_Services_Are_Default());
    Build_Layers(*L, 0, {1.0f});
    P = Add_Ring_Player(*L, 200, 150);
  }

  // A boost of Kind on a 40 by 40 square centred on (X, Y), shown as at a restart.
  TBoost& Add(int32_t Kind, float X, float Y) {
    TSplineObj* O = Add_Outline_Object(*L, Square_Outline(X - 20, Y - 20, 40));
    TBoost& B = *L->Boosts->Add();
    B.Boost_Type = B.Params.Bytes[0] = static_cast<uint8_t>(Kind);
    B.Link_Spline_Obj(O);
    B.Reset();
    return B;
  }

  // The player moves to (X, Y), takes what it touches, and its held copies run one tick.
  void Visit(float X, float Y) {
    P->Place_At(true, X, Y);
    L->Boosts->Check_Pickups(*P);
    P->Boosts->Tick(*P, 1);
  }

  std::unique_ptr<TLevel> L;
  TVuxter* P = nullptr;
};

}  // namespace

TEST_F(Level_Services, Gate_Opens_Only_When_Goals_Are_Met_Then_Ends_The_Level) {
  L->Required_Count = 50;
  TBoost& Diamond = Add(14, 400, 150);
  Diamond.Score = 50;
  Add(25, 600, 150);  // the trigger the quest asks for
  TBoost& Gate = Add(19, 800, 150);
  Gate.Gate_Target = "Levels\\Second.map";
  Gate.Set_Param_Int(4, 2);  // its transition kind
  TQuest& Q = *L->Quests->Add("Trigger");
  Q.Set_Kind(1);
  Q.Set_Boost_Index(1);
  Q.Start();

  auto Open = [&] {
    L->Boosts->Tick(1);
    return Gate.Params.Bytes[1] != 0;
  };
  EXPECT_FALSE(Open());
  Visit(400, 150);  // the jewels are there, the quest is not done
  EXPECT_EQ(P->Score, 50);
  ASSERT_EQ(L->Score_Hints.size(), 1u);
  EXPECT_FALSE(Open());
  Visit(600, 150);
  EXPECT_TRUE(Q.Finished);
  EXPECT_TRUE(Open());
  EXPECT_TRUE(Gate.Visible);

  L->Tick_Count = 777;
  Visit(800, 150);
  EXPECT_EQ(P->Elapsed_Ticks, 777);
  EXPECT_EQ(L->Next_Level_File, "Levels\\Second.map");
  EXPECT_EQ(L->Transition_Kind, 2);
  EXPECT_EQ(L->Boosts->Index_Of(&Gate), 2);  // the gate stays in the level
}

TEST_F(Level_Services, Teleport_Starts_A_Teleport_Transition) {
  TBoost& T = Add(18, 400, 150);
  Visit(400, 150);
  EXPECT_FALSE(T.Visible);
  EXPECT_EQ(L->Transition_Kind, 1);
  EXPECT_EQ(L->Next_Level_File, "");
  EXPECT_EQ(Held_List(*P)->Count(), 0);  // the copy is used up
}

TEST_F(Level_Services, Morph_Sound_Follows_The_Target_Figure_Material) {
  TArchive_Fixture Ar;
  Ar.Install({{"Objects\\Figures\\0002.vxs", Figure_File_Bytes({Ring_Shape(12, 25, Material_Water)})},
              {"Objects\\Figures\\0003.vxs", Figure_File_Bytes({Ring_Shape(12, 25, Material_Balloon)})},
              {"Objects\\Figures\\0004.vxs", Figure_File_Bytes({Ring_Shape(12, 25, 5)})}});
  const struct {
    int32_t Figure;
    const char* Sound;
  } Cases[] = {{2, "Boosts\\Morpher to water.ogg"},
               {3, "Boosts\\Morpher to wind.ogg"},
               {4, "Boosts\\Morpher to vux.ogg"},
               {9, "Boosts\\Morpher to vux.ogg"}};  // no file
  float X = 400;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Figure);
    TBoost& B = Add(1, X, 150);
    X += 200;
    B.Set_Param_Int(4, C.Figure);
    EXPECT_EQ(B.Resolve_Sound_File(), C.Sound);
  }
  EXPECT_EQ(TMultiSelection::Figure_Material_Type(2), Material_Water);
  TBoost& M = *L->Boosts->Items[0];
  L->Figure_Shapes->Put(2, Shape_Of(Ring_Shape(12, 25, Material_Water)));
  Visit(400, 150);
  EXPECT_FALSE(M.Visible);
  EXPECT_EQ(P->Figure_Number, 2);
}

TEST_F(Level_Services, Reappearing_Boost_Takes_Its_Home_Shape_Back) {
  TBoost& B = Add(25, 300, 150);
  B.Carried = 1;
  B.Auto_Carry = 1;
  const TFloatPoint Home = B.Object_Centre();
  const TFloatPoint At{700, 400};
  B.Disappear(false);
  B.Appear(false, &At);  // dropped there
  EXPECT_NEAR(B.Object_Centre().X, 700, 1e-3);
  EXPECT_NEAR(B.Spline_Obj->Meshes.Meshes[0]->Outline[0].X, 680, 1e-3);
  B.Disappear(false);
  B.Appear(false, nullptr);  // respawns at home: meshes and outline as well as the ring
  EXPECT_NEAR(B.Object_Centre().X, Home.X, 1e-3);
  EXPECT_NEAR(B.Object_Centre().Y, Home.Y, 1e-3);
  EXPECT_NEAR(B.Spline_Obj->Meshes.Meshes[0]->Outline[0].X, 280, 1e-3);
  B.Appear(false, &At);
  L->Restart(false, false);  // a restart as well
  EXPECT_NEAR(B.Object_Centre().X, Home.X, 1e-3);
}

TEST_F(Level_Services, Goals_Need_Collectibles_And_Quests) {
  L->Required_Count = 10;
  TQuest& Q = *L->Quests->Add("Q");
  Q.Set_Kind(5);
  EXPECT_FALSE(Level_Goals_Met(*L, true, true));
  P->Score = 10;
  EXPECT_FALSE(Level_Goals_Met(*L, true, true));
  EXPECT_TRUE(Level_Goals_Met(*L, true, false));
  Q.Finished = 1;
  EXPECT_TRUE(Level_Goals_Met(*L, true, true));
  P->Score = 0;
  EXPECT_TRUE(Level_Goals_Met(*L, false, true));
}

// Buck toggles the figure's buck flag; a held Magnetizer hands the figure its two values; a
// Regenerator clears those values, and with its drop flag the held copies and the buck flag too.
TEST_F(Level_Services, Buck_Magnetizer_And_Regenerator_Set_The_Figures_Values) {
  TBoost& Magnetizer = Add(11, 400, 150);
  Magnetizer.Set_Param_Int(8, 77);
  Magnetizer.Params.Bytes[13] = 1;
  Magnetizer.Duration = 5000;
  Visit(400, 150);  // the held copy hands its values over on the figure's tick
  EXPECT_EQ(P->Magnet_Value, 0);
  P->Boosts->Apply_Magnetizer(*P);
  EXPECT_EQ(P->Magnet_Value, 77);
  EXPECT_EQ(P->Magnet_Flag, 1);

  const struct {
    int32_t Kind;
    bool Drop_Flag;
    uint8_t Buck;
    int32_t Magnet_Value, Held;
  } Steps[] = {{12, false, 1, 77, 1},  // Buck on
               {12, false, 0, 77, 1},  // and off again
               {12, false, 1, 77, 1},
               {6, false, 1, 0, 1},    // Regenerator: the values go, the rest stays
               {6, true, 0, 0, 0}};    // with its drop flag, the held copies and the buck go too
  float X = 600;
  for (const auto& S : Steps) {
    SCOPED_TRACE(testing::Message() << "kind " << S.Kind << " drop " << S.Drop_Flag);
    P->Magnet_Value = 77;
    TBoost& B = Add(S.Kind, X, 150);
    B.Params.Bytes[1] = S.Drop_Flag;
    P->Place_At(true, X, 150);
    L->Boosts->Check_Pickups(*P);
    X += 200;
    EXPECT_FALSE(B.Visible);
    EXPECT_EQ(P->Buck, S.Buck);
    EXPECT_EQ(P->Magnet_Value, S.Magnet_Value);
    EXPECT_EQ(Held_List(*P)->Count(), S.Held);
  }
  P->Boosts->Apply_Magnetizer(*P);  // none held: both values 0
  EXPECT_EQ(P->Magnet_Value, 0);
  EXPECT_EQ(P->Magnet_Flag, 0);
}
