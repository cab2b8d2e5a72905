#include "platform/app/Clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>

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
static std::atomic<TClock*> Clock_In_Use{&System_Clock};
// Held by Set_Clock and by reads from other threads, so that no such read is inside a clock that
// was replaced; the thread that sets the clock reads it without the lock.
static std::mutex Clock_Change;

void Set_Clock(TClock* Clock) {
  std::lock_guard<std::mutex> Hold(Clock_Change);
  Clock_In_Use.store(Clock ? Clock : &System_Clock);
}
TClock& Current_Clock() { return *Clock_In_Use.load(); }
uint32_t App_Tick_Count() { return Clock_In_Use.load()->Tick_Count(); }
uint32_t App_Tick_Count_From_Thread() {
  std::lock_guard<std::mutex> Hold(Clock_Change);
  return Clock_In_Use.load()->Tick_Count();
}
void App_Sleep(uint32_t Ms) { Clock_In_Use.load()->Sleep(Ms); }
