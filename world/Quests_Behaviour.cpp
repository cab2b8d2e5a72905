// Quests over time: starting, the finish checks and the boost events, finishing and what a
// finish sets off, targets and arrows, sparkles, and the speeches.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Numbers.h"
#include "render/MDX_u.h"
#include "render/Materials_u.h"
#include "render/Sky_u.h"
#include "render/TexLib_u.h"
#include "sound/Sounds_u.h"
#include "world/Boosts_u.h"
#include "world/FrmAnim_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/SplineAnim_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"
#include "world/Wind_u.h"
#include "world/World_Level.h"

namespace {

using LD = long double;
constexpr LD Pi = 3.14159265358979323846264338327950288L;

// Works in long double and rounds only the result to float.
float Distance(const TFloatPoint& A, const TFloatPoint& B) {
  const LD DX = LD(B.X) - A.X, DY = LD(B.Y) - A.Y;
  return static_cast<float>(std::sqrt(DX * DX + DY * DY));
}

// Every edge is included, and the test expects X1 <= X2 and Y1 <= Y2.
bool Inside(const TFloatRect& R, const TFloatPoint& P) {
  return P.X >= R.X1 && P.X <= R.X2 && P.Y >= R.Y1 && P.Y <= R.Y2;
}

TFloatPoint Centre_Of(const TFloatRect& R) {
  return {(R.X1 + R.X2) * 0.5f, (R.Y1 + R.Y2) * 0.5f};
}

// Gives null for a missing level or boost list and for any index out of range, so callers can pass
// stored indexes without checking them.
TBoost* Level_Boost(const TWorld_Level* L, int32_t Index) {
  if (!L || !L->Get_Boosts() || Index < 0 || Index >= L->Get_Boosts()->Count()) return nullptr;
  return L->Get_Boosts()->Items[size_t(Index)].get();
}

// Where an arrow to a boost points: its emitter's nearest particle, else its visible object.
bool Boost_Point(const TBoost& B, const TFloatPoint& From, TFloatPoint& At) {
  // With an emitter, the result is whatever its nearest-particle search gives. Only without an
  // emitter does the boost need to be visible, and then the arrow points at the centre of its mesh
  // bounds.
  if (!B.Has_Object()) return false;
  if (B.Emitter) return B.Emitter->Nearest_Particle(From, At);
  if (!B.Visible) return false;
  At = Centre_Of(B.Spline_Obj->Meshes.Bounds);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Arrow geometry

TQuest_Arrow Quest_Arrow_Geometry(const TFloatPoint& From, const TFloatPoint& To, bool Skip_Near,
                                  bool Arrow_Always, bool Arrow_Hidden) {
  // Every early return hands back this default arrow unchanged.
  TQuest_Arrow A;
  if (Arrow_Hidden) return A;
  const LD VX = LD(To.X) - From.X, VY = LD(To.Y) - From.Y;
  const LD D = std::sqrt(VX * VX + VY * VY);
  if (std::isnan(D)) return A;  // a point that is no number has no arrow
  // A zero distance gives a zero direction, so the angle comes from atan2(0, 0) and the arrow sits
  // at From.
  const LD UX = D > 0 ? VX / D : 0, UY = D > 0 ? VY / D : 0;
  // The angle is the negated direction angle less a quarter turn. A target straight along +X gives
  // -pi/2.
  A.Angle = static_cast<float>(-std::atan2(UY, UX) - LD(Pi) / 2);
  LD Factor;
  // Factor is the fraction of the distance at which the arrow sits. It is 1 up to 300, falls to
  // 0.3 at 600 and to 0 at 1200; for example, D = 450 gives 0.35 + 0.3 = 0.65.
  if (D < 300)
    Factor = 1;
  else if (D < 600)
    Factor = (D - 600) * 0.7L / -300 + 0.3L;
  else if (D < 1200)
    Factor = (D - 1200) * 0.3L / -600;
  else
    Factor = 0;
  int32_t Alpha;
  // Alpha fades with distance. D = 900 gives (1 - 300/600) * 155 + 100 = 177, D = 2100 gives (1 -
  // 900/1800) * 100 = 50, and anything past 3000 gives 0.
  if (D > 3000)
    Alpha = 0;
  else if (D > 1200)
    Alpha = static_cast<int32_t>((1 - (D - 1200) / 1800) * 100);
  else if (D > 600)
    Alpha = static_cast<int32_t>((1 - (D - 600) / 600) * 155) + 100;
  else
    Alpha = 255;
  // Arrow_Always keeps at least 150 at any distance, even past 3000.
  if (Arrow_Always) Alpha = std::max(Alpha, 150);
  if (Alpha <= 0) return A;
  // Close in, the alpha ramps again. It is 0 up to 100, and D = 150 gives 50 * 255 / 100 = 127;
  // this also overrides the Arrow_Always floor.
  if (D < 200) Alpha = static_cast<int32_t>(std::max(D - 100, LD(0)) * 255 / 100);
  LD Offset = Factor * D;
  // The upper bound keeps the arrow 80 short of the target, and the lower bound puts it at least
  // 80 out from From. When D is below 160, the lower bound wins; D = 100 gives min(100, 20) = 20,
  // which then becomes 80.
  Offset = std::min(Offset, D - 80);
  Offset = std::max(Offset, LD(80));
  LD PX = From.X + UX * Offset, PY = From.Y + UY * Offset;
  // Below 90 the arrow is pulled back by 90 - D. For D = 50 it ends 80 - 40 = 40 along the
  // direction.
  if (D < 90) {
    if (Skip_Near) return A;
    PX -= UX * (90 - D);
    PY -= UY * (90 - D);
  }
  // D = 1000 gives 0.3 + 0.2 = 0.5, which clamps to 0.4 and scales to 0.56. The size always ends
  // between 0.21 and 0.56.
  LD Size = 300 / std::max(D, LD(1)) + 0.2L;
  Size = std::clamp(Size, LD(0.15), LD(0.4)) * 1.4L;
  // The third colour channel rises from 155 at zero distance to 255 at 1900 and beyond; D = 950
  // gives 205.
  const int32_t Blue = D > 1900 ? 255 : static_cast<int32_t>(Round(D / 1900 * 100 + 155));
  A.Visible = true;
  A.Position = {static_cast<float>(PX), static_cast<float>(PY)};
  A.Offset = static_cast<float>(Offset);
  A.Size = static_cast<float>(Size);
  A.Alpha = Alpha;
  A.Colour = Make_Color(255, 255, Blue, std::clamp(Alpha, 0, 255));
  return A;
}

TQuest_Arrow TQuest::Arrow_Geometry(const TFloatPoint& From, const TFloatPoint& To,
                                    bool Skip_Near) const {
  // The stored flags are passed on as bools.
  return Quest_Arrow_Geometry(From, To, Skip_Near, Arrow_Always != 0, Arrow_Hidden != 0);
}

// ---------------------------------------------------------------------------------------------
// One quest

TQuest::~TQuest() {
  *Alive = false;
  // Alive was cleared first, so any speech end handler that is still pending does nothing. The
  // speeches' animations are then deleted from the level's list.
  if (Level && Level->Get_Frame_Animations())
    for (TSpeech& Sp : Speeches)
      if (Sp.Anim) Level->Get_Frame_Animations()->Delete(Sp.Anim);
  // The sparkle system belongs to the level's particle manager, so it is removed there.
  if (Sparkles && Level && Level->Get_Particle_Manager())
    Level->Get_Particle_Manager()->Remove(Sparkles);
}

int32_t TQuest::Boost_Index() const {
  int32_t I;
  // Byte 0 of Kind_Block holds the kind, and bytes 4 to 7 hold the boost index. memcpy reads it
  // whatever the alignment.
  std::memcpy(&I, Kind_Block + 4, 4);
  return I;
}

void TQuest::Set_Boost_Index(int32_t Index) { std::memcpy(Kind_Block + 4, &Index, 4); }

TFloatRect TQuest::Rect() const {
  float V[4];
  // Kind 3 keeps its boost index at byte 4, so its rectangle starts at byte 8. Every other kind
  // reads four floats from byte 4.
  std::memcpy(V, Kind_Block + (Kind() == 3 ? 8 : 4), sizeof V);
  return {V[0], V[1], V[2], V[3]};
}

void TQuest::Set_Kind(int32_t K) {
  // Changing the kind clears the whole block. Kind 0 then gets a 100 by 100 rectangle at the
  // origin.
  std::memset(Kind_Block, 0, sizeof Kind_Block);
  Kind_Block[0] = static_cast<uint8_t>(K);
  if (K == 0) {
    const float V[4] = {0, 0, 100, 100};
    std::memcpy(Kind_Block + 4, V, sizeof V);
  }
}

TVuxter* TQuest::Figure() const {
  // Null when there is no level or figure list.
  return Level && Level->Get_Figures() ? Level->Get_Figures()->Original_At(Figure_Number) : nullptr;
}

void TQuest::Make_Sparkles() {
  // The sparkles are made only once per quest, and only when the level has a particle manager.
  if (Sparkles || !Level || !Level->Get_Particle_Manager()) return;
  Sparkles = Level->Get_Particle_Manager()->New_Drops(nullptr);
  if (!Sparkles) return;
  TParticleSystem& S = *Sparkles;
  S.Gravity = 0;
  S.Texture_Name = "Effects\\hvezda_4.png";
  S.Texture = TexLib ? TexLib->Find_Exact(S.Texture_Name) : nullptr;
  if (S.Draw_Material) S.Draw_Material->Lighting = 2;
  TParticleSystem_Emiter& E = *S.Emiter;
  E.Set_Start_Color(Make_Color(255, 255, 255, 255));
  E.Set_End_Color(Make_Color(255, 255, 255, 100));
  // Burst count and intervals are zero. This system's particles come from the Spawn calls in
  // Burst_Sparkles.
  E.Burst_Count = E.Interval = E.Random_Interval = 0;
  E.Speed_Spread = -0.1f;
  E.Size_Min = 10;
  E.Size_Max = 20;
  E.Size_Change = 0;
  E.Collide_Edges = 0;
  // Burst_Sparkles sets its own position, size, colours and Hud before each spawn, replacing these
  // values.
  E.Position = {41, 450};
  E.Direction = {0, 0.6f};
  E.Size = {0, 40};
  E.Angle_Spread = static_cast<float>(2 * Pi);
  E.Water_Splash = E.Impact = E.Collide_Chance = 0;
  E.Fade_Out = 3;
  E.Damping = 0.997f;
  E.Tracker = 7;
  E.Tracker_Random_Start = 1;
}

void TQuest::Burst_Sparkles() {
  if (!Sparkles || !Figure()) return;
  const std::vector<TQuest_Target> T = Targets();
  // Nothing is spawned unless the first target's arrow is visible.
  if (T.empty() || !Arrow_Geometry(T[0].From, T[0].To, false).Visible) return;
  TParticleSystem_Emiter& E = *Sparkles->Emiter;
  // One emitter serves every target, so its colour is set again before each 50-particle spawn to
  // match that target's arrow.
  for (const TQuest_Target& P : T) {
    const TQuest_Arrow A = Arrow_Geometry(P.From, P.To, false);
    E.Hud = 1;
    E.Position = {-3, 0};
    E.Size = {12, 0};
    E.Set_Start_Color(A.Colour);
    E.Set_End_Color(A.Colour);
    E.Spawn(50);
  }
}

void TQuest::Start() {
  // Start clears Finished, so a quest started again can be finished again.
  Started = 1;
  Finished = 0;
  Play_Speeches(true);
  TVuxter* F = Figure();
  // A kind-0 figure that is not the player joins the player's team.
  if (Kind() == 0 && F && !F->Is_Player && Level)
    if (TVuxter* P = Level->Player()) F->Team = P->Team;
  Burst_Sparkles();
}

void TQuest::Finish() {
  TWorld_Level* L = Level;
  TVuxter* F = Figure();
  TVuxter* P = L ? L->Player() : nullptr;
  // Score is added only on the first finish, only if it is non-zero and only if there is a player.
  // The hint appears at the figure for kind 0 and at the player otherwise.
  if (!Finished && Score != 0 && P) {
    P->Add_Score(Score);
    const TFloatPoint At = Kind() == 0 && F ? F->Centre : P->Centre;
    if (L) L->Add_Score_Hint(std::to_string(Score), At);
  }
  Started = 0;
  Finished = 1;
  if (Acid_Proof && F) F->Acid_Proof = 1;
  // The figure brought home leaves its group for a key that no figure touching it uses.
  if (Kind() == 0 && F && !F->Is_Player) {
    // Keys -1 to -20 are tried in turn, and the first one that no touching figure uses is taken.
    // If all 20 are in use, the group and team stay as they were.
    for (int32_t Key = -1; Key >= -20; --Key)
      if (!F->Overlaps_Group(Key)) {
        F->Group = F->Team = Key;
        break;
      }
  }
  for (int32_t I : Boosts_To_Show)
    if (TBoost* B = Level_Boost(L, I); B && !B->Visible) B->Appear(false, nullptr);
  // With Extra_Reset, each boost to show is rebuilt. Its frame animation loses its end handler and
  // stops, its spline animation restarts, its emitters' systems reset, and then the boost resets
  // and appears again.
  if (Extra_Reset)
    for (int32_t I : Boosts_To_Show) {
      TBoost* B = Level_Boost(L, I);
      if (!B) continue;
      if (TSplineObj* O = B->Spline_Obj) {
        if (O->Frame_Anim) {
          O->Frame_Anim->On_End = nullptr;
          O->Frame_Anim->Stop(true);
        }
        if (O->Spline_Anim) O->Spline_Anim->Restart();
        // The loop runs over a copy of the emitter list, so resets that change the list do not
        // disturb it.
        for (TParticleSystem_Emiter* E : std::vector<TParticleSystem_Emiter*>(O->Emiters))
          if (E && E->System) E->System->Reset(false);
      }
      B->Reset();
      B->Appear(false, nullptr);
    }
  for (int32_t I : Boosts_To_Hide)
    if (TBoost* B = Level_Boost(L, I)) B->Disappear(false);
  if (Score_Notice && L && L->Get_Figure_World()) L->Get_Figure_World()->Trigger_Notice_Arrow();
  // This can start further quests, fire emitters and switch winds before the finish speeches play.
  if (Quests) Quests->On_Quest_Finished(*this);
  Play_Speeches(false);
}

std::vector<TQuest_Target> TQuest::Targets() const {
  std::vector<TQuest_Target> T;
  TVuxter* F = Figure();
  TWorld_Level* L = Level;
  TVuxter* P = L ? L->Player() : nullptr;
  // Without a figure or a player there are no targets. The Add helper keeps at most 16.
  if (!F || !P) return T;
  auto Add = [&](const TFloatPoint& A, const TFloatPoint& B) {
    if (T.size() < 16) T.push_back({A, B});
  };
  switch (Kind()) {
    case 0:
      // For kind 0 the arrow runs from the player to the figure. If the figure is the player, it
      // runs to the centre of the rectangle instead.
      if (!F->Dead) Add(P->Centre, F->Is_Player ? Centre_Of(Rect()) : F->Centre);
      break;
    case 1: {
      TBoost* B = Level_Boost(L, Boost_Index());
      if (!B || !B->Has_Object()) break;
      // While the player's score is below the level's required count, a type-19 boost gets no
      // arrow. If the quest is started, the notice arrow is triggered instead, on every call.
      if (B->Boost_Type == 19 && P->Score < L->Get_Required_Count()) {
        if (Started && L->Get_Figure_World()) L->Get_Figure_World()->Trigger_Notice_Arrow();
        break;
      }
      TFloatPoint At;
      if (Boost_Point(*B, F->Centre, At)) Add(F->Centre, At);
      break;
    }
    case 2: {
      // For kind 2, the crystal is the figure's first carried boost when that boost is type 13.
      TBoosts* Held = Held_List(*F);
      TBoost* Carried = Held ? Held->First_Carried(0) : nullptr;
      const TBoost* Crystal = Carried && Carried->Boost_Type == 13 ? Carried : nullptr;
      // A lit crystal points to every holder whose byte 15 matches its own. A crystal with byte 12
      // set points to the moon in base coordinates, unless the figure is within 44 units of it. A
      // crystal with byte 13 set points to the origin.
      if (Crystal && Crystal->Lit()) {
        for (auto& H : L->Get_Boosts()->Items)
          if (H->Is_Holder() && H->Has_Object() &&
              H->Params.Bytes[15] == Crystal->Params.Bytes[15])
            Add(F->Centre, H->Object_Centre());
      } else if (Crystal && Crystal->Params.Bytes[12]) {
        if (L->Get_Sky()) {
          TFloatPoint Moon;
          L->Parallax_To_Base_Point(L->Get_Sky()->Moon_Position, Moon, L->Get_Sky()->Clouds.Scale);
          if (Distance(F->Centre, Moon) > 44) Add(F->Centre, Moon);
        }
      } else if (Crystal && Crystal->Params.Bytes[13]) {
        Add(F->Centre, TFloatPoint{0, 0});
      } else {
        // With no crystal carried, arrows point to every visible crystal that is not a holder and
        // is unlit or unpaired, as long as it has byte 12 or 13 set.
        for (auto& C : L->Get_Boosts()->Items)
          if (C->Boost_Type == 13 && !C->Is_Holder() && C->Visible && C->Has_Object() &&
              (!C->Lit() || !C->Paired) && (C->Params.Bytes[12] || C->Params.Bytes[13]))
            Add(F->Centre, C->Object_Centre());
      }
      break;
    }
    case 3: {
      TBoost* B = Level_Boost(L, Boost_Index());
      if (!B) break;
      // For kind 3, carrying the quest's boost points to the drop rectangle. Carrying nothing
      // points to the boost. Carrying anything else gives no arrow.
      TBoosts* Held = Held_List(*P);
      if (Held && Held->Find_By_Source(B)) {
        Add(F->Centre, Centre_Of(Rect()));
      } else if (!Held || Held->Carried_Count() == 0) {
        TFloatPoint At;
        if (Boost_Point(*B, F->Centre, At)) Add(F->Centre, At);
      }
      break;
    }
    case 4: {
      if (System_Index < 0 || System_Index >= L->Particle_System_Count()) break;
      const TParticleSystem* S = L->Get_Particle_Systems()[size_t(System_Index)];
      // The target is the first entry of the system's live particle list.
      if (S && S->Live_List) Add(F->Centre, TFloatPoint{S->Live_List->X, S->Live_List->Y});
      break;
    }
    default:
      break;
  }
  return T;
}

// ---------------------------------------------------------------------------------------------
// Speeches

void TQuest::Play_Speeches(bool On_Start_Flag) {
  // Speeches flagged for this moment are played in index order.
  for (int32_t I = 0; I < static_cast<int32_t>(Speeches.size()); ++I)
    if (On_Start_Flag ? Speeches[size_t(I)].On_Start : Speeches[size_t(I)].On_Finish)
      Play_Speech(I);
}

void TQuest::Play_Speech(int32_t Index) {
  if (!Level || Index < 0 || Index >= static_cast<int32_t>(Speeches.size())) return;
  TSpeech& Sp = Speeches[size_t(Index)];
  // The end handler holds only a weak token, so a destroyed or dying quest is never called back.
  std::weak_ptr<bool> Token = Alive;
  auto End = [this, Index, Token] {
    if (auto A = Token.lock(); A && *A) Speech_Ended(Index);
  };
  // A valid object target takes precedence, and a figure target is then ignored.
  if (Sp.Target_Object >= 0 && Sp.Target_Object < Level->Spline_Object_Count()) {
    TSplineObj* O = Level->Get_Spline_Objects()[size_t(Sp.Target_Object)].get();
    // If the object is already playing an animation of that name, matched case-insensitively in
    // ASCII, nothing is restarted and no end handler is attached.
    if (O->Frame_Anim && O->Frame_Anim->Playing &&
        Upper_Ascii(O->Frame_Anim->Name) == Upper_Ascii(Sp.Anim_Name))
      return;
    // The animation is looked up once and kept in Sp.Anim for later plays.
    if (!Sp.Anim && Level->Get_Frame_Animations())
      Sp.Anim = Level->Get_Frame_Animations()->Find(Sp.Anim_Name,
                                                    Level->Get_Frame_Animations()->Next_Id());
    if (!Sp.Anim) return;
    Sp.Anim->Attach_To_Spline_Obj(O);
    Sp.Anim->Reset();
    Sp.Anim->Start(true, true);
    Sp.Anim->On_End = End;
    // A playing sound stops following and is fixed at the object's centre, with its frequency
    // varied by a random amount.
    if (TMySound* S = Sp.Anim->Sound(); S && S->Is_Playing()) {
      S->Follow = nullptr;
      const TFloatPoint C = O->Meshes.Get_Centre();
      S->Pos_X = C.X;
      S->Pos_Y = C.Y;
      S->Set_Frequency(0.97L + 0.05L * Next_Random());
    }
    return;
  }
  if (Sp.Target_Figure >= 0 && Level->Get_Figures() &&
      Sp.Target_Figure < Level->Get_Figures()->Count()) {
    TVuxter* F = (*Level->Get_Figures())[Sp.Target_Figure];
    // For a figure target, the end handler goes on the frame animation of the figure's face.
    if (F->Play_Named_Animation(Sp.Anim_Name, true, true))
      if (TFrmAnim* A = Frame_Anim_Of(F->Face)) A->On_End = End;
  }
}

void TQuest::Speech_Ended(int32_t Index) {
  const size_t Next = size_t(Index) + 1;
  // A next speech marked After_Previous starts first, and then the quest named in Then_Start is
  // started. If no quest has that name, Start_By_Name does nothing.
  if (Next < Speeches.size() && Speeches[Next].After_Previous) Play_Speech(int32_t(Next));
  if (Index >= 0 && size_t(Index) < Speeches.size() && Quests) {
    const std::string Name_ = Speeches[size_t(Index)].Then_Start;
    Quests->Start_By_Name(Name_);
  }
}

// ---------------------------------------------------------------------------------------------
// The list

TQuest* TQuests::Find_By_Name(const std::string& Name) const {
  const int32_t I = Index_Of_Name(Name);
  return I < 0 ? nullptr : Items[size_t(I)].get();
}

void TQuests::Tick(int32_t Steps) {
  Set_Err_Site(212310);
  for (size_t I = 0; I < Items.size(); ++I) {
    TQuest& Q = *Items[I];
    // Time counts steps only between start and finish.
    if (Q.Started && !Q.Finished) Q.Time += Steps;
    // Targets are worked out for every quest, started or not, so Last_Distance stays current.
    const std::vector<TQuest_Target> T = Q.Targets();
    if (T.empty()) continue;
    const float D = Distance(T[0].From, T[0].To);
    // A burst happens when the first target's distance falls from 1200 or more to below 1200.
    // Because Reset_All sets Last_Distance to 0, a target already near at the first tick causes no
    // burst.
    if (D < 1200 && Q.Last_Distance >= 1200) Q.Burst_Sparkles();
    Q.Last_Distance = D;
  }
  TVuxter* P = Level ? Level->Player() : nullptr;
  // Every 500th tick, if all quests are done but the player's score is still below the required
  // count, the collect hook fires.
  if (P && All_Done() && P->Score < Level->Get_Required_Count() &&
      Level->Get_Tick_Count() % 500 == 0)
    Level->Hook_Collect_Burst();
}

void TQuests::Start_At_Level_Start() {
  for (size_t I = 0; I < Items.size(); ++I)
    if (Items[I]->Start_With_Level && !Items[I]->Started) Items[I]->Start();
}

void TQuests::Check_Finished() {
  Set_Err_Site(212311);
  for (size_t I = 0; I < Items.size(); ++I) {
    TQuest& Q = *Items[I];
    // Quests marked Still are checked even after they finish, so they can finish again, though the
    // score is given only once.
    if (!((Q.Started && !Q.Finished) || Q.Still)) continue;
    TVuxter* F = Q.Figure();
    if (!F) continue;
    switch (Q.Kind()) {
      case 0:
        // Dwell resets whenever a kind-0 figure is dead or outside the rectangle. The player
        // finishes at once, while other figures need 100 checks in a row inside.
        if (F->Dead || !Inside(Q.Rect(), F->Centre)) {
          Q.Dwell = 0;
        } else if (F->Is_Player) {
          Q.Dwell = 100;
        } else {
          ++Q.Dwell;
        }
        if (Q.Dwell >= 100) Q.Finish();
        break;
      case 4:
        if (Level && Q.System_Index >= 0 && Q.System_Index < Level->Particle_System_Count()) {
          const TParticleSystem* S = Level->Get_Particle_Systems()[size_t(Q.System_Index)];
          // The emitter's threshold counts the particles that must be inside its rectangle.
          if (S && S->Emiter && S->Count_In_Area() >= S->Emiter->Score_Threshold) Q.Finish();
        }
        break;
      case 5:
        // Kind 5 finishes at its first check. Kinds 1, 2 and 3 are finished by Boost_Taken,
        // Finish_Crystal_Quest and Boost_Dropped.
        Q.Finish();
        break;
      default:
        break;
    }
  }
}

void TQuests::Reset_All() {
  for (auto& Q : Items) {
    Q->Started = Q->Finished = 0;
    Q->Last_Distance = 0;
    Q->Time = Q->Dwell = 0;
  }
}

void TQuests::Boost_Taken(int32_t Index) {
  for (size_t I = 0; I < Items.size(); ++I) {
    TQuest& Q = *Items[I];
    if (Q.Started && !Q.Finished && Q.Kind() == 1 && Q.Boost_Index() == Index) Q.Finish();
  }
}

void TQuests::Boost_Dropped(int32_t Index) {
  TBoost* B = Level_Boost(Level, Index);
  if (!B || !B->Has_Object()) return;
  // A kind-3 quest finishes only when the dropped boost's object centre lies inside its rectangle.
  const TFloatPoint C = B->Object_Centre();
  for (size_t I = 0; I < Items.size(); ++I) {
    TQuest& Q = *Items[I];
    if (Q.Started && !Q.Finished && Q.Kind() == 3 && Q.Boost_Index() == Index &&
        Inside(Q.Rect(), C))
      Q.Finish();
  }
}

bool TQuests::Crystal_Quest_Open() const {
  for (auto& Q : Items)
    if (Q->Kind() == 2 && Q->Started && !Q->Finished) return true;
  return false;
}

void TQuests::Finish_Crystal_Quest() {
  // Finish clears Started, so this finishes only the first kind-2 quest still open.
  for (size_t I = 0; I < Items.size(); ++I)
    if (Items[I]->Kind() == 2 && Items[I]->Started) {
      Items[I]->Finish();
      return;
    }
}

bool TQuests::May_Carry(int32_t Index) const {
  // A boost named by an open kind-3 quest may be carried. If it is named only by quests that are
  // not open, it may not. A boost that no kind-3 quest names may always be carried.
  bool Named = false;
  for (auto& Q : Items) {
    if (Q->Kind() != 3 || Q->Boost_Index() != Index) continue;
    if (Q->Started && !Q->Finished) return true;
    Named = true;
  }
  return !Named;
}

bool TQuests::Auto_Drop_Due(int32_t Index) const {
  TVuxter* P = Level ? Level->Player() : nullptr;
  if (!P) return false;
  for (auto& Q : Items)
    if (Q->Kind() == 3 && Q->Boost_Index() == Index && Q->Started && !Q->Finished &&
        Inside(Q->Rect(), P->Centre))
      return true;
  return false;
}

bool TQuests::All_Done() const {
  for (auto& Q : Items) {
    // Quests that are finished or that need not be done are skipped, and so are kind-1 quests for
    // type-19 boosts. An empty list counts as all done.
    if (Q->Finished || Q->Need_Not_Be_Done) continue;
    if (Q->Kind() == 1)
      if (TBoost* B = Level_Boost(Level, Q->Boost_Index()); B && B->Boost_Type == 19) continue;
    return false;
  }
  return true;
}

bool TQuests::Prerequisites_Done(const std::vector<std::string>& Names,
                                 const TQuest* Just_Finished) const {
  // Names that match no quest are skipped. The result is true only if every found quest is
  // finished and Just_Finished is among them, so a waiting quest starts only on the finish of its
  // last prerequisite.
  if (Names.empty()) return false;
  bool Names_Finished = false;
  for (const std::string& N : Names) {
    const TQuest* Q = Find_By_Name(N);
    if (!Q) continue;
    if (!Q->Finished) return false;
    if (Q == Just_Finished) Names_Finished = true;
  }
  return Names_Finished;
}

void TQuests::Start_On_Figure_Death(int32_t Figure_Number) {
  for (size_t I = 0; I < Items.size(); ++I) {
    TQuest& Q = *Items[I];
    if (Q.Start_On_Death && !Q.Started && Q.Figure_Number == Figure_Number) Q.Start();
  }
}

void TQuests::Start_On_Death_Of(const TVuxter& Figure) {
  if (!Level || !Level->Get_Figures()) return;
  // The figure's index among the originals is what quests store as Figure_Number.
  const int32_t N = Level->Get_Figures()->Original_Count();
  for (int32_t I = 0; I < N; ++I)
    if (Level->Get_Figures()->Original_At(I) == &Figure) {
      Start_On_Figure_Death(I);
      return;
    }
}

void TQuests::Start_By_Name(const std::string& Name) {
  if (TQuest* Q = Find_By_Name(Name)) Q->Start();
}

void TQuests::On_Quest_Finished(TQuest& Q) {
  TWorld_Level* L = Level;
  if (!L) return;
  for (TParticleSystem* S : L->Get_Particle_Systems())
    if (S && S->Emiter && S->Quest_Name == Q.Name) S->Emiter->Fire_Burst();
  for (auto& W : L->Get_Winds())
    if (W->Quest_Name == Q.Name) W->Quest_Switch = 1;
  for (size_t I = 0; I < Items.size(); ++I) {
    TQuest& O = *Items[I];
    // A quest waiting on others starts once its prerequisites are done with Q.
    if (&O != &Q && O.Start_After_Others && !O.Started && Prerequisites_Done(O.Prerequisites, &Q))
      O.Start();
  }
  if (L->Get_Spline_Animations()) L->Get_Spline_Animations()->Start_For_Quest(Q.Name);
}

void TQuests::Draw_Arrows() {
  if (!Level || !MDX) return;
  for (auto& Q : Items) {
    if (!Q->Started) continue;
    for (const TQuest_Target& T : Q->Targets()) {
      const TQuest_Arrow A = Q->Arrow_Geometry(T.From, T.To, false);
      if (!A.Visible) continue;
      MDX->Push_Matrix();
      // The picture points up; it turns the way points turn (the matrix turns the other way).
      MDX->Rotate_About(A.Position, -A.Angle);
      // The picture is drawn at 2.5 times the arrow's size, in the arrow's colour.
      Level->Draw_Picture("Menu\\SipkaQuest.png", A.Position, 2.5f * A.Size, 2.5f * A.Size,
                          A.Colour, true, false);
      MDX->Pop_Matrix();
    }
  }
}

void TQuests::Forget_Links() {
  // Every link to level objects is dropped: boost lists, sparkles, speech targets and speech
  // animations. After this, the destructor finds nothing to remove.
  for (auto& Q : Items) {
    Q->Boosts_To_Show.clear();
    Q->Boosts_To_Hide.clear();
    Q->Sparkles = nullptr;
    for (TSpeech& Sp : Q->Speeches) {
      Sp.Target_Object = Sp.Target_Figure = -1;
      Sp.Anim = nullptr;
    }
  }
}
