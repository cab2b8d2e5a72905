// The level as its layers, lights, sky and fog see it.
#include <functional>

#include "game/Level_u.h"
#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "render/Materials_u.h"
#include "render/Mesh_u.h"
#include "render/Sky_u.h"
#include "world/Boosts_u.h"
#include "world/Particles_u.h"
#include "world/SplineObj_u.h"
#include "world/Water_u.h"
#include "world/Wind_u.h"

// These accessors lend the renderer the level's objects without handing over ownership. Each
// returns null when the level has no such object.
TMaterialMan* TLevel::Render_Materials() const { return Materials.get(); }
TLights* TLevel::Render_Lights() const { return Lights.get(); }
TLayers* TLevel::Render_Layers() const { return Layers.get(); }
TMSky* TLevel::Render_Sky() const { return Sky.get(); }
TFog* TLevel::Render_Fog() const { return Fog.get(); }

void TLevel::Get_Camera(TFloatPoint& Camera_Centre, int32_t& Width, int32_t& Height,
                        float& Units) const {
  Set_Err_Site(515001);
  Camera_Centre = View_Centre;
  Width = View_Width;
  Height = View_Height;
  Units = Units_Per_Pixel;
}

// Sets the global Current_Level to this level.
void TLevel::Make_Current() { Current_Level = this; }

// Adds each water, spline object, wind and particle system to the layer that its Layer index
// names. An object whose index gives no layer is left out. The layer lists are only appended to,
// so a second call adds every object again.
void TLevel::Assign_Layer_Objects(TLayers& L) {
  Set_Err_Site(515002);
  for (auto& W : Waters)
    if (TLayer* Y = L.Layer_For(W->Layer)) Y->Waters.push_back(W.get());
  for (auto& O : Spline_Objects)
    if (TLayer* Y = L.Layer_For(O->Layer)) Y->Spline_Objects.push_back(O.get());
  for (auto& W : Winds)
    if (TLayer* Y = L.Layer_For(W->Layer)) Y->Winds.push_back(W.get());
  for (TParticleSystem* P : Particle_Systems) {
    int32_t Index = P->Layer;
    TLayer* Y = L.Layer_For(Index);
    P->Set_Layer(Index);
    if (Y) Y->Particle_Systems.push_back(P);
    P->Set_Layer(P->Layer);
  }
}

// Visits every mesh that a spline object or a water holds, together with its owner's layer. Each
// spline object gives its own meshes before its sidewalk meshes, and waters come after all spline
// objects.
void TLevel::Each_Lit_Mesh(const std::function<void(TMesh& Mesh, int32_t Layer)>& Visit) {
  Set_Err_Site(515003);
  for (auto& O : Spline_Objects) {
    for (auto& M : O->Meshes.Meshes) Visit(*M, O->Layer);
    for (auto& M : O->Sidewalk.Meshes) Visit(*M, O->Layer);
  }
  for (auto& W : Waters) Visit(W->Mesh, W->Layer);
}

TLight_Carrier* TLevel::Light_Carrier(int32_t Boost_Index) {
  Set_Err_Site(515004);
  // A boost index the level does not hold links nothing.
  if (!Boosts || Boost_Index < 0 || Boost_Index >= Boosts->Count()) return nullptr;
  // Boost_Index is already known to be in range here.
  return Boosts->Items[Boost_Index].get();
}
