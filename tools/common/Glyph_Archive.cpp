/*
 * Turns glyph pictures into PNG archive entries named by Font_Glyph_File under "Textures\", and
 * registers the same glyph file names in a texture library.
 */
#include "tools/common/Glyph_Archive.h"

#include "render/TexLib_u.h"
#include "render/VuxFont_u.h"

std::vector<TMassFileEntry> Glyph_Archive_Entries(const std::vector<TRgba_Image>& Glyphs) {
  std::vector<TMassFileEntry> Entries;
  for (size_t I = 0; I < Glyphs.size(); ++I)
    Entries.push_back(
        {"Textures\\" + Font_Glyph_File(static_cast<int32_t>(I)), Encode_Png(Glyphs[I])});
  return Entries;
}

void Register_Glyph_Textures(TTexLib& Lib) {
  for (int32_t I = 0; I < Font_Glyph_Count; ++I) Lib.Register(Font_Glyph_File(I));
}
