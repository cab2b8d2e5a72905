// The level's step for its wind zones: every wind in list order follows the player and acts on
// the waters, the figures and, on odd ticks, the particle systems.
#include "game/Level_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"
#include "world/Wind_u.h"

void TLevel::Winds_Tick(bool Odd) {
  Set_Err_Site(536001);
  std::vector<TWater*> List;
  List.reserve(Waters.size());
  for (auto& W : Waters) List.push_back(W.get());
  for (auto& Z : Winds) {
    TWind& W = *Z;
    W.Follow_Vuxter();
    if (!W.Radial) W.Apply_To_Water(List.data(), static_cast<int32_t>(List.size()) - 1);
    if (Figures)
      for (int32_t I = 0; I < Figures->Count(); ++I)
        if (TVuxter* F = (*Figures)[I]) W.Apply_To_Vuxter(*F);
    if (Odd && W.Pushes_Particles) W.Push_Particles();
    W.Update_State();
  }
}
