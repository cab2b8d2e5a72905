#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/MassFile_u.h"
#include "game/Level_u.h"
#include "render/Layers_u.h"
#include "render/Mesh_u.h"
#include "tests/support/Figure_Writers.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Level_Writer.h"
#include "tools/common/Library_Writers.h"
#include "tests/support/Record_Writer.h"
#include "world/Boosts_u.h"
#include "world/ObjLib_u.h"
#include "world/SplineAnim_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"

namespace {

// A mesh-only library file: the opening with these counts, then a square mesh record.
std::vector<uint8_t> Mesh_File(const TLibrary_Counts& C) {
  TRecord_Writer W;
  W.Raw(Library_Opening_Bytes(C));
  TMesh_Fixture M;
  M.Points = Square_Outline(10, 20, 30);
  M.Triangles = {{0, 1, 2}, {0, 2, 3}};
  Write_Mesh_Sections(W, M);
  W.Single(0).Zeros(32);
  return W.Data;
}

}  // namespace

TEST(ObjLib, Mesh_Only_Files_Are_The_Only_Meshes_Read) {
  struct Case {
    const char* Name;
    TLibrary_Counts Counts;
    bool Read;
  } Cases[] = {
      {"mesh only", {}, true},
      {"with a wind", {0, 0, 1, 0, 0, 0, 1111}, false},
      {"with a figure", {1, 0, 0, 0, 0, 0, 1111}, false},
      {"with a sky", {0, 0, 0, 0, 1, 0, 1111}, false},
      {"with a boost", {0, 0, 0, 0, 0, 2, 1111}, false},
      {"no mesh tag", {0, 0, 0, 0, 0, 0, 0}, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TArchive_Fixture Ar;
    Ar.Install({{"Objects\\Rock.vxs", Mesh_File(C.Counts)}});
    TLevel L;
    TSplineObj* O = L.Add_Spline_Object();
    O->Add_Mesh();
    EXPECT_EQ(TMultiSelection::Load_Mesh("Rock.vxs", *O->Meshes.Meshes[0]), C.Read);
    EXPECT_EQ(O->Meshes.Meshes[0]->Vertex_Count, C.Read ? 4 : 0);
  }
  EXPECT_FALSE(TMultiSelection::Load_Mesh("Missing.vxs", *std::make_unique<TMesh>(nullptr, nullptr)));
}

TEST(ObjLib, Mesh_File_Object_Without_A_Cache_Takes_The_Library_Mesh) {
  TArchive_Fixture Ar;
  Ar.Install({{"Objects\\Rock.vxs", Mesh_File({})}});
  TLevel L;
  TSplineObj* O = L.Add_Spline_Object();
  O->Set_Mesh_File("Rock.vxs");
  ASSERT_FALSE(O->Meshes.Is_Empty());
  EXPECT_GE(O->Meshes.Meshes[0]->Vertex_Count, 4);
  EXPECT_GT(O->Meshes.Meshes[0]->Outline_Count, 0);
}

TEST(ObjLib, Figure_Files_By_Number) {
  TArchive_Fixture Ar;
  TRecord_Writer Empty;
  Empty.Int(0).Int(0).Int(Material_Water);  // no figure, then the first value of a record
  Ar.Install({{"Objects\\Figures\\12345.vxs", Figure_File_Bytes({Ring_Shape(8, 20, Material_Balloon)})},
              {"Objects\\Figures\\0000.vxs", Empty.Data}});
  EXPECT_EQ(TMultiSelection::Figure_Material_Type(12345), Material_Balloon);
  EXPECT_EQ(TMultiSelection::Figure_Material_Type(0), Material_Water);
  EXPECT_EQ(TMultiSelection::Figure_Material_Type(7), 0);  // missing
  TVuxFigure F;
  EXPECT_TRUE(TMultiSelection::Load_Figure(12345, F));
  EXPECT_EQ(F.Point_Count, 8);
  TVuxFigure G;
  EXPECT_FALSE(TMultiSelection::Load_Figure(0, G));  // a count of 0 loads nothing
  EXPECT_EQ(G.Point_Count, 0);
}

TEST(ObjLib, Group_Bounds_Move_And_Layer) {
  TLevel L;
  Build_Layers(L, -1, {0.5f, 1.0f, 1.5f, 2.0f, 3.0f});
  L.Layers->Select_Layer(2, false);
  TMultiSelection G(&L);
  EXPECT_TRUE(G.Is_Empty());
  EXPECT_EQ(G.Get_Bounds().X2, 0);
  EXPECT_EQ(G.Layer_Index(), 2);  // an empty group lies on the level's current layer
  TSplineObj* A = Add_Outline_Object(L, Square_Outline(0, 0, 50), 2);
  TSplineObj* B = Add_Outline_Object(L, Square_Outline(100, 100, 50), 3);
  for (TSplineObj* O : {A, B}) {
    O->Meshes.Meshes[0]->Update_Bounds();
    O->Meshes.Update_Bounds();
    G.Add(O);
  }
  const TFloatRect R = G.Get_Bounds();
  EXPECT_FLOAT_EQ(R.X1, 0);
  EXPECT_FLOAT_EQ(R.Y2, 150);
  EXPECT_EQ(G.Layer_Index(), 2);
  G.Move_By(10, -5);
  const TFloatRect M = G.Get_Bounds();
  EXPECT_NEAR(M.X1, 10, 1e-3);
  EXPECT_NEAR(M.Y2, 145, 1e-3);
  EXPECT_TRUE(G.Contains(A));
  EXPECT_FALSE(G.Contains(&L));

  // A figure shape counts: the group is not empty, lies on layer 0 and its bounds take in the
  // first shape's rest points.
  TMultiSelection H(&L);
  TVuxFigure Shape = Shape_Of(Ring_Shape(8, 400));
  ASSERT_TRUE(H.Add(&Shape));
  EXPECT_FALSE(H.Add(&Shape));
  EXPECT_FALSE(H.Is_Empty());
  EXPECT_TRUE(H.Contains(&Shape));
  EXPECT_EQ(H.Layer_Index(), 0);
  H.Add(A);
  const TFloatRect F = H.Get_Bounds();
  EXPECT_FLOAT_EQ(F.Y1, -400);
  EXPECT_FLOAT_EQ(F.Y2, 400);
  EXPECT_TRUE(H.Remove(&Shape));
  EXPECT_FALSE(H.Contains(&Shape));
  EXPECT_EQ(H.Layer_Index(), A->Layer);
}

// A library file with a figure: its record goes into the selected figure's shape (the player's
// when none is selected), which takes the file's number to restart with and starts to morph.
TEST(ObjLib, Inserted_Figure_File_Reshapes_The_Player) {
  // A general file: the figure, then no objects, winds, waters, sky, boosts or animations.
  TRecord_Writer W;
  W.Raw(Figure_File_Bytes({Ring_Shape(12, 25, Material_Balloon)}));
  for (int I = 0; I < 10; ++I) W.Int(0);
  W.Zeros(36);
  TArchive_Fixture Ar;
  Ar.Install({{"Objects\\Figures\\0005.vxs", W.Data}});
  TLevel L;
  Build_Layers(L, 0, {1.0f});
  TVuxter* P = Add_Ring_Player(L, 100, 100);
  L.Figures->Selected = nullptr;
  int32_t Kind = 0;
  ASSERT_TRUE(L.Selection[1]->Insert_From_File("Figures\\0005.vxs", Kind, 0, 0));
  EXPECT_EQ(P->Figure_Number, 5);
  EXPECT_EQ(P->Start_Figure, 5);
  EXPECT_EQ(P->Figure->Point_Count, 12);
  EXPECT_EQ(P->Material_Type, Material_Balloon);
  EXPECT_EQ(P->Morph_Ticks, 80);
  ASSERT_EQ(L.Selection[1]->Figures.size(), 1u);
  EXPECT_EQ(L.Selection[1]->Figures[0], P->Figure.get());
  // A restart takes the shape from the figure file of that number.
  P->Restart();
  EXPECT_EQ(P->Point_Count, 12);
  EXPECT_EQ(P->Morph_Ticks, 0);
}

TEST(SplineAnim_Keyframes, Insert_Count_And_Select) {
  TLevel L;
  TSplineObj* O = Add_Outline_Object(L, Square_Outline(0, 0, 50));
  // A new animation for an object drives it and starts with one keyframe, the object's ring.
  TSplineAnim* A = L.Spline_Animations->Add(O);
  EXPECT_EQ(L.Spline_Animations->Selected, A);
  EXPECT_EQ(A->Spline_Obj, O);
  EXPECT_EQ(O->Spline_Anim, A);
  EXPECT_EQ(O->Solid, 0);
  ASSERT_EQ(A->Keyframes.size(), 1u);
  EXPECT_FLOAT_EQ(A->Keyframes[0].Shape[1].P0.X, O->Splines[1].P0.X);
  TSplineAnim* Free = L.Spline_Animations->Add(nullptr);
  EXPECT_EQ(Free->Spline_Obj, nullptr);
  EXPECT_EQ(Free->Keyframes.size(), 1u);
  EXPECT_TRUE(L.Spline_Animations->Delete(Free));
  A->Insert_Keyframe(5);  // limited to the end: a copy of the one before
  EXPECT_FLOAT_EQ(A->Keyframes[1].Shape[1].P0.X, O->Splines[1].P0.X);
  A->Keyframes[0].Shape[0].P0.X = 7;
  A->Insert_Keyframe(0);  // copies the keyframe after it
  EXPECT_FLOAT_EQ(A->Keyframes[0].Shape[0].P0.X, 7);
  A->Set_Keyframe_Count(4, -1);
  EXPECT_EQ(A->Keyframes.size(), 4u);
  EXPECT_EQ(A->Selected_Keyframe, 3);
  EXPECT_EQ(A->Backup.size(), 4u);
  A->Select_Keyframe(9);
  EXPECT_EQ(A->Selected_Keyframe, 0);
  EXPECT_EQ(L.Spline_Animations->Index_Of(A), 0);
  EXPECT_FALSE(L.Spline_Animations->Select(3));

  // Moving only the selected keyframe leaves the others where they are.
  A->Select_Keyframe(2);
  const float Other = A->Keyframes[1].Shape[0].P0.X, Moved = A->Keyframes[2].Shape[0].P0.X;
  A->Move_By(true, false, 10, 0);
  EXPECT_FLOAT_EQ(A->Keyframes[1].Shape[0].P0.X, Other);
  EXPECT_FLOAT_EQ(A->Keyframes[2].Shape[0].P0.X, Moved + 10);
  EXPECT_FLOAT_EQ(A->Backup[2].Shape[0].P0.X, Moved + 10);
  A->Move_By(false, true, 0, 5);
  EXPECT_FLOAT_EQ(A->Keyframes[1].Shape[0].P0.Y, A->Backup[1].Shape[0].P0.Y + 5);

  EXPECT_TRUE(L.Spline_Animations->Delete(A));
  EXPECT_FALSE(L.Spline_Animations->Delete(A));
  EXPECT_EQ(O->Spline_Anim, nullptr);
  EXPECT_EQ(O->Solid, 1);
}

// Far from the player, an animated object is warped only while the player carries its boost;
// near the player, or on a layer with parallax, always.
TEST(SplineAnim_Keyframes, Warp_Far_From_The_Player_Only_For_Its_Carried_Boost) {
  struct Case {
    const char* Name;
    float Player_X;
    float Depth;
    int Carries;  // 0 nothing, 1 another boost, 2 the object's boost
    bool Warps;
  } Cases[] = {
      {"near", 25, 1, 0, true},
      {"far, carrying nothing", 5000, 1, 0, false},
      {"far, carrying another boost", 5000, 1, 1, false},
      {"far, carrying its boost", 5000, 1, 2, true},
      {"far, on a parallax layer", 5000, 0.5f, 0, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLevel L;
    Build_Layers(L, 0, {1.0f, C.Depth});
    TSplineObj* O = Add_Outline_Object(L, Square_Outline(0, 0, 50), 1);
    TSplineObj* Elsewhere = Add_Outline_Object(L, Square_Outline(9000, 0, 50));
    TBoost* Its = L.Boosts->Add();
    Its->Link_Spline_Obj(O);
    Its->Carried = 1;
    TBoost* Another = L.Boosts->Add();
    Another->Link_Spline_Obj(Elsewhere);
    Another->Carried = 1;
    TVuxter* P = Add_Figure_At(L, C.Player_X, 25);
    if (C.Carries) Held_List(*P)->Add()->Copy_From(C.Carries == 2 ? *Its : *Another);
    TSplineAnim* A = L.Spline_Animations->Add(O);
    EXPECT_EQ(A->Needs_Warp(), C.Warps);
  }
}
