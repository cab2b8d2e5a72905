// What a level in one of the game manager's slots needs loaded from the texture library, and
// the preload of both slots that the game manager runs whenever a level changes.
#include "game/GameMan_u.h"
#include "game/Level_u.h"
#include "game/Play_Level.h"
#include "render/Sky_u.h"
#include "render/TexLib_u.h"
#include "world/Particles_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"

namespace {

class TLevel_Textures : public TLevel_Texture_Needs {
 public:
  explicit TLevel_Textures(TLevel& L) : Level(L) {}
  TLevel& Level;

  void Object_Textures(std::vector<TMyTexture*>& Out) override {
    if (Level.Figures)
      for (auto& F : Level.Figures->Items) {
        Out.push_back(F->Texture);
        if (F->Figure) Out.push_back(F->Figure->Face_Texture);
      }
    for (auto& O : Level.Spline_Objects) {
      for (auto& M : O->Meshes.Meshes) Out.push_back(M->Texture);
      for (auto& M : O->Sidewalk.Meshes) Out.push_back(M->Texture);
    }
    if (TMSky* S = Level.Sky.get(); S && TexLib) {
      if (S->Clouds_On) Out.push_back(TexLib->Get(S->Cloud_Texture));
      if (S->Moon_On) Out.push_back(TexLib->Get(S->Moon_Texture));
      if (S->Glow_On) Out.push_back(TexLib->Get(S->Glow_Texture));
      if (S->Stars_On) Out.push_back(TexLib->Get(S->Star_Texture));
      if (S->Dancing_On)
        for (TMyTexture* T : S->Dancing_Textures) Out.push_back(T);
    }
    if (Level.Fog && Level.Fog->Enabled && TexLib) Out.push_back(TexLib->Get(Level.Fog->Texture));
    if (Level.Particle_Manager && TexLib)
      for (auto& P : Level.Particle_Manager->Systems) {
        if (!P->Texture && !P->Texture_Loaded)
          P->Texture = P->Emiter->Is_Drops && P->Texture_Name.empty()
                           ? TexLib->Drop_Texture
                           : TexLib->Find_Exact(P->Texture_Name);
        Out.push_back(P->Texture);
      }
  }
  std::vector<std::string> Figure_Skin_Names() override { return {}; }
  void Animation_Frames(std::vector<TMyTexture*>&) override {}
};

void Preload(TGame_Level* A, TGame_Level* B) {
  if (!TexLib) return;
  TPlay_Level* PA = Play_Level_Of(A);
  TPlay_Level* PB = Play_Level_Of(B);
  std::unique_ptr<TLevel_Textures> NA, NB;
  if (PA) NA = std::make_unique<TLevel_Textures>(PA->Level);
  if (PB) NB = std::make_unique<TLevel_Textures>(PB->Level);
  TLevel_Texture_Needs* const Needs[2] = {NA.get(), NB.get()};
  TexLib->Preload_Levels(Needs);
}

}  // namespace

void Install_Slot_Texture_Preload() { Preload_Slot_Textures = Preload; }
