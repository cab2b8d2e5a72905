// The demo data builder: turns the readable sources under data/ into the entries of the game's
// archive (texture list and pictures, glyphs, sample list and sounds, figure files, mesh caches,
// levels and the English language file). Same sources, same bytes.
#pragma once

#include <string>
#include <vector>

#include "core/MassFile_u.h"
#include "tools/common/Demo_Source.h"
#include "tools/common/Level_Writer.h"

// Every archive entry, sorted by name. Throws EDemo_Source naming the file and line of the
// first mistake.
std::vector<TMassFileEntry> Build_Demo_Data(const std::string& Source_Dir);

// One level source into the level file and the mesh caches its ground shapes name
// (Caches: archive name, bytes). Exposed for the tests of the level source format.
struct TDemo_Level {
  std::string Archive_Name;  // "Levels\Zendrils.map"
  TLevel_Fixture Level;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> Caches;
};
TDemo_Level Parse_Demo_Level(std::vector<TSource_Line> Lines);
