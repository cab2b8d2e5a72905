/*
 * Creates a water with its own derived body, splash and bubble materials and a drop particle
 * system whenever the level provides them. The bounds and depth are kept in step with the stored
 * outline.
 */
#include "world/Water_u.h"

#include <algorithm>

#include "core/My_Geometry.h"
#include "render/Materials_u.h"
#include "world/Particles_u.h"
#include "world/World_Level.h"

float Water_Depth_Key = -1.0f;

TWater::TWater(TWorld_Level* Level_) : Level(Level_), Mesh(nullptr, Level_Of(Level_)) {
  Set_Err_Site(441001);
  // Each new water takes a distinct key, which Draw turns into its own z offset.
  Depth_Key = Water_Depth_Key;
  Water_Depth_Key -= 0.0001f;
  if (Level && Level->Get_Materials()) {
    TMaterialMan& M = *Level->Get_Materials();
    Body_Material = M.New_Derived(&M.Builtin_2);
    Splash_Material = M.New_Derived(&M.Builtin_3);
    Bubble_Material = M.New_Derived(&M.Builtin_4);
  }
  if (Level && Level->Get_Particle_Manager())
    Splash_System = Level->Get_Particle_Manager()->New_Drops(nullptr);
}

TWater::~TWater() = default;

void TWater::Update_Bounds() {
  Set_Err_Site(441002);
  if (!Outline_Valid || Outline.empty()) return;
  TFloatRect R;
  Points_Bounds(Outline.data(), static_cast<int32_t>(Outline.size()), R);
  R.Y1 -= 50;
  Bounds = R;
  Depth = R.Y2 - Surface_Y;
}
