// Levels for the harnesses of the level file and of the records inside it: a rich level made by
// the level writer, the split of its bytes at a section, and the load and ticks the game gives
// a level.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/Level_u.h"
#include "tests/support/Level_Writer.h"

// A small level with something in every section, linked across sections, and a player figure
// standing on the ground.
TLevel_Fixture Fuzz_Rich_Level();

enum class TFuzz_Section { Figures, Quests, Groups };
// The bytes of Level before the given section (its tag included in what follows): a section
// harness reads this prefix and then the input as the section and the rest of the file.
std::vector<uint8_t> Fuzz_Level_Prefix(TLevel_Fixture Level, TFuzz_Section Section);
// The same level's bytes from that section on: the seed of a section harness.
std::vector<uint8_t> Fuzz_Level_Suffix(const TLevel_Fixture& Level, TFuzz_Section Section);

// A new level read from the bytes as the game reads a level file (errors go to the error
// handler), its view set, then Ticks level ticks with the player holding right and turbo.
std::unique_ptr<TLevel> Fuzz_Play_Level(const std::vector<uint8_t>& Bytes, int32_t Ticks);
