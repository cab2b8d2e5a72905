#include "game/Frame_Timing.h"

#include "core/Declars.h"
#include "platform/app/Clock.h"

bool Timing_Reset = false;
int32_t Step_Count = 0;
int32_t Frame_Delta_Ms = 0;
float Step_Accumulator = 0;
int64_t Tick_Now = 0, Tick_Prev = 0;
int32_t Frame_Times[100] = {};
int32_t Frame_Times_Index = 0;
float Fps = 0;

int32_t Frame_Ms_Last = 0, Frame_Ms_Min = -1, Frame_Ms_Total = 0, Frame_Count = 0;
uint32_t Frame_Start_Tick = 0;

void Update_Frame_Timing(bool Has_Level, bool Level_Running) {
  Set_Err_Site(501001);
  Tick_Prev = Tick_Now;
  Tick_Now = App_Tick_Count();
  // The counter wraps at 2^32: the difference of the low halves as a signed 32-bit value.
  Frame_Delta_Ms = static_cast<int32_t>(static_cast<uint32_t>(Tick_Now) - static_cast<uint32_t>(Tick_Prev));
  if (Frame_Delta_Ms < 0) Frame_Delta_Ms = 0;
  Step_Accumulator = static_cast<float>(static_cast<long double>(Step_Accumulator) + Frame_Delta_Ms);
  if (Step_Accumulator < 0) Step_Accumulator = 0;
  Step_Count = static_cast<int32_t>(Trunc(static_cast<long double>(Step_Accumulator) * 0.1L));
  Step_Accumulator = static_cast<float>(static_cast<long double>(Step_Accumulator) - Step_Count * 10);
  if (Timing_Reset) {
    Timing_Reset = false;
    Step_Count = 1;
    Frame_Delta_Ms = 10;
  }
  if (!Has_Level) return;

  if (Level_Running) {
    if (Step_Count > 0) {
      Frame_Times[Frame_Times_Index] = Step_Count * 10;
      if (++Frame_Times_Index >= 100) Frame_Times_Index = 0;
    }
  } else {
    Frame_Times[Frame_Times_Index] = Frame_Delta_Ms;
    if (++Frame_Times_Index >= 100) Frame_Times_Index = 0;
  }
  long double Sum = 0;
  for (int32_t T : Frame_Times) Sum += T;
  // The mean frame time is held as a float before it is inverted.
  float Mean_Seconds = static_cast<float>(Sum / 100 * 0.001L);
  // An all-zero ring (the first events) has no frame rate yet, rather than a division by zero.
  Fps = Mean_Seconds > 0 ? static_cast<float>(1.0L / Mean_Seconds) : 0.0f;

  // A stall of more than half a second is not caught up.
  if (Step_Count > 50) Step_Count = 1;
}

void Frame_Stats_Add(int32_t Ms) {
  Set_Err_Site(501002);
  if (Ms < 0) return;
  Frame_Ms_Last = Ms;
  if (Frame_Ms_Min < 0) {
    Frame_Ms_Min = Ms;  // the first duration after a reset only sets the minimum
    return;
  }
  if (Ms < Frame_Ms_Min) Frame_Ms_Min = Ms;
  Frame_Ms_Total += Ms;
  ++Frame_Count;
}

void Frame_Stats_Reset() {
  Set_Err_Site(501003);
  Frame_Ms_Last = 0;
  Frame_Ms_Min = -1;
  Frame_Ms_Total = 0;
  Frame_Count = 0;
}

void Frame_Stamp() { Frame_Start_Tick = App_Tick_Count(); }

int32_t Frame_Elapsed() {
  Set_Err_Site(501004);
  uint32_t Now = App_Tick_Count();
  if (Frame_Start_Tick == 0 || Now < Frame_Start_Tick) return -1;
  return static_cast<int32_t>(Now - Frame_Start_Tick);
}

void Reset_Frame_Timing() {
  Set_Err_Site(501005);
  Timing_Reset = false;
  Step_Count = 0;
  Frame_Delta_Ms = 0;
  Step_Accumulator = 0;
  Tick_Now = Tick_Prev = 0;
  for (int32_t& T : Frame_Times) T = 0;
  Frame_Times_Index = 0;
  Fps = 0;
  Frame_Stats_Reset();
  Frame_Start_Tick = 0;
}
