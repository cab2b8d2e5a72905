/*
 * Test doubles for the font code. TFake_Font_Source stands in for glyph files: it makes one
 * texture per glyph, answers lookups by file name and logs each one. Missing and Unloadable make
 * chosen glyphs fail. TFont_Quad_Recorder installs the fake graphics system and keeps every draw.
 * Quads turns those draws back into per-glyph quads and reports a gtest failure for any draw that
 * does not fit the expected layout. TGlyph_Library_Fixture writes and installs an archive of
 * rendered glyphs, then registers their textures.
 */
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
  // Every name is logged, including names that are not found or are marked missing.
  Names_Asked.push_back(Name);
  for (int32_t I = 0; I < Font_Glyph_Count; ++I)
    if (Font_Glyph_File(I) == Name)
      return std::count(Missing.begin(), Missing.end(), I) ? nullptr : Textures[I].get();
  return nullptr;
}

bool TFake_Font_Source::Load(TMyTexture* Texture, TGlyph_Measures& M) {
  const int32_t G = Glyph_Of(Texture);
  // A texture that did not come from this source gives -1 and fails the same way as an unloadable
  // glyph.
  if (G < 0 || std::count(Unloadable.begin(), Unloadable.end(), G)) return false;
  M = Measures(G);
  // A 1x1 texture is created only when a device exists and the glyph has none yet, so a second
  // load keeps the first texture.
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
  // Keep_Draws makes the fake device record its draws for Quads and Clear.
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

std::vector<TRecorded_Quad> TFont_Quad_Recorder::Quads(const TVuxFont& Font,
                                                      int32_t* Batched) const {
  std::vector<TRecorded_Quad> Out;
  if (Batched) *Batched = 0;
  if (!Device()) return Out;
  constexpr uint32_t Format = gfx::FVF_XYZ | gfx::FVF_Diffuse | gfx::FVF_Tex1;
  auto Vertex = [](const gfx::TFake_Device::TDraw& D, size_t K) {
    TRecorded_Vertex V;
    // Each vertex is 24 bytes: x, y and z floats, a 4-byte colour at offset 12, and u and v at 16
    // and 20. z is not read.
    const uint8_t* P = D.Vertices.data() + 24 * K;
    std::memcpy(&V.X, P, 4);
    std::memcpy(&V.Y, P + 4, 4);
    std::memcpy(&V.Colour, P + 12, 4);
    std::memcpy(&V.U, P + 16, 4);
    std::memcpy(&V.V, P + 20, 4);
    return V;
  };
  auto Same = [](const TRecorded_Vertex& A, const TRecorded_Vertex& B) {
    // Compares raw bytes, so matching vertices must be bit-identical, colour included.
    return std::memcmp(&A, &B, sizeof A) == 0;
  };
  for (const gfx::TFake_Device::TDraw& D : Device()->Draws) {
    if (D.FVF != Format || D.Stride != 24) {
      ADD_FAILURE() << "not a font quad: format " << D.FVF << " stride " << D.Stride;
      continue;
    }
    // An unindexed draw is one glyph, drawn as a two-triangle fan of 4 vertices taken in order.
    if (!D.Indexed) {
      if (D.Type != gfx::TPrimitive::Triangle_Fan || D.Count != 2 || D.Vertices.size() != 4 * 24) {
        ADD_FAILURE() << "not a glyph's fan: primitive " << static_cast<int>(D.Type) << " count "
                      << D.Count;
        continue;
      }
      TRecorded_Quad Q;
      Q.Texture = D.Texture;
      for (int K = 0; K < 4; ++K) Q.V[K] = Vertex(D, size_t(K));
      Out.push_back(Q);
      continue;
    }
    // An indexed draw holds an expanded triangle list with 6 vertices per quad, so Count must be
    // even.
    if (D.Type != gfx::TPrimitive::Triangle_List || D.Vertices.size() != size_t(D.Count) * 3 * 24 ||
        D.Count % 2) {
      ADD_FAILURE() << "not glyph quads: primitive " << static_cast<int>(D.Type) << " count "
                    << D.Count;
      continue;
    }
    // Counts only the list draws that hold more than one quad.
    if (Batched && D.Count > 2) ++*Batched;
    for (size_t Q0 = 0; Q0 < D.Vertices.size() / 24; Q0 += 6) {
      const TRecorded_Vertex E[6] = {Vertex(D, Q0),     Vertex(D, Q0 + 1), Vertex(D, Q0 + 2),
                                     Vertex(D, Q0 + 3), Vertex(D, Q0 + 4), Vertex(D, Q0 + 5)};
      // Vertex 3 must repeat vertex 0 and vertex 4 must repeat vertex 2. Vertex 5 is the quad's
      // fourth corner.
      if (!Same(E[3], E[0]) || !Same(E[4], E[2])) {
        ADD_FAILURE() << "a quad not split as (0, 1, 2) (0, 2, 3)";
        continue;
      }
      TRecorded_Quad Q;
      Q.V[0] = E[0], Q.V[1] = E[1], Q.V[2] = E[2], Q.V[3] = E[5];
      // The glyph whose place in the atlas these texture coordinates are.
      int32_t Found = -1;
      for (int32_t G = 0; G < Font_Glyph_Count && Found < 0; ++G) {
        const gfx::TTexture* Atlas = nullptr;
        std::array<TFloatPoint, 4> C;
        if (!Font.Atlas_Place(G, Atlas, C) || Atlas != D.Texture) continue;
        bool Match = true;
        for (int K = 0; K < 4; ++K) Match = Match && Q.V[K].U == C[K].X && Q.V[K].V == C[K].Y;
        if (Match) Found = G;
      }
      if (Found < 0) {
        ADD_FAILURE() << "a quad on no glyph's place in the atlas";
        continue;
      }
      const TFontGlyph& G = Font.Glyphs[size_t(Found)];
      // The quad is rewritten with the glyph's own texture and corners, so a quad drawn from the
      // atlas reads the same as one drawn from the glyph's texture.
      Q.Texture = G.Texture ? G.Texture->Texture.get() : nullptr;
      for (int K = 0; K < 4; ++K) Q.V[K].U = G.Corners[K].X, Q.V[K].V = G.Corners[K].Y;
      Out.push_back(Q);
    }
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
  Textures = std::make_unique<TTexLib_Scope>();
  // Runs after Textures is made, so the glyph textures are registered while that scope is alive.
  Register_Glyph_Textures(Lib());
}
