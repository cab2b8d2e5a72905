// The program's main-loop passes as a test runs them: events, the timer and every open form
// window's frame, 10 ms apart.
#pragma once

#include <cstdint>
#include <functional>

// How long a test waits for what the window system does (the X server, a window manager, the
// events and frames that follow): long enough for a loaded machine.
constexpr uint32_t Window_System_Wait_Ms = 20000;

// Runs Pass over and over until Done holds or Window_System_Wait_Ms have passed; Done's last
// answer.
bool Poll_Until(const std::function<bool()>& Done, const std::function<void()>& Pass);
// Runs passes until Done holds or Window_System_Wait_Ms have passed; Done's last answer.
bool Run_Passes_Until(const std::function<bool()>& Done);
// Runs passes for Ms milliseconds.
void Run_Passes_For(uint32_t Ms);
