// The figure tick's arithmetic in double against its long double form: every pull, spring pass
// and eased impulse must come out with the same bits, over random values and over values built
// to land on, or next to, a rounding boundary of float.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "tests/support/Figure_Sandbox.h"
#include "world/Vuxter_Arith.h"

namespace {

using LD = long double;

uint32_t Bits(float F) {
  uint32_t B;
  std::memcpy(&B, &F, 4);
  return B;
}

// The pull of the spring sum as the long double form computes it.
float Pull_Extended(float F, float X0, float Y0, float X1, float Y1, float Rest, float Stiff,
                    LD Factor, int32_t N) {
  const LD DX = LD(X1) - X0, DY = LD(Y1) - Y0;
  const LD S = (std::sqrt(DX * DX + DY * DY) - Rest) * Stiff * Factor / N * 16;
  return static_cast<float>(F + DX * S);
}

struct TPull_Case {
  float F, X0, Y0, X1, Y1, Rest, Stiff;
  LD Factor;
  int32_t N;
};

// True when the double form decided; then its float must be the long double one (the first
// case that differs is reported, the others counted).
int32_t Pull_Mismatches = 0;
bool Check_Pull(const TPull_Case& C) {
  const double DX = double(C.X1) - C.X0, DY = double(C.Y1) - C.Y0;
  double Bound;
  const double S = Figure_Pull_Factor(std::sqrt(DX * DX + DY * DY), C.Rest, C.Stiff,
                                      double(C.Factor) * 16 / C.N, Bound);
  float Out;
  if (!Figure_Pull_In_Double(C.F, DX, S, Bound, Out)) return false;
  const float Want = Pull_Extended(C.F, C.X0, C.Y0, C.X1, C.Y1, C.Rest, C.Stiff, C.Factor, C.N);
  if (Bits(Out) == Bits(Want) || Pull_Mismatches++ > 0) return true;
  ADD_FAILURE() << "F " << C.F << " from (" << C.X0 << ", " << C.Y0 << ") to (" << C.X1 << ", "
                << C.Y1 << ") rest " << C.Rest << " stiffness " << C.Stiff << " factor "
                << double(C.Factor) << " of " << C.N;
  return true;
}

TEST(Figure_Arith, Pulls_Decided_In_Double_Are_The_Extended_Ones) {
  std::mt19937 R(1);
  auto U = [&](double A, double B) { return float(A + (B - A) * (R() / 4294967296.0)); };
  int32_t Decided = 0;
  Pull_Mismatches = 0;
  constexpr int32_t Cases = 200000;
  for (int32_t I = 0; I < Cases; ++I) {
    TPull_Case C;
    const float Scale = std::ldexp(1.0f, int(R() % 24) - 8);  // figures from tiny to huge
    C.X0 = U(-2000, 2000);
    C.Y0 = U(-2000, 2000);
    C.X1 = C.X0 + U(-80, 80) * Scale;
    C.Y1 = C.Y0 + U(-80, 80) * Scale;
    const float L = static_cast<float>(std::hypot(double(C.X1) - C.X0, double(C.Y1) - C.Y0));
    C.Rest = I % 5 == 0 ? L : L * U(0.9, 1.1);  // at rest to the bit, or stretched
    C.Stiff = U(0, 0.01);
    C.Factor = I % 3 == 0 ? 3 : 1;
    C.N = int32_t(R() % 200) + 2;
    C.F = I % 7 == 0 ? 0.0f : U(-15, 15) * std::ldexp(1.0f, -int(R() % 20));
    Decided += Check_Pull(C);
  }
  EXPECT_EQ(Pull_Mismatches, 0);
  // Long double decides only the few near a boundary (and the sums that are exactly 0).
  EXPECT_GT(Decided, Cases * 9 / 10);
}

TEST(Figure_Arith, Pulls_On_A_Rounding_Boundary_Go_To_Long_Double) {
  // A pull of exactly half a float gap onto F lands on the midpoint between F and the next float;
  // a length a little longer moves it off by a hair, to either side of the tie. With the pair
  // (0, 0)-(1, DY) and factor (L - Rest) x Stiffness x 16 / 16 the pull is exact in both forms.
  int32_t Ties = 0, Near = 0;
  for (const float F : {1.0f, 1.5f, 3.0f, -7.25f, 0.0625f, 1000.5f, 4096.0f}) {
    const float Half_Gap = (std::nextafter(std::fabs(F), INFINITY) - std::fabs(F)) / 2;
    for (const float DY : {0.0f, 0x1p-30f, 0x1p-24f, 0x1p-20f, 0x1p-16f}) {
      for (const float Sign : {1.0f, -1.0f}) {
        // Stiffness 1 and rest 1 - Half_Gap: the pull is Half_Gap plus what the length adds.
        TPull_Case C{F, 0, 0, Sign, DY, 1 - Half_Gap, 1, 1, 16};
        if (double(C.Rest) != 1 - double(Half_Gap)) continue;  // not a float
        C.Stiff = Sign;  // the pull DX x S keeps its sign towards larger |F| for F > 0
        const bool Decided = Check_Pull(C);
        if (DY == 0) {
          EXPECT_FALSE(Decided) << "an exact tie at F " << F;
          ++Ties;
        } else {
          Near += !Decided;
        }
      }
    }
  }
  EXPECT_GT(Ties, 0);
  EXPECT_GT(Near, 0);  // some within the bound of the tie went to long double as well
}

// A random figure's points: positions, springs (from a rest shape, some changed), forces.
std::vector<TVuxterVertex> Random_Points(std::mt19937& R, int32_t N, float Spread, bool Tidy) {
  auto U = [&](double A, double B) { return float(A + (B - A) * (R() / 4294967296.0)); };
  std::vector<TVuxterVertex> P(static_cast<size_t>(N));
  const float CX = U(-3000, 3000), CY = U(-3000, 3000);
  for (int32_t i = 0; i < N; ++i) {
    const double A = 2 * 3.141592653589793 * i / N;
    P[i].X = CX + float(std::cos(A) * 40) + U(-Spread, Spread);
    P[i].Y = CY + float(std::sin(A) * 40) + U(-Spread, Spread);
    P[i].Force_X = U(-3, 3);
    P[i].Force_Y = U(-3, 3);
    P[i].Vel_X = U(-5, 5);
    P[i].Vel_Y = U(-5, 5);
  }
  for (int32_t i = 0; i < N; ++i) {
    P[i].Springs.resize(size_t(N));
    for (int32_t k = 0; k < N; ++k) {
      const double A = 2 * 3.141592653589793 * i / N, B = 2 * 3.141592653589793 * k / N;
      const float L = float(80 * std::fabs(std::sin((A - B) / 2)));
      P[i].Springs[k] = {L, L == 0 ? 0.0f : 40 / L * 0.003f};
    }
  }
  if (!Tidy) {
    // A few springs changed on one end only (bites), and a force at the clamp.
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t i = int32_t(R() % uint32_t(N)), j = int32_t(R() % uint32_t(N));
      P[i].Springs[j].Stiffness *= 0.97f;
    }
    P[0].Force_X = 14.99f;
    P[0].Force_Y = 0.5f;
  }
  return P;
}

void Expect_Same(const std::vector<TVuxterVertex>& A, const std::vector<TVuxterVertex>& B,
                 const char* What) {
  for (size_t i = 0; i < A.size(); ++i) {
    EXPECT_EQ(Bits(A[i].Force_X), Bits(B[i].Force_X)) << What << " point " << i;
    EXPECT_EQ(Bits(A[i].Force_Y), Bits(B[i].Force_Y)) << What << " point " << i;
    EXPECT_EQ(Bits(A[i].Vel_X), Bits(B[i].Vel_X)) << What << " point " << i;
    EXPECT_EQ(Bits(A[i].Vel_Y), Bits(B[i].Vel_Y)) << What << " point " << i;
  }
}

// A figure of two points, point 0's force F, both springs the same, through the long double
// pass; the pass in double, at every vector width, must give the same. Returns point 0.
TVuxterVertex Two_Point_Pass(float FX, float FY, float X1, float Y1, TSpring Spring,
                             int32_t Factor) {
  std::vector<TVuxterVertex> Want(2);
  Want[1].X = X1;
  Want[1].Y = Y1;
  Want[0].Force_X = -FX;  // settled by -1
  Want[0].Force_Y = -FY;
  for (TVuxterVertex& P : Want) P.Springs.assign(2, Spring);
  const std::vector<TVuxterVertex> Start = Want;
  Figure_Spring_Pass_Extended(Want.data(), 2, -1.0f, Factor);
  for (const int32_t Lanes : {2, 4, 8}) {
    if (!Figure_Spring_Lanes_Supported(Lanes)) continue;
    std::vector<TVuxterVertex> Fast = Start;
    Figure_Spring_Pass(Fast.data(), 2, -1.0f, Factor, Lanes);
    Expect_Same(Fast, Want, "two points");
  }
  return Want[0];
}

// Operands where the double form, taken without its rounding test, stores another float than
// long double does, or takes the other branch (found by a search): a sum that double rounds onto
// a tie between two floats while long double keeps it below (the last four just under a power of
// two, where the gap below is half the gap above); spring pulls that nearly cancel the
// force they are added to, so that the pull's own error in double outweighs the gap of the small
// result; eased impulses, point angles, and lengths a hair past a hold.
TEST(Figure_Arith, Where_Double_And_Long_Double_Round_Apart_Long_Double_Decides) {
  const float Products[][3] = {
      {0x1.000002p+0f, 0x1.00002p-24f, 0x1.ffffcp-1f},   {0x1.000002p+0f, 0x1.fffe7p-25f, 0x1.0000c8p+0f},
      {0x1.800002p+1f, 0x1.00002p-23f, 0x1.ffffcp-1f},   {-0x1.800002p+0f, -0x1.ffffcp-25f, 0x1.00002p+0f},
      {0x1.900002p+6f, 0x1.0000c8p-18f, 0x1.fffe7p-1f},  {0x1.900002p+6f, 0x1.fffe7p-19f, 0x1.0000c8p+0f},
      {0x1.fffffep-1f, 0x1.00002p-26f, 0x1.ffffcp+0f},   {-0x1.fffffep-1f, 0x1.00002p-26f, -0x1.ffffcp+0f},
      {0x1.fffffep+1f, 0x1.00002p-24f, 0x1.ffffcp+0f},   {-0x1.fffffep+6f, -0x1.00002p-19f, 0x1.ffffcp+0f},
  };
  for (const auto& P : Products) {
    const float Want = Figure_Add_Product_Extended(P[0], P[1], P[2]);
    ASSERT_NE(Bits(static_cast<float>(P[0] + double(P[1]) * P[2])), Bits(Want)) << P[0];
    EXPECT_EQ(Bits(Figure_Add_Product(P[0], P[1], P[2])), Bits(Want)) << P[0];
  }
  // Force F pulled by point (0, 0)'s spring to (X1, Y1) of a figure of two points (forces below
  // the hold at length 15).
  const struct {
    float F, X1, Y1, Rest, Stiff;
    int32_t Factor;
  } Pulls[] = {
      {-0x1.4bebaap+0f, -0x1.3152a4p+5f, 0x1.43852p+2f, 0x1.3710aep+5f, 0x1.e28ebcp-9f, 3},
      {0x1.09c9ap+0f, 0x1.5ab178p+4f, -0x1.85cac4p+4f, 0x1.11f8f2p+5f, 0x1.3ea1ccp-10f, 3},
      {0x1.8218d8p-3f, 0x1.298bb8p+5f, -0x1.1f8f4p+4f, 0x1.4cb4d8p+5f, 0x1.28351ep-9f, 1},
      {0x1.7e30aep-6f, -0x1.77ad34p+4f, -0x1.8c0702p+3f, 0x1.a89042p+4f, 0x1.a23bd2p-8f, 3},
      {0x1.304e88p+0f, -0x1.0bc1dp+5f, -0x1.e66e22p+2f, 0x1.fd3a7cp+4f, 0x1.d2726p-10f, 1},
  };
  for (const auto& C : Pulls) {
    SCOPED_TRACE(C.F);
    const double DX = C.X1, DY = C.Y1;
    double Bound;
    const double S = Figure_Pull_Factor(std::sqrt(DX * DX + DY * DY), C.Rest, C.Stiff,
                                        double(C.Factor) * 16 / 2, Bound);
    const float Want = Pull_Extended(C.F, 0, 0, C.X1, C.Y1, C.Rest, C.Stiff, C.Factor, 2);
    ASSERT_NE(Bits(static_cast<float>(C.F + DX * S)), Bits(Want));
    float Out = 0;
    EXPECT_FALSE(Figure_Pull_In_Double(C.F, DX, S, Bound, Out)) << Out << " against " << Want;
    // The same pull in a spring pass.
    EXPECT_EQ(Bits(Two_Point_Pass(C.F, 0, C.X1, C.Y1, {C.Rest, C.Stiff}, C.Factor).Force_X),
              Bits(Want));
  }
  // Impulse components whose easing comes out another float in double. Mid angles: long double's
  // 1 - cos is held to the grid of 2^-64 below 1, which strays further than double's series.
  // Small angles (Small): the long double value is a whole multiple of 2^-64 (0 for the
  // smallest), which the small-angle path finds without long double.
  const struct {
    float C;
    bool Small;
  } Eases[] = {
      {0x1.7b59dep-7f, false}, {-0x1.717aa4p-6f, false}, {0x1.991904p-12f, false},
      {0x1.4f8b62p-17f, true}, {-0x1.a39f38p-13f, true}, {0x1.b7cdfep-34f, true},
  };
  for (const auto& E : Eases) {
    SCOPED_TRACE(E.C);
    const float Want = Figure_Ease_Impulse_Extended(E.C);
    // 1 - cos y in double (as 2 sin^2 (y / 2), without cancellation), y = T pi / 2 in double.
    const double Y = static_cast<float>(std::fabs(E.C) * 0.1) * 1.5707963267948966;
    const LD Half_Sin = std::sin(LD(Y) / 2);
    const float E_Double = static_cast<float>(static_cast<double>(2 * Half_Sin * Half_Sin));
    ASSERT_NE(Bits((E.C > 0 ? -0.75f : 0.75f) * E_Double), Bits(Want));
    const TFigure_Arith_Counts Before = Figure_Arith_Counts;
    EXPECT_EQ(Bits(Figure_Ease_Impulse(E.C)), Bits(Want));
    EXPECT_EQ(Figure_Arith_Counts.Ease_Fallbacks - Before.Ease_Fallbacks, E.Small ? 0u : 1u);
  }
  // Points (X, Y) about (CX, CY) whose angle double rounds to another float: the arc tangent lies
  // within a unit in double's last place of a float's midpoint. In the last row X - CX is not
  // exact in double (long double holds it).
  const float Angles[][4] = {
      {0x1.cb709p+8f, -0x1.1dbeccp+6f, 412.5f, -96.25f},
      {0x1.da83fp+8f, -0x1.860c9p+6f, 412.5f, -96.25f},
      {0x1.e188dp+8f, -0x1.546dap+6f, 412.5f, -96.25f},
      {0x1.cc0cdp+8f, -0x1.69ba4p+6f, 0x1.000002p-30f, -96.25f},
  };
  for (const auto& A : Angles) {
    SCOPED_TRACE(A[1]);
    const float Want = Figure_Point_Angle_Extended(A[0], A[1], A[2], A[3]);
    const double In_Double = std::atan2(-(double(A[1]) - A[3]), double(A[0]) - A[2]);
    ASSERT_NE(Bits(static_cast<float>(In_Double)), Bits(Want));
    EXPECT_EQ(Bits(Figure_Point_Angle(A[0], A[1], A[2], A[3])), Bits(Want));
  }
  // Vectors a hair longer than a hold (an impulse's 10, a force's 15): the sum of the squares
  // rounds onto the limit's square in double and stays past it in long double, so only long
  // double holds them. Held, they shrink by less than 2^-50 of themselves and keep their floats:
  // the two branches store the same.
  const struct {
    float X, Y, Limit;
  } Holds[] = {
      {0x1.3fffd8p+3f, 0x1.3ffff6p-6f, 10}, {-0x1.3fff6p+3f, 0x1.3fffd8p-5f, 10},
      {0x1.dfff1p+3f, -0x1.dfffc4p-5f, 15}, {15, 0x1p-27f, 15},
  };
  for (const auto& H : Holds) {
    SCOPED_TRACE(H.X);
    const double Square = double(H.Limit) * H.Limit;
    ASSERT_EQ(double(H.X) * H.X + double(H.Y) * H.Y, Square);
    ASSERT_GT(LD(H.X) * H.X + LD(H.Y) * H.Y, Square);
    float X = H.X, Y = H.Y, Want_X = H.X, Want_Y = H.Y, Kept_X = H.X, Kept_Y = H.Y;
    if (H.Limit == 10) {
      Figure_Clamp_And_Ease_Extended(Want_X, Want_Y);
      Figure_Clamp_And_Ease(X, Y);
      Kept_X = Figure_Ease_Impulse_Extended(H.X);
      Kept_Y = Figure_Ease_Impulse_Extended(H.Y);
    } else {
      // Stiffness 0: the pass only holds the force.
      const TVuxterVertex Want = Two_Point_Pass(H.X, H.Y, 1, 0, {1, 0}, 1);
      Want_X = Want.Force_X, Want_Y = Want.Force_Y;
      TVuxterVertex P;
      P.Force_X = H.X;
      P.Force_Y = H.Y;
      Figure_Hold_Force(P);
      X = P.Force_X, Y = P.Force_Y;
    }
    EXPECT_EQ(Bits(X), Bits(Want_X));
    EXPECT_EQ(Bits(Y), Bits(Want_Y));
    EXPECT_EQ(Bits(Want_X), Bits(Kept_X));
    EXPECT_EQ(Bits(Want_Y), Bits(Kept_Y));
  }
}

// Where gravity's addition stops trusting double: its sum X in double decides when it lies
// nearer to R = float(X) than the half gap to the float next to R towards zero, less 2^-26 of it
// (at a power of two the gap below, half the one above, on both sides). Each row is a sum at
// exactly that distance, on the side towards zero or away from it: long double decides there
// and one double ulp farther from R, double one ulp nearer. The sum is given apart from its
// operands, which make 0 in long double, so that the result shows which form decided.
TEST(Figure_Arith, Gravity_Sums_Leave_Double_Exactly_At_The_Bound) {
  const struct {
    float R;
    double At;  // R -+ (half the gap towards zero) x (1 - 2^-26)
  } Rows[] = {
      {1, 0x1.ffffff0000004p-1},         {1, 0x1.0000007fffffep+0},
      {-1, -0x1.ffffff0000004p-1},       {-1, -0x1.0000007fffffep+0},
      {1.5f, 0x1.7fffff0000004p+0},      {1.5f, 0x1.800000ffffffcp+0},
      {-1.5f, -0x1.7fffff0000004p+0},    {-1.5f, -0x1.800000ffffffcp+0},
      {0x1p-20f, 0x1.ffffff0000004p-21}, {-0x1p+10f, -0x1.0000007fffffep+10},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.At);
    const double Nearer = std::nextafter(Row.At, double(Row.R));
    const double Farther = std::nextafter(Row.At, Row.At < Row.R ? -INFINITY : INFINITY);
    for (const double X : {Nearer, Row.At, Farther}) ASSERT_EQ(float(X), Row.R);
    EXPECT_EQ(Bits(Figure_Product_Sum(Nearer, 0, 0, 0)), Bits(Row.R)) << "one ulp nearer";
    EXPECT_EQ(Bits(Figure_Product_Sum(Row.At, 0, 0, 0)), Bits(0.0f)) << "at the bound";
    EXPECT_EQ(Bits(Figure_Product_Sum(Farther, 0, 0, 0)), Bits(0.0f)) << "one ulp farther";
  }
}

TEST(Figure_Arith, Spring_Passes_Are_The_Extended_Ones_With_Every_Vector_Width) {
  std::mt19937 R(7);
  const int32_t Counts[] = {2, 3, 4, 5, 7, 8, 9, 16, 31, 32, 33, 64, 100, 128};
  for (const int32_t Lanes : {2, 4, 8}) {
    if (!Figure_Spring_Lanes_Supported(Lanes)) continue;
    for (const int32_t N : Counts)
      for (int32_t Round = 0; Round < 6; ++Round) {
        const LD Factor = Round % 3 == 2 ? 3 : 1;
        const float Settle = Round % 2 ? -0.3f : -0.2f;
        std::vector<TVuxterVertex> Fast = Random_Points(R, N, Round < 2 ? 0.0f : 6.0f, Round < 4);
        std::vector<TVuxterVertex> Want = Fast;
        Figure_Spring_Pass(Fast.data(), N, Settle, Factor, Lanes);
        Figure_Spring_Pass_Extended(Want.data(), N, Settle, Factor);
        Expect_Same(Fast, Want, "random figure");
      }
  }
}

TEST(Figure_Arith, Spring_Passes_Through_A_Tie_And_Out_Of_Double_Range) {
  struct TCase {
    const char* Name;
    std::function<void(std::vector<TVuxterVertex>&)> Set;
    bool Whole_Figure_In_Long_Double, Pull_In_Long_Double;
  };
  const TCase Cases[] = {
      // Point 0's only pull lands exactly between two floats: settled force 1, pull
      // (1 - (1 - 2^-24)) x 0.125 x 16 / 2 = 2^-24, half the gap above 1.
      {"tie",
       [](std::vector<TVuxterVertex>& P) {
         P[0].X = 0, P[0].Y = 0, P[1].X = 1, P[1].Y = 0;
         P[0].Force_X = -1.0f, P[0].Force_Y = 0;
         P[0].Springs[1] = P[1].Springs[0] = {1 - 0x1p-24f, 0.125f};
       },
       false, true},
      // The same pull onto the odd float 1 + 2^-23, with point 1 raised by 2^-27: in double the
      // length is 1 and the sum a tie; in long double the length is 1 + 2^-55 and the sum just
      // past the tie, so only long double can say it rounds up.
      {"a hair past a tie",
       [](std::vector<TVuxterVertex>& P) {
         P[0].X = 0, P[0].Y = 0, P[1].X = 1, P[1].Y = 0x1p-27f;
         P[0].Force_X = -(1 + 0x1p-23f), P[0].Force_Y = 0;
         P[0].Springs[1] = P[1].Springs[0] = {1 - 0x1p-24f, 0.125f};
       },
       false, true},
      {"coordinates far apart in size", [](std::vector<TVuxterVertex>& P) { P[1].X = 1e-30f; },
       true, false},
      {"an infinite coordinate", [](std::vector<TVuxterVertex>& P) { P[1].Y = INFINITY; }, true,
       false},
      {"a NaN force", [](std::vector<TVuxterVertex>& P) { P[1].Force_X = NAN; }, false, true},
      {"a force over the clamp", [](std::vector<TVuxterVertex>& P) { P[1].Force_X = -80; }, false,
       false},
  };
  for (const TCase& C : Cases) {
    std::mt19937 R(3);
    std::vector<TVuxterVertex> Fast = Random_Points(R, 2, 0, true);
    C.Set(Fast);
    std::vector<TVuxterVertex> Want = Fast;
    const TFigure_Arith_Counts Before = Figure_Arith_Counts;
    Figure_Spring_Pass(Fast.data(), 2, -1.0f, 1);
    Figure_Spring_Pass_Extended(Want.data(), 2, -1.0f, 1);
    Expect_Same(Fast, Want, C.Name);
    const TFigure_Arith_Counts& After = Figure_Arith_Counts;
    EXPECT_EQ(After.Whole_Figure_Fallbacks - Before.Whole_Figure_Fallbacks,
              C.Whole_Figure_In_Long_Double ? 1u : 0u)
        << C.Name;
    EXPECT_EQ(After.Pull_Fallbacks > Before.Pull_Fallbacks, C.Pull_In_Long_Double) << C.Name;
  }
}

// The spring pass knows a figure's springs by their version, without comparing them: every
// routine that writes a figure's springs takes a new one, so the pass after it works on the
// springs as they are then. A tick that writes none keeps the version.
TEST(Figure_Arith, Every_Spring_Writer_Takes_A_New_Version) {
  struct TCase {
    const char* Name;
    std::function<void(TVuxter&, TVuxter&)> Write;  // the figure, another one
  };
  const TCase Cases[] = {
      {"springs from the points", [](TVuxter& F, TVuxter&) {
         F.Points[3].X += 5;
         F.Build_Springs(false);
       }},
      {"stiffness of a new elasticity", [](TVuxter& F, TVuxter&) {
         F.Elasticity *= 2;
         F.Build_Springs(true);
       }},
      {"a shape blended in", [](TVuxter& F, TVuxter&) {
         F.Set_Figure(2);
         F.Apply_Figure(false, true, 0.5f);
       }},
      {"a morph step", [](TVuxter& F, TVuxter&) {
         F.Set_Figure(2);
         F.Morph_To_Figure(true);
       }},
      {"the point count", [](TVuxter& F, TVuxter&) { F.Set_Point_Count(F.Point_Count - 1); }},
      {"a bitten point", [](TVuxter& F, TVuxter&) { F.Damage_Point(2, 0.9f); }},
      {"scaled", [](TVuxter& F, TVuxter&) { F.Scale(false, 1.1f, 0.9f); }},
      {"placed", [](TVuxter& F, TVuxter&) { F.Place_At(false, 10.3f, 0.7f); }},
      {"a piece of another figure", [](TVuxter& F, TVuxter& Other) {
         TFloatPoint Dir;
         F.Make_Piece(Other, 0, Dir, Material_Vux, 2);
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSandbox Box;
    Box.Gravity = 0;
    Box.Add_Shape(1, Ring_Shape(12, 20));
    Box.Add_Shape(2, Ring_Shape(12, 35));
    Box.Add_Shape(3, Ring_Shape(24, 40));
    TVuxter& F = *Box.Add_Figure(1, 0, 0);
    TVuxter& Other = *Box.Add_Figure(3, 500, 0);
    F.Add_Velocity(1, 0.5f);
    Box.Step(3);  // the pass has a table for the springs
    const uint64_t Before = F.Springs_Version;
    Box.Step();
    ASSERT_EQ(F.Springs_Version, Before) << "no spring written";
    C.Write(F, Other);
    EXPECT_NE(F.Springs_Version, Before);
    const int32_t N = F.Point_Count;
    ASSERT_GE(N, 2);
    std::vector<TVuxterVertex> Fast = F.Points, Want = F.Points;
    Figure_Spring_Pass(Fast.data(), N, F.Settle, 1, 0, F.Springs_Version);
    Figure_Spring_Pass_Extended(Want.data(), N, F.Settle, 1);
    Expect_Same(Fast, Want, C.Name);
  }
}

TEST(Figure_Arith, Eased_Impulses_Are_The_Extended_Ones) {
  // Every 509th float from 2^-40 to 16 and their negatives, the series an impulse runs through
  // while it is eased again and again, and the edges.
  std::vector<float> Values = {0.0f, -0.0f, 10.0f, -10.0f, 10.00001f, 1e-45f, -1e-45f, 1e-38f,
                               INFINITY, -INFINITY, NAN};
  for (uint32_t B = Bits(0x1p-40f); B < Bits(16.0f); B += 509) {
    float F;
    std::memcpy(&F, &B, 4);
    Values.push_back(F);
    Values.push_back(-F);
  }
  for (float C = 10; C != 0; C = Figure_Ease_Impulse_Extended(C)) Values.push_back(C);
  for (const float C : Values)
    ASSERT_EQ(Bits(Figure_Ease_Impulse(C)), Bits(Figure_Ease_Impulse_Extended(C))) << C;
}

TEST(Figure_Arith, Impulses_Clamp_At_Length_10_As_Extended) {
  // Lengths just below, at and just above 10, and far from it.
  const float Pairs[][2] = {{6, 8},
                            {6, std::nextafter(8.0f, 9.0f)},
                            {6, std::nextafter(8.0f, 7.0f)},
                            {-10, 0},
                            {0, std::nextafter(10.0f, 11.0f)},
                            {7.0710678f, 7.0710678f},
                            {7.0710683f, 7.0710683f},
                            {30, -40},
                            {0.001f, -0.002f},
                            {0, 0}};
  for (const auto& P : Pairs) {
    float X = P[0], Y = P[1], WX = P[0], WY = P[1];
    Figure_Clamp_And_Ease(X, Y);
    Figure_Clamp_And_Ease_Extended(WX, WY);
    EXPECT_EQ(Bits(X), Bits(WX)) << P[0] << ", " << P[1];
    EXPECT_EQ(Bits(Y), Bits(WY)) << P[0] << ", " << P[1];
  }
}

TEST(Figure_Arith, Point_Angles_Are_The_Extended_Ones) {
  // Points about their centre on every scale, on the axes and at the centre itself, far from a
  // centre far away (differences that double cannot hold), and the edges.
  std::mt19937 R(3);
  auto U = [&](double A, double B) { return float(A + (B - A) * (R() / 4294967296.0)); };
  std::vector<std::array<float, 4>> Cases = {
      {0, 0, 0, 0},        {1, 0, 0, 0},       {-1, 0, 0, 0},      {0, 1, 0, 0},
      {0, -1, 0, 0},       {-1, -0.0f, 0, 0},  {5, 5, 5, 5},       {1e-45f, 0, 0, 1e-45f},
      {3e38f, 0, -3e38f, 1}, {1e30f, 1e-30f, 0, 0}, {1e-30f, 1e30f, 0, 0}, {NAN, 0, 0, 0},
      {INFINITY, 1, 0, 0}, {1, INFINITY, 0, 0}};
  const TFigure_Arith_Counts Before = Figure_Arith_Counts;
  for (int32_t I = 0; I < 200000; ++I) {
    const float Scale = std::ldexp(1.0f, int(R() % 40) - 10);
    const float CX = I % 11 == 0 ? U(-1e9, 1e9) : U(-3000, 3000);
    const float CY = U(-3000, 3000);
    float X = CX + U(-60, 60) * Scale, Y = CY + U(-60, 60) * Scale;
    if (I % 13 == 0) Y = CY;  // on the axis through the centre
    Cases.push_back({X, Y, CX, CY});
  }
  int32_t Mismatches = 0;
  for (const auto& C : Cases) {
    const float Got = Figure_Point_Angle(C[0], C[1], C[2], C[3]);
    const float Want = Figure_Point_Angle_Extended(C[0], C[1], C[2], C[3]);
    if (Bits(Got) != Bits(Want) && Mismatches++ == 0)
      ADD_FAILURE() << "(" << C[0] << ", " << C[1] << ") about (" << C[2] << ", " << C[3]
                    << "): " << Got << " against " << Want;
  }
  EXPECT_EQ(Mismatches, 0);
  // Long double decides only the few: near a boundary, near 0, or out of double's exact reach.
  const TFigure_Arith_Counts& After = Figure_Arith_Counts;
  EXPECT_LT(After.Angle_Fallbacks - Before.Angle_Fallbacks, (After.Angles - Before.Angles) / 5);
}

}  // namespace
