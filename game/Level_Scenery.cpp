// The level tick and restart steps of the sky, the fog, the layers, the lights and the camera
// effects, which every level owns.
#include "game/Level_Hooks.h"
#include "game/Level_u.h"
#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "render/Sky_u.h"

void TLevel_Hooks::Sky_Fog_Tick(TLevel& L, int32_t Steps) {
  if (L.Sky) L.Sky->Tick(Steps);
  if (L.Fog) L.Fog->Tick(Steps);
}

void TLevel_Hooks::Layers_Tick(TLevel& L, int32_t Steps) {
  if (L.Layers) L.Layers->Tick(Steps);
}

void TLevel_Hooks::Lights_Tick(TLevel& L, int32_t Ms) {
  if (L.Lights) L.Lights->Tick_All(Ms);
}

void TLevel_Hooks::Camera_Effects_Advance(TLevel& L, float Seconds) {
  if (L.Camera_Effects) L.Camera_Effects->Advance(Seconds);
}

void TLevel_Hooks::Layers_Reset(TLevel& L) {
  if (L.Layers) L.Layers->Reset();
}

void TLevel_Hooks::Lights_Reset_All(TLevel& L) {
  if (L.Lights) L.Lights->Reset_All();
}

void TLevel_Hooks::Sky_Fog_Reset(TLevel& L) {
  if (L.Sky) L.Sky->Reset();
  if (L.Fog) L.Fog->Reset();
}
