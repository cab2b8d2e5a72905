#include "world/SplineObj_u.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/MassFile_u.h"
#include "editions/Edition.h"
#include "game/Level_u.h"
#include "render/TexLib_u.h"
#include "tests/support/Level_Writer.h"
#include "tests/support/Record_Writer.h"
#include "world/Particles_u.h"
#include "world/SplineAnim_u.h"

namespace {

// An object whose first mesh is a 100 x 200 rectangle of four vertices at the origin, matching
// the default ring, so that a rewarp leaves it in place.
void Give_Rect_Mesh(TSplineObj& O) {
  TMesh* M = O.Meshes.Add_Mesh();
  M->Set_Vertex_Count(4);
  const TFloatPoint P[4] = {{0, 0}, {100, 0}, {100, 200}, {0, 200}};
  for (int I = 0; I < 4; ++I) M->Vertices[I] = P[I];
}

void Expect_Point(const TFloatPoint& P, float X, float Y) {
  EXPECT_NEAR(P.X, X, 1e-3f);
  EXPECT_NEAR(P.Y, Y, 1e-3f);
}

TEST(SplineObj, MoveByAndHomeShape) {
  struct Case {
    bool Keep_Home;
    float DX, DY;
    bool Warped;
    float Home_X;  // the home ring's first corner afterwards
  } Cases[] = {{false, 0, 0, false, 0}, {false, 10, 5, true, 10}, {true, -4, 0, true, 0}};
  for (const Case& C : Cases) {
    TSplineObj O(nullptr);
    Give_Rect_Mesh(O);
    O.Save_Home_Splines();
    O.Move_By(C.Keep_Home, C.DX, C.DY);
    TMesh& M = *O.Meshes.Meshes[0];
    EXPECT_EQ(M.Deformed_Count, C.Warped ? 4 : 0) << C.DX;
    if (C.Warped) Expect_Point(M.Deformed[2], 100 + C.DX, 200 + C.DY);
    Expect_Point(O.Splines[0].P0, C.DX, C.DY);
    EXPECT_EQ(O.Home_Splines[0].P0.X, C.Home_X);
    O.Restore_Home_Splines();
    Expect_Point(O.Splines[1].P0, 100 + C.Home_X, C.Keep_Home ? 0 : C.DY);
  }
  // Without a saved home shape there is nothing to go back to.
  TSplineObj Fresh(nullptr);
  Fresh.Move_By(true, 7, 7);
  Fresh.Restore_Home_Splines();
  Expect_Point(Fresh.Splines[0].P0, 7, 7);
}

TEST(SplineObj, SidewalkTextureLevelFromItsWidth) {
  // The sidewalk's picture is reduced to the eighths of it the width covers on screen; a width
  // that is far out or no number (a damaged record) keeps the whole picture.
  struct Case {
    float Width;
    bool Whole;
  } Cases[] = {{16, false}, {64, true}, {1000, true}, {std::nanf(""), true},
               {3.0e38f, true}, {-INFINITY, true}};
  for (const Case& C : Cases) {
    TMyTexture Tex("walk.png", nullptr, 0);
    Tex.Pic_Width = Tex.Used_Width = 64;
    Tex.Pic_Height = Tex.Used_Height = 64;
    TSplineObj O(nullptr);
    Give_Rect_Mesh(O);
    O.Sidewalk_Width = C.Width;
    O.Sidewalk.Add_Mesh()->Set_Texture(&Tex);
    O.Choose_Texture_Levels();
    EXPECT_EQ(O.Sidewalk.Meshes[0]->Texture == &Tex, C.Whole) << C.Width;
  }
}

TEST(SplineObj, FitSplinesToMesh) {
  TSplineObj O(nullptr);
  O.Fit_Splines_To_Mesh();  // no mesh: nothing
  Expect_Point(O.Splines[2].P0, 100, 200);
  TMesh* M = O.Meshes.Add_Mesh();
  O.Fit_Splines_To_Mesh();  // no vertices: nothing
  EXPECT_EQ(O.Grid_Cols, 10);
  M->Set_Vertex_Count(3);
  M->Vertices[0] = {10, 20};
  M->Vertices[1] = {310, 20};
  M->Vertices[2] = {200, 120};
  O.Inverted = 1;
  O.Fit_Splines_To_Mesh();
  EXPECT_EQ(O.Inverted, 0);
  Expect_Point(O.Splines[0].P0, -150, -50);
  Expect_Point(O.Splines[1].P1, 150, 50);
  Expect_Point(O.Splines[3].T0, 0, -100.0f / 3);
  EXPECT_EQ(O.Grid_Cols, 6);
  EXPECT_EQ(O.Grid_Rows, 5);  // at least five
  // The fitted ring warps the mesh onto itself, centred.
  O.Rewarp();
  Expect_Point(M->Deformed[1], 150, -50);
}

// An emitter that fires on showing or hiding its object bursts its drops then; the others stay
// quiet.
TEST(SplineObj, VisibilityFiresEmitters) {
  struct Case {
    uint8_t Was;
    bool Show, Quiet;
    int Fired_Show, Fired_Hide;
  } Cases[] = {{1, true, false, 0, 0}, {1, false, false, 0, 1}, {0, true, false, 1, 0},
               {0, true, true, 0, 0},  {1, false, true, 0, 0},  {0, false, false, 0, 0}};
  for (const Case& C : Cases) {
    TLevel L;
    TSplineObj& O = *L.Add_Spline_Object();
    TParticleSystem* On_Show = L.Add_Particle_System();
    TParticleSystem* On_Hide = L.Add_Particle_System();
    TParticleSystem* Plain = L.Add_Particle_System();
    for (TParticleSystem* P : {On_Show, On_Hide, Plain}) {
      P->Emiter->Burst_Count = 7;
      P->Emiter->Link_Spline_Obj(&O);
    }
    On_Show->Emiter->Fire_On_Show = 1;
    On_Hide->Emiter->Fire_On_Hide = 1;
    O.Visible = C.Was;
    O.Set_Visible(C.Show, C.Quiet);
    EXPECT_EQ(O.Visible, C.Show ? 1 : 0);
    EXPECT_EQ(On_Show->Spawned, 7 * C.Fired_Show);
    EXPECT_EQ(On_Hide->Spawned, 7 * C.Fired_Hide);
    EXPECT_EQ(Plain->Spawned, 0);
    O.Unlink_Emiters();
    EXPECT_TRUE(O.Emiters.empty());
    EXPECT_EQ(On_Show->Emiter->Spline_Obj, nullptr);
  }
}

TEST(SplineObj, RecordTable) {
  // A texture-traced record (kind 1, texture by name) with the given grid and sidewalk fields;
  // an empty mesh section list follows each mesh.
  struct Case {
    const char* Name;
    int16_t Kind;
    int32_t Cols, Rows, Sidewalk;
    bool Ok;
    uint8_t Uni;
    int32_t Sidewalk_Meshes;
  } Cases[] = {{"traced", 1, 4, 3, -1, true, 1, 0},
               {"traced with sidewalk", 1, 4, 3, 2, true, 1, 1},
               {"grid taken as stored", 1, 0, -5, -1, true, 1, 0},
               {"oversized grid", 1, 5000, 7, -1, false, 0, 0},
               // The largest lattices a mesh's points can make, and one point past them.
               {"widest lattice", 2, 16382, 1, -1, true, 0, 0},
               {"largest square lattice", 2, 180, 179, -1, true, 0, 0},
               {"lattice past a mesh's points", 2, 181, 180, -1, false, 0, 0},
               {"lattice of 4096 x 4096", 2, 4096, 4096, -1, false, 0, 0},
               {"kind 2 reads a mesh file", 2, 10, 10, -1, true, 0, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRecord_Writer W;
    Write_Spline(W, {0, 0}, {100, 0});
    Write_Spline(W, {100, 0}, {100, 200});
    Write_Spline(W, {100, 200}, {0, 200});
    Write_Spline(W, {0, 200}, {0, 0});
    W.Int(C.Cols).Int(C.Rows).String("Cliff").Byte(1).Small_Int(C.Kind).Byte(0).Byte(0);
    if (C.Kind == 1) W.Int(-1).String("cliff.png").Int(200).Int(0);
    else W.String("Objects\\none.vxs").Int(0);
    W.Int(C.Sidewalk).String("").Single(0.01f).Single(4).Single(-2).Int(3).Int(0);
    W.Byte(1).Byte(0).Zeros(22).Int(77);
    auto S = W.Stream();
    TSplineObj O(nullptr);
    if (!C.Ok) {
      EXPECT_THROW(O.Load_From_Stream(*S), EDataError);
      continue;
    }
    ASSERT_TRUE(O.Load_From_Stream(*S));
    EXPECT_EQ(S->Read_Int(), 77);  // the whole record, no more
    EXPECT_EQ(O.Uni_Style, C.Uni);
    EXPECT_EQ(O.Grid_Cols, C.Cols);
    EXPECT_EQ(O.Layer, 3);
    EXPECT_EQ(O.Vuxters_Fly_Through, 1);
    EXPECT_EQ(O.Sidewalk.Count(), C.Sidewalk_Meshes);
    EXPECT_EQ(O.Home_Splines[2].P0.X, 100);
  }
}

// An animation of two keyframes: the default ring and the same ring moved by (100, 50).
struct TAnim_Fixture {
  TSplineAnimMan Man{nullptr};
  TSplineObj Obj{nullptr};
  TSplineAnim* A = nullptr;
  TAnim_Fixture() {
    Give_Rect_Mesh(Obj);
    Obj.Rewarp();  // as loading does: the animation's quick warp reuses the deformed points
    A = Man.Add(nullptr);
    A->Keyframes.resize(2);
    for (auto& F : A->Keyframes) Copy_Splines(Obj.Splines, F.Shape, 4);
    Move_Splines(A->Keyframes[1].Shape, 4, 100, 50);
    A->Make_Paths(-1, true);
    A->Save_Keyframes();
    A->Random_Extra = 0;
    A->Linear = 1;
    A->Link_Spline_Obj(&Obj);
  }
};

TEST(SplineAnim, InterpolatesAndWarpsTheObject) {
  TAnim_Fixture F;
  EXPECT_EQ(F.Obj.Solid, 0);
  F.A->Restart();  // from keyframe 0 to 1, at the start
  Expect_Point(F.Obj.Meshes.Meshes[0]->Deformed[0], 0, 0);
  F.A->Elapsed = 250;
  F.A->Frame_Time = 1000;
  Expect_Point(F.A->Interpolate()[1].P0, 125, 12.5f);
  F.Obj.Animate_Warp();
  Expect_Point(F.Obj.Meshes.Meshes[0]->Deformed[2], 125, 212.5f);
  Expect_Point(F.A->Keyframes[0].Path[2].P1, 200, 250);  // path 2 runs to the next keyframe
  F.A->Linear = 0;  // eased: slower at the start
  EXPECT_LT(F.A->Interpolate()[0].P0.X, 25);
  F.A->Unlink_Spline_Obj();
  EXPECT_EQ(F.Obj.Solid, 1);
  EXPECT_EQ(F.Obj.Spline_Anim, nullptr);
  Expect_Point(F.Obj.Meshes.Meshes[0]->Deformed[2], 100, 200);  // its own shape again

  TSplineAnim Empty(nullptr);
  EXPECT_EQ(Empty.Interpolate(), nullptr);
}

TEST(SplineAnim, TicksThroughKeyframes) {
  const TEdition Saved = Edition;
  Edition = TEdition::Quandels;
  struct Case {
    int32_t Order, Keyframes;
    std::vector<int32_t> To;  // To_Frame after each transition
  } Cases[] = {{0, 2, {0, 1, 0}}, {0, 3, {2, 0, 1}}, {1, 2, {0, 1, 0}}, {0, 1, {0, 0}},
               {2, 2, {1, 1}}};
  for (const Case& C : Cases) {
    TAnim_Fixture F;
    F.A->Keyframes.resize(static_cast<size_t>(C.Keyframes), F.A->Keyframes[0]);
    F.A->Save_Keyframes();
    F.A->Order = C.Order;
    F.A->Restart();
    RandSeed = 7;
    for (size_t I = 0; I < C.To.size(); ++I) {
      while (F.A->Elapsed < 1000) F.A->Tick(10);
      EXPECT_EQ(F.A->Elapsed, 1000);  // reaching the frame time does not switch yet
      F.A->Tick(10);
      EXPECT_EQ(F.A->Elapsed, 10);
      EXPECT_EQ(F.A->To_Frame, C.To[I]) << C.Order << " " << C.Keyframes << " " << I;
    }
  }
  // Waiting for a quest: time stands until a quest of that exact name is finished.
  TAnim_Fixture F;
  F.A->Wait_For_Quest = 1;
  F.A->Quest_Name = "Gate";
  F.A->Restart();
  F.A->Tick(10);
  EXPECT_EQ(F.A->Elapsed, 0);
  F.Man.Start_For_Quest("gate");
  F.A->Tick(10);
  EXPECT_EQ(F.A->Elapsed, 0);
  F.Man.Start_For_Quest("Gate");
  F.A->Tick(10);
  EXPECT_EQ(F.A->Elapsed, 10);
  // The time-attack edition never advances.
  Edition = TEdition::Zendrils;
  F.A->Tick(10);
  EXPECT_EQ(F.A->Elapsed, 10);
  Edition = Saved;
}

}  // namespace
