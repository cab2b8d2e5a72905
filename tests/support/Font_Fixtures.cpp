#include "tests/support/Font_Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "render/MDX_u.h"
#include "tools/common/Glyph_Archive.h"
#include "tools/common/Glyph_Render.h"

TFake_Font_Source::TFake_Font_Source() {
  for (int32_t I = 0; I < Font_Glyph_Count; ++I)
    Textures.push_back(std::make_unique<TMyTexture>(Font_Glyph_File(I), nullptr, I));
}

TMyTexture* TFake_Font_Source::Find(const std::string& Name) {
  Names_Asked.push_back(Name);
  for (int32_t I = 0; I < Font_Glyph_Count; ++I)
    if (Font_Glyph_File(I) == Name)
      return std::count(Missing.begin(), Missing.end(), I) ? nullptr : Textures[I].get();
  return nullptr;
}

bool TFake_Font_Source::Load(TMyTexture* Texture, TGlyph_Measures& M) {
  const int32_t G = Glyph_Of(Texture);
  if (G < 0 || std::count(Unloadable.begin(), Unloadable.end(), G)) return false;
  M = Measures(G);
  if (MDX && MDX->Device && !Texture->Texture) {
    bool Compressed = false;
    MDX->Create_Managed_Texture(1, 1, gfx::TFormat::A8R8G8B8, Texture->Texture, false,
                                Compressed);
  }
  return true;
}

int32_t TFake_Font_Source::Glyph_Of(const TMyTexture* Texture) const {
  for (int32_t I = 0; I < Font_Glyph_Count; ++I)
    if (Textures[I].get() == Texture) return I;
  return -1;
}

int32_t TFake_Font_Source::Glyph_Of(const gfx::TTexture* Texture) const {
  for (int32_t I = 0; I < Font_Glyph_Count; ++I)
    if (Texture && Textures[I]->Texture.get() == Texture) return I;
  return -1;
}

TFont_Quad_Recorder::TFont_Quad_Recorder() {
  Log = gfx::Install_Fake_System();
  if (MDX->Init_Device(800, 600, nullptr, nullptr) != 0)
    ADD_FAILURE() << "the fake device did not start";
  if (Device()) Device()->Keep_Draws = true;
}

TFont_Quad_Recorder::~TFont_Quad_Recorder() {
  MDX->Free_Device();
  MDX->World_Stack.clear();
  gfx::Remove_Fake_System();
}

gfx::TFake_Device* TFont_Quad_Recorder::Device() const {
  return dynamic_cast<gfx::TFake_Device*>(MDX->Device.get());
}

void TFont_Quad_Recorder::Clear() {
  if (Device()) Device()->Draws.clear();
}

std::vector<TRecorded_Quad> TFont_Quad_Recorder::Quads() const {
  std::vector<TRecorded_Quad> Out;
  if (!Device()) return Out;
  constexpr uint32_t Format = gfx::FVF_XYZ | gfx::FVF_Diffuse | gfx::FVF_Tex1;
  for (const gfx::TFake_Device::TDraw& D : Device()->Draws) {
    if (D.Type != gfx::TPrimitive::Triangle_Fan || D.Count != 2 || D.FVF != Format ||
        D.Stride != 24 || D.Vertices.size() != 4 * 24) {
      ADD_FAILURE() << "not a font quad: primitive " << static_cast<int>(D.Type) << " count "
                    << D.Count << " format " << D.FVF << " stride " << D.Stride;
      continue;
    }
    TRecorded_Quad Q;
    Q.Texture = D.Texture;
    for (int K = 0; K < 4; ++K) {
      const uint8_t* P = D.Vertices.data() + 24 * K;
      std::memcpy(&Q.V[K].X, P, 4);
      std::memcpy(&Q.V[K].Y, P + 4, 4);
      std::memcpy(&Q.V[K].Colour, P + 12, 4);
      std::memcpy(&Q.V[K].U, P + 16, 4);
      std::memcpy(&Q.V[K].V, P + 20, 4);
    }
    Out.push_back(Q);
  }
  return Out;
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
