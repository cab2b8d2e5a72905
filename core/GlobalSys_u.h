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

// Times the enclosing scope with Global_Sys: Seconds receives the time when the scope ends.
class TStopwatch_Scope {
 public:
  explicit TStopwatch_Scope(double& Seconds) : Out(Seconds) { Global_Sys.Timer_Start(); }
  ~TStopwatch_Scope() { Out = Global_Sys.Timer_Elapsed(); }
  TStopwatch_Scope(const TStopwatch_Scope&) = delete;
  TStopwatch_Scope& operator=(const TStopwatch_Scope&) = delete;

 private:
  double& Out;
};
