// vuxter-textshot OUT.png [DATA_DIR]: draws a sample frame of text (a centred title, a centred
// wobbling line and a wrapped paragraph; Slovak, Czech, Polish and German letters) through the
// renderer, headless on OpenGL, into a PNG. The glyphs come through the archives and the texture
// library: those of DATA_DIR's archives and texture list, or else freshly generated ones in a
// temporary archive.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "core/MassFile_u.h"
#include "platform/gfx/Gfx_GL.h"
#include "game/Game_Services.h"
#include "render/MDX_u.h"
#include "render/TexLib_u.h"
#include "tools/common/Glyph_Archive.h"
#include "tools/common/Glyph_Render.h"
#include "tools/common/Text_Scene.h"

namespace {

constexpr TColor Background = 0xFF182030;

// The frame: the background, then the scene's texts with lighting off, in pixel coordinates.
// Returns the back buffer's pixels.
TRgba_Image Draw_Frame(TVuxFont& Font) {
  using S = TText_Scene;
  MDX->Begin_Frame();
  MDX->Set_View(false, 0, 0, S::Width, S::Height);
  MDX->Fill_Rect(TFloatRect{0, 0, S::Width, S::Height}, Background);
  MDX->Set_Lighting(false);
  Draw_Text_Scene(Font);
  MDX->End_Scene();
  std::vector<uint8_t> BGRA;
  if (!gfx::Read_Surface(MDX->Device.get(), MDX->Device->Get_Render_Target(0), BGRA) ||
      BGRA.size() != static_cast<size_t>(S::Width) * S::Height * 4)
    throw std::runtime_error("the frame could not be read back");
  TRgba_Image Image(S::Width, S::Height);
  for (size_t I = 0; I < BGRA.size(); I += 4) {
    Image.Pixels[I] = BGRA[I + 2];
    Image.Pixels[I + 1] = BGRA[I + 1];
    Image.Pixels[I + 2] = BGRA[I];
    Image.Pixels[I + 3] = 255;
  }
  return Image;
}

}  // namespace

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
    Install_Game_Services();  // the renderer's device and mesh hooks, as in the game
    if (MDX->Init_Device(TText_Scene::Width, TText_Scene::Height, nullptr, nullptr) != 0)
      throw std::runtime_error("no OpenGL device could be made");
    Archives = std::make_unique<TMassFile>(Exe_Dir);
    {
      TTexLib Lib;
      TexLib = &Lib;
      Lib.Form_Create();
      if (Lib.Count() == 0) Register_Glyph_Textures(Lib);
      TVuxFont Font;
      const TRgba_Image Image = Draw_Frame(Font);
      Write_Png_File(Argv[1], Image);
      std::printf("%s: %d x %d (%s)\n", Argv[1], Image.Width, Image.Height,
                  gfx::GL_Renderer_Name(MDX->Device.get()).c_str());
      MDX->Set_Texture_Raw(nullptr);
      TexLib = nullptr;
    }
    Archives.reset();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "vuxter-textshot: %s\n", E.what());
    Result = 1;
  }
  TexLib = nullptr;
  MDX->Free_Device();
  if (!Temp.empty()) std::filesystem::remove_all(Temp);
  return Result;
}
