// The game loop's clock: turns the wall-clock time between timer events into whole 10 ms
// simulation steps, and keeps the frame-time figures the display test reports.
#pragma once

#include <cstdint>

// Time comes from the application clock (App_Tick_Count), which tests and the headless runner
// replace with a manual one.

extern bool Timing_Reset;         // the next update yields exactly one 10 ms step
extern int32_t Step_Count;        // steps due in this event; 1 during a step
extern int32_t Frame_Delta_Ms;    // ms since the previous event; 10 during a step
extern float Step_Accumulator;    // ms not yet turned into steps
extern int64_t Tick_Now, Tick_Prev;
extern int32_t Frame_Times[100];
extern int32_t Frame_Times_Index;
extern float Fps;

// Computes Step_Count for this event. Has_Level and Level_Running describe the current level
// (the frame-time ring is kept only while there is one).
void Update_Frame_Timing(bool Has_Level, bool Level_Running);

// Display-test frame statistics.
extern int32_t Frame_Ms_Last, Frame_Ms_Min, Frame_Ms_Total, Frame_Count;
extern uint32_t Frame_Start_Tick;
void Frame_Stats_Add(int32_t Ms);
void Frame_Stats_Reset();
void Frame_Stamp();
int32_t Frame_Elapsed();  // -1 when no stamp, or the counter is below it
// Resets every timing variable to its start value (a new session, tests).
void Reset_Frame_Timing();
