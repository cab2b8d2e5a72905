// vuxter-glyphs OUT_DIR [FONT.ttf]: renders the bitmap font's 252 glyph pictures into
// OUT_DIR/fnt001.png .. fnt252.png (glyph i shows the font's character i).
#include <cstdio>
#include <exception>
#include <filesystem>

#include "render/VuxFont_u.h"
#include "tools/common/Glyph_Render.h"

int main(int Argc, char** Argv) {
  if (Argc < 2 || Argc > 3) {
    std::fprintf(stderr, "usage: vuxter-glyphs OUT_DIR [FONT.ttf]\n");
    return 2;
  }
  try {
    TGlyph_Style Style;
    // A third argument replaces the style's font file; with two arguments TGlyph_Style keeps its
    // own font setting.
    if (Argc == 3) Style.Font_File = Argv[2];
    const std::filesystem::path Dir = Argv[1];
    // An existing directory is accepted; a failure throws std::filesystem::error, which the
    // handler below turns into exit code 1.
    std::filesystem::create_directories(Dir);
    const std::vector<TRgba_Image> Glyphs = TGlyph_Renderer(Style).Render_Charset();
    for (size_t I = 0; I < Glyphs.size(); ++I) {
      char Name[16];
      // Names count from one and are zero-padded to three digits: glyph index 0 is written as
      // fnt001.png, index 41 as fnt042.png.
      std::snprintf(Name, sizeof Name, "fnt%03d.png", static_cast<int>(I + 1));
      Write_Png_File((Dir / Name).string(), Glyphs[I]);
    }
    std::printf("%zu glyphs written to %s\n", Glyphs.size(), Dir.string().c_str());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "vuxter-glyphs: %s\n", E.what());
    return 1;
  }
  return 0;
}
