// The system tick counter and sleep, behind a clock that tests and headless runs replace.
#pragma once

#include <atomic>
#include <cstdint>

class TClock {
 public:
  virtual ~TClock() = default;
  virtual uint32_t Tick_Count() = 0;  // milliseconds, wrapping at 2^32
  virtual void Sleep(uint32_t Ms) = 0;
};

// The monotonic clock of the system.
class TSystem_Clock : public TClock {
 public:
  uint32_t Tick_Count() override;
  void Sleep(uint32_t Ms) override;
};

// A clock that only moves when told: Sleep advances it instead of waiting. Atomic: threads that
// wait for other processes read it too.
class TManual_Clock : public TClock {
 public:
  std::atomic<uint32_t> Now = 0;
  uint32_t Tick_Count() override { return Now; }
  void Sleep(uint32_t Ms) override { Now += Ms; }
};

// The clock in use; null restores the system clock. The caller keeps the clock alive.
void Set_Clock(TClock* Clock);
TClock& Current_Clock();
uint32_t App_Tick_Count();  // the counterpart of the system tick counter
// App_Tick_Count for a thread other than the one that sets the clock: a clock that Set_Clock
// replaced is not read once Set_Clock has returned, so its owner may free it then.
uint32_t App_Tick_Count_From_Thread();
void App_Sleep(uint32_t Ms);
