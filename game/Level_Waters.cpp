// The level's steps for its waters and wind zones: every wind in list order, then every water;
// at a restart the waters are reset and the winds restored.
#include "game/Level_Hooks.h"
#include "game/Level_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"
#include "world/Wind_u.h"

void TLevel_Hooks::Winds_Tick(TLevel& L, bool Odd_Tick) {
  Set_Err_Site(527001);
  std::vector<TWater*> Waters;
  Waters.reserve(L.Waters.size());
  for (auto& W : L.Waters) Waters.push_back(W.get());
  for (auto& Z : L.Winds) {
    TWind& W = *Z;
    W.Follow_Vuxter();
    if (!W.Radial) W.Apply_To_Water(Waters.data(), static_cast<int32_t>(Waters.size()) - 1);
    if (L.Figures)
      for (int32_t I = 0; I < L.Figures->Count(); ++I)
        if (TVuxter* F = (*L.Figures)[I]) W.Apply_To_Vuxter(*F);
    if (Odd_Tick && W.Pushes_Particles && Wind_Hooks.Push_Particles)
      Wind_Hooks.Push_Particles(L, W);
    W.Update_State();
  }
}

void TLevel_Hooks::Waters_Tick(TLevel& L) {
  Set_Err_Site(527002);
  for (auto& W : L.Waters) W->Tick();
}

void TLevel_Hooks::Waters_Reset(TLevel& L) {
  Set_Err_Site(527003);
  for (auto& W : L.Waters) W->Reset();
}

void TLevel_Hooks::Winds_Restart(TLevel& L) {
  Set_Err_Site(527004);
  for (auto& W : L.Winds) W->Restart();
}
