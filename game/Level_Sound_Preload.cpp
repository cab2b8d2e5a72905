// What a level in one of the game manager's slots needs from the sound library, and the preload
// run when a level has been loaded: the samples of the two levels are loaded, the rest let go.
#include <vector>

#include "game/Play_Level.h"
#include "sound/LevelSound_u.h"
#include "sound/Sounds_u.h"
#include "world/Boosts_u.h"
#include "world/FrmAnim_u.h"
#include "world/Particles_u.h"

namespace {

std::string Base_Name(const std::string& Path) {
  Set_Err_Site(522001);
  const size_t Cut = Path.find_last_of("\\/");
  return Cut == std::string::npos ? Path : Path.substr(Cut + 1);
}

}  // namespace

TLevel_Sound_List Level_Sound_Needs(TLevel& L) {
  Set_Err_Site(522002);
  TLevel_Sound_List Out;
  Out.File_Name = Base_Name(L.File_Path);
  std::vector<std::string>& N = Out.Names;
  if (L.Boosts)
    for (const auto& B : L.Boosts->Items) {
      N.push_back(B->Resolve_Sound_File());
      if (B->Boost_Type >= 0 && B->Boost_Type < 25) N.push_back(L.Boosts->Default_Sounds[B->Boost_Type]);
      N.push_back(B->Sound_Name);
      N.push_back(B->Voice_Line);
    }
  for (TParticleSystem* S : L.Particle_Systems)
    if (S) N.insert(N.end(), {S->Edge_Sound, S->Water_Sound, S->Figure_Sound, S->Emit_Sound});
  L.Collect_Animation_Files();
  if (L.Frame_Animations)
    for (const std::string& Name : L.Animation_Files) {
      TFrmAnim* A = L.Frame_Animations->Find(Name, Preload_Owner);
      if (!A) continue;
      N.push_back(A->Sound_Name);
      L.Frame_Animations->Delete(A);
    }
  for (const auto& S : L.Level_Sounds)
    if (S) N.push_back(S->Sample_Name);
  return Out;
}

void Preload_Slot_Level_Sounds(TGame_Level* A, TGame_Level* B) {
  Set_Err_Site(522003);
  if (!Sound_Man) return;
  std::vector<TLevel_Sound_List> Lists;
  for (TGame_Level* G : {A, B})
    if (TPlay_Level* P = Play_Level_Of(G)) Lists.push_back(Level_Sound_Needs(P->Level));
  Sound_Man->Preload_Levels(Lists);
}
