// Taking boosts: the touch test, the pick-up rules for plain, carried and placed boosts, the take
// itself (score, voice, quest event, sound, stacking, the held copy and its HUD slot, tint and the
// kind's effect) and dropping what the figure carries.
#include <algorithm>
#include <cmath>

#include "core/My_Geometry.h"
#include "render/Lights_u.h"
#include "render/Mesh_u.h"
#include "world/Boosts_u.h"
#include "world/ObjLib_u.h"
#include "world/Particles_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"
#include "world/World_Level.h"

namespace {

// Kinds whose take adds Score to the figure; for kind 21 the score is recorded as a taken id
// instead. A carried boost never scores, whatever its kind.
bool Scoring_Kind(int32_t K) { return K == 5 || K == 7 || K == 14 || K == 20 || K == 21 || K >= 23; }
// When the figure already holds a boost of one of these kinds, taking another one extends the held
// copy's time instead of adding a new copy.
bool Stacking_Kind(int32_t K) { return K == 8 || K == 9 || K == 11 || K == 16 || K == 23; }
// A boost of a listed kind leaves no held copy unless it is carried; every other kind, 0 included,
// adds a copy to the figure's list.
bool Copy_Kind(int32_t K) {
  switch (K) {
    case 1: case 2: case 3: case 4: case 6: case 7: case 12: case 14: case 15: case 17: case 24:
      return false;
    default:
      return true;
  }
}

// Null when the level has no light list or the list has no default lights.
TLight* Player_Light(TWorld_Level& L) {
  return L.Get_Lights() && !L.Get_Lights()->Defaults.empty() ? L.Get_Lights()->Defaults[0].get()
                                                              : nullptr;
}

// Moves each of R, G and B the fraction Amount of the way toward To and keeps From's alpha. For
// example, a channel at 0.2 heading for 0.6 with Amount 0.5 ends at 0.4.
TFloatColor Towards(const TFloatColor& From, TColor To, float Amount) {
  const TFloatColor T = Color_To_Floats(To);
  auto Mix = [&](float A, float B) {
    return static_cast<float>(A + (static_cast<long double>(B) - A) * Amount);
  };
  return TFloatColor{Mix(From.R, T.R), Mix(From.G, T.G), Mix(From.B, T.B), From.A};
}

}  // namespace

// Show mode 2 uses only the centre test, mode 3 only the outline test, and any other mode tries
// both. The outline test treats the figure points and the mesh outline as closed loops and looks
// for any crossing edge pair. Spline_Obj and its first mesh are dereferenced without a check, and
// Check_Pickups filters with Has_Object first.
bool TBoosts::Touches(const TBoost& B, const TVuxter& Figure) const {
  const TMesh& M = *B.Spline_Obj->Meshes.Meshes[0];
  const bool Centre_Test = B.Show_Mode != 3;
  const bool Outline_Test = B.Show_Mode != 2;
  if (Centre_Test && Point_In_Rect(Figure.Centre, M.Get_Bounds())) return true;
  if (!Outline_Test || M.Outline_Count < 2 || Figure.Points.size() < 2) return false;
  const size_t N = Figure.Points.size();
  // Never walks past the stored outline points, even when Outline_Count is larger.
  const int32_t K = std::min<int32_t>(M.Outline_Count, static_cast<int32_t>(M.Outline.size()));
  for (size_t I = 0; I < N; ++I) {
    const TFloatPoint A{Figure.Points[I].X, Figure.Points[I].Y};
    const TFloatPoint A2{Figure.Points[(I + 1) % N].X, Figure.Points[(I + 1) % N].Y};
    for (int32_t J = 0; J < K; ++J)
      if (Segments_Intersect(A, A2, M.Outline[J], M.Outline[(J + 1) % K])) return true;
  }
  return false;
}

// Runs only for the level's own list, with a level set and the figure not exiting. Each boost is
// filtered by visibility, score threshold, pairing and kind, then touch-tested, then handled as a
// holder (show mode 4), a carried boost or a plain one.
void TBoosts::Check_Pickups(TVuxter& Figure) {
  if (!Owner_Is_Level || !Level || Figure.Exit_Ticks > 0) return;
  TBoosts* Held = Held_List(Figure);
  if (!Held) return;
  TBoost_Level_Services& S = Boost_Services();
  for (int32_t I = 0; I < Count(); ++I) {
    TBoost& B = *Items[I];
    if (!B.Visible || !B.Has_Object() || Figure.Total_Score() < B.Min_Score) continue;
    // A holder that holds a crystal is paired; it must still be reachable to give it back.
    if (B.Paired && !B.Is_Holder()) continue;
    // Show mode 1 boosts are taken through TBoost::Touch instead.
    if (B.Show_Mode == 1) continue;
    // Kind 24 can be taken only while the int at offset 4 is -1; Take_Effect stores a tick there.
    if (B.Boost_Type == 24 && B.Param_Int(4) != -1) continue;
    if (B.Boost_Type == 19 && !B.Params.Bytes[1]) continue;
    // Allows one take per contact: Take sets Page_Gate_Spent, and it clears only once the figure
    // stops touching.
    const bool Page_Gate = B.Boost_Type == 19 && B.Param_Int(12) != 0;
    if (!Touches(B, Figure)) {
      if (Page_Gate) B.Page_Gate_Spent = 0;
      continue;
    }
    if (Page_Gate && B.Page_Gate_Spent) continue;
    if (B.Show_Mode == 4) {
      if (!B.Is_Holder()) continue;
      TBoost* Crystal = Held->First_Carried(0);
      // Placing: a kind-13 boost carried first goes into an empty holder. An auto-carry one must
      // be lit, a manual one needs the action pressed, and a lit one must match the holder's byte
      // 15. Its source reappears at the holder centre, and the holder and source are paired both
      // ways.
      if (Crystal && Crystal->Boost_Type == 13 && !B.Paired) {
        const bool Placeable = Crystal->Auto_Carry ? Crystal->Lit() : Figure.Pressed_Action != 0;
        if (!Placeable) continue;
        if (Crystal->Lit() && Crystal->Params.Bytes[15] != B.Params.Bytes[15]) continue;
        TBoost* Src = Crystal->Source;
        if (Src) {
          const TFloatPoint At = B.Object_Centre();
          Src->Appear(false, &At);
          Src->Paired = &B;
          B.Paired = Src;
        }
        Held->Remove(Crystal, false, false);
        Figure.Action_Used = 1;
        S.Quest_Boost_Taken(*Level, I);
        if (Src && Src->Is_Complete() && S.Crystal_Quest_Open(*Level)) S.Finish_Crystal_Quest(*Level);
        S.Play_Sound("Boosts\\StarPut.ogg", Figure.Centre, nullptr, 1);
      } else if (!Crystal && B.Paired && S.Crystal_Quest_Open(*Level)) {
        TBoost& C = *B.Paired;
        if (C.Auto_Carry ? C.Lit() : !Figure.Pressed_Action) continue;
        B.Paired = nullptr;
        C.Paired = nullptr;
        C.Take(Figure);
        Figure.Action_Used = 1;
      }
      continue;
    }
    // Any other paired boost sits in a holder and cannot be picked up directly.
    if (B.Paired) continue;
    if (B.Carried) {
      // A freshly dropped auto-carry boost waits until Age reaches 200, counted from the zero that
      // Drop_Carried sets.
      if (B.Auto_Carry && B.Just_Dropped) {
        if (B.Age < 200) continue;
        B.Just_Dropped = 0;
      }
      // While something is carried, only a boost whose Required_Carried equals the carried kind
      // may be taken.
      if (Held->Carried_Count() > 0 && Held->First_Carried(0)->Boost_Type != B.Required_Carried)
        continue;
      if (!B.Auto_Carry && !Figure.Held_Action) continue;
      if (!S.Quest_May_Carry(*Level, I)) continue;
      if (B.Boost_Type == 13 && !S.Crystal_Quest_Open(*Level)) continue;
      // Setting Action_Used below also makes Drop_Carried ignore that press for a manual boost.
      if (Figure.Action_Used && !B.Auto_Carry) continue;
      B.Take(Figure);
      if (B.Paired) B.Paired->Paired = nullptr;
      B.Paired = nullptr;
      Figure.Action_Used = 1;
    } else if (B.Required_Carried == 0 || Held->Find_By_Type(B.Required_Carried)) {
      B.Take(Figure);
    }
  }
}

// Hides the boost, except kind 19, and consumes any required carried boost. It fades the player
// light for a carried boost, restarts the respawn clock and passes the figure-side work to the
// owner's Take. It then shows each hidden linked boost.
void TBoost::Take(TVuxter& Figure) {
  TWorld_Level* L = Owner ? Owner->Level : nullptr;
  if (Boost_Type == 19 && Owner && Owner->Owner_Is_Level && L &&
      Boost_Services().In_Transition(*L))
    return;
  TBoosts* Held = Held_List(Figure);
  TBoost* Carrying = Held ? Held->First_Carried(0) : nullptr;
  // A carried boost is refused when what is already carried does not match its requirement.
  if (Carrying && Carried && Carrying->Boost_Type != Required_Carried) return;
  if (Boost_Type != 19) Disappear(false);
  if (Boost_Type == 19 && Param_Int(12) != 0) Page_Gate_Spent = 1;
  if (Boost_Type == 18 && Params.Bytes[12]) Appear(false, nullptr);
  // The source of the required boost reappears with a zeroed respawn clock if it has uses left,
  // and the carried copy leaves the figure's list.
  if (Required_Carried != 0 && Carrying) {
    if (TBoost* Src = Carrying->Source; Src && Src->Uses_Left > 0) {
      Src->Appear(false, nullptr);
      Src->Respawn_Clock = 0;
    }
    Held->Remove(Carrying, false, false);
  }
  if (Carried && Owner && Owner->Owner_Is_Level && L)
    if (TLight* P = Player_Light(*L))
      Boost_Services().Fade_Light(P, Color_To_Floats(Carry_Light_Color), 250);
  Respawn_Clock = Respawn_Time < 0 ? -1 : 0;
  Owner->Take(*this, Figure, nullptr);
  // Link indices outside the list are ignored.
  if (Owner->Owner_Is_Level)
    for (int32_t Link : Links)
      if (Link >= 0 && Link < Owner->Count() && !Owner->Items[Link]->Visible)
        Owner->Items[Link]->Appear(false, nullptr);
}

// The path for show mode 1, which Check_Pickups skips: the boost is taken on contact when it is
// visible. If it has a requirement, the figure must also hold a carried boost whose first kind
// matches it.
void TBoost::Touch(TVuxter& Figure) {
  if (!Visible || Show_Mode != 1) return;
  if (Required_Carried != 0 &&
      !(Figure.Holds_Carried_Boost() && Figure.Boosts->First_Kind() == Required_Carried))
    return;
  Take(Figure);
}

// Bypasses TBoost::Take, so the boost is neither hidden nor given a respawn time. The particle
// position becomes the place of the score hint.
void Take_By_Particle(TBoost& B, TVuxter& Figure, const TFloatPoint& At) {
  if (B.Owner) B.Owner->Take(B, Figure, &At);
}

// Each live particle of a boost emitter that lies inside the player's skin counts as one take and
// is released. Release returns the next particle, and the walk goes on from it. The walk runs over
// a copy of the systems vector, because a take can add particle systems through Copy_Hud_Emitters.
void Boost_Particle_Pickups(TWorld_Level& L) {
  TVuxter* P = L.Player();
  if (!P || !P->Skin) return;
  for (TParticleSystem* Sys : std::vector<TParticleSystem*>(L.Get_Particle_Systems())) {
    if (!Sys || !Sys->Emiter || !Sys->Emiter->Boost) continue;
    TBoost* B = Sys->Emiter->Boost;
    for (TParticle* Q = Sys->Live_List; Q;) {
      const TFloatPoint At{Q->X, Q->Y};
      if (P->Skin->Contains_Point(At)) {
        Take_By_Particle(*B, *P, At);
        Q = Sys->Release(Q);
      } else {
        Q = Q->Next;
      }
    }
  }
}

// Each emitter on the boost's object that is marked Hud_Copy gets a new particle system built from
// its system, flagged as HUD and linked to the same object. For a figure's list without a level,
// the object's level is used.
void TBoosts::Copy_Hud_Emitters(TBoost& B) {
  TSplineObj* O = B.Spline_Obj;
  TWorld_Level* L = Level ? Level : (O ? O->Level : nullptr);
  if (!O || !L || !L->Get_Particle_Manager()) return;
  for (TParticleSystem_Emiter* E : std::vector<TParticleSystem_Emiter*>(O->Emiters)) {
    if (!E || !E->Hud_Copy || !E->System) continue;
    TParticleSystem* Copy = L->Get_Particle_Manager()->New_Drops(E->System);
    if (!Copy) continue;
    Copy->Emiter->Hud = 1;
    Copy->Emiter->Link_Spline_Obj(O);
  }
}

// With a level known (the list's or else the figure's), the sound goes through the level with the
// boost's trigger id; otherwise it is a plain positional sound.
void TBoosts::Play_Take_Sound(const TBoost& B, TVuxter& Figure, const std::string& Name,
                              long double Pitch) {
  TWorld_Level* L = Level ? Level : Figure.Level;
  if (L)
    Boost_Services().Play_Level_Sound(*L, Name, Figure.Centre, &Figure.Centre, Pitch,
                                      B.Take_Sound_Id, false);
  else
    Boost_Services().Play_Sound(Name, Figure.Centre, &Figure.Centre, Pitch);
}

// Slots lie on a W by H HUD, 1024 by 768 when there is no level. Carried copies go bottom-left,
// kind 20 along the top from the left, 21 along the top from the right, and the rest along the
// bottom from the right. The copy is already counted, so the first kind-20 copy gets x = 60. A
// third plain copy on a HUD 1024 wide gets 1024 - 60 - 2*60 = 844.
TFloatPoint TBoosts::Hud_Slot(const TBoost& B) const {
  const float W = Level ? Level->Get_Hud_Size(0) : 1024, H = Level ? Level->Get_Hud_Size(1) : 768;
  const int32_t Shards = Count_Of_Type(20), Secrets = Count_Of_Type(21);
  if (B.Carried) return TFloatPoint{60, H - 40};
  if (B.Boost_Type == 20) return TFloatPoint{60.0f * Shards, 40};
  if (B.Boost_Type == 21) return TFloatPoint{W - 60 - (60.0f * Secrets - 60), 40};
  return TFloatPoint{W - 60 - (Count() - Shards - Secrets - Carried_Count() - 1) * 60.0f, H - 40};
}

void TBoosts::Take(TBoost& B, TVuxter& Figure, const TFloatPoint* At) {
  TWorld_Level* L = Level ? Level : Figure.Level;
  TBoost_Level_Services& S = Boost_Services();
  // 1. Score
  if (!B.Carried && Scoring_Kind(B.Boost_Type)) {
    if (B.Boost_Type == 21)
      Figure.Add_Taken_Id(B.Score);
    else
      Figure.Add_Score(B.Score);
    if (Owner_Is_Level && L && B.Has_Object() && B.Score > 0)
      S.Add_Score_Hint(*L, At ? *At : B.Object_Centre(), B.Score);
  }
  // 2. Voice
  if (Owner_Is_Level && L && !B.Voice_Line.empty())
    if (TVuxter* P = L->Player()) P->Say(B.Voice_Line, true);
  // 3. Quest event
  B.Takes_Left = std::max(0, B.Takes_Left - 1);
  if (B.Takes_Left == 0 && Owner_Is_Level && L) S.Quest_Boost_Taken(*L, Index_Of(&B));
  // 4. Take sound
  if (Figure.Is_Player && (!L || B.Take_Sound_Id == 0 || S.Trigger_Due(*L, B.Take_Sound_Id))) {
    // Kinds 1, 18 and 19 stay silent here, and kind 1 plays its own sound in Take_Effect. Kinds 7
    // and 23 get a random pitch. " no sample" means silence.
    if (B.Sound_Name.empty() || B.Sound_Name == "default") {
      const int32_t K = B.Boost_Type;
      if (K != 1 && K != 18 && K != 19) {
        const long double Pitch = (K == 7 || K == 23) ? 0.87L + 0.13L * Next_Random() : 1.0L;
        Play_Take_Sound(B, Figure, B.Resolve_Sound_File(), Pitch);
      }
    } else if (B.Sound_Name != " no sample") {
      Play_Take_Sound(B, Figure, B.Sound_Name, 1.0L);
    }
  }
  // 5. Stacking and 6. the held copy
  TBoosts* Held = Held_List(Figure);
  if (Held) {
    // The new time is what was left plus the taken duration, so 120 left plus 300 gives 420 in
    // both Duration and Remaining. The stack's source becomes the boost just taken.
    TBoost* Stack = Stacking_Kind(B.Boost_Type) && !B.Carried ? Held->Find_By_Type(B.Boost_Type)
                                                              : nullptr;
    if (Stack) {
      Stack->Duration = Stack->Remaining + B.Duration;
      Stack->Remaining += B.Duration;
      Stack->Release_Attached_Emitters();
      Stack->Source = &B;
      Copy_Hud_Emitters(B);
    } else if (B.Carried || Copy_Kind(B.Boost_Type)) {
      TBoost* C = Held->Add();
      C->Copy_From(B);
      if (B.Boost_Type == 20 || B.Boost_Type == 21) C->Duration = C->Remaining = 1000;
      C->Hud_Target = Held->Hud_Slot(*C);
      const float W = L ? L->Get_Hud_Size(0) : 1024, H = L ? L->Get_Hud_Size(1) : 768;
      const TFloatPoint Cam = L ? L->Get_Camera() : TFloatPoint{};
      // The figure centre is turned into screen coordinates, and the copy starts a tenth of the
      // way toward its slot. Screen x 500 with slot x 60 gives a start of 456.
      const long double SX = static_cast<long double>(Figure.Centre.X) - Cam.X + W / 2;
      const long double SY = static_cast<long double>(Figure.Centre.Y) - Cam.Y + H / 2;
      C->Hud_Pos = TFloatPoint{static_cast<float>(SX + (C->Hud_Target.X - SX) * 0.1L),
                               static_cast<float>(SY + (C->Hud_Target.Y - SY) * 0.1L)};
      C->Fly_Left = C->Fly_Total = 50;
      Copy_Hud_Emitters(B);
    }
  }
  // 8. Tint
  if (B.Tint_Amount > 0 && Owner_Is_Level && L)
    if (TLight* P = Player_Light(*L)) {
      P->Base_Colour = Towards(P->Base_Colour, B.Tint_Color, B.Tint_Amount);
      S.Fade_Light(P, P->Base_Colour, 200);
    }
  // 9. The kind's effect
  Take_Effect(B, Figure);
}

// Kind values are read out of the parameter block by byte offset, so each kind has its own layout.
// Kinds without a case have no effect here.
void TBoosts::Take_Effect(TBoost& B, TVuxter& Figure) {
  TWorld_Level* L = Level ? Level : Figure.Level;
  switch (B.Boost_Type) {
    case 1:
      Figure.Set_Figure(B.Param_Int(4));
      Figure.Morph_To_Figure(true);
      Boost_Services().Play_Sound(B.Resolve_Sound_File(), Figure.Centre, &Figure.Centre,
                                  0.95L + 0.05L * Next_Random());
      break;
    case 3:
      Figure.Scale(true, B.Param_Float(4), B.Param_Float(4));
      Figure.Morph_To_Figure(true);
      break;
    case 4:
      if (Owner_Is_Level && L)
        if (TLight* P = Player_Light(*L)) {
          // The colour fills bytes 1 to 3, and the blend amount is the float at offset 8.
          const uint8_t* C = B.Params.Bytes + 1;
          P->Base_Colour = Towards(P->Base_Colour, Make_Color(C[2], C[1], C[0], 255),
                                   B.Param_Float(8));
          Boost_Services().Fade_Light(P, P->Base_Colour, 200);
        }
      break;
    case 5:
      // Byte 12 is the tween flag, the int at 8 and the float at 4 its other arguments; bytes 13
      // and 14 pick which tweens run.
      if (B.Params.Bytes[13])
        Figure.Tween_Play_Speed(B.Params.Bytes[12] != 0, B.Param_Int(8), B.Param_Float(4));
      if (B.Params.Bytes[14])
        Figure.Tween_Music_Speed(B.Params.Bytes[12] != 0, B.Param_Int(8), B.Param_Float(4));
      break;
    case 6:
      // A non-zero byte 1 also strips every held copy except carried ones and kinds 20 and 21. The
      // walk goes backwards, so each removal leaves the unvisited indices unchanged.
      if (B.Params.Bytes[1]) {
        if (TBoosts* Held = Held_List(Figure))
          for (int32_t I = Held->Count() - 1; I >= 0; --I) {
            const TBoost& H = *Held->Items[I];
            if (!H.Carried && H.Boost_Type != 20 && H.Boost_Type != 21)
              Held->Remove(Held->Items[I].get(), false, false);
          }
        Figure.Set_Hiccups(0, false, false);
        Figure.Buck = 0;
      }
      Figure.Set_Figure(Figure.Figure_Number);
      Figure.Morph_To_Figure(true);
      Figure.Magnet_Value = 0;
      Figure.Magnet_Flag = 0;
      break;
    case 7:
      if (B.Params.Bytes[14])
        Figure.Tween_Gravity_Angle(B.Params.Bytes[12] != 0, B.Param_Int(8), B.Param_Float(4));
      if (B.Params.Bytes[13])
        Figure.Tween_Screen_Angle(B.Params.Bytes[12] != 0, B.Param_Int(8), B.Param_Float(4));
      break;
    case 10:
      Figure.Tween_Roll_Power(B.Params.Bytes[8] != 0, B.Param_Int(12), B.Param_Float(4));
      break;
    case 12:
      Figure.Buck = !Figure.Buck;
      break;
    case 15:
      Figure.Tween_Braking(false, B.Param_Int(4), 0);
      // A stored hold length of 0 was already turned into 100 at load.
      Figure.Hold_Frames = B.Param_Int(8);
      Figure.Hold_Key_Cancels = B.Params.Bytes[12];
      break;
    case 17:
      if (Owner_Is_Level && L) Boost_Services().Set_Rain_Target(*L, B.Param_Int(4), B.Param_Int(8));
      break;
    case 23:
      Figure.Set_Hiccups(B.Duration, true, B.Params.Bytes[1] != 0);
      break;
    case 24:
      // Once a real tick is stored at offset 4, Check_Pickups skips this boost.
      B.Set_Param_Int(4, L ? L->Get_Tick_Count() : 0);
      B.Set_Param_Int(8, Figure.Figure_Number);
      break;
    default:
      break;
  }
}

// An auto-carry boost drops when the services say it is due; a manual one drops on a press not
// already used by a pickup. The source reappears at the figure centre and is marked Just_Dropped,
// which starts the pickup wait.
void TBoosts::Drop_Carried(TVuxter& Figure) {
  if (!Owner_Is_Level || !Level) return;
  TBoosts* Held = Held_List(Figure);
  TBoost* C = Held ? Held->First_Carried(0) : nullptr;
  if (!C) return;
  TBoost_Level_Services& S = Boost_Services();
  if (C->Auto_Carry ? !S.Auto_Drop_Due(*Level, *C) : (!Figure.Pressed_Action || Figure.Action_Used))
    return;
  if (TBoost* Src = C->Source) {
    Src->Appear(false, &Figure.Centre);
    Src->Just_Dropped = 1;
    Src->Tick(1);
    // Age is zeroed after the single tick, so the wait starts from zero whatever the tick did.
    Src->Age = 0;
    S.Quest_Boost_Dropped(*Level, Index_Of(Src));
  }
  Held->Remove(C, false, false);
  Figure.Action_Used = 1;
  S.Play_Sound("FX\\Crep.ogg", Figure.Centre, nullptr, 1);
}

// Tries the boost's own Sound_Name first, where " no sample" means none. Then comes the list's
// override for the kind, then a built-in name for kinds 1, 3, 7 and 23, then the list's default
// table. A missing owner or an out-of-range kind gives an empty name at each table step.
std::string TBoost::Resolve_Sound_File() const {
  if (!Sound_Name.empty() && Sound_Name != "default")
    return Sound_Name == " no sample" ? std::string() : Sound_Name;
  std::string Name;
  if (Owner && Boost_Type < 26) Name = Owner->Sound_Overrides[Boost_Type];
  if (!Name.empty() && Name != "default") return Name;
  switch (Boost_Type) {
    case 1:
      // Kind 1 chooses its sound by the material of the target figure stored at offset 4.
      switch (TMultiSelection::Figure_Material_Type(Param_Int(4))) {
        case 1:
          return "Boosts\\Morpher to wind.ogg";
        case 2:
          return "Boosts\\Morpher to water.ogg";
        default:
          return "Boosts\\Morpher to vux.ogg";
      }
    case 3:
      return Param_Float(4) < 1 ? "Boosts\\Scaler_down.ogg" : "Boosts\\Scaler_up.ogg";
    case 7:
      return "Boosts\\Rotator.ogg";
    case 23:
      return "FX\\ticks.ogg";
    default:
      // Kind 25 has no default sound.
      return Owner && Boost_Type < 25 ? Owner->Default_Sounds[Boost_Type] : std::string();
  }
}
