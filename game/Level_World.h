// The level as the figures see it: its collision queries, waters and weather.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/Vuxter_World.h"

class TLevel;

std::unique_ptr<TVuxter_World> Make_Level_World(TLevel& Level);

// The bytes of an archive entry by its path below the program folder ("Objects\Figures\..");
// false when no archive holds it.
bool Read_Archive_Entry(const std::string& Path, std::vector<uint8_t>& Bytes);
