// Boosts over time: the level's boosts respawn, light up and open; held copies fly their icons
// to the HUD and run out. Also appearing, hiding, resets, removal, list queries, the level
// services' own answers and the figure's side of held boosts.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "core/Edition_Switch.h"
#include "core/My_Geometry.h"
#include "core/Numbers.h"
#include "render/Lights_u.h"
#include "sound/Sounds_u.h"
#include "world/Boosts_u.h"
#include "world/Particles_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"
#include "world/World_Level.h"

namespace {

// Set by Set_Boost_Services; Boost_Services throws while it is null.
TBoost_Level_Services* Services = nullptr;

// Kinds 20 and 21 never count down: Tick keeps their duration at 1000, and Remove does not move
// other icons for them.
bool Never_Runs_Out(int32_t Kind) { return Kind == 20 || Kind == 21; }

TFloatColor Block_Colour(const TBoost& B, int Offset) {
  Set_Err_Site(401001);
  // Block colours are kept blue first after reading.
  const uint8_t* P = B.Params.Bytes + Offset;
  // Reads three bytes at Offset in reverse order, so bytes 00, 80, FF give red 1.0, green about
  // 0.5 and blue 0, always fully opaque.
  return TFloatColor{P[2] / 255.0f, P[1] / 255.0f, P[0] / 255.0f, 1.0f};
}

}  // namespace

TBoost_Level_Services& Boost_Services() {
  Set_Err_Site(401038);
  if (!Services) throw std::logic_error("the boosts' level services are not installed");
  return *Services;
}
void Set_Boost_Services(TBoost_Level_Services* S) { Services = S; }
bool Has_Boost_Services() { return Services != nullptr; }

bool TBoost_Level_Services::In_Transition(TWorld_Level& L) {
  // A level counts as in transition while either its countdown or its delay is above zero.
  return L.Get_Transition_Countdown() > 0 || L.Get_Transition_Delay() > 0;
}

bool TBoost_Level_Services::Trigger_Due(TWorld_Level& L, int32_t Sound_Id) {
  Set_Err_Site(401003);
  for (auto& S : L.Get_Level_Sounds())
    if (S->Id == Sound_Id) return S->Trigger_Due();
  return true;  // no such level sound: always due
}

// ---------------------------------------------------------------------------------------------
// One boost

int32_t TBoost::Param_Int(int Offset) const {
  Set_Err_Site(401005);
  int32_t V;
  // memcpy reads the four bytes at Offset in native byte order, whatever their alignment.
  std::memcpy(&V, Params.Bytes + Offset, 4);
  return V;
}

float TBoost::Param_Float(int Offset) const {
  Set_Err_Site(401006);
  float V;
  std::memcpy(&V, Params.Bytes + Offset, 4);
  return V;
}

void TBoost::Set_Param_Int(int Offset, int32_t V) { std::memcpy(Params.Bytes + Offset, &V, 4); }

// An object counts only when it has at least one mesh; otherwise Object_Centre gives the default
// point.
bool TBoost::Has_Object() const { return Spline_Obj && Spline_Obj->Meshes.Count() > 0; }

TFloatPoint TBoost::Object_Centre() const {
  return Has_Object() ? Spline_Obj->Meshes.Get_Centre() : TFloatPoint{};
}

// -1 when the boost has no owner list.
int32_t TBoost::Index() const { return Owner ? Owner->Index_Of(this) : -1; }

void TBoost::Toggle_Link(int32_t Other) {
  Set_Err_Site(401007);
  // A link is added if absent or removed if present. Removal moves the last link into the gap, so
  // order is not kept: {3, 5, 7} toggling 3 becomes {7, 5}.
  auto It = std::find(Links.begin(), Links.end(), Other);
  if (It == Links.end()) {
    Links.push_back(Other);
  } else {
    *It = Links.back();
    Links.pop_back();
  }
}

void TBoost::Copy_From(const TBoost& B) {
  Set_Err_Site(401008);
  // Source ties the copy to the level's boost for Find_By_Source, emitter release and the exit
  // position.
  Source = const_cast<TBoost*>(&B);
  // Fresh counts down by Tick's steps from here.
  Fresh = 50;
  Score = B.Score;
  Boost_Type = B.Boost_Type;
  Type_Name = B.Type_Name;
  // A held copy lasts the source's duration from the take.
  Duration = Remaining = B.Duration;
  Gate_Target = B.Gate_Target;
  Auto_Carry = B.Auto_Carry;
  Params = B.Params;
  Carried = B.Carried;
}

// Restores a boost to its level-start state and shows it quietly. Because Appear uses one
// appearance, Uses 3 leaves Uses_Left at 2.
void TBoost::Reset() {
  Set_Err_Site(401009);
  Paired = nullptr;
  Uses_Left = Uses;
  Age = 0;
  Just_Dropped = 0;
  Page_Gate_Spent = 0;
  Fresh = 0;
  if (Boost_Type == 13) {
    // Byte 2 goes back to byte 1's value, and the light takes the colour at offset 4 or 8 to
    // match.
    Params.Bytes[2] = Params.Bytes[1];
    if (Light) Light->Current_Colour = Block_Colour(*this, Lit() ? 4 : 8);
  }
  // Type 19 gates close again, and type 24 checkpoints go back to -1, which Last_Checkpoint skips.
  if (Boost_Type == 19) Params.Bytes[1] = 0;
  if (Boost_Type == 24) Set_Param_Int(4, -1);
  Takes_Left = Takes_Needed;
  Appear(true, nullptr);
}

void TBoost::Appear(bool Quiet, const TFloatPoint* At) {
  Set_Err_Site(401010);
  Visible = 1;
  // -1 stops the respawn clock until Disappear restarts it.
  Respawn_Clock = -1;
  Age = 0;
  --Uses_Left;
  TWorld_Level* L = Owner ? Owner->Level : nullptr;
  // A quiet appearance honours Starts_Invisible; a loud one always shows the boost.
  if (Quiet) Visible = Starts_Invisible ? 0 : 1;
  if (Spline_Obj) {
    // Both ways rewarp the meshes, so the object is drawn and touched where it now is.
    if (At) {
      const TFloatPoint C = Spline_Obj->Meshes.Get_Centre();
      Spline_Obj->Move_By(true, At->X - C.X, At->Y - C.Y);
    } else {
      Spline_Obj->Restore_Home_Splines();
    }
    Spline_Obj->Set_Visible(Visible != 0, Quiet);
  }
  // Quiet or level-less appearances end here, without sound, light fades or any use of the level
  // services.
  if (Quiet || !L) return;
  TBoost_Level_Services& S = Boost_Services();
  Play_Appear_Sound();
  if (Light) {
    TFloatColor C = Light->Base_Colour;
    if (Boost_Type == 13) C = Block_Colour(*this, Lit() ? 4 : 8);
    S.Fade_Light(Light, C, 250);
  }
  // A carried boost in a level list also fades the level's first default light back to its base
  // colour.
  if (Carried && Owner->Owner_Is_Level && L->Get_Lights() && !L->Get_Lights()->Defaults.empty())
    S.Fade_Light(L->Get_Lights()->Defaults[0].get(), L->Get_Lights()->Defaults[0]->Base_Colour,
                 250);
}

void TBoost::Play_Appear_Sound() {
  Set_Err_Site(401011);
  TWorld_Level* L = Owner ? Owner->Level : nullptr;
  if (!L) return;
  TBoost_Level_Services& S = Boost_Services();
  // A sound with an Id plays only when its trigger is due; Id 0 always plays.
  if (Appear_Sound_Id != 0 && !S.Trigger_Due(*L, Appear_Sound_Id)) return;
  std::string Name = Appear_Sound;
  // A type 19 boost with no sound of its own falls back to Boost_Type_Names[1].
  if (Name.empty() && Boost_Type == 19) Name = Boost_Type_Names[1];
  if (!Name.empty() && Has_Object())
    S.Play_Level_Sound(*L, Name, Object_Centre(), nullptr, 1.0L, Appear_Sound_Id, true);
}

void TBoost::Disappear(bool Quiet) {
  Set_Err_Site(401012);
  Visible = 0;
  Respawn_Clock = Respawn_Time;
  // The respawn clock was still restarted above, and the light is not faded in this mode.
  if (Show_Mode == 1) {
    // The object stays; only its hide and show emitters fire.
    if (Spline_Obj) {
      Spline_Obj->Set_Visible(false, Quiet);
      Spline_Obj->Set_Visible(true, Quiet);
    }
    return;
  }
  if (Spline_Obj) Spline_Obj->Set_Visible(false, Quiet);
  // The light fades to black over 250 units.
  if (Light) Boost_Services().Fade_Light(Light, TFloatColor{0, 0, 0, 1}, 250);
}

void TBoost::Light_Up() {
  Set_Err_Site(401013);
  if (Has_Object()) Boost_Services().Play_Sound(Boost_Type_Names[0], Object_Centre(), nullptr, 1);
  // Byte 2 marks the block as lit; Reset restores it from byte 1.
  Params.Bytes[2] = 1;
  if (Light) Boost_Services().Fade_Light(Light, Block_Colour(*this, 4), 500);
  if (Spline_Obj) Spline_Obj->Fire_Boost_Event_Emiters();
}

void TBoost::Open_Gate() {
  Set_Err_Site(401014);
  Play_Appear_Sound();
  // Byte 1 marks the gate open, which stops Tick opening it again.
  Params.Bytes[1] = 1;
  if (Light) Boost_Services().Fade_Light(Light, Block_Colour(*this, 4), 500);
  if (Spline_Obj) Spline_Obj->Fire_Boost_Event_Emiters();
}

void TBoost::Release_Attached_Emitters() {
  Set_Err_Site(401015);
  TSplineObj* O = Source ? Source->Spline_Obj : nullptr;
  if (!O) return;
  TWorld_Level* L = O->Level;
  // The loop runs backwards and re-checks the size because Remove_Emiter shrinks the vector; only
  // HUD emitters are detached and their systems removed.
  for (int32_t I = static_cast<int32_t>(O->Emiters.size()) - 1; I >= 0; --I) {
    if (I >= static_cast<int32_t>(O->Emiters.size())) continue;
    TParticleSystem_Emiter* E = O->Emiters[size_t(I)];
    if (!E || !E->Hud) continue;
    O->Remove_Emiter(E);
    E->Spline_Obj = nullptr;
    if (L && L->Get_Particle_Manager()) L->Get_Particle_Manager()->Remove(E->System);
  }
}

bool TBoost::Is_Complete() const {
  Set_Err_Site(401016);
  if (Boost_Type != 13) return false;
  // Already-lit blocks with byte 3 set count at once. Otherwise this block must be placed, and so
  // must every other non-holder block of type 13 with the same byte 16, each also lit.
  if (Lit() && Params.Bytes[3]) return true;
  auto Placed = [](const TBoost& C) {
    // Placed means visible, with an object, and paired to a holder whose bytes 15 and 16 match the
    // block's.
    return C.Visible && C.Spline_Obj && C.Paired && C.Paired->Is_Holder() &&
           C.Paired->Params.Bytes[15] == C.Params.Bytes[15] &&
           C.Paired->Params.Bytes[16] == C.Params.Bytes[16];
  };
  if (!Placed(*this)) return false;
  for (auto& O : Owner->Items) {
    if (O.get() == this || O->Boost_Type != 13 || O->Is_Holder()) continue;
    if (O->Params.Bytes[16] != Params.Bytes[16]) continue;
    if (!O->Lit() || !Placed(*O)) return false;
  }
  return true;
}

void TBoost::Tick(int32_t Steps) {
  Set_Err_Site(401017);
  if (Owner && Owner->Owner_Is_Figure) {
    Fresh -= Steps;
    // Each step moves the icon a growing share of the remaining way. With Fly_Total 50, the first
    // step's share is 1 / 50 * 0.2 = 0.004 and the last is 0.2; once the flight is over, the icon
    // snaps to its target.
    for (int32_t I = 0; I < Steps; ++I) {
      if (Fly_Left > 0 && Fly_Total > 0) {
        --Fly_Left;
        const long double F = static_cast<long double>(Fly_Total - Fly_Left) / Fly_Total * 0.2L;
        Hud_Pos.X = static_cast<float>(Hud_Pos.X + (Hud_Target.X - Hud_Pos.X) * F);
        Hud_Pos.Y = static_cast<float>(Hud_Pos.Y + (Hud_Target.Y - Hud_Pos.Y) * F);
      } else {
        Hud_Pos = Hud_Target;
      }
    }
    // Copies with Remaining -1 or 0, and carried copies, do not count down.
    if (Remaining == -1 || Remaining == 0 || Carried) return;
    if (Never_Runs_Out(Boost_Type)) {
      Duration = Remaining = 1000;
      return;
    }
    // Clamped at zero; at zero the source object's event emitters fire, and Tick_Expiry removes
    // the copy.
    Remaining = std::max(0, Remaining - Steps);
    if (Remaining == 0 && Source && Source->Spline_Obj) Source->Spline_Obj->Fire_Boost_Event_Emiters();
    return;
  }
  TWorld_Level* L = Owner ? Owner->Level : nullptr;
  Age += Steps;
  // Level boosts respawn only while hidden, not carried, with a positive respawn time, and with
  // uses left or unlimited uses (Uses <= 0). The clock must pass at least 100: started at 50 by
  // Disappear, Respawn_Time 50 brings the boost back after 51 steps.
  if (Respawn_Time > 0 && !Carried && (Uses_Left > 0 || Uses <= 0) && !Visible) {
    Respawn_Clock += Steps;
    if (Respawn_Clock > std::max(100, Respawn_Time)) Appear(false, nullptr);
  }
  if (!L) return;
  if (Boost_Type == 13 && Visible && Has_Object()) {
    // An unlit block with byte 12 set lights up near the level's sky moon.
    if (!Lit() && Params.Bytes[12] && L->Near_Sky_Moon(Object_Centre())) Light_Up();
    // Once its own light has finished fading, a complete lit block lights every other visible,
    // unlit, non-holder block with byte 3 that lies within 200 units of its centre.
    if (Lit() && Is_Complete() && !Boost_Services().Light_Fading(Light)) {
      const TFloatPoint C = Object_Centre();
      for (auto& O : Owner->Items) {
        TBoost& B = *O;
        if (&B == this || B.Boost_Type != 13 || !B.Params.Bytes[3] || B.Is_Holder() ||
            !B.Visible || B.Lit() || !B.Has_Object())
          continue;
        const TFloatPoint D = B.Object_Centre();
        if (std::hypot(static_cast<long double>(D.X) - C.X,
                       static_cast<long double>(D.Y) - C.Y) <= 200)
          B.Light_Up();
      }
    }
  }
  // A closed type 19 gate appears and opens when the level's goals are met; the byte 1 check keeps
  // this to once.
  if (Boost_Type == 19 && !Params.Bytes[1] && Boost_Services().Goals_Met(*L)) {
    Appear(false, nullptr);
    Open_Gate();
  }
  // Type 18 with byte 13 teleports at most one figure per tick: the first non-player figure that
  // is alive, not already teleporting and centred inside the object's bounds. The destination is
  // the floats at 4 and 8.
  if (Boost_Type == 18 && Visible && Params.Bytes[13] && Has_Object() && L->Get_Figures()) {
    const TFloatRect R = Spline_Obj->Meshes.Bounds;
    for (auto& F : L->Get_Figures()->Items) {
      if (F->Is_Player || F->Teleporting || F->Dead) continue;
      if (!Point_In_Rect(F->Centre, R)) continue;
      F->Start_Teleport(TFloatPoint{Param_Float(4), Param_Float(8)});
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The list

TBoost* TBoosts::Find_By_Type(int32_t Kind) const {
  Set_Err_Site(401018);
  for (auto& B : Items)
    if (B->Boost_Type == Kind) return B.get();
  return nullptr;
}

TBoost* TBoosts::First_Carried(int32_t N) const {
  Set_Err_Site(401019);
  for (auto& B : Items)
    if (B->Carried && N-- == 0) return B.get();
  return nullptr;
}

int32_t TBoosts::Carried_Count() const {
  return static_cast<int32_t>(
      std::count_if(Items.begin(), Items.end(), [](auto& B) { return B->Carried != 0; }));
}

int32_t TBoosts::Count_Of_Type(int32_t Kind) const {
  return static_cast<int32_t>(std::count_if(Items.begin(), Items.end(),
                                            [&](auto& B) { return B->Boost_Type == Kind; }));
}

int32_t TBoosts::Index_Of_Source(const TBoost* B) const {
  Set_Err_Site(401020);
  for (int32_t I = 0; I < Count(); ++I)
    if (Items[I]->Source == B) return I;
  return -1;
}

TBoost* TBoosts::Find_By_Source(const TBoost* B) const {
  Set_Err_Site(401021);
  const int32_t I = Index_Of_Source(B);
  return I < 0 ? nullptr : Items[I].get();
}

TBoost* TBoosts::Last_Checkpoint() const {
  Set_Err_Site(401022);
  TBoost* Best = nullptr;
  for (auto& B : Items)
    if (B->Boost_Type == 24 && B->Param_Int(4) > -1 &&
        (!Best || B->Param_Int(4) > Best->Param_Int(4)))
      Best = B.get();
  return Best;
}

float TBoosts::Nearest_Of_Type(const TFloatPoint& P, int32_t Kind) const {
  Set_Err_Site(401023);
  long double Best = -1;
  for (auto& B : Items) {
    if (B->Boost_Type != Kind || !B->Has_Object()) continue;
    const TFloatPoint C = B->Object_Centre();
    const long double D =
        std::hypot(static_cast<long double>(C.X) - P.X, static_cast<long double>(C.Y) - P.Y);
    // Returns -1 when no boost of the kind has an object; otherwise it returns the least centre
    // distance.
    if (Best < 0 || D < Best) Best = D;
  }
  return static_cast<float>(Best);
}

float TBoosts::Max_Skid() const {
  Set_Err_Site(401024);
  float M = 0;
  for (auto& B : Items)
    if (B->Boost_Type == 16 && B->Params.Bytes[1]) M = std::max(M, B->Param_Float(4));
  return M;
}

float TBoosts::Max_Stick() const {
  Set_Err_Site(401025);
  float M = 0;
  for (auto& B : Items)
    if (B->Boost_Type == 16 && B->Params.Bytes[2]) M = std::max(M, B->Param_Float(8));
  return M;
}

void TBoosts::Apply_Magnetizer(TVuxter& Figure) const {
  Set_Err_Site(401026);
  // The first type 11 boost sets the figure's repulsion and magnet values; without one, they are
  // cleared.
  if (TBoost* B = Find_By_Type(11)) {
    Figure.Tween_Repulsion(B->Params.Bytes[12] != 0, B->Param_Float(4));
    Figure.Magnet_Value = B->Param_Int(8);
    Figure.Magnet_Flag = B->Params.Bytes[13];
  } else {
    Figure.Tween_Repulsion(false, 0);
    Figure.Magnet_Value = 0;
    Figure.Magnet_Flag = 0;
  }
}

void TBoosts::Tick(int32_t Steps) {
  Set_Err_Site(401027);
  // Count is re-read each pass, and held lists then drop expired copies.
  for (int32_t I = 0; I < Count(); ++I) Items[I]->Tick(Steps);
  if (Owner_Is_Figure) Tick_Expiry();
}

void TBoosts::Reset_All() {
  Set_Err_Site(401028);
  for (auto& B : Items) B->Reset();
}

// Removing from the back keeps indexes steady; objects and emitters are kept.
void TBoosts::Remove_All() {
  Set_Err_Site(401029);
  while (!Items.empty()) Remove(Items.back().get(), false, false);
}

void TBoosts::Remove(TBoost* B, bool Delete_Object, bool Delete_Emitters) {
  Set_Err_Site(401030);
  const int32_t I = Index_Of(B);
  if (I < 0) return;
  B->Release_Attached_Emitters();
  auto Timed = [](const TBoost& X) { return !X.Carried && !Never_Runs_Out(X.Boost_Type); };
  // Removing a timed held copy moves each later timed icon's target 60 along X and restarts its
  // 50-step flight.
  if (Owner_Is_Figure && Timed(*B))
    for (int32_t J = I + 1; J < Count(); ++J)
      if (Timed(*Items[J])) {
        Items[J]->Hud_Target.X += 60;
        Items[J]->Fly_Left = Items[J]->Fly_Total = 50;
      }
  if (Delete_Emitters && B->Spline_Obj && Level && Level->Get_Particle_Manager()) {
    TSplineObj* Obj = B->Spline_Obj;
    while (!Obj->Emiters.empty()) {
      TParticleSystem_Emiter* E = Obj->Emiters.back();
      Obj->Remove_Emiter(E);
      E->Spline_Obj = nullptr;
      // The level deletes the particle system if it owns it; otherwise the particle manager just
      // drops it.
      if (TParticleSystem* Sys = E->System)
        if (!Level->Delete_Particle_System(Sys)) Level->Get_Particle_Manager()->Remove(Sys);
    }
  }
  // A level boost is unlinked from every figure's held copies and reported to the level before its
  // object may be deleted; other lists just unlink the object.
  if (Owner_Is_Level && Level) {
    TSplineObj* Obj = B->Spline_Obj;
    // Held copies taken from it forget it.
    if (Level->Get_Figures())
      for (auto& F : Level->Get_Figures()->Items)
        if (TBoosts* Held = Held_List(*F)) Held->Remove_Links_To(B);
    Level->Object_Removed(B);
    if (Delete_Object && Obj) Level->Delete_Spline_Object(Obj);
  } else {
    B->Unlink_Spline_Obj();
  }
  // A figure losing a type 16 boost releases its glue.
  if (Owner_Is_Figure && Figure && B->Boost_Type == 16) Figure->Release_Glue();
  // Partners pointing at the removed boost are cleared so that no dangling pairing stays.
  for (auto& O : Items)
    if (O->Paired == B) O->Paired = nullptr;
  Items.erase(Items.begin() + I);
  // Selection follows the list. With five items and Selected_Index 3, removing index 1 or 3 gives
  // 2. Removing the only item gives -1, as clamp(-1, -1, -1), and Selected becomes null.
  if (Selected_Index >= I) --Selected_Index;
  Selected_Index = std::clamp(Selected_Index, Count() > 0 ? 0 : -1, Count() - 1);
  Selected = Selected_Index >= 0 ? Items[Selected_Index].get() : nullptr;
}

void TBoosts::Tick_Expiry() {
  Set_Err_Site(401031);
  TWorld_Level* L = Figure ? Figure->Level : Level;
  // The loop runs backwards with a bounds re-check because Remove can shrink the list.
  for (int32_t I = Count() - 1; I >= 0; --I) {
    if (I >= Count()) continue;
    TBoost& B = *Items[I];
    if (B.Boost_Type == 18 && L) {
      // A type 18 copy starts a transition to the point at offsets 4 and 8, then is removed below.
      B.Remaining = 0;
      Boost_Services().Start_Transition(*L, 1, TFloatPoint{B.Param_Float(4), B.Param_Float(8)},
                                        "", 0);
    } else if (B.Boost_Type == 19 && L) {
      // A type 19 copy with a menu page opens it and ends this tick's expiry pass.
      if (const int32_t Page = B.Param_Int(12); Page != 0) {
        Boost_Services().Open_Menu_Page(*L, Page);
        Remove(&B, false, false);
        return;
      }
      B.Remaining = 0;
      if (Figure) Figure->Elapsed_Ticks = L->Get_Tick_Count();
      // When no timed round continues, the level finishes. The figure walks to the gate's centre
      // if byte 8 is set, and the transition, with the kind at offset 4, heads for the gate's next
      // level.
      if (!Boost_Services().End_Timed_Round(*L)) {
        Boost_Services().Finish_Level(*L);
        if (Figure && B.Params.Bytes[8] && B.Source && B.Source->Has_Object())
          Figure->Start_Exit(B.Source->Object_Centre());
        Boost_Services().Start_Transition(*L, B.Param_Int(4),
                                          Figure ? Figure->Centre : L->Get_Camera(),
                                          Gate_Next_Level(B.Gate_Target, L->Get_Level_Name()), 100);
      }
    }
    if (B.Remaining == 0) Remove(&B, false, false);
  }
}

std::string Gate_Next_Level(const std::string& Target, const std::string& Level_Name) {
  Set_Err_Site(401032);
  std::string Next = Target;
  // An empty target leads to "_Menu_.map" except in GAMEMENU, where it stays empty.
  if (Next.empty() && Level_Name != "GAMEMENU") Next = "_Menu_.map";
  const size_t Slash = Next.find_last_of("\\/");
  std::string File = Slash == std::string::npos ? Next : Next.substr(Slash + 1);
  // Only the lowered file name is compared, so "maps\_MainMenu_.MAP" becomes "Zendrils.map" in
  // that edition, while any other target is returned as given.
  for (char& C : File) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  // The time-attack edition has no main menu: its gates lead to the time-attack level.
  if (Edition == TEdition::Zendrils && File == "_mainmenu_.map") Next = "Zendrils.map";
  return Next;
}

// ---------------------------------------------------------------------------------------------
// A figure's held boosts

namespace {

// Exposes a figure's boost list through the THeld_Boosts interface, with Figure set so Remove and
// Tick_Expiry act on that figure.
class TFigure_Held_Boosts : public THeld_Boosts {
 public:
  explicit TFigure_Held_Boosts(TVuxter& F) : List(F.Level, false) { List.Figure = &F; }
  TBoosts List;
  float Max_Skid() const override { return List.Max_Skid(); }
  float Max_Stick() const override { return List.Max_Stick(); }
  void Apply_Magnetizer(TVuxter& F) override { List.Apply_Magnetizer(F); }
  void Tick(TVuxter&, int32_t Ticks) override { List.Tick(Ticks); }
  bool Holds_Kind(int32_t Kind) const override { return List.Find_By_Type(Kind) != nullptr; }
  bool Holds_Carried() const override { return List.Carried_Count() > 0; }
  bool Holds_Copy_Of(const TBoost* Source) const override {
    return List.Find_By_Source(Source) != nullptr;
  }
  // 0 while nothing is held.
  int32_t First_Kind() const override { return List.Count() > 0 ? List.Items[0]->Boost_Type : 0; }
  void Remove_All() override { List.Remove_All(); }
  const TBoosts* Held_List() const override { return &List; }
  bool Hiccups_Controlled() const override {
    Set_Err_Site(401034);
    const TBoost* B = List.Find_By_Type(23);
    // True only while a held type 23 boost has byte 1 set.
    return B && B->Params.Bytes[1] != 0;
  }
  int32_t Secrets_Score() const override {
    Set_Err_Site(401035);
    // Scores of held type 21 boosts are summed in 64 bits before Held_Int32.
    int64_t S = 0;
    for (auto& B : List.Items)
      if (B->Boost_Type == 21) S += B->Score;
    return Held_Int32(S);
  }
};

}  // namespace

std::unique_ptr<THeld_Boosts> New_Held_Boosts(TVuxter& Figure) {
  return std::make_unique<TFigure_Held_Boosts>(Figure);
}

TBoosts* Held_List(TVuxter& Figure) {
  Set_Err_Site(401036);
  // Null when the figure's boosts are held by another THeld_Boosts kind.
  auto* H = dynamic_cast<TFigure_Held_Boosts*>(Figure.Boosts.get());
  return H ? &H->List : nullptr;
}

bool Boosts_Last_Checkpoint(TWorld_Level& L, int32_t& Figure_Number, float& X, float& Y) {
  Set_Err_Site(401037);
  const TBoost* B = L.Get_Boosts() ? L.Get_Boosts()->Last_Checkpoint() : nullptr;
  // The outputs are written only on success: the figure number from offset 8 and the checkpoint
  // object's centre.
  if (!B || !B->Has_Object()) return false;
  Figure_Number = B->Param_Int(8);
  const TFloatPoint C = B->Object_Centre();
  X = C.X;
  Y = C.Y;
  return true;
}
