// Builds level content in code for tests: layers, solid spline objects from outlines, waters
// with a triangulated mesh, figures at a place.
#pragma once

#include <vector>

#include "core/Declars.h"

class TLevel;
class TSplineObj;
class TWater;
class TVuxter;
class TBoost;

// Layers Min..Max with the given depths (index order); layer 0 has depth 1 unless said.
void Build_Layers(TLevel& L, int32_t Min_Index, const std::vector<float>& Depths);
// A solid mesh-file object on layer 0 whose first mesh has the outline as vertices and an edge
// ring over it (edge i from point i to point i + 1).
// The object's ring becomes the straight rectangle around its first mesh's vertices (warping
// through it leaves the mesh as it is) and its home shape.
void Ring_Around_Mesh(TSplineObj& O);
TSplineObj* Add_Outline_Object(TLevel& L, const std::vector<TFloatPoint>& Outline,
                               int32_t Layer = 0);
// A water whose mesh is the rectangle split into two triangles; bounds as the water computes.
TWater* Add_Box_Water(TLevel& L, float X1, float Y1, float X2, float Y2);
// A figure of four points around a centre.
TVuxter* Add_Figure_At(TLevel& L, float X, float Y, int32_t Group = 0);
// The player: a 16-point ring of radius 30 (figure 1 of the level's shapes) centred on (X, Y).
TVuxter* Add_Ring_Player(TLevel& L, float X, float Y);
// Makes a figure of the level that ring player, its start at (X, Y).
void Make_Ring_Player(TLevel& L, TVuxter& F, float X, float Y);
// A boost of Kind, shown as at a restart, whose object is a 40 x 40 square centred on (X, Y),
// outside the collision segments already built.
TBoost* Add_Boost_At(TLevel& L, int32_t Kind, float X, float Y);
// A check point (boost kind 24, not taken) as Add_Boost_At places it.
TBoost* Add_Checkpoint(TLevel& L, float X, float Y);
// The check point as a figure of Figure_Number leaves it when taking it at tick Tick.
void Mark_Checkpoint_Taken(TBoost& B, int32_t Tick, int32_t Figure_Number);
