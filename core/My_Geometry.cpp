/*
 * 2-D geometry helpers and the ease curves, nearly all computing in long double and rounding to
 * float only where a cast says so. Rotate_XY and Ease_In take a faster double route through
 * Rounded, which keeps the double result only when it must round to the same float as the long
 * double one. A segment crossing runs in stages: Boxes_Apart rejects pairs by their boxes,
 * Lines_Cross finds where the lines meet, and Crossing snaps that point onto axis-parallel
 * segments and checks it lies on both. Triangle_UV builds on Point_On_Segment,
 * Line_Edge_Intersection and Interpolate_On_Edge. Ease_Table is filled by a static object while
 * the program starts.
 */
#include "core/My_Geometry.h"

#include <algorithm>
#include <cmath>

using LD = long double;

static constexpr LD Pi = 3.141592653589793238462643383279502884L;

// The length is taken from the squares in long double, so large components cannot overflow. The
// reciprocal is rounded to float and then multiplied in, so the result is X·F rather than X/L.
// Example: (3, 4) gives L = 5, F = 0.2f, and about (0.6, 0.8).
void Normalize_XY(float& X, float& Y) {
  Set_Err_Site(111001);
  float L = static_cast<float>(std::sqrt(LD(X) * X + LD(Y) * Y));
  if (L != 0) {
    float F = static_cast<float>(1.0L / L);
    X = static_cast<float>(LD(X) * F);
    Y = static_cast<float>(LD(Y) * F);
  } else {
    X = 0;
    Y = 1;
  }
}

void Normalize_Vec(TFloatPoint& P) { Normalize_XY(P.X, P.Y); }

TIntPoint Make_Int_Point(int32_t X, int32_t Y) { return TIntPoint{X, Y}; }

// X' = X·Cos + Y·Sin and Y' = Y·Cos − X·Sin. Example: (1, 0) with Sin 1 and Cos 0 becomes (0, −1).
void Rotate_Sin_Cos(float& X, float& Y, float Sin, float Cos) {
  Set_Err_Site(111002);
  LD OX = X, OY = Y;
  X = static_cast<float>(OX * Cos + OY * Sin);
  Y = static_cast<float>(OY * Cos - OX * Sin);
}

namespace {

// The float nearest a value worked out in double within Err of it, when the value's whole error
// range rounds to that one float; otherwise the float Exact gives. So the result is always the
// float of the extended-precision value, and the double work, several times quicker, serves
// wherever it can tell.
template <class TExact>
float Rounded(double V, double Err, TExact Exact) {
  // Up and Down are exact because the sum of two neighbouring floats fits in a double. The error
  // interval must lie strictly between them; a tie, or an F that overflows or is NaN, goes to
  // Exact.
  Set_Err_Site(111025);
  const float F = static_cast<float>(V);
  if (std::isfinite(F)) {
    // Halfway to each neighbour: where rounding turns (exact in double).
    const double Up = (double(F) + std::nextafter(F, INFINITY)) / 2;
    const double Down = (double(F) + std::nextafter(F, -INFINITY)) / 2;
    if (V - Err > Down && V + Err < Up) return F;
  }
  return static_cast<float>(Exact());
}

// Errors of the double routines with room to spare: sin and cos stay within one unit in the last
// place, and an argument rounded to double moves the result by at most its own rounding.
constexpr double Rel_Err = 0x1p-49;
constexpr double Abs_Err = 0x1p-50;

}  // namespace

// Sin and cos are each rounded to the float that long double would give, and then passed to
// Rotate_Sin_Cos. The 0x1p-1070 term keeps a margin for results so close to zero that a relative
// margin shrinks to nothing.
void Rotate_XY(float& X, float& Y, float Angle) {
  Set_Err_Site(111026);
  const double A = Angle;
  const float S = Rounded(std::sin(A), std::fabs(std::sin(A)) * Rel_Err + 0x1p-1070,
                          [&] { return std::sin(LD(Angle)); });
  const float C = Rounded(std::cos(A), std::fabs(std::cos(A)) * Rel_Err + 0x1p-1070,
                          [&] { return std::cos(LD(Angle)); });
  Rotate_Sin_Cos(X, Y, S, C);
}

static float Length(const TFloatPoint& P) {
  return static_cast<float>(std::sqrt(LD(P.X) * P.X + LD(P.Y) * P.Y));
}

// The endpoints are interpolated and the result is normalised to a direction, then scaled to the
// interpolated length. Example: A = (1, 0), B = (0, 2), T = 0.5 gives (0.5, 1), direction (0.447,
// 0.894) and L = 1.5, so about (0.671, 1.342). A zero interpolated vector becomes (0, L).
void Lerp_Direction(const TFloatPoint& A, const TFloatPoint& B, TFloatPoint& R, float T) {
  Set_Err_Site(111003);
  R.X = static_cast<float>(A.X + (LD(B.X) - A.X) * T);
  R.Y = static_cast<float>(A.Y + (LD(B.Y) - A.Y) * T);
  Normalize_XY(R.X, R.Y);
  float LA = Length(A), LB = Length(B);
  float L = static_cast<float>(LA + (LD(LB) - LA) * T);
  R.X = static_cast<float>(LD(R.X) * L);
  R.Y = static_cast<float>(LD(R.Y) * L);
}

bool Point_In_Rect(const TFloatPoint& P, const TFloatRect& R) { return Point_In_Rect_XY(R, P.X, P.Y); }

// All four edges are inclusive; a rectangle with X1 > X2 or Y1 > Y2 contains nothing.
bool Point_In_Rect_XY(const TFloatRect& R, float X, float Y) {
  return R.X1 <= X && X <= R.X2 && R.Y1 <= Y && Y <= R.Y2;
}

// Edges that only touch count as overlapping.
bool Rects_Overlap(const TFloatRect& A, const TFloatRect& B) {
  return A.X1 <= B.X2 && A.X2 >= B.X1 && A.Y1 <= B.Y2 && A.Y2 >= B.Y1;
}

// The answer is true only when P is outside R and lies more than Tol beyond at least one edge.
bool Point_Far_From_Rect(const TFloatPoint& P, const TFloatRect& R, float Tol) {
  Set_Err_Site(111004);
  if (Point_In_Rect(P, R)) return false;
  return LD(R.X1) - P.X > Tol || LD(R.Y1) - P.Y > Tol || LD(P.X) - R.X2 > Tol ||
         LD(P.Y) - R.Y2 > Tol;
}

static bool Same_Point(const TFloatPoint& A, const TFloatPoint& B) { return A.X == B.X && A.Y == B.Y; }

// The sign of the cross product (P − A) × (B − A) decides. Collinear points and the endpoints
// themselves give false. Example: A = (0, 0), B = (0, 1), P = (1, 0) gives 1 > 0, so true.
bool Point_Side(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& P) {
  Set_Err_Site(111005);
  if (Same_Point(P, A) || Same_Point(P, B)) return false;
  return (LD(P.X) - A.X) * (LD(B.Y) - A.Y) - (LD(P.Y) - A.Y) * (LD(B.X) - A.X) > 0;
}

// Endpoints are excluded. After the box test, the run-over-rise ratios are compared; if either
// rise is zero, the rise-over-run ratios are used instead. Example: A = (0, 0), B = (4, 2), P =
// (2, 1) gives 2 == 2, so true. On a horizontal or vertical segment the box test alone leaves only
// points on it.
bool Point_On_Segment(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& P) {
  Set_Err_Site(111006);
  if (Same_Point(P, A) || Same_Point(P, B)) return false;
  if (P.X < std::min(A.X, B.X) || P.X > std::max(A.X, B.X) || P.Y < std::min(A.Y, B.Y) ||
      P.Y > std::max(A.Y, B.Y))
    return false;
  double dY = double(P.Y) - A.Y, dX = double(P.X) - A.X;
  double eX = double(B.X) - A.X, eY = double(B.Y) - A.Y;
  // The differences are held in double; their quotients are compared in extended precision.
  if (dY != 0 && eY != 0) return LD(eX) / eY == LD(dX) / dY;
  if (dX != 0 && eX != 0) return LD(eY) / eX == LD(dY) / dX;
  return false;
}

namespace {
// AC_B gives which side of line AC the vertex B lies on, and so the triangle's winding. The other
// three values place P against each edge.
struct TEdges {
  double AC_B, AC_P, AB_P, CB_P;
};

TEdges Edge_Values(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C,
                   const TFloatPoint& P) {
  Set_Err_Site(111007);
  auto E_AC = [&](const TFloatPoint& Q) {
    return (double(C.Y) - A.Y) * (double(Q.X) - A.X) - (double(C.X) - A.X) * (double(Q.Y) - A.Y);
  };
  auto E_AB = [&](const TFloatPoint& Q) {
    return (double(B.Y) - A.Y) * (double(Q.X) - A.X) - (double(B.X) - A.X) * (double(Q.Y) - A.Y);
  };
  auto E_CB = [&](const TFloatPoint& Q) {
    return (double(B.Y) - C.Y) * (double(Q.X) - B.X) - (double(B.X) - C.X) * (double(Q.Y) - B.Y);
  };
  return TEdges{E_AC(B), E_AC(P), E_AB(P), E_CB(P)};
}
}  // namespace

// The test is inclusive: P on an edge or a vertex counts as inside. When AC_B is not positive,
// including a degenerate triangle, the mirrored signs apply.
bool Point_In_Triangle(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C,
                       const TFloatPoint& P) {
  Set_Err_Site(111008);
  TEdges E = Edge_Values(A, B, C, P);
  if (E.AC_B > 0) return E.AC_P >= 0 && E.AB_P <= 0 && E.CB_P >= 0;
  return E.AC_P <= 0 && E.AB_P >= 0 && E.CB_P <= 0;
}

// The same test with strict signs, so points on edges and vertices are outside.
bool Point_In_Triangle_Strict(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C,
                              const TFloatPoint& P) {
  Set_Err_Site(111009);
  TEdges E = Edge_Values(A, B, C, P);
  if (E.AC_B > 0) return E.AC_P > 0 && E.AB_P < 0 && E.CB_P > 0;
  return E.AC_P < 0 && E.AB_P > 0 && E.CB_P < 0;
}

// Inclusive, with the ends in either order.
static bool Between(float V, float P, float Q) { return std::min(P, Q) <= V && V <= std::max(P, Q); }

// Steps 2 to 4 of the segment crossing: the crossing point of the lines AB and CD. Inline work
// of Line_Crossing and of the segment crossing, which runs per segment tested.
constexpr auto Lines_Cross = [](const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C,
                                const TFloatPoint& D, float& X, float& Y) {
  float L = static_cast<float>(LD(D.X) - C.X), M = static_cast<float>(LD(D.Y) - C.Y);
  double N = (double(C.Y) - A.Y) * L - (double(C.X) - A.X) * M;
  if (N == 0) return false;
  float U = static_cast<float>(LD(B.Y) - A.Y), V = static_cast<float>(LD(B.X) - A.X);
  double Den = double(L) * U - double(M) * V;
  if (Den == 0) return false;
  double T = N / Den;
  X = static_cast<float>(A.X + V * LD(T));
  Y = static_cast<float>(A.Y + U * LD(T));
  return true;
};

static bool Line_Crossing(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C,
                          const TFloatPoint& D, float& X, float& Y) {
  Set_Err_Site(111028);
  return Lines_Cross(A, B, C, D, X, Y);
}

// Step 1 of the segment crossing: the bounding boxes of AB and CD lie apart.
static bool Boxes_Apart(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C,
                        const TFloatPoint& D) {
  return std::min(A.X, B.X) > std::max(C.X, D.X) || std::max(A.X, B.X) < std::min(C.X, D.X) ||
         std::min(A.Y, B.Y) > std::max(C.Y, D.Y) || std::max(A.Y, B.Y) < std::min(C.Y, D.Y);
}

// Steps 2 to 5 of the segment crossing; the callers that reject by the boxes do so first, so
// that a rejected pair costs no call.
static bool Crossing(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C,
                     const TFloatPoint& D, float& X, float& Y) {
  Set_Err_Site(111029);
  float CX, CY;
  if (!Lines_Cross(A, B, C, D, CX, CY)) return false;
  // A crossing with an axis-parallel segment lies exactly on its line; rounding must not put it
  // a hair beside it, or the inclusive tests below would let points through level floors.
  if (C.X == D.X) CX = C.X;
  else if (A.X == B.X) CX = A.X;
  if (C.Y == D.Y) CY = C.Y;
  else if (A.Y == B.Y) CY = A.Y;
  // Both segments must contain the point, inclusive of their ends.
  if (!Between(CX, A.X, B.X) || !Between(CX, C.X, D.X) || !Between(CY, A.Y, B.Y) ||
      !Between(CY, C.Y, D.Y))
    return false;
  X = CX;
  Y = CY;
  return true;
}

bool Segments_Intersect(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C,
                        const TFloatPoint& D) {
  Set_Err_Site(111012);
  float X, Y;
  return !Boxes_Apart(A, B, C, D) && Crossing(A, B, C, D, X, Y);
}

bool Segments_Intersect_8(float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4,
                          float Y4) {
  return Segments_Intersect({X1, Y1}, {X2, Y2}, {X3, Y3}, {X4, Y4});
}

bool Segment_Intersection(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C,
                          const TFloatPoint& D, float& X, float& Y) {
  return !Boxes_Apart(A, B, C, D) && Crossing(A, B, C, D, X, Y);
}

// This skips the box test, for callers that have already rejected by boxes.
bool Segment_Intersection_Pair(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C,
                               const TFloatPoint& D, float& X, float& Y) {
  return Crossing(A, B, C, D, X, Y);
}

// P1P2 is an unbounded line; only Q1Q2 bounds the result. A vertical or horizontal P line is
// evaluated directly on the edge. Any other pair goes through Lines_Cross, with its N == 0 and
// parallel cases answering false.
bool Line_Edge_Intersection(const TFloatPoint& P1, const TFloatPoint& P2, const TFloatPoint& Q1,
                            const TFloatPoint& Q2, TFloatPoint& R) {
  Set_Err_Site(111013);
  float X, Y;
  if (P1.X == P2.X && Q1.X != Q2.X) {
    X = P1.X;
    Y = static_cast<float>(Q1.Y + (LD(Q2.Y) - Q1.Y) * (LD(P1.X) - Q1.X) / (LD(Q2.X) - Q1.X));
  } else if (P1.Y == P2.Y && Q1.Y != Q2.Y) {
    Y = P1.Y;
    X = static_cast<float>(Q1.X + (LD(Q2.X) - Q1.X) * (LD(P1.Y) - Q1.Y) / (LD(Q2.Y) - Q1.Y));
  } else if (!Line_Crossing(P1, P2, Q1, Q2, X, Y)) {
    return false;
  }
  if (!Between(X, Q1.X, Q2.X) || !Between(Y, Q1.Y, Q2.Y)) return false;
  R = TFloatPoint{X, Y};
  return true;
}

// F is the distance from A to P divided by |AB|. It is not clamped and not projected, so P is
// taken to lie on AB. Example: A = (0, 0), B = (4, 0), P = (1, 0), UA = (0, 0), UB = (1, 1) gives
// F = 0.25 and R = (0.25, 0.25). A zero-length edge leaves R unchanged.
void Interpolate_On_Edge(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& P,
                         const TFloatPoint& UA, const TFloatPoint& UB, TFloatPoint& R) {
  Set_Err_Site(111014);
  float L = static_cast<float>(
      std::sqrt((LD(B.X) - A.X) * (LD(B.X) - A.X) + (LD(B.Y) - A.Y) * (LD(B.Y) - A.Y)));
  if (L == 0) return;
  float F = static_cast<float>(
      std::sqrt((LD(P.X) - A.X) * (LD(P.X) - A.X) + (LD(P.Y) - A.Y) * (LD(P.Y) - A.Y)) / L);
  R.X = static_cast<float>(UA.X + (LD(UB.X) - UA.X) * F);
  R.Y = static_cast<float>(UA.Y + (LD(UB.Y) - UA.Y) * F);
}

// Vertices map exactly, and edge points are interpolated along their edge. For an interior point,
// a line from a vertex through P meets the opposite edge at X. The UV at X is taken from that
// edge, then interpolated from the vertex to X by P's distance. The first vertex whose line yields
// a crossing wins. Points outside the triangle give false.
bool Triangle_UV(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C,
                 const TFloatPoint& UA, const TFloatPoint& UB, const TFloatPoint& UC,
                 const TFloatPoint& P, TFloatPoint& R) {
  Set_Err_Site(111015);
  if (Same_Point(P, A)) return R = UA, true;
  if (Same_Point(P, B)) return R = UB, true;
  if (Same_Point(P, C)) return R = UC, true;
  if (Point_On_Segment(A, B, P)) return Interpolate_On_Edge(A, B, P, UA, UB, R), true;
  if (Point_On_Segment(B, C, P)) return Interpolate_On_Edge(B, C, P, UB, UC, R), true;
  if (Point_On_Segment(C, A, P)) return Interpolate_On_Edge(C, A, P, UC, UA, R), true;
  if (!Point_In_Triangle(A, B, C, P)) return false;
  struct TTry {
    const TFloatPoint &K, &UK, &E1, &U1, &E2, &U2;
  };
  const TTry Tries[3] = {{A, UA, B, UB, C, UC}, {B, UB, C, UC, A, UA}, {C, UC, A, UA, B, UB}};
  for (const TTry& T : Tries) {
    TFloatPoint X;
    if (!Line_Edge_Intersection(T.K, P, T.E1, T.E2, X)) continue;
    // UX is seeded with U1, so a zero-length opposite edge, which Interpolate_On_Edge leaves
    // untouched, still gives a value.
    TFloatPoint UX = T.U1;
    Interpolate_On_Edge(T.E1, T.E2, X, T.U1, T.U2, UX);
    Interpolate_On_Edge(T.K, X, P, T.UK, UX, R);
    return true;
  }
  return false;
}

// When From < To, the range is open at both ends. Otherwise it wraps and is closed at both ends:
// From 350, To 10 accepts 5, 10 and 350 but not 180. From == To accepts every value except NaN.
bool In_Circular_Range(float A, float From, float To) {
  Set_Err_Site(111016);
  if (From < To) return From < A && A < To;
  return A <= To || A >= From;
}

bool Points_Centroid(const TFloatPoint* Points, int32_t Count, float& X, float& Y) {
  Set_Err_Site(111017);
  if (!Points || Count < 1) return false;
  float SX = 0, SY = 0;
  // The points are summed from last to first, rounding each partial sum to float, so the order
  // affects the result.
  for (int32_t i = Count - 1; i >= 0; --i) {
    SX = static_cast<float>(LD(SX) + Points[i].X);
    SY = static_cast<float>(LD(SY) + Points[i].Y);
  }
  X = static_cast<float>(LD(SX) / Count);
  Y = static_cast<float>(LD(SY) / Count);
  return true;
}

bool Points_Reverse(TFloatPoint* Points, int32_t Count) {
  Set_Err_Site(111018);
  if (!Points || Count < 1) return false;
  for (int32_t i = 0; i < Count / 2; ++i) std::swap(Points[i], Points[Count - 1 - i]);
  return true;
}

bool Points_Bounds(const TFloatPoint* Points, int32_t Count, TFloatRect& R) {
  Set_Err_Site(111019);
  if (!Points || Count < 1) return false;
  R = TFloatRect{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
  for (int32_t i = 1; i < Count; ++i) {
    R.X1 = std::min(R.X1, Points[i].X);
    R.Y1 = std::min(R.Y1, Points[i].Y);
    R.X2 = std::max(R.X2, Points[i].X);
    R.Y2 = std::max(R.Y2, Points[i].Y);
  }
  return true;
}

bool Points_Translate(TFloatPoint* Points, int32_t Count, float DX, float DY) {
  Set_Err_Site(111020);
  if (!Points || Count < 1) return false;
  for (int32_t i = 0; i < Count; ++i) {
    Points[i].X = static_cast<float>(LD(Points[i].X) + DX);
    Points[i].Y = static_cast<float>(LD(Points[i].Y) + DY);
  }
  return true;
}

bool Points_Scale(TFloatPoint* Points, int32_t Count, float SX, float SY, float CX, float CY) {
  Set_Err_Site(111021);
  if (!Points || Count < 1) return false;
  for (int32_t i = 0; i < Count; ++i) {
    Points[i].X = static_cast<float>(CX + SX * (LD(Points[i].X) - CX));
    Points[i].Y = static_cast<float>(CY + SY * (LD(Points[i].Y) - CY));
  }
  return true;
}

bool Points_Rotate(TFloatPoint* Points, int32_t Count, float Angle, float CX, float CY) {
  Set_Err_Site(111022);
  // Sin and cos come from long double rounded straight to float, without Rounded. Each point is
  // moved relative to the centre, rounded, rotated and moved back.
  float S = static_cast<float>(std::sin(LD(Angle))), C = static_cast<float>(std::cos(LD(Angle)));
  for (int32_t i = 0; i < Count; ++i) {
    float X = static_cast<float>(LD(Points[i].X) - CX);
    float Y = static_cast<float>(LD(Points[i].Y) - CY);
    Rotate_Sin_Cos(X, Y, S, C);
    Points[i].X = static_cast<float>(LD(X) + CX);
    Points[i].Y = static_cast<float>(LD(Y) + CY);
  }
  return true;
}

// 1 − cos(T·π/2) runs from 0 at T = 0 to 1 at T = 1; T = 0.5 gives about 0.2929. The margin grows
// with |T| because rounding X to double moves it by an amount that scales with X.
float Ease_In(float T) {
  Set_Err_Site(111027);
  const LD X = LD(T) * Pi / 2;
  return Rounded(1 - std::cos(static_cast<double>(X)), Abs_Err * (1 + std::fabs(LD(T))),
                 [&] { return 1 - std::cos(X); });
}

float Ease_In_Twice(float T) { return Ease_In(Ease_In(T)); }

// This falls from 1 at T = 0 to 0 at T = 1.
float Ease_Out_Sin(float T) { return static_cast<float>(1 - std::sin(LD(T) * Pi / 2)); }

// Built from the other curves, so their results are rounded to float on the way.
float Ease_In_Out(float T) {
  Set_Err_Site(111023);
  // The first half rises from 0 to 0.5 through Ease_In. The second half rises from 0.5 at T = 0.5
  // to 1 at T = 1 through the falling Ease_Out_Sin.
  if (T < 0.5f) return static_cast<float>(0.5L * Ease_In(2 * T));
  return static_cast<float>(1 - 0.5L * Ease_Out_Sin(2 * T - 1));
}

float Ease_Table[256];

void Build_Ease_Tables() {
  Set_Err_Site(111024);
  // The argument i / 255 is formed in long double before it is rounded to float; entry 0 is 0 and
  // entry 255 is 1.
  for (int i = 0; i < 256; ++i) Ease_Table[i] = Ease_In_Out(static_cast<float>(i / 255.0L));
}

namespace {
// Constructing this file-scope object fills Ease_Table during static initialisation.
struct TEase_Init {
  TEase_Init() { Build_Ease_Tables(); }
} Ease_Init;
}  // namespace
