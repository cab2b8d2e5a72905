// The number rules of the whole game: one rounding and one truncation, and checked conversions
// for values that come from files.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

#include "core/Err_Site.h"

// The farthest a position from a file may lie from the origin, in world units either way.
// Levels span a few ten thousand units; beyond this a float has no useful precision left.
inline constexpr float Max_World_Coordinate = 1.0e7f;

// Round to nearest, halves to even (127.5 -> 128, 126.5 -> 126).
inline int64_t Round(long double X) { return static_cast<int64_t>(std::nearbyintl(X)); }
// Cut toward zero.
inline int64_t Trunc(long double X) { return static_cast<int64_t>(X); }

// Truncation of a value that may be out of range or not a number (file data): clamps to
// [Lo, Hi]; NaN gives Lo.
inline int32_t Checked_Trunc(long double X, int32_t Lo, int32_t Hi) {
  Set_Err_Site(117001);
  if (!(X >= Lo)) return Lo;
  if (X > Hi) return Hi;
  return static_cast<int32_t>(X);
}

// A sum or product of 32-bit values from files, worked out in 64 bits and held to 32 bits.
inline int32_t Held_Int32(int64_t X) {
  return X < INT32_MIN ? INT32_MIN : X > INT32_MAX ? INT32_MAX : static_cast<int32_t>(X);
}
