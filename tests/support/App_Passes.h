// The program's main-loop passes as a test runs them: events, the timer and every open form
// window's frame, 10 ms apart.
#pragma once

#include <cstdint>
#include <functional>

// Runs passes until Done holds or 3 s have passed; Done's last answer.
bool Run_Passes_Until(const std::function<bool()>& Done);
// Runs passes for Ms milliseconds.
void Run_Passes_For(uint32_t Ms);
