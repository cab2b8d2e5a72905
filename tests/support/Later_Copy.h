// A later start of the program beside the one a test runs: a child process that catches quit
// signals and makes its own single-instance claim, as the program does, and ends with it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

// On_Notice runs in the copy when it is told that it waits, before its claim goes on.
pid_t Start_Later_Copy(const std::string& Title, const std::function<void()>& On_Notice = {});
// The claim the copy ended with: "First", "Signalled", "Quit", "Failed" ("crashed" when it did not
// end by itself), followed by " after the notice" when it was told, with the test's process id,
// that it waits for the running copy, and " after a wrong notice" when told another process id.
// Serve, the first copy's side, runs over and over while the copy waits.
std::string Later_Copy_Claim(pid_t Child, const std::function<void()>& Serve = {});
