// The headless level runner behind vuxter-sim: loads a level from the archives of a data folder,
// runs it through the game loop with a manual clock, no drawing and no sound device, takes a
// key script, records or plays back a replay, and writes one state hash per step.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs with the command-line arguments (without the program name); returns the exit code:
// 0 done, 1 a run that failed (a missing level, an unreadable file), 2 bad arguments.
int Sim_Main(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

extern const char* const Sim_Usage;
