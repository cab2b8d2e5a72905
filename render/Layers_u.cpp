/*
 * Builds the layers, looks them up by index and clamps indices into the range. Assign_Objects
 * empties every layer's object lists, lets the level refill them when layers exist, then
 * re-resolves the selected layer without touching the editor panel.
 */
#include "render/Layers_u.h"

#include "render/Render_Level.h"

TLayer::TLayer(int32_t Index_, TLayers* Layers_, TRender_Level* Level_)
    : Level(Level_), Layers(Layers_), Index(Index_), Vuxter_Light(Index_ == 0 ? 1 : 0) {
  Set_Err_Site(204001);
}

TLayers::TLayers(TRender_Level* Level_) : Level(Level_) { Set_Err_Site(204002); }
TLayers::~TLayers() = default;

TLayer* TLayers::Get_Layer(int32_t Index) const {
  Set_Err_Site(204003);
  if (!Is_Valid_Index(Index)) return nullptr;
  const int64_t Pos = static_cast<int64_t>(Index) - Min_Index;
  // This second check also covers a vector that does not match Min_Index and Max_Index, such as an
  // empty one, and returns nullptr there.
  if (Pos < 0 || Pos >= static_cast<int64_t>(Layers.size())) return nullptr;
  return Layers[static_cast<size_t>(Pos)].get();
}

float TLayers::Depth_Of(int32_t Index) const {
  Set_Err_Site(204004);
  const TLayer* L = Get_Layer(Index);
  return L ? L->Depth : 1.0f;
}

// Only the pointer lists are emptied; the objects they point to are left alone.
void TLayers::Clear_Objects() {
  Set_Err_Site(204005);
  for (auto& L : Layers) {
    L->Spline_Objects.clear();
    L->Waters.clear();
    L->Winds.clear();
    L->Particle_Systems.clear();
  }
}

void TLayers::Assign_Objects() {
  Set_Err_Site(204006);
  Clear_Objects();
  if (Level && !Layers.empty()) Assign_Level_Objects();
  // Re-selecting refreshes Selected from the current vector without touching the panel.
  Select_Layer(Selected_Index, false);
}

void TLayers::Assign_Level_Objects() { Level->Assign_Layer_Objects(*this); }

// The clamped index is written back through the reference, so the caller's stored index changes
// too.
TLayer* TLayers::Layer_For(int32_t& Index) {
  Set_Err_Site(204007);
  if (Index < Min_Index) Index = Min_Index;
  if (Index > Max_Index) Index = Max_Index;
  return Get_Layer(Index);
}
