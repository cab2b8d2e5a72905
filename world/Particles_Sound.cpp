// The sounds of drops: an emitter's emit sound and a particle's edge, water and figure sounds,
// each heard through the level sound emitter of the matching id when there is one.
#include "sound/LevelSound_u.h"
#include "sound/Sounds_u.h"
#include "world/Particles_u.h"
#include "world/Vuxter_u.h"
#include "world/World_Level.h"

TMySound* Play_Particle_Sound(TWorld_Level* Level, const std::string& Name, int32_t Id,
                              const TFloatPoint& Position, const TFloatPoint* Follow) {
  Set_Err_Site(414001);
  if (Name.empty() || !Sound_Man) return nullptr;
  TLevelSound* Emitter = nullptr;
  if (Level)
    for (auto& E : Level->Get_Level_Sounds())
      if (E->Id == Id) {
        Emitter = E.get();
        break;
      }
  if (Emitter && !Emitter->Trigger_Due()) return nullptr;
  TMySound* S = Sound_Man->Play_In_Range(Name, Position, Emitter ? Emitter->Params.Max_Distance : -1);
  if (!S) return nullptr;
  if (Emitter)
    TMySound::Apply_Level_Sound(S, Emitter);
  else
    S->Set_Frequency(0.8L + 0.2L * Next_Random());
  S->Pos_X = Position.X;
  S->Pos_Y = Position.Y;
  S->Follow = Follow;
  S->Start();
  return S;
}

void TParticleSystem_Emiter::Play_Emit_Sound() {
  Set_Err_Site(414002);
  if (!System) return;
  // An emitter on a figure is heard moving with it (a figure that goes lets go of its sounds).
  Play_Particle_Sound(System->Level, System->Emit_Sound, System->Emit_Sound_Id,
                      Vuxter ? Vuxter->Centre : Position, Vuxter ? &Vuxter->Centre : nullptr);
}
