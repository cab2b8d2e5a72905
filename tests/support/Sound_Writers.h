// Test-side sound fixtures: an installed archive holding a sample list and its files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sound/Sounds_u.h"
#include "tests/support/Record_Writer.h"
#include "tools/common/Sound_Writers.h"

// Writes archive 1 of Archive with the sample list of Entries and an Ogg file for each entry:
// Files[name] when given (an empty vector leaves the file out), else Default_File. Installs it.
void Install_Sound_Archive(TArchive_Fixture& Archive, const std::vector<TSample_Entry>& Entries,
                           const std::vector<uint8_t>& Default_File,
                           const std::vector<std::pair<std::string, std::vector<uint8_t>>>& Files = {});
