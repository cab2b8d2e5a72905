/*
 * Runs spline animations and edits their keyframes. Each animation owns keyframes of four shape
 * and four path splines, plus a backup of them. Tick advances the time, picks the next pair of
 * keyframes and has the linked spline object re-warped; Interpolate blends that pair into Output.
 * Linking makes the object non-solid and points it back at the animation, and unlinking, which the
 * destructor also does, undoes both. The manager owns its animations through unique pointers, so
 * deleting or clearing one unlinks its object.
 */
#include "world/SplineAnim_u.h"

#include <algorithm>

#include "core/Edition_Switch.h"
#include "core/My_Geometry.h"
#include "render/Layers_u.h"
#include "world/Boosts_u.h"
#include "world/Vuxter_u.h"
#include "world/World_Level.h"

#include "world/SplineObj_u.h"

TSplineAnim::TSplineAnim(TSplineAnimMan* Manager_) : Manager(Manager_) {
  Link_Spline_Ring(Output, 4);
}

// The object takes its static shape back (the level has its animations forget their objects
// before it frees them).
TSplineAnim::~TSplineAnim() { Unlink_Spline_Obj(); }

void TSplineAnim::Link_Spline_Obj(TSplineObj* Obj) {
  if (!Obj) return;
  Spline_Obj = Obj;
  Obj->Spline_Anim = this;
  Obj->Solid = 0;
}

void TSplineAnim::Unlink_Spline_Obj() {
  if (!Spline_Obj) return;
  // Both links are cut before Rewarp, so the object re-warps with no animation attached.
  Spline_Obj->Spline_Anim = nullptr;
  Spline_Obj->Solid = 1;
  TSplineObj* Obj = Spline_Obj;
  Spline_Obj = nullptr;
  Obj->Rewarp();  // its static shape comes back
}

TSplineAnimMan::TSplineAnimMan(TWorld_Level* Level_) : Level(Level_) {}
TSplineAnimMan::~TSplineAnimMan() = default;

TSplineAnim* TSplineAnimMan::Add(TSplineObj* Obj) {
  Animations.push_back(std::make_unique<TSplineAnim>(this));
  TSplineAnim* A = Animations.back().get();
  A->Link_Spline_Obj(Obj);
  // The object is linked first, so that the single keyframe copies the object's splines.
  A->Insert_Keyframe(0);
  Selected = A;
  Selected_Index = Count() - 1;
  return A;
}

void TSplineAnimMan::Clear() {
  Animations.clear();
  Selected = nullptr;
  Selected_Index = -1;
}

void TSplineAnimMan::Forget_Objects() {
  // Only the pointers are dropped and the objects are not touched, so a later destructor does not
  // reach freed objects.
  for (auto& A : Animations) A->Clear_Ref();
}

namespace {

float Lerp(float A, float B, float T) {
  return static_cast<float>(A + (static_cast<long double>(B) - A) * T);
}

TFloatPoint Lerp(const TFloatPoint& A, const TFloatPoint& B, float T) {
  return {Lerp(A.X, B.X, T), Lerp(A.Y, B.Y, T)};
}

int32_t Limit(int32_t V, int32_t Count) { return std::clamp(V, 0, std::max(Count - 1, 0)); }

}  // namespace

const TSpline* TSplineAnim::Interpolate() {
  const int32_t N = static_cast<int32_t>(Keyframes.size());
  if (N == 0) return nullptr;
  // T is the fraction of the transition: Elapsed 250 of Frame_Time 1000 gives 0.25, eased unless
  // Linear is set; without a frame time T stays 0.
  float T = Frame_Time > 0 ? static_cast<float>(static_cast<long double>(Elapsed) / Frame_Time) : 0;
  if (Linear == 0) T = Ease_In_Out(T);
  From_Frame = Limit(From_Frame, N);
  To_Frame = Limit(To_Frame, N);
  const TSplineAnim_Frame& A = Keyframes[From_Frame];
  const TSplineAnim_Frame& B = Keyframes[To_Frame];
  for (int J = 0; J < 4; ++J)
    Output[J].Set_Points(Lerp(A.Shape[J].P0, B.Shape[J].P0, T), Lerp(A.Shape[J].T0, B.Shape[J].T0, T),
                         Lerp(A.Shape[J].P1, B.Shape[J].P1, T), Lerp(A.Shape[J].T1, B.Shape[J].T1, T));
  Link_Spline_Ring(Output, 4);
  return Output;
}

void TSplineAnim::Tick(int32_t Ms) {
  // The time-attack edition keeps animated objects at their first keyframe.
  if (Edition == TEdition::Zendrils) return;
  // A frame time is drawn from Base_Time and Random_Extra when none is set; a non-positive result
  // stops this tick.
  if (Frame_Time <= 0) Frame_Time = Random(Random_Extra) + Base_Time;
  if (Frame_Time <= 0) return;
  if (!Paused) Elapsed += Ms;
  if (Elapsed > Frame_Time) {
    // The leftover time carries into the next transition: with Frame_Time 1000, Elapsed 1010
    // leaves 10.
    Elapsed %= Frame_Time;
    Frame_Time = Random(Random_Extra) + Base_Time;
    if (Frame_Time > 0 && Elapsed > Frame_Time) Elapsed %= Frame_Time;
    const int32_t N = static_cast<int32_t>(Keyframes.size());
    From_Frame = Limit(From_Frame, N);
    if (N <= 1) {
      From_Frame = To_Frame = 0;
    } else if (Order == 0) {
      From_Frame = To_Frame;
      if (++To_Frame >= N) To_Frame = 0;
    } else if (Order == 1) {
      From_Frame = To_Frame;
      To_Frame = Random(N);
      if (To_Frame == From_Frame) To_Frame += To_Frame > 0 ? -1 : 1;
    }
  }
  // Re-warping happens only on odd ticks, and only when Needs_Warp says the shape matters.
  if (Spline_Obj && Manager && Manager->Level && Manager->Level->Get_Odd_Tick() && Needs_Warp())
    Spline_Obj->Animate_Warp();
}

void TSplineAnim::Restart() {
  // An animation bound to a quest stays paused until Start_For_Quest starts it.
  Paused = Wait_For_Quest;
  Elapsed = 0;
  Frame_Time = Base_Time;
  From_Frame = 0;
  To_Frame = 1;
  // With Order 0, To_Frame can be out of range for a single keyframe; Interpolate clamps it.
  if (Order != 0) To_Frame = Limit(To_Frame, static_cast<int32_t>(Keyframes.size()));
  Restore_Keyframes();
  if (Spline_Obj) Spline_Obj->Animate_Warp();
}

bool TSplineAnim::Needs_Warp() const {
  if (!Spline_Obj) return false;
  TWorld_Level* L = Manager ? Manager->Level : nullptr;
  if (!L) return true;
  if (L->Get_Layers() && L->Get_Layers()->Depth_Of(Spline_Obj->Layer) != 1.0f) return true;
  // Far from the player the shape matters only while the player carries the object's boost.
  const TVuxter* P = L->Player();
  if (P && Point_Far_From_Rect(P->Centre, Spline_Obj->Meshes.Bounds, 2000))
    return Spline_Obj->Boost && P->Boosts && P->Boosts->Holds_Copy_Of(Spline_Obj->Boost);
  return true;
}

void TSplineAnim::Move_By(bool Selected_Only, bool Keep_Backup, float DX, float DY) {
  if (DX == 0 && DY == 0) return;
  if (!Selected_Only) {
    for (TSplineAnim_Frame& F : Keyframes) Move_Splines(F.Shape, 4, DX, DY);
  } else if (Selected_Keyframe >= 0 && Selected_Keyframe < static_cast<int32_t>(Keyframes.size())) {
    Move_Splines(Keyframes[size_t(Selected_Keyframe)].Shape, 4, DX, DY);
  }
  // Paths are rebuilt without straightening, so they take the moved end points and keep their
  // handles.
  Make_Paths(-1, false);
  if (!Keep_Backup) Save_Keyframes();
}

void TSplineAnim::Make_Paths(int32_t First, bool Straight) {
  const int32_t N = static_cast<int32_t>(Keyframes.size());
  for (int32_t I = std::max(First, 0); I < N; ++I) {
    // The last keyframe's path runs back to the first one, closing the loop.
    const TSplineAnim_Frame& Next = Keyframes[(I + 1) % N];
    for (int J = 0; J < 4; ++J) {
      TSpline& P = Keyframes[I].Path[J];
      P.P0 = Keyframes[I].Shape[J].P0;
      P.P1 = Next.Shape[J].P0;
      if (Straight) {
        const float DX = P.P1.X - P.P0.X, DY = P.P1.Y - P.P0.Y;
        // Handles are a third of the chord: from (0,0) to (30,60) this gives T0 (10,20) and T1
        // (-10,-20).
        P.T0 = {DX / 3, DY / 3};
        P.T1 = {-DX / 3, -DY / 3};
      } else if (N == 2 && I == 1) {
        P.T0 = Keyframes[0].Path[J].T1;
        P.T1 = Keyframes[0].Path[J].T0;
      }
    }
  }
}

void TSplineAnim::Restore_Keyframes() {
  // A backup of a different size, after keyframes were added or removed without saving, is not
  // restored.
  if (Backup.size() != Keyframes.size()) return;
  Keyframes = Backup;
  for (TSplineAnim_Frame& F : Keyframes) Link_Spline_Ring(F.Shape, 4);
}

void TSplineAnimMan::Tick(int32_t Ms) {
  for (auto& A : Animations) A->Tick(Ms);
}

void TSplineAnimMan::Restart_All() {
  for (auto& A : Animations) A->Restart();
}

void TSplineAnimMan::Start_For_Quest(const std::string& Quest_Name) {
  for (auto& A : Animations)
    if (A->Quest_Name == Quest_Name) A->Start();
}

namespace {

// The ring a new object starts with: 100 wide, 200 high, straight edges.
void Default_Ring(TSpline (&Ring)[4]) {
  const TFloatPoint C[4] = {{0, 0}, {100, 0}, {100, 200}, {0, 200}};
  for (int I = 0; I < 4; ++I) {
    const TFloatPoint A = C[I], B = C[(I + 1) % 4];
    Ring[I] = TSpline{};
    Ring[I].P0 = A;
    Ring[I].P1 = B;
    Ring[I].T0 = {(B.X - A.X) / 3.0f, (B.Y - A.Y) / 3.0f};
    Ring[I].T1 = {(A.X - B.X) / 3.0f, (A.Y - B.Y) / 3.0f};
  }
}

}  // namespace

TSplineAnim_Frame& TSplineAnim::Insert_Keyframe(int32_t Index) {
  const int32_t N = static_cast<int32_t>(Keyframes.size());
  // Index is limited to 0..count, so -1 inserts at the front and a large index inserts at the end.
  Index = std::clamp(Index, 0, N);
  auto It = Keyframes.insert(Keyframes.begin() + Index, TSplineAnim_Frame{});
  TSplineAnim_Frame& F = *It;
  const int32_t Count = N + 1;
  if (Count == 1 && Spline_Obj) {
    Copy_Splines(Spline_Obj->Splines, F.Shape, 4);
  } else {
    // The new keyframe copies a neighbour: at index 0 the former first keyframe, now at 1,
    // otherwise the one before it. A lone keyframe without an object gets the default ring.
    const int32_t From = Index == 0 ? 1 : Index - 1;
    if (From < Count && From != Index)
      Copy_Splines(Keyframes[size_t(From)].Shape, F.Shape, 4);
    else
      Default_Ring(F.Shape);
  }
  Link_Spline_Ring(F.Shape, 4);
  return Keyframes[size_t(Index)];
}

void TSplineAnim::Set_Keyframe_Count(int32_t N, int32_t Select) {
  N = std::max(0, N);
  if (static_cast<int32_t>(Keyframes.size()) > N) Keyframes.resize(size_t(N));
  while (static_cast<int32_t>(Keyframes.size()) < N)
    Insert_Keyframe(static_cast<int32_t>(Keyframes.size()));
  Make_Paths(-1, false);
  Select_Keyframe(Select);
  Save_Keyframes();
}

void TSplineAnim::Select_Keyframe(int32_t Index) {
  const int32_t N = static_cast<int32_t>(Keyframes.size());
  if (N == 0) return;
  Selected_Keyframe = Index < 0 ? N - 1 : Index >= N ? 0 : Index;
}

bool TSplineAnimMan::Delete(TSplineAnim* Anim) {
  const int32_t I = Index_Of(Anim);
  if (I < 0) return false;
  // Erasing destroys the animation, whose destructor gives the object its static shape back.
  Animations.erase(Animations.begin() + I);
  if (Selected == Anim) {
    Selected = nullptr;
    Selected_Index = -1;
  } else if (Selected_Index > I) {
    --Selected_Index;
  }
  return true;
}

int32_t TSplineAnimMan::Index_Of(const TSplineAnim* Anim) const {
  for (int32_t I = 0; I < Count(); ++I)
    if (Animations[size_t(I)].get() == Anim) return I;
  return -1;
}

bool TSplineAnimMan::Select(int32_t Index) {
  if (Index < 0 || Index >= Count()) {
    Selected = nullptr;
    Selected_Index = -1;
    return false;
  }
  Selected_Index = Index;
  Selected = Animations[size_t(Index)].get();
  return true;
}
