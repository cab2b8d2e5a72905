/*
 * Builds and steps physics scenes for the figure tests without running a full level tick. TSandbox
 * owns a TLevel and exposes references into it, so Tick, Gravity, Shapes and Figures change the
 * level directly. Add_Outline and Add_Pool rebuild the collision segments after each addition.
 * Build_Scene seeds RandSeed, registers the shapes and adds the outlines, figures and held keys.
 * Step then advances the ticks, and Hash fingerprints the result for the determinism checks.
 */
#include "tests/support/Figure_Sandbox.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "render/Mesh_u.h"
#include "tests/support/Level_Builder.h"
#include "world/Particles_u.h"
#include "world/SplineObj_u.h"
#include "world/Water_u.h"

using LD = long double;

// Owned is declared before the public references, so it is initialised first and Level can bind to
// the level it holds.
TSandbox::TSandbox()
    : Owned(std::make_unique<TLevel>()),
      Level(*Owned),
      Tick(Level.Tick_Count),
      Gravity(Level.Gravity_Factor),
      Shapes(*Level.Figure_Shapes),
      Figures(*Level.Figures) {
  Build_Layers(Level, 0, {1.0f});
  // Clears the key tables, so keys held by an earlier test do not drive this player.
  Clear_Keys();
}

TSandbox::~TSandbox() { Clear_Keys(); }

TSplineObj* TSandbox::Add_Outline(const std::vector<TFloatPoint>& Pts, const TSurface& Surface) {
  TSplineObj* O = Add_Outline_Object(Level, Pts);
  // Only the first mesh gets the surface's texture, friction and stickiness.
  TMesh& M = *O->Meshes.Meshes[0];
  // The segments take their surface from the object's textured meshes.
  M.Texture = &Surface_Texture;
  M.Friction = Surface.Friction;
  M.Stickiness = Surface.Stick;
  if (Surface.Sharp)
    for (auto& I : M.Outline_Info) I.Sharp = 1;
  Level.Build_Collision_Segments();
  return O;
}

TWater* TSandbox::Add_Pool(const TFloatRect& Area, float Acid) {
  TWater* W = Add_Box_Water(Level, Area.X1, Area.Y1, Area.X2, Area.Y2);
  // Any strength above 0 makes the water acid. A strength of 0 or less leaves it plain, though the
  // value is still stored.
  W->Acid = Acid > 0;
  W->Acid_Strength = Acid;
  Level.Build_Collision_Segments();
  return W;
}

int32_t TSandbox::Splash_Particles() const {
  int32_t N = 0;
  for (const auto& W : Level.Waters)
    if (W->Splash_System) N += W->Splash_System->Live_Count;
  return N;
}

void TSandbox::Add_Shape(int32_t Number, const TFigure_Shape_Fixture& Shape) {
  Shapes.Put(Number, Shape_Of(Shape));
}

TVuxter* TSandbox::Add_Figure(int32_t Number, float X, float Y, int32_t Group, float Skid,
                              float Stick) {
  TVuxter* F = Figures.Add_Original();
  F->Start_Figure = Number;
  F->Start_Group = F->Group = Group;
  F->Base_Skid = Skid;
  F->Base_Stick = Stick;
  F->Set_Figure(Number);
  F->Apply_Figure(true, true, 1.0f);
  F->Place_At(true, X, Y);
  // Is_Player is true only for the figure added to an empty list, so a later figure never becomes
  // the player.
  F->Is_Player = Figures.Count() == 1;  // the first figure, as in a level file
  F->Key_Left = 37, F->Key_Right = 39, F->Key_Turbo = 17, F->Key_Action = 40, F->Key_Jump = 38;
  return F;
}

void TSandbox::Step(int32_t N) {
  for (int32_t i = 0; i < N; ++i) {
    // The tick count advances before the death checks and the figure ticks, so both see the new
    // tick.
    ++Tick;
    if (Check_Deaths) Figures.Check_Deaths();
    Figures.Tick_All();
    // Ends the step's input after every figure has ticked, so the player has already read the held
    // keys.
    End_Tick_Input();
  }
}

uint64_t TSandbox::Hash() const {
  // Each byte is xored in and then multiplied, so the hash depends on the order of the figures and
  // points as well as on their values. RandSeed goes in first.
  uint64_t H = 1469598103934665603ull;
  auto Mix = [&](const void* P, size_t Size) {
    const uint8_t* B = static_cast<const uint8_t*>(P);
    for (size_t i = 0; i < Size; ++i) H = (H ^ B[i]) * 1099511628211ull;
  };
  Mix(&RandSeed, sizeof RandSeed);
  for (const auto& F : Figures.Items)
    for (const auto& P : F->Points) {
      const float V[4] = {P.X, P.Y, P.Vel_X, P.Vel_Y};
      Mix(V, sizeof V);
    }
  return H;
}

// ---------------------------------------------------------------------------------------------
// Scenes

float Slope_Y(float X) {
  // A line through (-800, 0) whose y grows by tan 20° per unit of x, so it falls to the right on
  // screen. Slope_Y(0) is about 291 and Slope_Y(800) about 582. The value is computed in long
  // double.
  return static_cast<float>((LD(X) + 800) * std::tan(20 * 3.14159265358979323846L / 180));
}

void Add_Floor(TSandbox& Box, float From, float To, const TSurface& Surface) {
  Box.Add_Outline({{From, 0}, {To, 0}, {To, 400}, {From, 400}}, Surface);
}

const char* Scene_Name(TScene Scene) {
  switch (Scene) {
    case TScene::Slope: return "slope";
    case TScene::Sharp_Wall: return "sharp_wall";
    case TScene::Sticky_Slippery: return "sticky_slippery";
    case TScene::Group_Overlap: return "group_overlap";
    case TScene::Cloth: return "cloth";
  }
  // Reached only for a value that is none of the enum's cases.
  return "";
}

void Build_Scene(TSandbox& Box, TScene Scene) {
  // A fixed seed gives every build of a scene the same generator state, which Hash includes.
  RandSeed = 12345;
  Box.Add_Shape(1, Ring_Shape(16, 40, Material_Vux));
  Box.Add_Shape(2, Ring_Shape(16, 40, Material_Balloon));
  switch (Scene) {
    case TScene::Slope: {
      Box.Add_Outline({{-800, Slope_Y(-800)}, {800, Slope_Y(800)}, {800, 1000}, {-800, 1000}});
      // A lying block rests where it lands on a surface without slide; on a slide it goes.
      // Each is turned to lie along the slope and let go 2 units above it.
      Box.Add_Shape(3, Box_Shape(80, 40, 4));
      const LD A = 20 * 3.14159265358979323846L / 180;
      // Skid 0 at x -500 in group 1, and skid 1 at x -300 in group 2.
      for (const auto& [X, Skid, Group] : {std::tuple{-500.0L, 0.0f, 1}, std::tuple{-300.0L, 1.0f, 2}}) {
        // Moves the centre 22 units off the slope, along (sin A, -cos A): 20 for half the block's
        // height of 40, plus 2. At 20° this is about 7.5 right and 20.7 up.
        TVuxter* F = Box.Add_Figure(3, static_cast<float>(X + std::sin(A) * 22),
                                    static_cast<float>(Slope_Y(float(X)) - std::cos(A) * 22), Group,
                                    Skid);
        F->Rotate_By(static_cast<float>(-A));
      }
      break;
    }
    case TScene::Sharp_Wall: {
      Add_Floor(Box, -600, 600);
      // A wall on the floor whose top ends in a sharp spike.
      Box.Add_Outline({{200, -100}, {207, -160}, {214, -100}, {214, 0}, {200, 0}}, {0, 0, true});
      Box.Add_Figure(1, 0, -45);
      Set_Key_State(39, true);  // the player rolls right with turbo
      Set_Key_State(17, true);
      // The balloon is in group 2 and starts above the spike with a downward velocity of 6.
      Box.Add_Figure(2, 210, -300, 2)->Add_Velocity(0, 6);
      break;
    }
    case TScene::Sticky_Slippery: {
      // TSurface lists Friction first and then Stick. The left half has stickiness 1 and no
      // friction, and the right half below has friction 1 and no stickiness.
      Box.Add_Outline({{-600, 0}, {0, 0}, {0, 400}, {-600, 400}}, {0, 1});
      Box.Add_Outline({{0, 0}, {600, 0}, {600, 400}, {0, 400}}, {1, 0});
      // Both figures start moving right at 4, in different groups, one on each surface.
      Box.Add_Figure(1, -300, -100, 1)->Add_Velocity(4, 0);
      Box.Add_Figure(1, 300, -100, 2)->Add_Velocity(4, 0);
      break;
    }
    case TScene::Group_Overlap: {
      Add_Floor(Box, -800, 800);
      Box.Add_Figure(1, 0, -45);
      Set_Key_State(39, true);  // the player rolls right
      // The second figure starts 30 to the right of the player, in the same default group 1.
      Box.Add_Figure(1, 30, -45);
      break;
    }
    case TScene::Cloth: {
      Add_Floor(Box, -800, 800);
      Box.Add_Outline({{-40, -60}, {40, -60}, {40, 0}, {-40, 0}});
      // A strip 240 long and 8 thick, as a ring of 2 x 12 points.
      TFigure_Shape_Fixture Strip;
      Strip.Material_Type = Material_Cloth;
      // The top edge runs left to right and the bottom edge right to left, so the 24 points go
      // round the strip. x steps by 240/11, about 21.8.
      for (int32_t i = 0; i < 12; ++i) Strip.Points.push_back({-120.0f + i * 240.0f / 11, -4});
      for (int32_t i = 11; i >= 0; --i) Strip.Points.push_back({-120.0f + i * 240.0f / 11, 4});
      Strip.Tex_Coords.assign(Strip.Points.size(), TFloatPoint{});
      Box.Add_Shape(3, Strip);
      Box.Add_Figure(3, 10, -200);
      break;
    }
  }
}
