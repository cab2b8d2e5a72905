// The font's atlas: every glyph's device texture copied, texel for texel, into one texture, so
// that a text is drawn as one batch of quads instead of a draw per glyph.
//
// Each glyph keeps its whole power-of-two texture in a cell of the atlas, with a border of one
// texel all round that repeats the texture's opposite edges: a glyph texture is sampled
// bilinearly with wrapping, so the texels a sample reaches beyond an edge are those of the other
// edge, and the border gives them in the atlas. The glyph's texture coordinates map onto its
// cell by a power-of-two scale and a whole-texel offset, so every sample falls on the same
// texels with the same weights.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gfx/Dxt.h"
#include "render/MDX_u.h"
#include "render/TexLib_u.h"
#include "render/VuxFont_u.h"

struct TVuxFont::TAtlas {
  TMyTexture Texture{"", nullptr, -1};
  // The device texture each glyph's cell was copied from (nil: the glyph is not in the atlas).
  std::array<gfx::TTexture*, Font_Glyph_Count> Source{};
  // The glyph's texture coordinates in the atlas, corner by corner.
  std::array<std::array<TFloatPoint, 4>, Font_Glyph_Count> Corners{};
};

namespace {

constexpr uint32_t Atlas_Width = 1024;

// A texture's texels as blue, green, red, alpha rows; false for a format the atlas cannot hold.
bool Read_Texels(gfx::TTexture& T, std::vector<uint8_t>& Out) {
  Set_Err_Site(234001);
  const uint32_t W = T.Width(), H = T.Height();
  const gfx::TFormat F = T.Format();
  const bool DXT = gfx::Is_DXT(F);
  if (!DXT && F != gfx::TFormat::A8R8G8B8 && F != gfx::TFormat::X8R8G8B8 && F != gfx::TFormat::A8)
    return false;
  gfx::TLocked_Rect L;
  if (!T.Lock_Rect(0, L, gfx::Lock_Read_Only) || !L.Bits) return false;
  Out.assign(size_t(W) * H * 4, 0);
  bool Ok = true;
  if (DXT) {
    // The blocks decode to the texels the device shows.
    std::vector<uint8_t> Blocks;
    const uint32_t Rows = H / 4, Row_Bytes = W / 4 * gfx::DXT_Block_Size(F);
    for (uint32_t R = 0; R < Rows; ++R)
      Blocks.insert(Blocks.end(), L.Bits + size_t(R) * L.Pitch, L.Bits + size_t(R) * L.Pitch + Row_Bytes);
    Ok = gfx::Decode_DXT(F, Blocks.data(), int32_t(W), int32_t(H), Out.data());
  } else {
    for (uint32_t Y = 0; Y < H; ++Y) {
      const uint8_t* Row = L.Bits + size_t(Y) * L.Pitch;
      uint8_t* To = Out.data() + size_t(Y) * W * 4;
      if (F == gfx::TFormat::A8) {
        for (uint32_t X = 0; X < W; ++X) To[X * 4 + 3] = Row[X];
      } else {
        std::memcpy(To, Row, size_t(W) * 4);
        if (F == gfx::TFormat::X8R8G8B8)
          for (uint32_t X = 0; X < W; ++X) To[X * 4 + 3] = 255;
      }
    }
  }
  T.Unlock_Rect(0);
  return Ok;
}

}  // namespace

const TVuxFont::TAtlas* TVuxFont::Atlas_Now() {
  Set_Err_Site(234002);
  if (!MDX || !MDX->Device) return nullptr;
  if (Atlas_Device_Serial == MDX->Device_Serial) return Atlas.get();
  Atlas_Device_Serial = MDX->Device_Serial;
  Atlas.reset();
  struct TCell {
    int32_t Glyph;
    uint32_t W, H;  // the glyph texture's
    uint32_t X = 0, Y = 0;
    std::vector<uint8_t> Texels;
  };
  std::vector<TCell> Cells;
  for (int32_t G = 0; G < Font_Glyph_Count; ++G) {
    TMyTexture* T = Glyphs[G].Texture;
    if (!T || !T->Texture) continue;
    TCell C{G, T->Texture->Width(), T->Texture->Height(), 0, 0, {}};
    if (C.W + 2 > Atlas_Width || !Read_Texels(*T->Texture, C.Texels)) return nullptr;
    Cells.push_back(std::move(C));
  }
  if (Cells.empty()) return nullptr;
  // Rows of cells, tallest first, left to right.
  std::vector<TCell*> Order;
  for (TCell& C : Cells) Order.push_back(&C);
  std::stable_sort(Order.begin(), Order.end(), [](const TCell* A, const TCell* B) { return A->H > B->H; });
  uint32_t X = 0, Y = 0, Row_H = 0;
  for (TCell* C : Order) {
    if (X + C->W + 2 > Atlas_Width) X = 0, Y += Row_H, Row_H = 0;
    C->X = X, C->Y = Y;
    X += C->W + 2;
    Row_H = std::max(Row_H, C->H + 2);
  }
  uint32_t Height = 1;
  while (Height < Y + Row_H) Height *= 2;
  if (Height > 4096) return nullptr;
  auto A = std::make_shared<TAtlas>();
  bool Compressed = false;
  if (!MDX->Create_Managed_Texture(Atlas_Width, Height, gfx::TFormat::A8R8G8B8, A->Texture.Texture,
                                   false, Compressed) ||
      !A->Texture.Texture)
    return nullptr;
  gfx::TLocked_Rect L;
  if (!A->Texture.Texture->Lock_Rect(0, L, gfx::Lock_Discard) || !L.Bits) return nullptr;
  for (uint32_t R = 0; R < Height; ++R) std::memset(L.Bits + size_t(R) * L.Pitch, 0, Atlas_Width * 4);
  for (const TCell& C : Cells) {
    // Row r of the cell is texture row r - 1, wrapped; so is column c.
    for (uint32_t R = 0; R < C.H + 2; ++R) {
      const uint32_t Src_Y = (R + C.H - 1) % C.H;
      uint8_t* To = L.Bits + size_t(C.Y + R) * L.Pitch + size_t(C.X) * 4;
      const uint8_t* From = C.Texels.data() + size_t(Src_Y) * C.W * 4;
      std::memcpy(To, From + size_t(C.W - 1) * 4, 4);
      std::memcpy(To + 4, From, size_t(C.W) * 4);
      std::memcpy(To + size_t(C.W + 1) * 4, From, 4);
    }
    const TFontGlyph& G = Glyphs[C.Glyph];
    A->Source[C.Glyph] = G.Texture->Texture.get();
    // Corner (u, v) of the glyph texture lies at texel (u W, v H) of it: in the atlas that is
    // (X + 1 + u W, Y + 1 + v H), the same texel centres at the same distances.
    for (int K = 0; K < 4; ++K)
      A->Corners[C.Glyph][K] = {
          static_cast<float>((C.X + 1 + double(G.Corners[K].X) * C.W) / Atlas_Width),
          static_cast<float>((C.Y + 1 + double(G.Corners[K].Y) * C.H) / Height)};
  }
  if (!A->Texture.Texture->Unlock_Rect(0)) return nullptr;
  Atlas = std::move(A);
  return Atlas.get();
}

bool TVuxFont::Atlas_Place(int32_t Glyph, const gfx::TTexture*& Texture,
                           std::array<TFloatPoint, 4>& Corners) const {
  Set_Err_Site(234003);
  if (!Atlas || Glyph < 0 || Glyph >= Font_Glyph_Count || !Atlas->Source[size_t(Glyph)])
    return false;
  Texture = Atlas->Texture.Texture.get();
  Corners = Atlas->Corners[size_t(Glyph)];
  return true;
}

// --- drawing glyphs through the atlas -----------------------------------------------------------

TGlyph_Quads::TGlyph_Quads(TVuxFont& Font) : Font(Font), Atlas(Font.Atlas_Now()) {}

TGlyph_Quads::~TGlyph_Quads() { Flush(); }

void TGlyph_Quads::Add(int32_t Glyph, const TVuxFont::TQuad_Corner (&Quad)[4]) {
  const TFontGlyph& G = Font.Glyphs[Glyph];
  // A glyph the atlas does not hold as it is now (no device texture, or one made since) is
  // drawn on its own, in its place in the order.
  if (!Atlas || !G.Texture || !G.Texture->Texture ||
      Atlas->Source[size_t(Glyph)] != G.Texture->Texture.get()) {
    Flush();
    TVuxFont::Draw_Quad(G.Texture, Quad);
    return;
  }
  if (Count == Max_Quads) Flush();
  if (!Cursor) {
    if (!MDX->Begin_Batch(false, true, true, Cursor)) {
      Cursor = nullptr;
      return;
    }
  }
  const auto& UV = Atlas->Corners[size_t(Glyph)];
  for (int K = 0; K < 4; ++K) Put_Textured_Vertex(Cursor, Quad[K].X, Quad[K].Y, Quad[K].Colour, UV[K].X, UV[K].Y);
  ++Count;
}

void TGlyph_Quads::Flush() {
  if (!Cursor) return;
  // Each quad as the triangles (0, 1, 2) and (0, 2, 3), as the fan of one glyph draws it.
  MDX->Flush_Batch_Quads(2 * Count, 4 * Count, gfx::TPrimitive::Triangle_List,
                         const_cast<TMyTexture*>(&Atlas->Texture), nullptr, 0, nullptr, 0);
  Cursor = nullptr;
  Count = 0;
}
