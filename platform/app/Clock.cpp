#include "platform/app/Clock.h"

#include <cerrno>
#include <ctime>

uint32_t TSystem_Clock::Tick_Count() {
  timespec T;
  clock_gettime(CLOCK_MONOTONIC, &T);
  return static_cast<uint32_t>(uint64_t(T.tv_sec) * 1000 + uint64_t(T.tv_nsec) / 1000000);
}

void TSystem_Clock::Sleep(uint32_t Ms) {
  timespec T{static_cast<time_t>(Ms / 1000), static_cast<long>(Ms % 1000) * 1000000L};
  while (nanosleep(&T, &T) != 0 && errno == EINTR) {
  }
}

static TSystem_Clock System_Clock;
static TClock* Clock_In_Use = &System_Clock;

void Set_Clock(TClock* Clock) { Clock_In_Use = Clock ? Clock : &System_Clock; }
TClock& Current_Clock() { return *Clock_In_Use; }
uint32_t App_Tick_Count() { return Clock_In_Use->Tick_Count(); }
void App_Sleep(uint32_t Ms) { Clock_In_Use->Sleep(Ms); }
