// The ambient sounds every level starts at load and at each restart: its bubble spouts and the
// rain.
#include "game/Level_u.h"
#include "sound/Sounds_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"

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
