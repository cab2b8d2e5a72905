/*
 * Stopwatch over CLOCK_MONOTONIC: Timer_Start stores a nanosecond reading, and Timer_Elapsed takes
 * another and divides the difference by the fixed 10^9 ticks per second, so 1.5e9 ticks read as
 * 1.5 seconds.
 */
#include "core/GlobalSys_u.h"

#include <time.h>

#include "core/Declars.h"

// CLOCK_MONOTONIC in nanoseconds: a counter of known rate, so nothing needs calibrating.
static int64_t Counter_Now() {
  Set_Err_Site(106001);
  timespec T;
  clock_gettime(CLOCK_MONOTONIC, &T);
  return int64_t(T.tv_sec) * 1000000000 + T.tv_nsec;
}

CGlobalSys::CGlobalSys() : Ticks_Per_Second(1000000000) { Set_Err_Site(106002); }

void CGlobalSys::Timer_Start() { Start_Value = Counter_Now(); }

double CGlobalSys::Timer_Elapsed() {
  Set_Err_Site(106003);
  End_Value = Counter_Now();
  Difference = End_Value - Start_Value;
  if (Ticks_Per_Second == 0) return 0;
  return double(Difference) / double(Ticks_Per_Second);
}

CGlobalSys Global_Sys;
