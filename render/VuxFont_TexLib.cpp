// The font's glyph textures come from the texture library.
#include "render/Pictures_u.h"
#include "render/TexLib_u.h"
#include "render/VuxFont_u.h"

namespace {

class TTexLib_Font_Source : public TFont_Texture_Source {
 public:
  TMyTexture* Find(const std::string& Name) override {
    return TexLib ? TexLib->Find(Name) : nullptr;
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
};

TTexLib_Font_Source TexLib_Font_Source;

}  // namespace

TFont_Texture_Source* Font_Texture_Source = &TexLib_Font_Source;
