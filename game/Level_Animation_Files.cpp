// The frame-animation files a level may play, collected so that their textures and sounds are
// loaded before play starts.
#include <algorithm>

#include "game/Level_u.h"
#include "world/Boosts_u.h"
#include "world/FrmAnim_u.h"
#include "world/Quests_u.h"
#include "world/Vuxter_u.h"

namespace {

// The owner under which the animations of sound names are looked up and let go again.
constexpr int32_t Collect_Owner = 1010101;

const char* const Voice_Lines[] = {
    "xVuxter\\au.ogg",    "xVuxter\\glo glo - topenie sa.ogg", "xVuxter\\glo glo.ogg",
    "xVuxter\\hicc.ogg",  "xVuxter\\ja !.ogg",                 "xVuxter\\jach.ogg",
    "xVuxter\\jam o.ogg", "xVuxter\\jau.ogg",                  "xVuxter\\nadych 2.ogg",
    "xVuxter\\nadych.ogg"};

// The voice lines of a figure of material type 5.
const char* const Type_5_Lines[] = {"xVuxter\\brrrrr.ogg", "xVuxter\\jam o.ogg", "xVuxter\\mmm.ogg",
                                    "xVuxter\\o !.ogg", "xVuxter\\o.ogg"};

}  // namespace

void TLevel::Collect_Animation_Files() {
  Set_Err_Site(507001);
  Animation_Files.clear();
  auto Add = [this](const std::string& Name) {
    if (!Name.empty() && std::find(Animation_Files.begin(), Animation_Files.end(), Name) ==
                             Animation_Files.end())
      Animation_Files.push_back(Name);
  };
  // The file of the animation that plays with a sound; the instance made to find it goes again.
  auto By_Sound = [this, &Add](const std::string& Sound) {
    if (!Frame_Animations || Sound.empty()) return;
    TFrmAnim* A = Frame_Animations->Find_By_Sound(Collect_Owner, Sound);
    if (!A) return;
    Add(A->Name);
    Frame_Animations->Delete(A);
  };
  for (const char* N : {"Animations\\0076.vxs", "Animations\\0052.vxs", "Animations\\0053.vxs"}) Add(N);
  for (const char* S : Voice_Lines) By_Sound(S);
  bool Type_5 = false;
  if (Figures)
    for (const auto& F : Figures->Items)
      if (F && F->Material_Type == 5) Type_5 = true;
  if (Type_5)
    for (const char* S : Type_5_Lines) By_Sound(S);
  if (Boosts)
    for (const auto& B : Boosts->Items) By_Sound(B->Sound_Name);
  if (Quests)
    for (const auto& Q : Quests->Items)
      for (const TSpeech& Sp : Q->Speeches) Add(Sp.Anim_Name);
}
