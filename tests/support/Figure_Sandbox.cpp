#include "tests/support/Figure_Sandbox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "core/My_Geometry.h"
#include "world/Water_u.h"

using LD = long double;

TSandbox::TSandbox() : Figures(nullptr, this, &Shapes) {}
TSandbox::~TSandbox() { Figures.Clear(); }

void TSandbox::Add_Outline(const std::vector<TFloatPoint>& Pts, const TSurface& Surface) {
  const size_t N = Pts.size();
  Outlines.push_back({Segments.size(), N});
  for (size_t i = 0; i < N; ++i) {
    TCollisionSegment S;
    S.A = Pts[i];
    S.B = Pts[(i + 1) % N];
    S.Min_X = std::min(S.A.X, S.B.X);
    S.Max_X = std::max(S.A.X, S.B.X);
    S.Min_Y = std::min(S.A.Y, S.B.Y);
    S.Max_Y = std::max(S.A.Y, S.B.Y);
    S.Normal = {S.B.Y - S.A.Y, -(S.B.X - S.A.X)};
    Normalize_XY(S.Normal.X, S.Normal.Y);
    S.Angle = static_cast<float>(std::atan2(LD(S.Normal.Y), LD(S.Normal.X)));
    S.Tangent = {S.Normal.Y, -S.Normal.X};
    S.Inv_DX = S.B.X != S.A.X ? static_cast<float>(1 / (LD(S.B.X) - S.A.X)) : 0;
    S.Inv_DY = S.B.Y != S.A.Y ? static_cast<float>(1 / (LD(S.B.Y) - S.A.Y)) : 0;
    S.Friction_A = S.Friction_B = Surface.Friction;
    S.Stick_A = S.Stick_B = Surface.Stick;
    S.Has_Friction = Surface.Friction != 0;
    S.Has_Stick = Surface.Stick != 0;
    S.Sharp_A = S.Sharp_B = Surface.Sharp;
    Segments.push_back(S);
  }
  Grid_Dirty = true;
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
  return F;
}

void TSandbox::Step(int32_t N) {
  for (int32_t i = 0; i < N; ++i) {
    ++Tick;
    if (Check_Deaths) Figures.Check_Deaths();
    Figures.Tick_All();
  }
}

uint64_t TSandbox::Hash() const {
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

void TSandbox::Build_Grid() {
  Grid_Dirty = false;
  for (const auto& [First, N] : Outlines)
    for (size_t i = 0; i < N; ++i) {
      Segments[First + i].Prev = &Segments[First + (i + N - 1) % N];
      Segments[First + i].Next = &Segments[First + (i + 1) % N];
    }
  Grid = TFragments();
  Grid.Build(Segments.data(), static_cast<int32_t>(Segments.size()), nullptr, 0);
}

bool TSandbox::Grid_Segment_Hit(float& HX, float& HY, float AX, float AY, float BX, float BY,
                                TCollisionSegment*& Segment) {
  if (Grid_Dirty) Build_Grid();
  return Grid.Segment_Hit(HX, HY, AX, AY, BX, BY, Segment, true, false);
}

TWater* TSandbox::Pool_Water() {
  if (!Pool_Object) Pool_Object = std::make_unique<TWater>(nullptr);
  // What the figure code reads of the water itself follows the sandbox's settings.
  Pool_Object->Acid = Pool_Acid > 0;
  Pool_Object->Acid_Strength = Pool_Acid;
  Pool_Object->Surface_Y = Pool.Y1;
  return Pool_Object.get();
}

bool TSandbox::Water_At(TWater*& Water, float X, float Y) {
  if (!Has_Pool || !Point_In_Rect_XY(Pool, X, Y)) return false;
  Water = Pool_Water();
  return true;
}

void TSandbox::Water_Splash_Particles(TWater*, int32_t N,
                                      const std::function<void(TFigure_Particle&)>& Init) {
  ++Splash_Calls;
  for (int32_t i = 0; i < N; ++i) {
    TFigure_Particle P;
    Init(P);
    ++Splash_Particles;
  }
}

TFloatRect TSandbox::Grid_Bounds() const {
  if (Grid_Dirty) const_cast<TSandbox*>(this)->Build_Grid();
  return {Grid.Min_X, Grid.Min_Y, Grid.Max_X, Grid.Max_Y};
}

// ---------------------------------------------------------------------------------------------
// Scenes

float Slope_Y(float X) {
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
  return "";
}

void Build_Scene(TSandbox& Box, TScene Scene) {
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
      for (const auto& [X, Skid, Group] : {std::tuple{-500.0L, 0.0f, 1}, std::tuple{-300.0L, 1.0f, 2}}) {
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
      TVuxter* P = Box.Add_Figure(1, 0, -45);
      P->Held_Right = P->Held_Turbo = 1;
      Box.Add_Figure(2, 210, -300, 2)->Add_Velocity(0, 6);
      break;
    }
    case TScene::Sticky_Slippery: {
      Box.Add_Outline({{-600, 0}, {0, 0}, {0, 400}, {-600, 400}}, {0, 1});
      Box.Add_Outline({{0, 0}, {600, 0}, {600, 400}, {0, 400}}, {1, 0});
      Box.Add_Figure(1, -300, -100, 1)->Add_Velocity(4, 0);
      Box.Add_Figure(1, 300, -100, 2)->Add_Velocity(4, 0);
      break;
    }
    case TScene::Group_Overlap: {
      Add_Floor(Box, -800, 800);
      TVuxter* P = Box.Add_Figure(1, 0, -45);
      P->Held_Right = 1;
      Box.Add_Figure(1, 30, -45);
      break;
    }
    case TScene::Cloth: {
      Add_Floor(Box, -800, 800);
      Box.Add_Outline({{-40, -60}, {40, -60}, {40, 0}, {-40, 0}});
      // A strip 240 long and 8 thick, as a ring of 2 x 12 points.
      TFigure_Shape_Fixture Strip;
      Strip.Material_Type = Material_Cloth;
      for (int32_t i = 0; i < 12; ++i) Strip.Points.push_back({-120.0f + i * 240.0f / 11, -4});
      for (int32_t i = 11; i >= 0; --i) Strip.Points.push_back({-120.0f + i * 240.0f / 11, 4});
      Strip.Tex_Coords.assign(Strip.Points.size(), TFloatPoint{});
      Box.Add_Shape(3, Strip);
      Box.Add_Figure(3, 10, -200);
      break;
    }
  }
}
