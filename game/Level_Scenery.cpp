// The level tick and restart steps of the sky, the fog, the layers, the lights and the camera
// effects, which every level owns.
#include "game/Level_Hooks.h"
#include "game/Level_u.h"
#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "render/Sky_u.h"
#include "sound/Sounds_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"

void TLevel_Hooks::Sky_Fog_Tick(TLevel& L, int32_t Steps) {
  Set_Err_Site(519001);
  if (L.Sky) L.Sky->Tick(Steps);
  if (L.Fog) L.Fog->Tick(Steps);
}

void TLevel_Hooks::Layers_Tick(TLevel& L, int32_t Steps) {
  Set_Err_Site(519002);
  if (L.Layers) L.Layers->Tick(Steps);
}

void TLevel_Hooks::Lights_Tick(TLevel& L, int32_t Ms) {
  Set_Err_Site(519003);
  if (L.Lights) L.Lights->Tick_All(Ms);
}

void TLevel_Hooks::Camera_Effects_Advance(TLevel& L, float Seconds) {
  Set_Err_Site(519004);
  if (L.Camera_Effects) L.Camera_Effects->Advance(Seconds);
}

void TLevel_Hooks::Layers_Reset(TLevel& L) {
  Set_Err_Site(519005);
  if (L.Layers) L.Layers->Reset();
}

void TLevel_Hooks::Lights_Reset_All(TLevel& L) {
  Set_Err_Site(519006);
  if (L.Lights) L.Lights->Reset_All();
}

void TLevel_Hooks::Sky_Fog_Reset(TLevel& L) {
  Set_Err_Site(519007);
  if (L.Sky) L.Sky->Reset();
  if (L.Fog) L.Fog->Reset();
}

void TLevel::Start_Ambient_Sounds() {
  Set_Err_Site(519008);
  if (!Sound_Man) return;
  for (auto& W : Waters)
    for (TBubbleSpout& Spout : W->Spouts)
      if (TMySound* S = Sound_Man->Play_At("Water\\Bublina vo vode.ogg", Spout.Position)) S->Start();
  // The rain is heard at the player (the tick moves it along) and rises with the rain.
  TVuxter* P = Player();
  Rain_Sound = Sound_Man->Play_At_Handle("FX\\dazd.ogg", P ? P->Centre : Camera);
  if (TMySound* Rain = Sound_Man->Find_Sound(Rain_Sound)) {
    Rain->Volume_Factor = 0;
    Rain->Start();
  }
}
