/*
 * Tests that a level's lists keep their cross-links when items go. Linked_Level loads a level file
 * in which spline object 1 is referred to by a wind, a boost, the first emitter, the selection and
 * a group. The first emitter also takes the second particle system as its source, and a level
 * sound follows the boost. Deleting each of these in turn must clear every reference to it. The
 * last test checks that freeing one loaded level leaves another level's links and the
 * Current_Level global untouched.
 */
#include <gtest/gtest.h>

#include "core/MassFile_u.h"
#include "game/Level_u.h"
#include "render/Lights_u.h"
#include "sound/LevelSound_u.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Level_Writer.h"
#include "world/Boosts_u.h"
#include "world/ObjLib_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"
#include "world/Wind_u.h"
#include "windows/AseFile_u.h"
#include "windows/MyBrush_u.h"

namespace {

// Three square objects 200 apart. The tests expect the wind, the boost and the first emitter to
// resolve to object 1, and the emitter's source to be the second particle system.
std::unique_ptr<TLevel> Linked_Level() {
  TLevel_Fixture F;
  for (int I = 0; I < 3; ++I) {
    TSpline_Object_Fixture O;
    O.Mesh.Points = Square_Outline(I * 200.0f, 0, 100);
    F.Objects.push_back(O);
  }
  TWind_Fixture W;
  W.Link = 1;
  F.Winds = {W};
  TBoost_Fixture B;
  B.Objects = {1};
  B.With_Light = true;
  F.Boosts = {B};
  F.Lights_Tag = 0;
  TEmitter_Fixture E;
  E.Spline_Object = 2;
  E.Source_Index = 1;
  F.Emitters = {E, TEmitter_Fixture{}};
  TLevel_Sound_Fixture S;
  S.Boost_Index = 0;
  F.Sounds = {S};
  F.Has_Groups = true;
  F.Selection.Objects = {1};
  TGroup_Fixture G;
  G.Objects = {1};
  F.Groups = {G};
  auto L = std::make_unique<TLevel>();
  TMassFileStream Stream("linked", Level_File_Bytes(F));
  // Loading goes through the same stream reader a level file uses, so every link is resolved by
  // the loader.
  L->Load_From_Stream(Stream);
  return L;
}

// The editor's brush and the point container come with every level, at their settings.
TEST(LevelLists, ANewLevelHoldsTheBrushAndThePointContainer) {
  TLevel L;
  ASSERT_NE(L.Brush, nullptr);
  EXPECT_EQ(L.Brush->Level, &L);
  EXPECT_EQ(L.Brush->Radius, 70.0f);
  EXPECT_EQ(L.Brush->Power, 10.0f);
  EXPECT_EQ(L.Brush->Left_Color, Color_Black);
  EXPECT_EQ(L.Brush->Right_Color, Color_White);
  EXPECT_EQ(L.Brush->Use_Left, 1);
  ASSERT_NE(L.Ase_File, nullptr);
  EXPECT_TRUE(L.Ase_File->Point_Arrays.empty());
}

TEST(LevelLists, DeletingTheSelectedSplineObject) {
  TLevel L;
  Build_Layers(L, 0, {1.0f});
  for (int I = 0; I < 4; ++I) Add_Outline_Object(L, Square_Outline(I * 50.0f, 0, 10));
  std::vector<TSplineObj*> O = L.Spline_Object_List();
  L.Select_Spline_Object(1);
  // Deleting the selected object at index 1 moves the selection to the object that slid into that
  // index.
  L.Delete_Spline_Object(O[1]);
  EXPECT_EQ(L.Spline_Object_Count(), 3);
  EXPECT_EQ(L.Selected_Spline_Object, O[2]);  // the object that moved into its index
  L.Select_Spline_Object(2);
  // After the first delete the list is O0, O2, O3. Deleting the selected O3 at index 2 moves the
  // selection to the new last object, O2 at index 1.
  L.Delete_Spline_Object_At(2);
  EXPECT_EQ(L.Selected_Spline_Object, O[2]);  // the last one
  EXPECT_EQ(L.Selected_Spline_Object_Index, 1);
  // Indices outside 0 to count - 1 are ignored, so two objects remain.
  L.Delete_Spline_Object_At(7);  // outside the list: ignored
  L.Delete_Spline_Object_At(-1);
  EXPECT_EQ(L.Spline_Object_Count(), 2);
  // A negative index selects the first object.
  L.Select_Spline_Object(-5);
  EXPECT_EQ(L.Selected_Spline_Object, O[0]);
  L.Delete_Spline_Object(O[0]);
  L.Delete_Spline_Object(O[2]);
  EXPECT_EQ(L.Selected_Spline_Object, nullptr);
  // With no waters at all, selecting one leaves nothing selected and the index at 0.
  L.Select_Water(3);
  EXPECT_EQ(L.Selected_Water, nullptr);
  EXPECT_EQ(L.Selected_Water_Index, 0);
}

TEST(LevelLists, DeletingALinkedObjectClearsEveryReference) {
  auto L = Linked_Level();
  ASSERT_EQ(Error_Count, 0);
  TSplineObj* O1 = L->Spline_Objects[1].get();
  TBoost* B = L->Boosts->Items[0].get();
  ASSERT_EQ(B->Spline_Obj, O1);
  ASSERT_EQ(L->Winds[0]->Spline_Obj, O1);
  ASSERT_EQ(L->Particle_Systems[0]->Emiter->Spline_Obj, O1);
  ASSERT_EQ(L->Groups->Count(), 1);
  // Deleting O1 clears the boost, wind and emitter links and the selection, and frees the group
  // that is left empty.
  L->Delete_Spline_Object(O1);
  EXPECT_EQ(B->Spline_Obj, nullptr);
  EXPECT_EQ(L->Winds[0]->Spline_Obj, nullptr);
  EXPECT_EQ(L->Particle_Systems[0]->Emiter->Spline_Obj, nullptr);
  EXPECT_TRUE(L->Selection[0]->Spline_Objects.empty());
  EXPECT_EQ(L->Groups->Count(), 0);  // the group left empty is freed
  L->Build_Collision_Segments();
  // The two squares that remain give eight segments.
  EXPECT_EQ(L->Segments.size(), 8u);

  // A particle system that is the source of another goes: the other forgets it.
  TParticleSystem* Source = L->Particle_Systems[1];
  ASSERT_EQ(L->Particle_Systems[0]->Emiter->Source_System, Source);
  // The second delete returns false because the system is no longer in the list.
  EXPECT_TRUE(L->Delete_Particle_System(Source));
  EXPECT_EQ(L->Particle_Systems[0]->Emiter->Source_System, nullptr);
  EXPECT_FALSE(L->Delete_Particle_System(Source));
  EXPECT_EQ(L->Particle_System_Count(), 1);

  // A boost that goes: the level sound following it, its light and its emitter let go.
  ASSERT_EQ(L->Level_Sounds[0]->Boost, B);
  L->Object_Removed(B);
  EXPECT_EQ(L->Level_Sounds[0]->Boost, nullptr);
  L->Boosts->Items.clear();

  // A water that goes: the figures and their points forget it.
  TWater* W = Add_Box_Water(*L, 0, 0, 50, 50);
  TVuxter* F = L->Player();
  ASSERT_NE(F, nullptr);
  // Both the figure and its point 1 refer to W, so removing W must clear both links and the
  // point's In_Water flag.
  F->Water = W;
  F->Points.resize(2);
  F->Points[1].Water = W;
  F->Points[1].In_Water = 1;
  L->Object_Removed(W);
  EXPECT_EQ(F->Water, nullptr);
  EXPECT_EQ(F->Points[1].Water, nullptr);
  EXPECT_EQ(F->Points[1].In_Water, 0);
}

TEST(LevelLists, FreeingALevelLeavesTheOtherSlotAlone) {
  auto A = Linked_Level();
  auto B = Linked_Level();
  // The level loaded last becomes Current_Level, and freeing A must not reset it.
  EXPECT_EQ(Current_Level, B.get());
  TSplineObj* O1 = B->Spline_Objects[1].get();
  A.reset();
  EXPECT_EQ(Current_Level, B.get());
  // B's objects and their links are whole.
  EXPECT_EQ(B->Boosts->Items[0]->Spline_Obj, O1);
  EXPECT_EQ(O1->Boost, B->Boosts->Items[0].get());
  EXPECT_EQ(B->Winds[0]->Spline_Obj, O1);
  EXPECT_EQ(B->Particle_Systems[0]->Emiter->Source_System, B->Particle_Systems[1]);
  B->Build_Collision_Segments();
  EXPECT_EQ(B->Segments.size(), 8u);
  B.reset();
  // Freeing the current level clears the global.
  EXPECT_EQ(Current_Level, nullptr);
}

}  // namespace
