// A small level built in code for the tick, restart and replay tests: a floor with a slope,
// the player and a second figure, and the shapes they use.
#pragma once

#include <cstdint>
#include <vector>

#include "game/Headless_Run.h"

class TLevel;

// Fills a new level: layers, a valley between walls at x -1000 and 1000 whose floor rises at
// 20 degrees right of x 200, a vux player (16 points) at (-300, -60) and a balloon (12 points) at
// (100, -80), collision segments and grid, default keys; then restarts it.
void Build_Control_Scene(TLevel& L);
// A key script of Steps steps: rolls right with turbo bursts, then left, jumps, pauses.
std::vector<TKey_Event> Control_Script(int32_t Steps);
// Hashes of a headless run's steps.
std::vector<uint64_t> Step_Hashes(const THeadless_Host& Host, size_t From = 0);
