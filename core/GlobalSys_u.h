// The system stopwatch: a monotonic clock of known rate, read in seconds.
#pragma once

#include <cstdint>

class CGlobalSys {
 public:
  CGlobalSys();
  int64_t Ticks_Per_Second = 0;  // rate of the counter; 0 means no counter
  int64_t Start_Value = 0, End_Value = 0, Difference = 0;
  void Timer_Start();
  double Timer_Elapsed();  // seconds since Timer_Start; 0 without a counter
};

extern CGlobalSys Global_Sys;
