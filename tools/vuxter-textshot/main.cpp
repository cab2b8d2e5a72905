// vuxter-textshot OUT.png: draws a sample frame of text (wrapped, centred, wobbling; Slovak,
// Czech, Polish and German letters) with the generated glyphs, headless, into a PNG.
#include <cstdio>
#include <exception>

#include "tools/common/Font_Soft.h"
#include "tools/common/Glyph_Render.h"
#include "tools/common/Text_Scene.h"

int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::fprintf(stderr, "usage: vuxter-textshot OUT.png\n");
    return 2;
  }
  try {
    TImage_Font_Source Source(TGlyph_Renderer().Render_Charset());
    TSoft_Canvas Canvas(TText_Scene::Width, TText_Scene::Height, 0xFF182030, Source);
    TVuxFont Font(&Source, &Canvas);
    Draw_Text_Scene(Font);
    Write_Png_File(Argv[1], Canvas.Image);
    std::printf("%d glyph quads drawn into %s\n", Canvas.Quad_Count, Argv[1]);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "vuxter-textshot: %s\n", E.what());
    return 1;
  }
  return 0;
}
