#include "tests/support/Font_Fixtures.h"

#include <algorithm>

#include "tools/common/Glyph_Archive.h"
#include "tools/common/Glyph_Render.h"

TMyTexture* TFake_Font_Source::Find(const std::string& Name) {
  Names_Asked.push_back(Name);
  for (int32_t I = 0; I < Font_Glyph_Count; ++I)
    if (Font_Glyph_File(I) == Name)
      return std::count(Missing.begin(), Missing.end(), I)
                 ? nullptr
                 : reinterpret_cast<TMyTexture*>(&Handles[I]);
  return nullptr;
}

bool TFake_Font_Source::Load(TMyTexture* Texture, TGlyph_Measures& M) {
  const int32_t G = Glyph_Of(Texture);
  if (std::count(Unloadable.begin(), Unloadable.end(), G)) return false;
  M = Measures(G);
  return true;
}

int32_t TFake_Font_Source::Glyph_Of(const TMyTexture* Texture) const {
  return static_cast<int32_t>(reinterpret_cast<const char*>(Texture) - Handles);
}

TGlyph_Library_Fixture::TGlyph_Library_Fixture() {
  // Rendering the glyphs takes a while under the sanitizers; every fixture shares one set.
  static const std::vector<TMassFileEntry> Entries =
      Glyph_Archive_Entries(TGlyph_Renderer().Render_Charset());
  TArchive_Builder B;
  B.Entries = Entries;
  Archive.Write_Archive(1, B);
  Archive.Install();
  Old_TexLib = TexLib;
  TexLib = &Lib;
  Lib.Form_Create();
  Register_Glyph_Textures(Lib);
}

TGlyph_Library_Fixture::~TGlyph_Library_Fixture() { TexLib = Old_TexLib; }
