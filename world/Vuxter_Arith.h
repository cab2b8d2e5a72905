// The figure tick's extended-precision arithmetic, reached faster. Each routine gives exactly the
// float results of its long double form (the ..._Extended twin, which is that form): it computes
// in double where an error bound shows that the rounding to float comes out the same, and falls
// back to long double for the values that lie too near a rounding boundary to tell.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

struct TVuxterVertex;

namespace Figure_Arith {
constexpr double Half_Gap_Share = 0.5 - 0x1p-27;  // h (1 - 2^-26) from the whole gap
// The float next to R towards zero; a NaN for a zero R.
inline float Towards_Zero(float R) { return std::bit_cast<float>(std::bit_cast<uint32_t>(R) - 1); }
}  // namespace Figure_Arith

// The test the double forms use: true, for R = float(X), when every value within B of X rounds
// to R as well, so that long double, within B of X, rounds to it too. Passed when X + B and
// X - B stay inside the half gap to the float next to R towards zero (the smaller of R's two
// gaps), kept 2^-26 of it short of its end: that covers the rounding of this test and the last
// rounding of a sum, below 2u |X|, which the callers' bounds leave out. A zero, infinite or
// NaN R fails it. (The lanes of the spring pass have its vector form.)
inline bool Figure_Rounds_As_One(double X, double B, float R) {
  return std::fabs(X - double(R)) + B <
         std::fabs(double(R) - double(Figure_Arith::Towards_Zero(R))) *
             Figure_Arith::Half_Gap_Share;
}

// Springs of a figure whose every point is sprung to every other (all materials but cloth):
// each point's force is settled (x Settle), gets its partners' pulls in its own order (from three
// points back, wrapping), each added and rounded to float in turn, is held to length 15 and added
// to its velocity. Factor is 3 for a stuck water figure, else 1. Lanes: the doubles of a vector
// (2, 4 or 8, as the processor allows; 0: the widest), the same bits with each. Springs_Version:
// the figure's TVuxter::Springs_Version, by which its springs are known unchanged; 0 when there
// is none (the springs are then compared with the tables').
void Figure_Spring_Pass(TVuxterVertex* Points, int32_t N, float Settle, long double Factor,
                        int32_t Lanes = 0, uint64_t Springs_Version = 0);
bool Figure_Spring_Lanes_Supported(int32_t Lanes);
// A point's force held to length 15 (as long double measures it).
void Figure_Hold_Force(TVuxterVertex& P);
void Figure_Spring_Pass_Extended(TVuxterVertex* Points, int32_t N, float Settle,
                                 long double Factor);

// A pair's spring factor (L - Rest) x Stiffness x Scale in double, from its length L_D in double
// (the rounded square root of the rounded sum of the exact squares), with Bound: the error of a
// pull DX x factor against the long double one, per unit of |DX|, rounding included.
double Figure_Pull_Factor(double L_D, float Rest, float Stiffness, double Scale, double& Bound);
// One pull of a spring sum: float(F + DX x S) as long double computes it, S being the pair's long
// double factor, from its double factor S_D and Bound. False when the double form cannot tell
// (Out is then untouched): the long double form decides.
bool Figure_Pull_In_Double(float F, double DX, double S_D, double Bound, float& Out);

// float(V + G x A) as long double computes it (a gravity step added to a velocity). The product
// of two floats is exact in double as in long double; the sum rounds within u of the exact one
// in double (within w in long double, which the test allows for). X: the sum in double.
float Figure_Add_Product_Extended(float V, float G, float A);
inline float Figure_Product_Sum(double X, float V, float G, float A) {
  return Figure_Rounds_As_One(X, 0, float(X)) ? float(X) : Figure_Add_Product_Extended(V, G, A);
}
inline float Figure_Add_Product(float V, float G, float A) {
  return Figure_Product_Sum(V + double(G) * A, V, G, A);
}

// The angle of point (X, Y) about (CX, CY), y down: float(atan2(-(Y - CY), X - CX)) as long
// double computes it.
float Figure_Point_Angle(float X, float Y, float CX, float CY);
float Figure_Point_Angle_Extended(float X, float Y, float CX, float CY);

// An impulse component as the sharing eases it: -0.75 x sign(C) x Ease_In(|C| x 0.1), 0 for 0.
float Figure_Ease_Impulse(float C);
float Figure_Ease_Impulse_Extended(float C);
// An impulse held to length 10, then each component eased.
void Figure_Clamp_And_Ease(float& IX, float& IY);
void Figure_Clamp_And_Ease_Extended(float& IX, float& IY);

// How often the double forms could not tell and long double decided (for the benchmarks).
struct TFigure_Arith_Counts {
  uint64_t Pulls = 0, Pull_Fallbacks = 0;
  uint64_t Eases = 0, Ease_Fallbacks = 0;
  uint64_t Angles = 0, Angle_Fallbacks = 0;
  uint64_t Whole_Figure_Fallbacks = 0;  // spring passes run in long double throughout
};
extern TFigure_Arith_Counts Figure_Arith_Counts;
