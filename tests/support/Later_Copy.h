// A later start of the program beside the one a test runs: a child process that makes its own
// single-instance claim and ends with it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

pid_t Start_Later_Copy(const std::string& Title, uint32_t Answer_Wait_Ms = 10000);
// The claim the copy ended with: "First", "Signalled", "Unanswered", "Failed" ("crashed" when it
// did not end by itself). Serve, the first copy's side, runs over and over while the copy waits.
std::string Later_Copy_Claim(pid_t Child, const std::function<void()>& Serve = {});
