// Checks on counts read from files: a count is refused (EDataError) when it is negative or when
// that many records of at least Min_Bytes each cannot fit in what is left of the stream.
#pragma once

#include <cstdint>
#include <string>

#include "core/Declars.h"

inline int32_t Checked_Count(const TStream& S, int32_t N, int64_t Min_Bytes, const char* What) {
  Set_Err_Site(118001);
  if (N < 0 || (Min_Bytes > 0 && static_cast<int64_t>(N) * Min_Bytes > S.Remaining()))
    throw EDataError(std::string("bad ") + What + " count " + std::to_string(N));
  return N;
}
