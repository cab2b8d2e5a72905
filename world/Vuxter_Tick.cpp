// The figure's tick: one 10 ms step in a fixed order. The check points draw one value each from
// the shared generator and drop it; replays rely on every draw of the tick being made in the
// same order, whatever the steps around them do.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/My_Geometry.h"
#include "sound/Sounds_u.h"
#include "world/Vuxter_Arith.h"
#include "world/Vuxter_u.h"

using LD = long double;

namespace {
constexpr LD Pi = 3.14159265358979323846264338327950288L;

inline void Check_Point() { (void)Random(); }

// Into -pi..pi by one turn at most.
inline LD Wrap(LD A) {
  Set_Err_Site(434017);
  if (A > Pi) return A - 2 * Pi;
  if (A < -Pi) return A + 2 * Pi;
  return A;
}
}  // namespace

void TVuxter::Update_Centre() {
  Set_Err_Site(434002);
  if (Point_Count <= 0) return;
  LD X = 0, Y = 0;
  for (const auto& P : Points) X += P.X, Y += P.Y;
  Centre.X = static_cast<float>(X / Point_Count);
  Centre.Y = static_cast<float>(Y / Point_Count);
}

void TVuxter::Update_Bounds() {
  Set_Err_Site(434003);
  if (Point_Count <= 0) return;
  Bounds = TFloatRect{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
  for (const auto& P : Points) {
    Bounds.X1 = std::min(Bounds.X1, P.X);
    Bounds.Y1 = std::min(Bounds.Y1, P.Y);
    Bounds.X2 = std::max(Bounds.X2, P.X);
    Bounds.Y2 = std::max(Bounds.Y2, P.Y);
  }
}

void TVuxter::Update_Rotation() {
  Set_Err_Site(434004);
  const int32_t N = std::min(Point_Count, 5);
  if (N < 2) return;
  LD Sum = 0, Prev_C = 0;
  for (int32_t B = 0; B < N; ++B) {
    const int32_t Index = (Point_Count - 1) * B / (N - 1);
    TVuxterVertex& P = Points[Index];
    P.Angle = Figure_Point_Angle(P.X, P.Y, Centre.X, Centre.Y);
    const LD Rest = Index < Figure->Point_Count ? LD(Figure->Points[Index].Rest_Angle) : 0.0L;
    LD C = Wrap(Rest - P.Angle);
    if (B > 0) {
      if (C - Prev_C > Pi) C -= 2 * Pi;
      else if (C - Prev_C < -Pi) C += 2 * Pi;
    }
    Sum += C;
    Prev_C = C;
  }
  const LD New_Angle = Wrap(Sum / N);
  Prev_Body_Angle = Body_Angle;
  Body_Angle = static_cast<float>(New_Angle);
  Angle_Delta = static_cast<float>(Wrap(New_Angle - Prev_Body_Angle));
}

namespace {
// Every point's gravity vectors: its water and air gravity (x 0.2) as (0, Y) turned by the angle
// of Sin and Cos through Rotate_Sin_Cos. With one part 0 each sum has an exact term 0, so double
// gives the long double results.
void Turn_Upright(std::vector<TVuxterVertex>& Points, float Sin, float Cos) {
  Set_Err_Site(434018);
  const auto Turn = [Sin, Cos](float Y, float& Out_X, float& Out_Y) {
    const double X0 = 0, Y0 = Y;
    Out_X = static_cast<float>(X0 * Cos + Y0 * Sin);
    Out_Y = static_cast<float>(Y0 * Cos - X0 * Sin);
  };
  for (auto& P : Points) {
    Turn(static_cast<float>(LD(P.Water_Gravity) * 0.2L), P.Water_Gravity_X, P.Water_Gravity_Y);
    Turn(static_cast<float>(LD(P.Air_Gravity) * 0.2L), P.Air_Gravity_X, P.Air_Gravity_Y);
  }
}
// The last gravity angle's sine and cosine (as Rotate_XY rounds them).
struct {
  uint32_t Angle_Bits = 0x7FFFFFFFu;  // a NaN no angle has
  float Sin = 0, Cos = 0;
} Gravity_Turn;
}  // namespace

void TVuxter::Update_Gravity_Vectors() {
  Set_Err_Site(434005);
  const float A = static_cast<float>(LD(Gravity_Angle_Tween.Current) * Pi / 180);
  uint32_t Bits;
  std::memcpy(&Bits, &A, 4);
  if (Bits != Gravity_Turn.Angle_Bits) {
    Gravity_Turn.Angle_Bits = Bits;
    Gravity_Turn.Sin = static_cast<float>(std::sin(LD(A)));
    Gravity_Turn.Cos = static_cast<float>(std::cos(LD(A)));
  }
  Turn_Upright(Points, Gravity_Turn.Sin, Gravity_Turn.Cos);
}

void TVuxter::Apply_Gravity_And_Drag(TVuxterVertex& P, float G) {
  Set_Err_Site(434006);
  if (G == 0) return;
  float Drag;
  if (P.In_Water) {
    P.Vel_X = Figure_Add_Product(P.Vel_X, G, P.Water_Gravity_X);
    P.Vel_Y = Figure_Add_Product(P.Vel_Y, G, P.Water_Gravity_Y);
    Drag = P.Water_Drag;
  } else {
    P.Vel_X = Figure_Add_Product(P.Vel_X, G, P.Air_Gravity_X);
    P.Vel_Y = Figure_Add_Product(P.Vel_Y, G, P.Air_Gravity_Y);
    Drag = P.Air_Drag;
  }
  // A product of two floats is exact in long double: it rounds once, as in float.
  if (Drag != 1) {
    P.Vel_X *= Drag;
    P.Vel_Y *= Drag;
  }
}

void TVuxter::Outline_Check() {
  Set_Err_Site(434007);
  TVuxter_World* W = World();
  if (!W) return;
  for (int32_t i = 0; i < Point_Count; ++i) {
    TVuxterVertex& I = Points[i];
    TVuxterVertex& P = *I.Prev;
    float HX, HY;
    TCollisionSegment* S = nullptr;
    if (!W->Grid_Segment_Hit(HX, HY, I.X, I.Y, P.X, P.Y, S)) continue;
    // A sharp corner pricks a figure whose outline presses on it.
    if (Alive() && !Burst_Pending && !Boosts->Holds_Kind(9) &&
        (Material_Type == 0 || Material_Type == 1 || Material_Type == 2 || Material_Type == 5) &&
        S && (S->Sharp_A || S->Sharp_B)) {
      auto Len = [](const TVuxterVertex& V) {
        return std::sqrt(LD(V.Force_X) * V.Force_X + LD(V.Force_Y) * V.Force_Y);
      };
      if (Len(I) > 1 || Len(P) > 1) Burst_Pending = 1;
    }
    TCollisionSegment* S2 = nullptr;
    if (!W->Grid_Segment_Hit(HX, HY, I.X, I.Y, P.Old_X, P.Old_Y, S2)) {
      P.X = P.Old_X, P.Y = P.Old_Y, P.Vel_X = P.Vel_Y = 0;
    } else if (!W->Grid_Segment_Hit(HX, HY, I.Old_X, I.Old_Y, P.X, P.Y, S2)) {
      I.X = I.Old_X, I.Y = I.Old_Y, I.Vel_X = I.Vel_Y = 0;
    } else {
      P.X = P.Old_X, P.Y = P.Old_Y, P.Vel_X = P.Vel_Y = 0;
      I.X = I.Old_X, I.Y = I.Old_Y, I.Vel_X = I.Vel_Y = 0;
    }
  }
}

void TVuxter::Springs_Step() {
  Set_Err_Site(434008);
  const LD Factor = (Stuck_Count > 0 && Material_Type == Material_Water) ? 3 : 1;
  const int32_t N = Point_Count;
  if (Material_Type != Material_Cloth && N >= 2) {
    Springs_Step_All_Pairs(Factor);
    return;
  }
  for (int32_t i = 0; i < N; ++i) {
    TVuxterVertex& I = Points[i];
    // The settle factor is negative: last tick's force comes back reversed and reduced.
    I.Force_X = static_cast<float>(LD(I.Force_X) * Settle);
    I.Force_Y = static_cast<float>(LD(I.Force_Y) * Settle);
    const int32_t Partners = Material_Type == Material_Cloth ? 7 : N;
    for (int32_t j = 0; j < Partners; ++j) {
      const int32_t K = (((i - 3 + j) % N) + N) % N;
      if (K == i) continue;
      const TVuxterVertex& P = Points[K];
      const TSpring& Sp = I.Springs[K];
      const LD DX = LD(P.X) - I.X, DY = LD(P.Y) - I.Y;
      const LD S = (std::sqrt(DX * DX + DY * DY) - Sp.Rest_Length) * Sp.Stiffness * Factor / N * 16;
      I.Force_X = static_cast<float>(I.Force_X + DX * S);
      I.Force_Y = static_cast<float>(I.Force_Y + DY * S);
    }
    Figure_Hold_Force(I);
    I.Vel_X += I.Force_X;
    I.Vel_Y += I.Force_Y;
  }
}

void TVuxter::Springs_Step_All_Pairs(LD Factor) {
  Set_Err_Site(434009);
  Figure_Spring_Pass(Points.data(), Point_Count, Settle, Factor, 0, Springs_Version);
}

void TVuxter::Water_Step() {
  Set_Err_Site(434010);
  TVuxter_World* W = World();
  Points_In_Water = 0;
  if (!W) return;
  for (int32_t i = 0; i < Point_Count; ++i) {
    TVuxterVertex& P = Points[i];
    P.Was_In_Water = P.In_Water;
    P.In_Water = W->Water_At(P.Water, P.X, P.Y) ? 1 : 0;
    if (P.In_Water) {
      Water = P.Water;
      ++Points_In_Water;
      if (W->Water_Is_Acid(P.Water)) {
        if (--P.Acid_Ticks <= 0) {
          P.Acid_Ticks = 7;
          const LD Strength = W->Water_Acid_Strength(P.Water);
          LD F = Material_Type == Material_Balloon ? 0.99L - Random() * 0.03L * Strength
                                                   : 1 - Random() * 0.02L * Strength;
          // A strong acid must not turn a bitten point inside out.
          F = std::clamp(F, 0.0L, 1.0L);
          Damage_Point(i, static_cast<float>(F));
          if (!Acid_Proof && !Boosts->Holds_Kind(9))
            W->Water_Add_Bubble(P.Water, 0, P.X, P.Y, 0, 0);
        }
      }
    }
    if (P.Water && P.In_Water != P.Was_In_Water)
      W->Water_Splash(P.Water, P.X, static_cast<float>(LD(P.Vel_Y) * 0.1L));
    if (P.In_Water && !P.Was_In_Water) {
      const LD Threshold = Material_Type == Material_Balloon ? 5.5L : 4.0L;
      const float Sc = std::clamp(Area_Factor, 0.7f, 1.0f);
      if (std::fabs(LD(P.X) - P.Old_X) + std::fabs(LD(P.Y) - P.Old_Y) > Threshold && P.Water) {
        const float MY = static_cast<float>((Random() * 0.6L + 0.4L) * P.Vel_Y);
        W->Water_Add_Bubble_Scaled(P.Water, (i & 4) == 4 ? 1 : 0, P.X, P.Y, P.Vel_X, MY, Sc);
      }
    }
    if (P.Water && P.In_Water != P.Was_In_Water) {
      LD C = std::fabs(LD(P.Old_X) - P.X) + std::fabs(LD(P.Old_Y) - P.Y);
      if (Material_Type == Material_Balloon) C /= 2;
      LD Sz = C * Area_Factor * 0.1L;
      if (Sz > 0.3L && Sz < 1) Sz = 1;
      // Bounded, so a runaway speed cannot ask for unbounded particles (NaN makes none).
      const LD Twice = Sz * 2;
      const int32_t N = Twice > 0 ? static_cast<int32_t>(Round(std::min(Twice, 1000.0L))) : 0;
      if (N > 0) {
        const bool Entering = P.In_Water;
        W->Water_Splash_Particles(P.Water, N, [&](TFigure_Particle& Q) {
          Q.X = P.X;
          Q.Y = P.Y - 2;
          const LD R = Random() + 1;
          Q.VX = static_cast<float>(Random() * 6 + P.Vel_X * R - 3);
          const LD R2 = Random() + 1;
          Q.VY = static_cast<float>(Entering ? -P.Vel_Y * R2 : P.Vel_Y * R2);
          Q.Size = static_cast<float>(Random() * 3 + 6);
        });
        Splash_Drops += N;
      }
    }
  }
}

namespace {

// Tests of the bits alone: velocities are often exactly 0, and a branch on V == 0 goes both ways.
inline uint32_t Float_Bits(float V) { return std::bit_cast<uint32_t>(V); }
constexpr uint32_t Negative_Zero_Bits = 0x80000000u;

inline float& Velocity(TVuxterVertex& P, int Axis) { return Axis ? P.Vel_Y : P.Vel_X; }
inline float Velocity(const TVuxterVertex& P, int Axis) { return Axis ? P.Vel_Y : P.Vel_X; }

inline bool Is_Negative_Zero(float V) {
  Set_Err_Site(434019);
  return Float_Bits(V) == Negative_Zero_Bits;
}

// What the sharing after each move needs of the figure being moved: its collided points in ring
// order, as a bit set kept in step with their flags; the points whose force is +0, +0 (a move
// changes no force but by the sharing, and a world reaction has everything read again), which
// share nothing; and for each axis the points whose velocity may be -0 there. Adding any value
// but -0 to a velocity leaves it off -0, and adding a zero changes nothing else: so adds of
// zeros commute with all others, and a share of +0 only turns the -0 velocities that the other
// adds left into +0. The per-point bookkeeping runs inline in the routines that loop over the
// points or are called once a move.
struct TMove_Share {
  std::vector<uint64_t> Collided, Settled;
  std::vector<int32_t> Negative_Zero[2];  // by axis: points whose velocity may be -0

  static void Put_Bit(std::vector<uint64_t>& Bits, size_t I, bool On) {
    Bits[I >> 6] = On ? Bits[I >> 6] | (uint64_t(1) << (I & 63))
                      : Bits[I >> 6] & ~(uint64_t(1) << (I & 63));
  }
  static void Set_Bit(std::vector<uint64_t>& Bits, size_t I, bool On) {
    Set_Err_Site(434021);
    Put_Bit(Bits, I, On);
  }
  // Everything read afresh from the points.
  void Read_All(const std::vector<TVuxterVertex>& Points) {
    Set_Err_Site(434015);
    Collided.assign((Points.size() + 63) / 64, 0);
    Settled.assign(Collided.size(), 0);
    for (int A = 0; A < 2; ++A) Negative_Zero[A].clear();
    for (size_t j = 0; j < Points.size(); ++j) {
      const TVuxterVertex& P = Points[j];
      if (P.Collided) Put_Bit(Collided, j, true);
      if ((Float_Bits(P.Force_X) | Float_Bits(P.Force_Y)) == 0) Put_Bit(Settled, j, true);
      for (int A = 0; A < 2; ++A)
        if (Float_Bits(Velocity(P, A)) == Negative_Zero_Bits)
          Negative_Zero[A].push_back(int32_t(j));
    }
  }
  // After a move of point I only I and its two neighbours change their flags (a contact marks
  // both ends), and only I's velocity can come out -0.
  void After_Move(const std::vector<TVuxterVertex>& Points, int32_t I) {
    Set_Err_Site(434022);
    const TVuxterVertex& P = Points[size_t(I)];
    Put_Bit(Collided, size_t(I), P.Collided);
    Put_Bit(Collided, size_t(P.Prev->Index), P.Prev->Collided);
    Put_Bit(Collided, size_t(P.Next->Index), P.Next->Collided);
    for (int A = 0; A < 2; ++A)
      if (Float_Bits(Velocity(P, A)) == Negative_Zero_Bits) Negative_Zero[A].push_back(I);
  }
};
TMove_Share Share;

}  // namespace

void TVuxter::Move_Points() {
  Set_Err_Site(434016);
  Share.Read_All(Points);
  uint32_t Reactions = World_Reactions;
  // A reaction of the world may change anything: everything is read again.
  const auto After_Move = [&](int32_t I) __attribute__((always_inline)) {
    if (Reactions != World_Reactions || int32_t(Share.Collided.size()) * 64 < Point_Count) {
      Reactions = World_Reactions;
      Share.Read_All(Points);
      return;
    }
    Share.After_Move(Points, I);
  };
  for (int32_t i = 0; i < Point_Count; ++i) {
    TVuxterVertex& I = Points[i];
    I.Was_Collided = I.Collided;
    I.Collided = 0;
    I.Was_Touched = I.Touched;
    I.Touched = 0;
    I.Old_X = I.X;
    I.Old_Y = I.Y;
    float DX = I.Vel_X, DY = I.Vel_Y;
    // From here I may be gone: a boost the move touched may have reshaped the figure.
    Move_Point(i, DX, DY);
    After_Move(i);
    // Every collided point shares its impulse (its force, eased in place), in ring order. An
    // impulse eased to zeros is not added; what its +0 parts would do is done once at the end.
    bool Owed[2] = {false, false}, Cleared[2] = {false, false};
    for (size_t w = 0; w < Share.Collided.size(); ++w) {
      if (Share.Collided[w] & Share.Settled[w]) Owed[0] = Owed[1] = true;
      for (uint64_t Bits = Share.Collided[w] & ~Share.Settled[w]; Bits; Bits &= Bits - 1) {
        const size_t j = w * 64 + size_t(__builtin_ctzll(Bits));
        TVuxterVertex& P = Points[j];
        if (P.Force_X == 0 && P.Force_Y == 0) {
          P.Force_X = P.Force_Y = 0;
          TMove_Share::Set_Bit(Share.Settled, j, true);
          Owed[0] = Owed[1] = true;
          continue;
        }
        Figure_Clamp_And_Ease(P.Force_X, P.Force_Y);
        const float Impulse[2] = {P.Force_X, P.Force_Y};
        if (Impulse[0] == 0 && Impulse[1] == 0) {
          for (int A = 0; A < 2; ++A) Owed[A] = Owed[A] || !std::signbit(Impulse[A]);
          continue;
        }
        for (auto& Q : Points) Q.Vel_X += Impulse[0], Q.Vel_Y += Impulse[1];
        for (int A = 0; A < 2; ++A) Cleared[A] = Cleared[A] || !Is_Negative_Zero(Impulse[A]);
      }
    }
    for (int A = 0; A < 2; ++A) {
      if (Owed[A] && !Cleared[A])
        for (int32_t j : Share.Negative_Zero[A]) Velocity(Points[j], A) += 0.0f;
      if (Owed[A] || Cleared[A]) Share.Negative_Zero[A].clear();
    }
    for (int32_t k = 0; k < 3 && i < Point_Count && Points[i].Collided && (DX != 0 || DY != 0);
         ++k) {
      Move_Point(i, DX, DY);
      After_Move(i);
    }
  }
}

void TVuxter::Tick() {
  Set_Err_Site(434012);
  TVuxter_World* W = World();
  const int32_t Tick_Count = W ? W->Tick_Count() : 0;

  // 1. Extended precision: intermediates are long double throughout.
  // 2. Automatic respawn.
  if (Dead) {
    ++Respawn_Ticks;
    if (Respawn_Delay > 0 && Respawn_Ticks >= Respawn_Delay) {
      Damage = 0;
      Damage_Burst = 0;
      Set_Figure(Start_Figure);
      Apply_Figure(true, true, 1.0f);
      Place_At(false, Start_Pos.X, Start_Pos.Y);
      Dead = 0;
      Visible = 1;
      if (Respawn_Small) {
        Scale(false, 0.25f, 0.25f);
        Morph_To_Figure(true);
        Morph_Total = Morph_Ticks = 200;
      }
      if (Overlaps_Group(Group)) {
        Dead = 1;
        Visible = 0;
      } else {
        Respawn_Ticks = 0;
      }
    }
  }
  // 3.
  if (Gone()) return;
  // 4.
  Check_Point();  // 7
  Tick_Voices();
  Update_Sounds();
  if (!Is_Player && Tick_Count % 1000 == 0) Release_Glue();
  // 5. Group parking: a figure that overlaps a member of its group waits in a private group.
  if (Group_Parked) {
    Group = Saved_Group;
    if (Overlaps_Group(Group)) Group = Id + 5000;
    else Group_Parked = 0;
  } else if (Tick_Count % 200 == 0 && Overlaps_Group(Group)) {
    Group = Id + 5000;
    Group_Parked = 1;
  }
  // 6. Teleport fade.
  if (Teleporting) {
    --Teleport_Ticks;
    if (Teleport_Ticks == Teleport_Half) Place_At(false, Teleport_Target.X, Teleport_Target.Y);
    if (Teleport_Half != 0) {
      if (Teleport_Ticks > Teleport_Half)
        Teleport_Alpha = 255 - int32_t(Trunc((2.0L * Teleport_Half - Teleport_Ticks) * 255 / Teleport_Half));
      else
        Teleport_Alpha = 255 - int32_t(Trunc(LD(Teleport_Ticks) * 255 / Teleport_Half));
    }
    Teleporting = Teleport_Ticks > 0;
    if (Teleporting) return;
  }
  // 7. Morph.
  if (Morph_Ticks > 0) {
    Morph_Ticks = std::max(0, Morph_Ticks - 1);
    Morph_To_Figure(false);
  }
  // 8. The player's idle face.
  if (Is_Player) {
    ++Idle_Ticks;
    if (Idle_Ticks >= Idle_Interval) {
      if (Idle_Interval > 0) Play_Animation(Random(4) == 1 ? 53 : 52);
      Idle_Interval = Random(800) + 300;
      Idle_Ticks = 0;
    }
  }
  // 9. Exit animation: pulled into the gate, turning and shrinking.
  if (Exit_Ticks > 0) {
    --Exit_Ticks;
    Update_Centre();
    Move_By(static_cast<float>(LD(Exit_Target.X) - Centre.X),
            static_cast<float>(LD(Exit_Target.Y) - Centre.Y));
    Update_Centre();
    Rotate_By(static_cast<float>(-5 * Pi / 180));
    Scale_About_Centre(0.98f);
    Update_Skin();
    return;
  }
  // 10.
  Struggle_And_Hiccups();
  Check_Point();  // 8
  // 11. Surface values for this tick.
  Prev_Contacts = Contacts;
  Contacts = 0;
  Skid = Base_Skid;
  Stick = Base_Stick;
  if (W && W->Weather_Intensity() > 0 && W->Weather_Wetness() > Skid)
    Skid = static_cast<float>(Skid + (LD(W->Weather_Wetness()) - Skid) * W->Weather_Intensity());
  Skid = std::max(Skid, Boosts->Max_Skid());
  Stick = std::max(Stick, Boosts->Max_Stick());
  Boosts->Apply_Magnetizer(*this);
  Step_Tweens();
  // 12.
  if (Gone()) return;
  Check_Point();  // 9
  // 13.
  Brake_And_Hold();
  // 14. Move every point against the world.
  Move_Points();
  // 15.
  Outline_Check();
  Check_Point();  // 10
  // 16. Centre, rotation, bounds.
  Prev_Centre = Centre;
  Update_Centre();
  Centre_Vel.X = static_cast<float>(LD(Centre.X) - Prev_Centre.X);
  Centre_Vel.Y = static_cast<float>(LD(Centre.Y) - Prev_Centre.Y);
  Update_Rotation();
  Update_Bounds();
  if (Material_Type == Material_Water && Mostly_In_Water) {
    for (auto& P : Points) P.Vel_X = static_cast<float>(P.Vel_X + 0.1L * Angle_Delta);
  } else if (Material_Type == Material_Balloon) {
    for (auto& P : Points) P.Vel_X = static_cast<float>(P.Vel_X + 0.08L * Angle_Delta);
  }
  // 17.
  Breathe();
  Check_Point();  // 11
  // 18.
  Springs_Step();
  Check_Point();  // 12
  // 19, 20. Water.
  Water_Step();
  All_In_Water = Points_In_Water == Point_Count;
  Any_In_Water = Points_In_Water > 0;
  Was_Mostly_In_Water = Mostly_In_Water;
  Mostly_In_Water = Points_In_Water >= Point_Count / 2;
  if (Any_In_Water && Water && W) {
    Depth = static_cast<float>(LD(Centre.Y) - W->Water_Surface_Y(Water));
    In_Acid = W->Water_Is_Acid(Water);
  } else {
    Water = nullptr;
    Depth = 0;
    In_Acid = 0;
  }
  Check_Point();  // 13
  // 21. Splash sound, at most every 20 ticks, as loud as the drops since the last one.
  if (--Splash_Sound_Ticks <= 0) {
    Splash_Sound_Ticks = 20;
    if (Splash_Drops > 0 && W) {
      const bool Acid = Water && W->Water_Is_Acid(Water);
      const std::string Name = (Acid ? "Acid\\Acid Splech " : "Water\\Splech ") +
                               std::to_string(Random(4) + 1) + ".ogg";
      if (TMySound* S = Sound_At_Centre(Name, 1000)) {
        S->Freq_Factor = static_cast<float>(0.85L + Random_Below(300) * 0.001L);
        S->Params.Min_Distance = 100;
        S->Params.Max_Distance = 1000;
        S->Params.Freq_At_Min = 100;
        S->Params.Freq_At_Max = 50;
        S->Volume_Factor = static_cast<float>(std::min(Splash_Drops * 0.01L, 1.0L));
        S->Start();
      }
    }
    Splash_Drops = 0;
  }
  // 22.
  if (TVuxter_World* W = World()) {
    const float G = W->Gravity_Factor();
    for (auto& P : Points) Apply_Gravity_And_Drag(P, G);
  }
  Check_Point();  // 14
  // 23. Glue pulls stuck points back to their anchors until they tear free.
  for (auto& P : Points) {
    if (!P.Stuck) continue;
    const LD AX = LD(P.Anchor_X) - P.X, AY = LD(P.Anchor_Y) - P.Y;
    const LD R = std::sqrt(AX * AX + AY * AY);
    if (R > P.Release_Distance) {
      P.Stuck = 0;
      --Stuck_Count;
      ++Unstick_Count;
    } else if (R >= 1) {
      P.Vel_X = static_cast<float>(P.Vel_X + AX / R * (P.Release_Distance - R) * P.Stick_Strength);
      P.Vel_Y = static_cast<float>(P.Vel_Y + AY / R * (P.Release_Distance - R) * P.Stick_Strength);
    }
  }
  Stuck_Count = std::max(0, Stuck_Count);
  // 24.
  Boosts->Tick(*this, 1);
  if (Is_Player && W) {
    const float D = W->Nearest_Boost_Of_Type(Centre, 19);
    if (D != -1 && D < 300) W->Trigger_Notice_Arrow();
  }
  Check_Point();  // 15
  // 25.
  if (Is_Player && Alive()) {
    Read_Input();
    Roll();
  }
  // 26.
  Check_Point();  // 16
  Update_Skin();
  Speed_Voices();
}
