// vuxter-textshot OUT.png [DATA_DIR]: draws a sample frame of text (a centred title, a centred
// wobbling line and a wrapped paragraph; Slovak, Czech, Polish and German letters), headless,
// into a PNG. The glyphs come through the archives and the texture library: those of DATA_DIR's
// archives and texture list, or else freshly generated ones in a temporary archive.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "core/MassFile_u.h"
#include "render/TexLib_u.h"
#include "tools/common/Font_Soft.h"
#include "tools/common/Glyph_Archive.h"
#include "tools/common/Glyph_Render.h"
#include "tools/common/Text_Scene.h"

int main(int Argc, char** Argv) {
  if (Argc != 2 && Argc != 3) {
    std::fprintf(stderr, "usage: vuxter-textshot OUT.png [DATA_DIR]\n");
    return 2;
  }
  std::filesystem::path Temp;
  int Result = 0;
  try {
    if (Argc == 3) {
      Exe_Dir = std::filesystem::absolute(Argv[2]).string() + "/";
    } else {
      char Pattern[] = "/tmp/vuxter-textshot-XXXXXX";
      if (!mkdtemp(Pattern)) throw std::runtime_error("cannot make a temporary folder");
      Temp = Pattern;
      Exe_Dir = Temp.string() + "/";
      const std::vector<uint8_t> Archive =
          Build_Mass_File(Glyph_Archive_Entries(TGlyph_Renderer().Render_Charset()));
      if (!Write_File_Atomic(Exe_Dir + "Vuxter.msf", Archive.data(), Archive.size()))
        throw std::runtime_error("cannot write the temporary archive");
    }
    Archives = std::make_unique<TMassFile>(Exe_Dir);
    TTexLib Lib;
    TexLib = &Lib;
    Lib.Form_Create();
    if (Lib.Count() == 0) Register_Glyph_Textures(Lib);

    TSoft_Canvas Canvas(TText_Scene::Width, TText_Scene::Height, 0xFF182030);
    TVuxFont Font(Font_Texture_Source, &Canvas);
    Draw_Text_Scene(Font);
    Write_Png_File(Argv[1], Canvas.Image);
    std::printf("%d glyph quads drawn into %s\n", Canvas.Quad_Count, Argv[1]);
    TexLib = nullptr;
    Archives.reset();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "vuxter-textshot: %s\n", E.what());
    Result = 1;
  }
  if (!Temp.empty()) std::filesystem::remove_all(Temp);
  return Result;
}
