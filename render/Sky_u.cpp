/*
 * Constructs the sky and the fog, each with its own unlit copy of a built-in material, and runs
 * the camera zoom pulse. Advance moves Progress up to Duration; Apply maps progress through a
 * quarter sine into the units per pixel.
 */
#include "render/Sky_u.h"

#include <cmath>

#include "render/Materials_u.h"
#include "render/Mesh_u.h"
#include "render/Render_Level.h"

namespace {

// A new material of the level's manager copied from built-in 1, unlit.
TMaterial* Unlit_Copy(TRender_Level* Level) {
  Set_Err_Site(229001);
  TMaterialMan* Materials = Level ? Level->Render_Materials() : nullptr;
  if (!Materials) return nullptr;
  TMaterial* M = Materials->New_Material();
  M->Copy_From(&Materials->Builtin_1);
  M->Lighting = 0;
  return M;
}

}  // namespace

TMSky::TMSky(TRender_Level* Level_) : Level(Level_), Cloud_Material(Unlit_Copy(Level_)) {
  Set_Err_Site(229002);
}

TFog::TFog(TRender_Level* Level_) : Level(Level_), Material(Unlit_Copy(Level_)) { Set_Params(true); }

void TCameraEffects::Advance(float Dt) {
  Set_Err_Site(229003);
  if (Progress < Duration)
    Progress += Dt;
  else
    Progress = Duration;
}

void TCameraEffects::Apply(float& Units_Per_Pixel) const {
  Set_Err_Site(229004);
  if (!(Progress < Duration)) return;
  // Progress 0 gives half the amplitude, and progress near Duration approaches the full amplitude.
  Units_Per_Pixel = static_cast<float>(
      Amplitude * (std::sin(Progress / static_cast<long double>(Duration) * 1.5707963267948966L) * 0.5L + 0.5L));
}
