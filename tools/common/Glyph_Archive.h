// The glyph pictures as game data: PNG archive entries under "Textures\Font\" and their texture
// library entries.
#pragma once

#include <vector>

#include "core/MassFile_u.h"
#include "tools/common/Rgba_Image.h"

class TTexLib;

// "Textures\Font\fnt001.png" .. one PNG entry per glyph picture, in glyph order.
std::vector<TMassFileEntry> Glyph_Archive_Entries(const std::vector<TRgba_Image>& Glyphs);
// Registers "Font\fnt001.png" .. "Font\fnt252.png" in the library (what the texture list names).
void Register_Glyph_Textures(TTexLib& Lib);
