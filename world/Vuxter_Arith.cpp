// The figure tick's arithmetic in double where it provably rounds as long double does.
//
// The bounds. With u = 2^-53 (double) and w = 2^-64 (long double) the unit roundoffs, a value
// computed in a few rounded steps lies within a few u (or w) of the exact one, relative to its
// size. For a result that long double rounds to float, the double form computes X_D and a bound
// B on its distance from the long double value; Figure_Rounds_As_One tells whether everything
// within B of X_D rounds to one float. Where it cannot tell, long double decides.
// The constants below are generous (several u where one or two are needed): a larger bound only
// sends a few more values to long double, a smaller one would be wrong.
#include "world/Vuxter_Arith.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/My_Geometry.h"
#include "world/Vuxter_u.h"

using LD = long double;

// The vectors never cross a call that is not inlined, so their argument passing does not matter;
// GCC 12's AVX-512 headers start some results from an undefined vector, which it then warns of.
#pragma GCC diagnostic ignored "-Wpsabi"
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

TFigure_Arith_Counts Figure_Arith_Counts;

namespace {

using Figure_Arith::Half_Gap_Share;  // the vector form of the test uses it too

inline bool Decides(double X, double B, float& R) {
  return Figure_Rounds_As_One(X, B, R = static_cast<float>(X));
}

// The bound per unit of |DX| of a pull DX x F, F = D x C the pair's factor in double (D = L -
// Rest with L the pair's length in double, C = Stiffness x Scale), against the long double pull:
// the lengths differ by at most 2.03u L (the squares' sum and the square root rounded in each
// form), the factors then by at most |C| (2.05u L + 4.25u |D|) with the difference from the rest
// length and the products with the stiffness, the factor and the division rounded in each, and
// the pulls by |DX| |C| (2.07u L + 5.3u |D|) with their own rounding. The rounding of the sum
// with the force lies in the test.
constexpr double Bound_Per_L = 1.3 * 0x1p-50, Bound_Per_D = 2.5 * 0x1p-50;
inline double Pull_Bound(double L, double D, double C) {
  return std::fabs(C) * (L * Bound_Per_L + std::fabs(D) * Bound_Per_D);
}

inline uint32_t Bits(float F) { return std::bit_cast<uint32_t>(F); }

// Every difference of two coordinates (x with x, y with y) is exact in double: no NaN,
// infinity or subnormal, and the exponents of the non-zero coordinates lie within 28 of one
// another (a difference then needs at most 53 significant bits).
bool Differences_Exact(const TVuxterVertex* P, int32_t N) {
  Set_Err_Site(445001);
  uint32_t Lo = 255, Hi = 0;
  for (int32_t i = 0; i < N; ++i)
    for (const float V : {P[i].X, P[i].Y}) {
      const uint32_t B = Bits(V) & 0x7FFFFFFFu;
      if (B == 0) continue;
      const uint32_t E = B >> 23;
      Lo = std::min(Lo, E);
      Hi = std::max(Hi, E);
    }
  return Hi == 0 || (Hi < 255 && Lo > 0 && Hi - Lo <= 28);
}

// --- long double forms ----------------------------------------------------------------------

// The pair's spring factor as the long double form computes it (its length from either end).
LD Factor_Extended(const TVuxterVertex* P, int32_t N, int32_t i, int32_t k, LD Factor) {
  Set_Err_Site(445002);
  const LD DX = LD(P[k].X) - P[i].X, DY = LD(P[k].Y) - P[i].Y;
  const LD Length = std::sqrt(DX * DX + DY * DY);
  const TSpring& Sp = P[i].Springs[k];
  return (Length - Sp.Rest_Length) * Sp.Stiffness * Factor / N * 16;
}

// One pull in long double: float(F + D x factor), D the pair's difference along x, or along y.
float Pull_Extended(const TVuxterVertex* P, int32_t N, int32_t i, int32_t k, LD Factor, float F,
                    bool Along_Y) {
  Set_Err_Site(445003);
  const LD G = Factor_Extended(P, N, i, k, Factor);
  const LD D = Along_Y ? LD(P[k].Y) - P[i].Y : LD(P[k].X) - P[i].X;
  return static_cast<float>(F + D * G);
}

// The force held to length 15, in long double.
void Hold_Force_Extended(TVuxterVertex& P) {
  Set_Err_Site(445004);
  const LD L = std::sqrt(LD(P.Force_X) * P.Force_X + LD(P.Force_Y) * P.Force_Y);
  if (L > 15) {
    P.Force_X = static_cast<float>(LD(P.Force_X) * 15 / L);
    P.Force_Y = static_cast<float>(LD(P.Force_Y) * 15 / L);
  }
}

// --- the springs in double ------------------------------------------------------------------

// A figure's springs by offset, as the sums read them: Rest[d * Stride + i] and Stiff[...] of
// point i's spring to point i + d (wrapped), padding lanes 0. Kept while the figure's springs
// stay the same to the bit (figures of one shape share one), rebuilt when they change. A table
// knows the spring versions of the figures it serves, so that a figure whose springs have not
// changed since finds it without comparing them.
struct TSpring_Table {
  int32_t N = 0, Stride = 0;
  uint64_t Last_Use = 0;
  std::vector<TSpring> Raw;  // row i: point i's springs as they were
  std::vector<double> Rest, Stiff;
  std::vector<uint64_t> Versions;  // the latest few, oldest first
};
std::array<TSpring_Table, 8> Tables;
uint64_t Use_Clock = 0;
constexpr size_t Versions_Kept = 8;

bool Same_Springs(const TSpring_Table& T, const TVuxterVertex* P, int32_t N) {
  Set_Err_Site(445005);
  if (T.N != N) return false;
  for (int32_t i = 0; i < N; ++i)
    if (std::memcmp(T.Raw.data() + size_t(i) * N, P[i].Springs.data(), size_t(N) * sizeof(TSpring)))
      return false;
  return true;
}

void Add_Version(TSpring_Table& T, uint64_t Version) {
  Set_Err_Site(445006);
  if (Version == 0) return;
  if (T.Versions.size() >= Versions_Kept) T.Versions.erase(T.Versions.begin());
  T.Versions.push_back(Version);
}

const TSpring_Table& Table_For(const TVuxterVertex* P, int32_t N, int32_t Stride,
                               uint64_t Version) {
  Set_Err_Site(445007);
  ++Use_Clock;
  if (Version != 0)
    for (TSpring_Table& T : Tables)
      if (T.N == N && std::find(T.Versions.begin(), T.Versions.end(), Version) != T.Versions.end()) {
#ifndef NDEBUG
        // A routine that wrote springs without taking a new version would be served the old
        // ones here: the checked builds look.
        if (!Same_Springs(T, P, N)) {
          std::fprintf(stderr, "figure springs changed under version %llu\n",
                       static_cast<unsigned long long>(Version));
          std::abort();
        }
#endif
        T.Last_Use = Use_Clock;
        return T;
      }
  for (TSpring_Table& T : Tables)
    if (Same_Springs(T, P, N)) {
      T.Last_Use = Use_Clock;
      Add_Version(T, Version);
      return T;
    }
  TSpring_Table& T = *std::min_element(Tables.begin(), Tables.end(), [](auto& A, auto& B) {
    return A.Last_Use < B.Last_Use;
  });
  T.N = N;
  T.Stride = Stride;
  T.Last_Use = Use_Clock;
  T.Versions.clear();
  Add_Version(T, Version);
  T.Raw.resize(size_t(N) * N);
  T.Rest.assign(size_t(N) * Stride, 0.0);
  T.Stiff.assign(size_t(N) * Stride, 0.0);
  for (int32_t i = 0; i < N; ++i) {
    std::memcpy(T.Raw.data() + size_t(i) * N, P[i].Springs.data(), size_t(N) * sizeof(TSpring));
    for (int32_t d = 1; d < N; ++d) {
      const TSpring& S = P[i].Springs[i + d < N ? i + d : i + d - N];
      T.Rest[size_t(d) * Stride + i] = S.Rest_Length;
      T.Stiff[size_t(d) * Stride + i] = S.Stiffness;
    }
  }
  return T;
}

// Scratch of the figure being stepped; the game steps one figure at a time on one thread.
std::vector<double> Lengths_Scratch, Pos, Sums;

struct TPass {
  const TVuxterVertex* Points;
  int32_t N, Stride, LS;
  LD Factor;
  double Scale;
  const TSpring_Table* Table;
  const double *PX2, *PY2;
  double *L, *FX2, *FY2;
};

// The same code for the widest vectors the processor has; every lane computes the same bits.
// (Clang takes the target options as an attribute on every function the code defines.)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512dq,avx512vl"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq,avx512vl")
#endif
namespace w512 {
#define ARITH_W 8
#include "world/Vuxter_Arith_Pass.inc"
#undef ARITH_W
}  // namespace w512
#if defined(__clang__)
#pragma clang attribute pop
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace w256 {
#define ARITH_W 4
#include "world/Vuxter_Arith_Pass.inc"
#undef ARITH_W
}  // namespace w256
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
namespace w128 {
#define ARITH_W 2
#include "world/Vuxter_Arith_Pass.inc"
#undef ARITH_W
}  // namespace w128

using TPass_Fn = void (*)(const TPass&);
// The pass for Lanes doubles a vector (0: the widest the processor has); nil when it has none so
// wide.
TPass_Fn Pass_For(int32_t Lanes) {
  Set_Err_Site(445008);
  __builtin_cpu_init();
  const bool Has_512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                       __builtin_cpu_supports("avx512vl");
  const bool Has_256 = __builtin_cpu_supports("avx2");
  if ((Lanes == 0 || Lanes == 8) && Has_512) return &w512::Run_Pass;
  if ((Lanes == 0 || Lanes == 4) && Has_256) return &w256::Run_Pass;
  if (Lanes == 0 || Lanes == 2) return &w128::Run_Pass;
  return nullptr;
}
const TPass_Fn Widest_Pass = Pass_For(0);

}  // namespace

// --- spring pass -------------------------------------------------------------------------------

// Every point sprung to every other. A pair's factor is the same from both ends whenever both
// hold the same spring (the distance is symmetric to the bit), so it is computed once. Each
// point then adds its partners' pulls in its own order, from three points back; the points are
// taken offset by offset, so that their sums (independent of one another) overlap.
void Figure_Spring_Pass_Extended(TVuxterVertex* Points, int32_t N, float Settle, LD Factor) {
  Set_Err_Site(445009);
  static std::vector<LD> Factors;
  static std::vector<float> Scratch;
  const size_t Size = size_t(N) * size_t(N);
  if (Factors.size() < Size) Factors.resize(Size);
  if (Scratch.size() < size_t(N) * 4) Scratch.resize(size_t(N) * 4);
  // G[d * N + i]: the factor of point i's spring to point i + d (wrapped).
  LD* const G = Factors.data();
  float* const PX = Scratch.data();
  float* const PY = PX + N;
  float* const FX = PY + N;
  float* const FY = FX + N;
  for (int32_t i = 0; i < N; ++i) PX[i] = Points[i].X, PY[i] = Points[i].Y;
  // Dividing by a power of two and scaling by 16 is one exact scaling; a factor of 1 changes
  // nothing. Otherwise the steps are taken one by one.
  const bool Exact = Factor == 1 && (N & (N - 1)) == 0;
  const LD Scaling = LD(16) / N;
  auto Factor_Of = [&](LD Length, const TSpring& Sp) -> LD {
    if (Exact) return (Length - Sp.Rest_Length) * Sp.Stiffness * Scaling;
    return (Length - Sp.Rest_Length) * Sp.Stiffness * Factor / N * 16;
  };
  for (int32_t d = 1; d <= N / 2; ++d) {
    // With an even count the pairs half way round come up twice in their row: once is enough.
    const int32_t Count = 2 * d == N ? N / 2 : N;
    for (int32_t i = 0; i < Count; ++i) {
      const int32_t k = i + d < N ? i + d : i + d - N;
      const TSpring& Sp = Points[i].Springs[k];
      const TSpring& Back = Points[k].Springs[i];
      const LD DX = LD(PX[k]) - PX[i], DY = LD(PY[k]) - PY[i];
      const LD Length = std::sqrt(DX * DX + DY * DY);
      const LD S = Factor_Of(Length, Sp);
      G[size_t(d) * N + i] = S;
      G[size_t(N - d) * N + k] =
          std::memcmp(&Sp, &Back, sizeof(TSpring)) == 0 ? S : Factor_Of(Length, Back);
    }
  }
  for (int32_t i = 0; i < N; ++i) {
    FX[i] = static_cast<float>(LD(Points[i].Force_X) * Settle);
    FY[i] = static_cast<float>(LD(Points[i].Force_Y) * Settle);
  }
  // Offsets -3, -2, -1, 1, 2, ... (wrapped): each point's partners in its own order.
  for (int32_t j = 0; j < N; ++j) {
    int32_t d = (j - 3) % N;
    if (d < 0) d += N;
    if (d == 0) continue;
    const LD* const Row = G + size_t(d) * N;
    for (int32_t i = 0; i < N; ++i) {
      const int32_t k = i + d < N ? i + d : i + d - N;
      const LD DX = LD(PX[k]) - PX[i], DY = LD(PY[k]) - PY[i];
      FX[i] = static_cast<float>(FX[i] + DX * Row[i]);
      FY[i] = static_cast<float>(FY[i] + DY * Row[i]);
    }
  }
  for (int32_t i = 0; i < N; ++i) {
    TVuxterVertex& I = Points[i];
    I.Force_X = FX[i];
    I.Force_Y = FY[i];
    Hold_Force_Extended(I);
    I.Vel_X += I.Force_X;
    I.Vel_Y += I.Force_Y;
  }
}

void Figure_Hold_Force(TVuxterVertex& P) {
  Set_Err_Site(445010);
  // Squares of floats are exact in double and their sum within u of the exact one, so a sum up
  // to 224 means a length below 15 whatever long double makes of it.
  const double Q = double(P.Force_X) * P.Force_X + double(P.Force_Y) * P.Force_Y;
  if (!(Q <= 224)) Hold_Force_Extended(P);
}

double Figure_Pull_Factor(double L_D, float Rest, float Stiffness, double Scale, double& Bound) {
  Set_Err_Site(445011);
  const double C = Stiffness * Scale;
  const double D = L_D - Rest;
  Bound = Pull_Bound(L_D, D, C);
  return D * C;
}

bool Figure_Pull_In_Double(float F, double DX, double S_D, double Bound, float& Out) {
  Set_Err_Site(445012);
  float R;
  if (!Decides(F + DX * S_D, std::fabs(DX) * Bound, R)) return false;
  Out = R;
  return true;
}

bool Figure_Spring_Lanes_Supported(int32_t Lanes) { return Pass_For(Lanes) != nullptr; }

void Figure_Spring_Pass(TVuxterVertex* Points, int32_t N, float Settle, LD Factor, int32_t Lanes,
                        uint64_t Springs_Version) {
  Set_Err_Site(445013);
  const TPass_Fn Pass = Lanes == 0 ? Widest_Pass : Pass_For(Lanes);
  bool Fits = Pass && N >= 2 && Differences_Exact(Points, N);
  for (int32_t i = 0; Fits && i < N; ++i) Fits = Points[i].Springs.size() >= size_t(N);
  if (!Fits) {
    ++Figure_Arith_Counts.Whole_Figure_Fallbacks;
    Figure_Spring_Pass_Extended(Points, N, Settle, Factor);
    return;
  }
  // Rows of Stride lanes (a multiple of 8); positions twice round and more, so that point i + d
  // of any lane i below Stride lies at index i + d.
  const int32_t Stride = (N + 7) & ~7;
  const int32_t LS = N + Stride;
  const size_t Pos_Size = size_t(N + Stride + 8);
  if (Lengths_Scratch.size() < size_t(N / 2 + 1) * LS) Lengths_Scratch.resize(size_t(N / 2 + 1) * LS);
  if (Pos.size() < 2 * Pos_Size) Pos.resize(2 * Pos_Size);
  if (Sums.size() < size_t(2 * Stride)) Sums.resize(size_t(2 * Stride));
  double* const PX2 = Pos.data();
  double* const PY2 = PX2 + Pos_Size;
  for (size_t j = 0, i = 0; j < Pos_Size; ++j, i = i + 1 == size_t(N) ? 0 : i + 1) {
    PX2[j] = Points[i].X;
    PY2[j] = Points[i].Y;
  }
  double* const FX2 = Sums.data();
  double* const FY2 = FX2 + Stride;
  // A float times a float is exact in double: the settled force rounds as in long double.
  for (int32_t i = 0; i < Stride; ++i) {
    FX2[i] = i < N ? static_cast<float>(double(Points[i].Force_X) * Settle) : 0;
    FY2[i] = i < N ? static_cast<float>(double(Points[i].Force_Y) * Settle) : 0;
  }
  TPass P;
  P.Points = Points;
  P.N = N;
  P.Stride = Stride;
  P.LS = LS;
  P.Factor = Factor;
  P.Scale = double(Factor) * 16 / N;
  P.Table = &Table_For(Points, N, Stride, Springs_Version);
  P.PX2 = PX2;
  P.PY2 = PY2;
  P.L = Lengths_Scratch.data();
  P.FX2 = FX2;
  P.FY2 = FY2;
  Pass(P);
  Figure_Arith_Counts.Pulls += uint64_t(N) * uint64_t(N - 1);
  for (int32_t i = 0; i < N; ++i) {
    TVuxterVertex& I = Points[i];
    I.Force_X = static_cast<float>(FX2[i]);
    I.Force_Y = static_cast<float>(FY2[i]);
    Figure_Hold_Force(I);
    I.Vel_X += I.Force_X;
    I.Vel_Y += I.Force_Y;
  }
}

float Figure_Add_Product_Extended(float V, float G, float A) {
  return static_cast<float>(V + LD(G) * A);
}

// --- impulse easing ----------------------------------------------------------------------------

float Figure_Ease_Impulse_Extended(float C) {
  Set_Err_Site(445014);
  if (C == 0) return 0;
  const float E = Ease_In(static_cast<float>(std::fabs(LD(C)) * 0.1L));
  return static_cast<float>(-0.75L * (C > 0 ? 1 : -1) * E);
}

namespace {

// 1 - cos(T pi / 2) in double, for T up to 1.001: a series in z = y^2, y = T pi / 2 (alternating,
// each term at most a fifth of the one before): within 13u of the exact value, relative; the
// terms left out below 0.2u of it (five terms are enough while z < 2^-8).
double One_Less_Cos(float T) {
  Set_Err_Site(445015);
  const double Y = double(T) * 1.5707963267948966;
  const double Z = Y * Y;
  if (Z < 0x1p-8)
    return Z * (1.0 / 2 - Z * (1.0 / 24 - Z * (1.0 / 720 - Z * (1.0 / 40320 - Z * (1.0 / 3628800)))));
  return Z * (1.0 / 2 -
              Z * (1.0 / 24 -
                   Z * (1.0 / 720 -
                        Z * (1.0 / 40320 -
                             Z * (1.0 / 3628800 -
                                  Z * (1.0 / 479001600 -
                                       Z * (1.0 / 87178291200.0 -
                                            Z * (1.0 / 20922789888000.0 -
                                                 Z * (1.0 / 6402373705728000.0 -
                                                      Z * (1.0 / 2432902008176640000.0))))))))));
}

// Small angles, where the long double cosine lies on the grid of 2^-64 below 1: 1 - cosl(y) is
// K 2^-64, K the integer nearest to 2^64 (y^2/2 - y^4/24) (the terms after are below 2^-29
// there), as glibc's cosl rounds to nearest for such arguments (checked for every float the
// easing can be given). y is taken as Ease_In takes it, in long double; here it is taken in
// double, within 2^-52 of it, relative, so K_Real lies within 2^-50 K_Real of its value from y
// (K_Real < 2^35): K is accepted only when the nearest integer is clear by far more than that.
bool Small_Angle(float T, float& E) {
  Set_Err_Site(445016);
  const double Y = double(T) * 1.5707963267948966;
  if (!(Y < 0x1p-14)) return false;
  const double Z = Y * Y;
  const double K_Real = Z * 0x1p63 - Z * Z * (0x1p64 / 24);
  // Nearest integer (ties to even): adding 1.5 x 2^52 leaves no fraction bits in double.
  const double K = (K_Real + 0x1.8p52) - 0x1.8p52;
  if (!(std::fabs(std::fabs(K_Real - K) - 0.5) > K_Real * 0x1p-47 + 0x1p-20)) return false;
  E = static_cast<float>(K * 0x1p-64);
  return true;
}

}  // namespace

float Figure_Ease_Impulse(float C) {
  Set_Err_Site(445017);
  if (C == 0) return 0;
  ++Figure_Arith_Counts.Eases;
  // The argument as long double rounds it (one multiply by 0.1 rounded to long double): the
  // double product lies within 2^-52 of it, relative, with 0.1 rounded to double.
  const double T_D = std::fabs(double(C)) * 0.1;
  float T;
  if (!Decides(T_D, T_D * 0x1p-50, T)) T = static_cast<float>(std::fabs(LD(C)) * 0.1L);
  const float Sign = C > 0 ? -0.75f : 0.75f;
  if (T <= 1.001f) {
    // The long double form: its cosine within 2^-60 of the exact one (16 ulp near 1, more
    // below), its angle within 2w of T pi / 2 (ours within 2u), and 1 - cos moving by at most
    // y times the angle's error, below 5.3u of the value: in all within 2^-60 + 2^-47 V of V.
    const double V = One_Less_Cos(T);
    float E;
    if (Decides(V, 0x1p-60 + V * 0x1p-47, E) || Small_Angle(T, E)) return Sign * E;
  }
  ++Figure_Arith_Counts.Ease_Fallbacks;
  return Figure_Ease_Impulse_Extended(C);
}

// --- angles ------------------------------------------------------------------------------------

float Figure_Point_Angle_Extended(float X, float Y, float CX, float CY) {
  return static_cast<float>(std::atan2(-(LD(Y) - CY), LD(X) - CX));
}

namespace {
// A - B in double, and whether that is exact (and so the long double difference too): the error
// term of the sum (Knuth's two-sum) is 0. A NaN or infinity makes it NaN, never exact.
inline bool Exact_Difference(float A, float B, double& D) {
  Set_Err_Site(445018);
  const double Minus_B = -double(B);
  D = A + Minus_B;
  const double A_Part = D - Minus_B;
  const double B_Part = D - A_Part;
  return (double(A) - A_Part) + (Minus_B - B_Part) == 0;
}
}  // namespace

float Figure_Point_Angle(float X, float Y, float CX, float CY) {
  Set_Err_Site(445019);
  ++Figure_Arith_Counts.Angles;
  double DX, DY;
  if (Exact_Difference(X, CX, DX) && Exact_Difference(Y, CY, DY)) {
    // Both libraries' arc tangents lie within a unit or two in their last place of the exact
    // angle (2^-52 and 2^-63 of it for double and long double): within 2^-50 of it together.
    // Angles near 0 (and their signed zeros) go to long double.
    const double A = std::atan2(-DY, DX);
    float R;
    if (std::fabs(A) > 0x1p-900 && Decides(A, std::fabs(A) * 0x1p-50, R)) return R;
  }
  ++Figure_Arith_Counts.Angle_Fallbacks;
  return Figure_Point_Angle_Extended(X, Y, CX, CY);
}

namespace {
// The impulse held to length 10, in long double.
void Hold_Impulse_Extended(float& IX, float& IY) {
  Set_Err_Site(445020);
  const LD L2 = LD(IX) * IX + LD(IY) * IY;
  if (L2 > 100) {
    const LD L = std::sqrt(L2);
    IX = static_cast<float>(LD(IX) * 10 / L);
    IY = static_cast<float>(LD(IY) * 10 / L);
  }
}
}  // namespace

void Figure_Clamp_And_Ease_Extended(float& IX, float& IY) {
  Set_Err_Site(445021);
  Hold_Impulse_Extended(IX, IY);
  IX = Figure_Ease_Impulse_Extended(IX);
  IY = Figure_Ease_Impulse_Extended(IY);
}

void Figure_Clamp_And_Ease(float& IX, float& IY) {
  Set_Err_Site(445022);
  // The squares are exact in double and their sum within u of the exact one: a sum below 100 by
  // more than that is below 100 in long double too.
  const double Q = double(IX) * IX + double(IY) * IY;
  if (!(Q <= 100 - 0x1p-40)) Hold_Impulse_Extended(IX, IY);
  IX = Figure_Ease_Impulse(IX);
  IY = Figure_Ease_Impulse(IY);
}
