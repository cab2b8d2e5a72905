// What a program started for a cold start reports through the descriptor its parent gives it:
// one line per moment, its name, the monotonic clock then, and the processor time since the exec
// of the whole process (every thread) and of its main thread, in seconds.
#pragma once

#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

inline double Start_Clock(clockid_t Id) {
  timespec T{};
  clock_gettime(Id, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

inline void Report_Moment(int Fd, const char* Name) {
  char Line[160];
  const int N = snprintf(Line, sizeof Line, "%s %.9f %.9f %.9f\n", Name,
                         Start_Clock(CLOCK_MONOTONIC), Start_Clock(CLOCK_PROCESS_CPUTIME_ID),
                         Start_Clock(CLOCK_THREAD_CPUTIME_ID));
  if (N > 0 && write(Fd, Line, size_t(N)) != N) perror("cold start report");
}
