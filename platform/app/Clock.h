// The system tick counter and sleep, behind a clock that tests and headless runs replace.
#pragma once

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

// A clock that only moves when told: Sleep advances it instead of waiting.
class TManual_Clock : public TClock {
 public:
  uint32_t Now = 0;
  uint32_t Tick_Count() override { return Now; }
  void Sleep(uint32_t Ms) override { Now += Ms; }
};

// The clock in use; null restores the system clock. The caller keeps the clock alive.
void Set_Clock(TClock* Clock);
TClock& Current_Clock();
uint32_t App_Tick_Count();  // the counterpart of the system tick counter
void App_Sleep(uint32_t Ms);
