/*
 * Builds level pieces directly in a TLevel's containers, setting by hand the fields that loading
 * would otherwise fill. Outline objects get a mesh, an edge ring over its points and a rectangular
 * spline ring from Ring_Around_Mesh; boosts wrap such an object. Figures are either a plain
 * four-point square or the ring player built from a level shape. Each builder fills in geometry
 * first and updates bounds after it.
 */
#include "tests/support/Level_Builder.h"

#include <algorithm>

#include "core/My_Geometry.h"
#include "game/Level_u.h"
#include "render/Layers_u.h"
#include "render/Mesh_u.h"
#include "world/Boosts_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"
#include "tools/common/Figure_Writers.h"
#include "world/Water_u.h"

void Build_Layers(TLevel& L, int32_t Min_Index, const std::vector<float>& Depths) {
  TLayers& Ls = *L.Layers;
  Ls.Layers.clear();
  Ls.Min_Index = Min_Index;
  // The count sets Max_Index: Min_Index -1 with three depths gives layers -1, 0 and 1. An empty
  // list gives Min_Index - 1.
  Ls.Max_Index = Min_Index + static_cast<int32_t>(Depths.size()) - 1;
  for (size_t I = 0; I < Depths.size(); ++I) {
    Ls.Layers.push_back(std::make_unique<TLayer>(Min_Index + static_cast<int32_t>(I), &Ls, &L));
    Ls.Layers.back()->Depth = Depths[I];
    // A depth of 0 makes Inv_Depth infinite.
    Ls.Layers.back()->Inv_Depth = 1 / Depths[I];
  }
}

void Ring_Around_Mesh(TSplineObj& O) {
  // An object without meshes keeps its splines unchanged.
  if (O.Meshes.Is_Empty()) return;
  const TMesh& M = *O.Meshes.Meshes[0];
  TFloatRect B;
  Points_Bounds(M.Vertices, M.Vertex_Count, B);
  // The corners run (X1,Y1), (X2,Y1), (X2,Y2), (X1,Y2).
  const TFloatPoint C[4] = {{B.X1, B.Y1}, {B.X2, B.Y1}, {B.X2, B.Y2}, {B.X1, B.Y2}};
  for (int I = 0; I < 4; ++I) {
    const TFloatPoint A = C[I], E = C[(I + 1) % 4];
    TSpline& S = O.Splines[I];
    S.P0 = A;
    S.P1 = E;
    // Tangents of a third of the chord, pointing toward each other, keep the spline straight: from
    // (0,0) to (30,0), T0 is (10,0) and T1 is (-10,0).
    S.T0 = {(E.X - A.X) / 3.0f, (E.Y - A.Y) / 3.0f};
    S.T1 = {(A.X - E.X) / 3.0f, (A.Y - E.Y) / 3.0f};
  }
  O.Save_Home_Splines();
}

TSplineObj* Add_Outline_Object(TLevel& L, const std::vector<TFloatPoint>& Outline, int32_t Layer) {
  TSplineObj* O = L.Add_Spline_Object();
  O->Layer = Layer;
  TMesh* M = O->Meshes.Add_Mesh();
  const int32_t N = static_cast<int32_t>(Outline.size());
  M->Set_Vertex_Count(N);
  // Set_Vertex_Count must leave room for all N points.
  std::copy(Outline.begin(), Outline.end(), M->Vertices);
  M->Set_Outline(Outline.data(), N);
  for (int32_t I = 0; I < N; ++I)
    M->Edges.push_back({I, (I + N - 1) % N, (I + 1) % N, 0, 0});
  M->Edge_Count = N;
  // The object's bounds are brought up to date for the new mesh before its ring is built.
  O->Meshes.Update_Bounds();
  Ring_Around_Mesh(*O);
  return O;
}

TWater* Add_Box_Water(TLevel& L, float X1, float Y1, float X2, float Y2) {
  TWater* W = L.Add_Water();
  W->Outline = {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}};
  // The first outline edge, at Y1, is the surface.
  W->Surface_Y = Y1;
  W->Outline_Valid = 1;
  W->Mesh.Set_Vertex_Count(4);
  std::copy(W->Outline.begin(), W->Outline.end(), W->Mesh.Vertices);
  W->Mesh.Set_Triangle_Count(2);
  // The triangles split the rectangle along the diagonal from corner 0 to corner 2; the sorted
  // list repeats them.
  W->Mesh.Triangles[0] = {0, 1, 2};
  W->Mesh.Triangles[1] = {0, 2, 3};
  W->Mesh.Sorted_Triangles = W->Mesh.Triangles;
  W->Mesh.Sorted_Count = 2;
  // The mesh bounds are set first, then the water's own.
  W->Mesh.Update_Bounds();
  W->Update_Bounds();
  return W;
}

TVuxter* Add_Figure_At(TLevel& L, float X, float Y, int32_t Group) {
  TVuxter* F = L.Figures->Add_Original();
  F->Group = F->Start_Group = Group;
  // Offsets of 10 make a 20 x 20 square around (X, Y), matching Bounds below.
  const float D[4][2] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
  for (int I = 0; I < 4; ++I) {
    TVuxterVertex P;
    P.X = X + D[I][0];
    P.Y = Y + D[I][1];
    P.Index = I;
    F->Points.push_back(P);
  }
  // Links are set only after all four points are pushed, because push_back may move the vector and
  // invalidate earlier addresses.
  for (int I = 0; I < 4; ++I) {
    F->Points[I].Next = &F->Points[(I + 1) % 4];
    // Prev uses I + 3 mod 4, which is I - 1, closing the ring.
    F->Points[I].Prev = &F->Points[(I + 3) % 4];
  }
  F->Point_Count = 4;
  F->Centre = {X, Y};
  F->Bounds = {X - 10, Y - 10, X + 10, Y + 10};
  return F;
}

TVuxter* Add_Ring_Player(TLevel& L, float X, float Y) {
  TVuxter* P = L.Figures->Add_Original();
  Make_Ring_Player(L, *P, X, Y);
  return P;
}

void Make_Ring_Player(TLevel& L, TVuxter& F, float X, float Y) {
  // Each call replaces shape 1 of the level with a 16-point ring of radius 30.
  L.Figure_Shapes->Put(1, Shape_Of(Ring_Shape(16, 30)));
  TVuxter* P = &F;
  P->Start_Figure = 1;
  // The figure is set before it is applied, and then placed at (X, Y).
  P->Set_Figure(1);
  P->Apply_Figure(true, true, 1.0f);
  P->Place_At(true, X, Y);
  P->Is_Player = 1;
}

TBoost* Add_Boost_At(TLevel& L, int32_t Kind, float X, float Y) {
  TSplineObj* O = Add_Outline_Object(L, {{X - 20, Y - 20}, {X + 20, Y - 20}, {X + 20, Y + 20},
                                         {X - 20, Y + 20}});
  O->Meshes.Meshes[0]->Update_Bounds();
  // The square's own mesh gets its bounds and its centre at (X, Y) before the object bounds are
  // refreshed.
  O->Meshes.Meshes[0]->Set_Centre(X, Y);
  O->Meshes.Update_Bounds();
  TBoost* B = L.Boosts->Add();
  // Kind goes both to the type and to the first parameter byte, cut to 8 bits.
  B->Boost_Type = B->Params.Bytes[0] = static_cast<uint8_t>(Kind);
  B->Link_Spline_Obj(O);
  // Reset runs after linking, so it sees the object.
  B->Reset();
  return B;
}

TBoost* Add_Checkpoint(TLevel& L, float X, float Y) { return Add_Boost_At(L, 24, X, Y); }

void Mark_Checkpoint_Taken(TBoost& B, int32_t Tick, int32_t Figure_Number) {
  // The tick goes into parameter int 4 and the figure number into parameter int 8, as
  // Set_Param_Int numbers them.
  B.Set_Param_Int(4, Tick);
  B.Set_Param_Int(8, Figure_Number);
}
