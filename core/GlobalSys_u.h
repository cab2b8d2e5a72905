// The system stopwatch: a monotonic clock of known rate, read in seconds.
#pragma once

#include <cstdint>
#include <exception>

class CGlobalSys {
 public:
  CGlobalSys();
  int64_t Ticks_Per_Second = 0;  // rate of the counter; 0 means no counter
  int64_t Start_Value = 0, End_Value = 0, Difference = 0;
  void Timer_Start();
  double Timer_Elapsed();  // seconds since Timer_Start; 0 without a counter
};

extern CGlobalSys Global_Sys;

// Times the enclosing scope with Global_Sys: Seconds receives the time when the scope ends. A
// scope left by an error keeps the last time and reads no clock, so the trace still ends where
// the error happened.
class TStopwatch_Scope {
 public:
  explicit TStopwatch_Scope(double& Seconds)
      : Out(Seconds), Errors_In_Flight(std::uncaught_exceptions()) {
    Global_Sys.Timer_Start();
  }
  ~TStopwatch_Scope() {
    if (std::uncaught_exceptions() == Errors_In_Flight) Out = Global_Sys.Timer_Elapsed();
  }
  TStopwatch_Scope(const TStopwatch_Scope&) = delete;
  TStopwatch_Scope& operator=(const TStopwatch_Scope&) = delete;

 private:
  double& Out;
  int Errors_In_Flight;
};
