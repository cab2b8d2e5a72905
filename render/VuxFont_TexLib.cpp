// The font's glyph textures come from the texture library.
#include "render/Pictures_u.h"
#include "render/TexLib_u.h"
#include "render/VuxFont_u.h"

namespace {

// Glyphs from one library, or from whichever library TexLib names when drawing starts.
class TTexLib_Font_Source : public TFont_Texture_Source {
 public:
  explicit TTexLib_Font_Source(TTexLib* Lib = nullptr) : Lib(Lib) { Set_Err_Site(232002); }

  TMyTexture* Find(const std::string& Name) override {
    Set_Err_Site(232003);
    TTexLib* L = Lib ? Lib : TexLib;
    return L ? L->Find(Name) : nullptr;
  }

  bool Load(TMyTexture* Texture, TGlyph_Measures& M) override {
    Set_Err_Site(232001);
    // Without a device the upload fails, but the picture and the sizes are still there.
    Texture->Load();
    const TPicture* P = Texture->Picture();
    if (!Texture->Picture_Loaded() || !P) return false;
    M.Used_Width = Texture->Used_Width;
    M.Bounds_Top = P->Bounds.Top;
    M.Bounds_Bottom = P->Bounds.Bottom;
    M.Orig_Height = P->Orig_Height;
    for (int K = 0; K < 4; ++K) M.Corners[K] = Texture->Corners[K];
    return true;
  }

 private:
  TTexLib* Lib;
};

TTexLib_Font_Source TexLib_Font_Source;

}  // namespace

TFont_Texture_Source* Font_Texture_Source = &TexLib_Font_Source;

TVuxFont& TTexLib::Glyph_Font() {
  Set_Err_Site(232004);
  if (!Own_Font) {
    TTexLib_Font_Source Source(this);
    Own_Font = std::make_unique<TVuxFont>(&Source);
  }
  return *Own_Font;
}

TVuxFont& Library_Font() {
  Set_Err_Site(232005);
  if (TexLib) return TexLib->Glyph_Font();
  static TVuxFont Bare(nullptr);
  return Bare;
}
