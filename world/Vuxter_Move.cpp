// Moving a point against the world: the ray cast, contacts with other figures, the slide along a
// segment with its dust and spray, glue; and the outline queries other figures and the level ask.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/My_Geometry.h"
#include "world/Vuxter_Arith.h"
#include "world/Vuxter_u.h"

using LD = long double;

namespace {
// Colour of the dust particles that Segment_Response throws when a point slides fast over a rough
// surface.
constexpr TColor Dust_Color = (TColor(178) << 24) | (TColor(128) << 16) | (TColor(128) << 8) | 128;

// The sine and cosine of the turn onto a segment's tangent (as Rotate_XY rounds them), kept for
// the last few tangents: a resting figure slides on the same few segments tick after tick.
struct TTurn {
  uint64_t Tangent_Bits = ~uint64_t(0);  // no tangent has these bits (a NaN pair)
  float Sin = 0, Cos = 0;
};
// Four cache slots filled in turn: Next_Turn names the slot the next miss overwrites, so a fifth
// distinct tangent evicts the oldest.
TTurn Turns[4];
int32_t Next_Turn = 0;

// Looks the tangent up by its exact bit pattern, so tangents that differ in any bit (+0 against
// -0, say) take separate slots. The returned reference stays valid until four more misses have
// passed. Example: tangent (0, 1) gives -atan2(-1, 0) = pi/2, so Sin 1 and Cos 0.
const TTurn& Turn_Onto(const TFloatPoint& Tangent) {
  Set_Err_Site(432012);
  uint64_t Bits;
  static_assert(sizeof Tangent == sizeof Bits);
  // TFloatPoint is two floats, so the eight bytes of X and Y form the key; the static_assert
  // guards that size.
  std::memcpy(&Bits, &Tangent, sizeof Bits);
  for (const TTurn& T : Turns)
    if (T.Tangent_Bits == Bits) return T;
  TTurn& T = Turns[Next_Turn];
  Next_Turn = (Next_Turn + 1) % 4;
  // The angle is rounded to float before sin and cos are taken, so the cached pair matches what
  // Rotate_XY would compute from that float angle.
  const float Angle = static_cast<float>(-std::atan2(-LD(Tangent.Y), LD(Tangent.X)));
  T.Tangent_Bits = Bits;
  T.Sin = static_cast<float>(std::sin(LD(Angle)));
  T.Cos = static_cast<float>(std::cos(LD(Angle)));
  return T;
}

}  // namespace

// Interpolates linearly along the segment, taking the parameter from X or, for a vertical segment,
// from Y. T is not clamped, so a point past an end extrapolates. Example: A.X 0, Inv_DX 0.1, H.X 5
// gives T 0.5; At_A 0.2 and At_B 0.6 then give 0.4. A segment with both inverses 0 yields At_A.
float Segment_Value(const TCollisionSegment& S, const TFloatPoint& H, float At_A, float At_B) {
  Set_Err_Site(432001);
  LD T;
  if (S.Inv_DX != 0) T = (LD(H.X) - S.A.X) * S.Inv_DX;
  else if (S.Inv_DY != 0) T = (LD(H.Y) - S.A.Y) * S.Inv_DY;
  else return At_A;
  return static_cast<float>((1 - T) * At_A + T * At_B);
}

// The point index is ignored: the eased impulse goes to every point. IX and IY are changed in
// place, so the caller sees the eased values.
void TVuxter::Share_Impulse(int32_t /*Point*/, float& IX, float& IY) {
  Set_Err_Site(432002);
  // Held to length 10, eased and reversed: a hard hit pushes the whole figure back a little.
  Figure_Clamp_And_Ease(IX, IY);
  for (auto& P : Points) P.Vel_X += IX, P.Vel_Y += IY;
}

// Only a player figure reacts to a segment's owner. World_Reactions counts the reactions, so a
// caller can compare it before and after to learn whether the figure may have been reshaped.
void TVuxter::Touch_Segment(TCollisionSegment* Segment) {
  Set_Err_Site(432003);
  if (!Is_Player || !Segment || !Segment->Owner) return;
  // A reaction may change anything of the figure: the move's sharing then reads it afresh.
  if (TVuxter_World* W = World(); W && W->Touch_Owner(*this, Segment->Owner)) ++World_Reactions;
}

// Stops both points dead and uses up the remaining motion. The neighbour N is marked collided as
// well, so it counts as touching the other figure.
void TVuxter::Contact(TVuxterVertex& I, TVuxterVertex& N, TVuxter& Other, float& DX, float& DY) {
  Set_Err_Site(432004);
  DX = DY = 0;
  I.Vel_X = I.Vel_Y = N.Vel_X = N.Vel_Y = 0;
  I.Collided = I.Touched = N.Collided = N.Touched = 1;
  Contact_Voices(Other);
}

// L is the distance from the lifted hit H to the target T, that is, the part of the move the hit
// cut off. The point stops at H when there is no segment, when neither skid nor surface friction
// applies, or when under 0.0001 of the move is left.
void TVuxter::Segment_Response(TVuxterVertex& I, TCollisionSegment* Seg, const TFloatPoint& H,
                               const TFloatPoint& H0, const TFloatPoint& T, float& DX, float& DY) {
  Set_Err_Site(432005);
  const LD LX = LD(H.X) - T.X, LY = LD(H.Y) - T.Y;
  const LD L = std::sqrt(LX * LX + LY * LY);
  if (!Seg || (Skid <= 0 && !Seg->Has_Friction) || L <= 0.0001L) {
    DX = DY = 0;
    I.Vel_X = I.Vel_Y = 0;
    I.X = H.X, I.Y = H.Y;
    return;
  }
  // Slide: what is left of the motion, along the tangent, scaled by the surface's friction.
  LD M = Segment_Value(*Seg, H0, Seg->Friction_A, Seg->Friction_B);
  // Skid raises the slide factor toward 1. Example: Skid 0.2 and friction 0.5 give 0.2 + 0.8 * 0.5
  // = 0.6, and Skid 1 gives 1 whatever the surface is.
  M = Skid + (1 - LD(Skid)) * M;
  // The leftover is H minus T and so points backward; after the turn by the tangent's angle, -RX
  // scales the tangent for both the slide and the new velocity.
  float RX = static_cast<float>(LX), RY = static_cast<float>(LY);
  const TTurn& Turn = Turn_Onto(Seg->Tangent);
  Rotate_Sin_Cos(RX, RY, Turn.Sin, Turn.Cos);
  DX = static_cast<float>(-LD(RX) * Seg->Tangent.X * M);
  DY = static_cast<float>(-LD(RX) * Seg->Tangent.Y * M);
  TVuxter_World* W = World();
  if (!I.Stuck && W) {
    // Dust rises only on rough surfaces (M at least 0.4) and when the mean of the absolute
    // velocity parts exceeds 5. That speed is then held at 5 for the throw. The velocity is read
    // here, before it is rewritten below, so particles follow the incoming speed.
    if (M >= 0.4L) {
      LD S = (std::fabs(LD(I.Vel_X)) + std::fabs(LD(I.Vel_Y))) * 0.5L;
      if (S > 5) {
        S = 5;
        const LD QX = (Seg->Normal.X * S + DX) * 0.3L, QY = (Seg->Normal.Y * S + DY) * 0.3L;
        for (int k = 0; k < 2; ++k) {
          TFigure_Particle P;
          P.X = I.X, P.Y = I.Y;
          P.VX = static_cast<float>(Random() * QX * 5);
          P.VY = static_cast<float>(Random() * QY * 7);
          P.Size = static_cast<float>(Random() * 2.2L + 2);
          P.Color = Dust_Color;
          W->Add_Drop(1, P);
        }
      }
    }
    const LD Intensity = W->Weather_Intensity();
    // Spray depends on a random draw against the weather intensity and on a lower speed threshold
    // of 2, capped at 5. It is drop kind 0 in the weather's colour; dust is kind 1.
    if (Intensity > 0 && Random() <= Intensity) {
      LD S = (std::fabs(LD(I.Vel_X)) + std::fabs(LD(I.Vel_Y))) * 0.5L;
      if (S > 2) {
        S = std::min(S, 5.0L);
        const LD QX = (Seg->Normal.X * S + DX) * 0.3L, QY = (Seg->Normal.Y * S + DY) * 0.3L;
        for (int k = 0; k < 2; ++k) {
          TFigure_Particle P;
          P.X = I.X, P.Y = I.Y;
          P.VX = static_cast<float>(Random() * QX * 5);
          P.VY = static_cast<float>(Random() * QY * 7);
          P.Size = 7;
          P.Color = W->Weather_Color();
          W->Add_Drop(0, P);
        }
      }
    }
  }
  // The new speed keeps the old magnitude, weighted by the leftover's tangent part over its
  // length, and then points along the tangent times M.
  const LD V = std::sqrt(LD(I.Vel_X) * I.Vel_X + LD(I.Vel_Y) * I.Vel_Y) * (-LD(RX) / L);
  I.Vel_X = static_cast<float>(V * Seg->Tangent.X * M);
  I.Vel_Y = static_cast<float>(V * Seg->Tangent.Y * M);
  I.X = H.X, I.Y = H.Y;
}

// The target is the current position plus DX, DY. Without Man the cast counts as a miss. DX and DY
// come back zero once the motion is used up. After a hit they may hold a slide still to be made.
void TVuxter::Move_Point(int32_t Index, float& DX, float& DY) {
  Set_Err_Site(432006);
  TVuxterVertex& I = Points[Index];
  const TFloatPoint P{I.X, I.Y};
  const TFloatPoint T{static_cast<float>(LD(P.X) + DX), static_cast<float>(LD(P.Y) + DY)};
  float HX = 0, HY = 0;
  TCollisionSegment* Seg = nullptr;
  const bool Hit = Man && Man->Cast_Ray(HX, HY, *this, Seg, P.X, P.Y, T.X, T.Y);
  if (!Hit) {
    TVuxterVertex& D = *I.Prev;
    TVuxterVertex& E = *I.Next;
    TVuxter* O = nullptr;
    // The flags are cleared before the figure test so that Contact can set them again.
    I.Collided = 0;
    I.Touched = 0;
    const TFloatPoint Neighbours[2] = {{D.X, D.Y}, {E.X, E.Y}};
    // The edges from both neighbours to the target are tested against other figures; Which picks
    // the neighbour whose edge met one.
    const int32_t Which = Man ? Man->Find_Touched_Figure(Neighbours, T, I, true, O, *this) : -1;
    if (Which >= 0) {
      Contact(I, Which == 0 ? D : E, *O, DX, DY);
    } else {
      DX = DY = 0;
      I.X = T.X, I.Y = T.Y;
    }
    if (I.Collided) ++Contacts;
    return;
  }
  const TFloatPoint H0{HX, HY};
  TFloatPoint H = H0;
  if (Seg) {
    // The hit is lifted 0.1 along the normal so the next cast from H does not start on the
    // segment. H0 stays exact for sampling friction and glue.
    H.X = static_cast<float>(H.X + 0.1L * Seg->Normal.X);
    H.Y = static_cast<float>(H.Y + 0.1L * Seg->Normal.Y);
  }
  I.Collided = 1;
  if (Seg) {
    // A boost of the touched object may reshape the figure (a morph resizes the points): the
    // rest of the move takes point Index afresh, and a point the new shape lacks moves no more.
    const uint32_t Reactions = World_Reactions;
    Touch_Segment(Seg);
    if (World_Reactions != Reactions && Index >= Point_Count) {
      DX = DY = 0;
      return;
    }
  }
  Hit_Response(Index, Seg, H, H0, T, DX, DY);
}

// Man is non-null here, because Move_Point gets a hit only through it.
void TVuxter::Hit_Response(int32_t Index, TCollisionSegment* Seg, const TFloatPoint& H,
                           const TFloatPoint& H0, const TFloatPoint& T, float& DX, float& DY) {
  Set_Err_Site(432013);
  TVuxterVertex& I = Points[Index];
  TVuxterVertex& D = *I.Prev;
  TVuxterVertex& E = *I.Next;
  TVuxter* O = nullptr;
  // A push is allowed only for a hit without a segment, and only when the previous neighbour began
  // colliding this tick (Collided set, Was_Collided clear).
  const bool Push = !Seg && D.Collided && !D.Was_Collided;
  const TFloatPoint Neighbours[2] = {{D.X, D.Y}, {E.X, E.Y}};
  const int32_t Which = Man->Find_Touched_Figure(Neighbours, H, I, Push, O, *this);
  if (Which >= 0) {
    Contact(I, Which == 0 ? D : E, *O, DX, DY);
  } else {
    Segment_Response(I, Seg, H, H0, T, DX, DY);
  }
  // Records the count before this hit can glue another point.
  Prev_Stuck_Count = Stuck_Count;
  // Glue: a sticky surface, or a sticky figure, holds the point where it hit.
  if (Seg && (Seg->Has_Stick || Stick > 0.15L) && !I.In_Water && !I.Stuck) {
    // The stronger of the surface's and the figure's stickiness decides. Example: Stick_A 0.1 and
    // Stick_B 0.3 at the midpoint give 0.2, so the point sticks with strength 0.01. The anchor
    // lies one unit behind the point, against the normal.
    const float G = std::max(Segment_Value(*Seg, H0, Seg->Stick_A, Seg->Stick_B), Stick);
    if (G > 0.15L) {
      ++Stuck_Count;
      I.Stuck = 1;
      I.Anchor_X = I.X - Seg->Normal.X;
      I.Anchor_Y = I.Y - Seg->Normal.Y;
      I.Anchor_Side_X = Seg->Normal.Y;
      I.Anchor_Side_Y = Seg->Normal.X;
      I.Release_Distance = 45;
      I.Stick_Strength = static_cast<float>(G * 0.05L);
    }
  }
  if (I.Collided) ++Contacts;
}

// Each outline edge runs from a point's Prev to the point. Only the first crossing edge gives way,
// moving points i-1 to i+2 by a quarter of the segment. A later crossing replaces Hit when it lies
// nearer Start in X or in Y.
bool TVuxter::Segment_Hit_Outline(const TFloatPoint& Start, const TFloatPoint& End,
                                  TFloatPoint& Hit) {
  Set_Err_Site(432007);
  bool Found = false;
  for (int32_t i = 0; i < Point_Count; ++i) {
    TVuxterVertex& P = Points[i];
    const TFloatPoint A{P.Prev->X, P.Prev->Y}, B{P.X, P.Y};
    float CX, CY;
    if (!Segment_Intersection(Start, End, A, B, CX, CY)) continue;
    if (!Found) {
      // The struck edge gives way a little.
      const LD VX = (LD(End.X) - Start.X) * 0.25L, VY = (LD(End.Y) - Start.Y) * 0.25L;
      for (int32_t k = -1; k <= 2; ++k) {
        // Double modulo keeps the index in range for negative k: with i 0 and k -1, the index is
        // N-1.
        TVuxterVertex& Q = Points[((i + k) % Point_Count + Point_Count) % Point_Count];
        Q.Vel_X = static_cast<float>(Q.Vel_X + VX);
        Q.Vel_Y = static_cast<float>(Q.Vel_Y + VY);
      }
    }
    // The normal is the edge turned a quarter: A (0,0) to B (1,0) gives (0,-1).
    float NX = static_cast<float>(LD(B.Y) - A.Y), NY = static_cast<float>(-(LD(B.X) - A.X));
    Normalize_XY(NX, NY);
    const TFloatPoint C{static_cast<float>(CX + 0.1L * NX), static_cast<float>(CY + 0.1L * NY)};
    if (!Found || std::fabs(LD(C.X) - Start.X) < std::fabs(LD(Hit.X) - Start.X) ||
        std::fabs(LD(C.Y) - Start.Y) < std::fabs(LD(Hit.Y) - Start.Y))
      Hit = C;
    Found = true;
  }
  return Found;
}

// Returns at the first crossed edge. With Push, it searches the seven points around that edge for
// one strictly inside the triangle of A, B and the mover, and pushes the whole figure with half
// the mover's velocity, reversed, once only.
bool TVuxter::Edge_Crosses_Outline(const TFloatPoint& A, const TFloatPoint& B,
                                   const TVuxterVertex& Mover, bool Push) {
  Set_Err_Site(432008);
  for (int32_t i = 0; i < Point_Count; ++i) {
    const TVuxterVertex& P = Points[i];
    if (!Segments_Intersect(A, B, {P.Prev->X, P.Prev->Y}, {P.X, P.Y})) continue;
    if (Push) {
      for (int32_t k = -3; k <= 3; ++k) {
        const TVuxterVertex& Q = Points[((i + k) % Point_Count + Point_Count) % Point_Count];
        if (Point_In_Triangle_Strict(A, B, {Mover.X, Mover.Y}, {Q.X, Q.Y})) {
          float IX = static_cast<float>(-(LD(Mover.Vel_X) * 0.5L));
          float IY = static_cast<float>(-(LD(Mover.Vel_Y) * 0.5L));
          Share_Impulse(Q.Index, IX, IY);
          break;
        }
      }
    }
    return true;
  }
  return false;
}

// The first crossed edge in index order wins, not the nearest one. The bounds test rejects edges
// that miss the figure early.
TVuxterVertex* TVuxter::Edge_Hit_Point(const TFloatPoint& A, const TFloatPoint& B,
                                       TFloatPoint& Hit) {
  Set_Err_Site(432009);
  if (Gone() || !Meets_Bounds(A, B)) return nullptr;
  for (int32_t i = 0; i < Point_Count; ++i) {
    TVuxterVertex& P = Points[i];
    if (Segment_Intersection(A, B, {P.Prev->X, P.Prev->Y}, {P.X, P.Y}, Hit.X, Hit.Y)) return &P;
  }
  return nullptr;
}

// Only edges with both ends in water count; the first crossed one gets Strength times the edge A
// to B added to both of its ends.
bool TVuxter::Push_Outline_Edge(const TFloatPoint& A, const TFloatPoint& B, float Strength) {
  Set_Err_Site(432010);
  for (int32_t i = 0; i < Point_Count; ++i) {
    TVuxterVertex& P = Points[i];
    TVuxterVertex& Q = *P.Next;
    if (!P.In_Water || !Q.In_Water) continue;
    if (!Segments_Intersect(A, B, {P.X, P.Y}, {Q.X, Q.Y})) continue;
    const LD VX = Strength * (LD(B.X) - A.X), VY = Strength * (LD(B.Y) - A.Y);
    for (TVuxterVertex* R : {&P, &Q}) {
      R->Vel_X = static_cast<float>(R->Vel_X + VX);
      R->Vel_Y = static_cast<float>(R->Vel_Y + VY);
    }
    return true;
  }
  return false;
}

bool TVuxter::Collide_Particle(TFigure_Drop& D) {
  Set_Err_Site(432011);
  const TFloatPoint A{D.X, D.Y};
  // The drop's path covers two ticks of its velocity; if neither end lies in Bounds, the drop is
  // rejected at once.
  const TFloatPoint B{static_cast<float>(D.X + 2 * LD(D.VX)), static_cast<float>(D.Y + 2 * LD(D.VY))};
  if (!Point_In_Rect(A, Bounds) && !Point_In_Rect(B, Bounds)) return false;
  TFloatPoint Hit;
  TVuxterVertex* P = Edge_Hit_Point(A, B, Hit);
  if (!P) return false;
  // The first bite hits P and its next point; each further unit of Damage hops 1 plus
  // Random(Point_Count) points on and bites two more, for at most 101 rounds. Example: Damage 2.5
  // gives three rounds of two bites.
  if (D.Damage > 0) {
    LD V = D.Damage;
    LD F = 1 - Random() * 0.04L * std::min<LD>(1, V);
    Damage_Point(P->Index, static_cast<float>(F));
    TVuxterVertex* Last = P->Next;
    Damage_Point(Last->Index, static_cast<float>(F));
    V -= 1;
    for (int32_t k = 0; V > 0 && k < 101; ++k) {
      for (int32_t Steps = Random(Point_Count) + 1; Steps > 0; --Steps) Last = Last->Next;
      F = 1 - Random() * 0.04L * std::min<LD>(3, V);
      Damage_Point(Last->Index, static_cast<float>(F));
      Last = Last->Next;
      Damage_Point(Last->Index, static_cast<float>(F));
      V -= 1;
    }
  }
  // Momentum: only a drop faster than the figure, in both directions, pushes it.
  LD MX = LD(D.VX) * D.Impact, MY = LD(D.VY) * D.Impact;
  if (Material_Type == Material_Water) MX *= 0.3L, MY *= 0.3L;
  // A momentum part of 0 is never faster, so a purely vertical or horizontal drop pushes nothing.
  const bool Faster_X = (MX < 0 && Centre_Vel.X > MX) || (MX > 0 && MX > Centre_Vel.X);
  const bool Faster_Y = (MY < 0 && Centre_Vel.Y > MY) || (MY > 0 && MY > Centre_Vel.Y);
  if (Faster_X && Faster_Y) {
    // A third of the momentum goes to each of P and its two neighbours.
    MX *= 0.333L, MY *= 0.333L;
    for (TVuxterVertex* Q : {P, P->Prev, P->Next}) {
      Q->Vel_X = static_cast<float>(Q->Vel_X + MX);
      Q->Vel_Y = static_cast<float>(Q->Vel_Y + MY);
    }
  }
  P->Vel_X = static_cast<float>(P->Vel_X * 0.96L);
  P->Vel_Y = static_cast<float>(P->Vel_Y * 0.96L);
  // The drop bounces off the edge as off a mirror.
  D.VX = static_cast<float>(LD(D.VX) * -D.Rebound);
  D.VY = static_cast<float>(LD(D.VY) * -D.Rebound);
  // The rebound velocity is turned by twice its angle from the edge running from P to P.Next, as
  // the code measures both angles.
  const LD Angle = std::atan2(-LD(D.VY), -LD(D.VX)) -
                   std::atan2(-(LD(P->Next->X) - P->X), LD(P->Next->Y) - P->Y);
  Rotate_XY(D.VX, D.VY, static_cast<float>(2 * Angle));
  // Carry lets the drop take along part of the struck point's velocity.
  if (D.Carry > 0) {
    D.VX = static_cast<float>(D.VX + LD(P->Vel_X) * D.Carry);
    D.VY = static_cast<float>(D.VY + LD(P->Vel_Y) * D.Carry);
  }
  return true;
}
