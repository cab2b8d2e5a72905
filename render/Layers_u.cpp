#include "render/Layers_u.h"

#include "game/Level_u.h"
#include "world/Particles_u.h"
#include "world/SplineObj_u.h"
#include "world/Water_u.h"
#include "world/Wind_u.h"

TLayer::TLayer(int32_t Index_, TLayers* Layers_, TLevel* Level_)
    : Level(Level_), Layers(Layers_), Index(Index_), Vuxter_Light(Index_ == 0 ? 1 : 0) {}

TLayers::TLayers(TLevel* Level_) : Level(Level_) {}
TLayers::~TLayers() = default;

TLayer* TLayers::Get_Layer(int32_t Index) const {
  if (!Is_Valid_Index(Index)) return nullptr;
  const int64_t Pos = static_cast<int64_t>(Index) - Min_Index;
  if (Pos < 0 || Pos >= static_cast<int64_t>(Layers.size())) return nullptr;
  return Layers[static_cast<size_t>(Pos)].get();
}

float TLayers::Depth_Of(int32_t Index) const {
  const TLayer* L = Get_Layer(Index);
  return L ? L->Depth : 1.0f;
}

void TLayers::Clear_Objects() {
  for (auto& L : Layers) {
    L->Spline_Objects.clear();
    L->Waters.clear();
    L->Winds.clear();
    L->Particle_Systems.clear();
  }
}

void TLayers::Assign_Objects() {
  Clear_Objects();
  if (!Level) return;
  for (auto& W : Level->Waters)
    if (TLayer* L = Get_Layer(W->Layer)) L->Waters.push_back(W.get());
  for (auto& O : Level->Spline_Objects)
    if (TLayer* L = Get_Layer(O->Layer)) L->Spline_Objects.push_back(O.get());
  for (auto& W : Level->Winds)
    if (TLayer* L = Get_Layer(W->Layer)) L->Winds.push_back(W.get());
  for (TParticleSystem* P : Level->Particle_Systems)
    if (TLayer* L = Get_Layer(P->Layer)) L->Particle_Systems.push_back(P);
}
