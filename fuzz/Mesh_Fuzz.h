// Shared by the mesh harnesses: a mesh of its own material manager, and a filled square to write
// seeds from.
#pragma once

#include "render/Materials_u.h"
#include "render/Mesh_u.h"

// Meshes take their materials from a level's manager; the harnesses give them one.
inline void Fuzz_Mesh_Materials() {
  static TMaterialMan Man;
  Mesh_Hooks.Materials = [](TLevel*) { return &Man; };
}

// A subdivided square with colours, surface values and sharp corners.
inline void Fuzz_Fill_Mesh(TMesh& M) {
  const TFloatPoint O[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  M.Set_Outline(O, 4);
  M.Triangulate();
  M.Subdivide(60);
  M.Set_Color_Count(M.Vertex_Count);
  for (int32_t I = 0; I < M.Vertex_Count; ++I) M.Colors[I] = 0x80102030u + uint32_t(I);
  M.Outline_Info[1].Sharp = 1;
  M.Friction = 0.25f;
  M.Stickiness = 0.75f;
}

// What the game does with a mesh it has read: cells for the lights, bounds, colours.
inline void Fuzz_Use_Mesh(TMesh& M) {
  M.Build_Light_Fragments(300);
  M.Update_Bounds();
  if (M.Fixed_UVs) M.Compute_UVs();
}
