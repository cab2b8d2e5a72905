// What a level in one of the game manager's slots needs from the texture library, and the
// preload that the game manager runs whenever its slots change: exactly the textures of the two
// levels (and the game's fixed pictures) are loaded, every other device texture is released.
#include <vector>

#include "game/GameMan_u.h"
#include "game/Level_u.h"
#include "game/Play_Level.h"
#include "render/Mesh_u.h"
#include "render/Sky_u.h"
#include "render/TexLib_u.h"
#include "world/FrmAnim_u.h"
#include "world/Particles_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"

namespace {

// A texture by its name when it has one, else by its library index.
TMyTexture* Named_Or_Indexed(const std::string& Name, int32_t Index) {
  Set_Err_Site(523001);
  if (!TexLib) return nullptr;
  return Name.empty() ? TexLib->Get(Index) : TexLib->Find_Exact(Name);
}

class TLevel_Needs : public TLevel_Texture_Needs {
 public:
  explicit TLevel_Needs(TLevel& L) : L(L) { Set_Err_Site(523002); }

  void Object_Textures(std::vector<TMyTexture*>& Out) override {
    Set_Err_Site(523003);
    if (L.Figures)
      for (const auto& F : L.Figures->Items) {
        Out.push_back(F->Texture);
        if (L.Figure_Shapes)
          if (const TVuxFigure* Shape = L.Figure_Shapes->Get(F->Figure_Number))
            Out.push_back(Shape->Face_Texture);
      }
    for (const auto& O : L.Spline_Objects) {
      for (const auto& M : O->Meshes.Meshes) Out.push_back(M->Texture);
      for (const auto& M : O->Sidewalk.Meshes) Out.push_back(M->Texture);
    }
    if (const TMSky* S = L.Sky.get()) {
      if (S->Clouds_On) Out.push_back(Named_Or_Indexed(S->Cloud_Texture_Name, S->Cloud_Texture));
      if (S->Moon_On) {
        Out.push_back(Named_Or_Indexed(S->Moon_Texture_Name, S->Moon_Texture));
        if (S->Glow_On) Out.push_back(Named_Or_Indexed(S->Glow_Texture_Name, S->Glow_Texture));
      }
      if (S->Stars_On) Out.push_back(Named_Or_Indexed(S->Star_Texture_Name, S->Star_Texture));
      if (S->Dancing_On)
        for (TMyTexture* T : S->Dancing_Textures) Out.push_back(T);
    }
    if (const TFog* F = L.Fog.get(); F && F->Enabled)
      Out.push_back(Named_Or_Indexed(F->Texture_Name, F->Texture));
    if (L.Particle_Manager && TexLib)
      for (const auto& P : L.Particle_Manager->Systems) {
        if (!P->Texture && !P->Texture_Loaded)
          P->Texture = P->Emiter->Is_Drops && P->Texture_Name.empty()
                           ? TexLib->Drop_Texture
                           : TexLib->Find_Exact(P->Texture_Name);
        Out.push_back(P->Texture);
      }
  }
  // The level's animation files are collected first; then at most 30 skin names.
  std::vector<std::string> Figure_Skin_Names() override {
    Set_Err_Site(523004);
    L.Collect_Animation_Files();
    std::vector<std::string> Names(30);
    int32_t Count = 0;
    L.Collect_Figure_Textures(Names, Count);
    Names.resize(static_cast<size_t>(Count));
    return Names;
  }
  // The frames of every collected animation, through an instance made and let go again.
  void Animation_Frames(std::vector<TMyTexture*>& Out) override {
    Set_Err_Site(523005);
    if (!L.Frame_Animations) return;
    for (const std::string& Name : L.Animation_Files) {
      TFrmAnim* A = L.Frame_Animations->Find(Name, Preload_Owner);
      if (!A) continue;
      Out.insert(Out.end(), A->Frames.begin(), A->Frames.end());
      L.Frame_Animations->Delete(A);
    }
  }

 private:
  TLevel& L;
};

}  // namespace

void Preload_Slot_Level_Textures(TGame_Level* A, TGame_Level* B) {
  Set_Err_Site(523006);
  if (!TexLib) return;
  std::vector<TLevel_Needs> Needs;
  Needs.reserve(2);
  std::vector<TLevel_Texture_Needs*> Slots;
  for (TGame_Level* G : {A, B})
    if (TPlay_Level* P = Play_Level_Of(G)) {
      Needs.emplace_back(P->Level);
      Slots.push_back(&Needs.back());
    }
  TexLib->Preload_Levels(Slots);
}
