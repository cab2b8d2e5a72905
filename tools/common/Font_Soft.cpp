#include "tools/common/Font_Soft.h"

#include <algorithm>
#include <cmath>

TImage_Font_Source::TImage_Font_Source(const std::vector<TRgba_Image>& Glyph_Pictures) {
  for (size_t I = 0; I < Glyph_Pictures.size(); ++I) Add(Font_Glyph_File(static_cast<int32_t>(I)), Glyph_Pictures[I]);
}

void TImage_Font_Source::Add(const std::string& Name, const TRgba_Image& Picture) {
  auto E = std::make_unique<TEntry>();
  E->Name = Name;
  E->Picture = Picture;
  Entries.push_back(std::move(E));
}

TMyTexture* TImage_Font_Source::Find(const std::string& Name) {
  for (auto& E : Entries)
    if (E->Name == Name) return Handle(E.get());
  return Entries.empty() ? nullptr : Handle(Entries.front().get());
}

bool TImage_Font_Source::Load(TMyTexture* Texture, TGlyph_Measures& M) {
  TEntry* E = Entry(Texture);
  const TRgba_Image& P = E->Picture;
  if (P.Width <= 0 || P.Height <= 0) return false;
  int32_t L = P.Width, T = P.Height, R = -1, B = -1;
  for (int32_t Y = 0; Y < P.Height; ++Y)
    for (int32_t X = 0; X < P.Width; ++X)
      if (P.At(X, Y)[3] != 0) {
        L = std::min(L, X), R = std::max(R, X), T = std::min(T, Y), B = std::max(B, Y);
      }
  if (R < 0) {
    L = T = 0, R = P.Width - 1, B = P.Height - 1;
  } else {
    L = std::max(L - 1, 0), T = std::max(T - 1, 0);
    R = std::min(R + 1, P.Width - 1), B = std::min(B + 1, P.Height - 1);
  }
  E->Cropped = TRgba_Image(R - L + 1, B - T + 1);
  for (int32_t Y = T; Y <= B; ++Y)
    std::copy_n(P.At(L, Y), (R - L + 1) * 4, E->Cropped.At(0, Y - T));
  E->Loaded = true;
  M.Used_Width = R - L + 1;
  M.Bounds_Top = T;
  M.Bounds_Bottom = B;
  M.Orig_Height = P.Height;
  M.Corners[0] = {0, 0};
  M.Corners[1] = {1, 0};
  M.Corners[2] = {1, 1};
  M.Corners[3] = {0, 1};
  return true;
}

const TRgba_Image* TImage_Font_Source::Cropped(const TMyTexture* Texture) const {
  const auto* E = reinterpret_cast<const TEntry*>(Texture);
  return E && E->Loaded ? &E->Cropped : nullptr;
}

TSoft_Canvas::TSoft_Canvas(int32_t Width, int32_t Height, TColor Background, const TImage_Font_Source& S)
    : Image(Width, Height), Source(S) {
  for (int32_t Y = 0; Y < Height; ++Y)
    for (int32_t X = 0; X < Width; ++X) {
      uint8_t* P = Image.At(X, Y);
      P[0] = (Background >> 16) & 0xFF, P[1] = (Background >> 8) & 0xFF, P[2] = Background & 0xFF;
      P[3] = Background >> 24;
    }
}

void TSoft_Canvas::Draw_Quad(TMyTexture* Texture, const TFont_Vertex (&Q)[4]) {
  ++Quad_Count;
  const TRgba_Image* Tex = Source.Cropped(Texture);
  if (!Tex || Tex->Width <= 0) return;
  // The two-triangle fan of the quad.
  Draw_Triangle(*Tex, Q[0], Q[1], Q[2]);
  Draw_Triangle(*Tex, Q[0], Q[2], Q[3]);
}

namespace {

float Channel(TColor C, int Shift) { return ((C >> Shift) & 0xFF) / 255.0f; }

// Bilinear sample at texture coordinates (U, V), clamped to the edge; R, G, B, A in 0..1.
void Sample(const TRgba_Image& T, float U, float V, float Out[4]) {
  const float X = std::clamp(U * T.Width - 0.5f, 0.0f, T.Width - 1.0f);
  const float Y = std::clamp(V * T.Height - 0.5f, 0.0f, T.Height - 1.0f);
  const int32_t X0 = static_cast<int32_t>(X), Y0 = static_cast<int32_t>(Y);
  const int32_t X1 = std::min(X0 + 1, T.Width - 1), Y1 = std::min(Y0 + 1, T.Height - 1);
  const float Fx = X - X0, Fy = Y - Y0;
  for (int K = 0; K < 4; ++K) {
    const float Top = T.At(X0, Y0)[K] * (1 - Fx) + T.At(X1, Y0)[K] * Fx;
    const float Bot = T.At(X0, Y1)[K] * (1 - Fx) + T.At(X1, Y1)[K] * Fx;
    Out[K] = (Top * (1 - Fy) + Bot * Fy) / 255.0f;
  }
}

}  // namespace

void TSoft_Canvas::Draw_Triangle(const TRgba_Image& Tex, const TFont_Vertex& A, const TFont_Vertex& B,
                                 const TFont_Vertex& C) {
  const float Area = (B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X);
  if (!(std::fabs(Area) > 1e-12f)) return;
  const int32_t X0 = std::max(0, static_cast<int32_t>(std::floor(std::min({A.X, B.X, C.X}))));
  const int32_t X1 = std::min(Image.Width - 1, static_cast<int32_t>(std::ceil(std::max({A.X, B.X, C.X}))));
  const int32_t Y0 = std::max(0, static_cast<int32_t>(std::floor(std::min({A.Y, B.Y, C.Y}))));
  const int32_t Y1 = std::min(Image.Height - 1, static_cast<int32_t>(std::ceil(std::max({A.Y, B.Y, C.Y}))));
  for (int32_t Y = Y0; Y <= Y1; ++Y)
    for (int32_t X = X0; X <= X1; ++X) {
      const float Px = X + 0.5f, Py = Y + 0.5f;
      const float Wa = ((B.X - Px) * (C.Y - Py) - (B.Y - Py) * (C.X - Px)) / Area;
      const float Wb = ((C.X - Px) * (A.Y - Py) - (C.Y - Py) * (A.X - Px)) / Area;
      const float Wc = 1 - Wa - Wb;
      if (Wa < 0 || Wb < 0 || Wc < 0) continue;
      float T[4];
      Sample(Tex, Wa * A.U + Wb * B.U + Wc * C.U, Wa * A.V + Wb * B.V + Wc * C.V, T);
      if (T[3] <= 0) continue;
      float Src[4];
      for (int K = 0; K < 4; ++K) {
        const int Shift = K == 3 ? 24 : 16 - 8 * K;  // red, green, blue, alpha of an ARGB dword
        Src[K] = T[K] * (Wa * Channel(A.Colour, Shift) + Wb * Channel(B.Colour, Shift) + Wc * Channel(C.Colour, Shift));
      }
      uint8_t* D = Image.At(X, Y);
      for (int K = 0; K < 3; ++K) D[K] = static_cast<uint8_t>(std::lround(Src[K] * 255 * Src[3] + D[K] * (1 - Src[3])));
      D[3] = static_cast<uint8_t>(std::lround(std::min(1.0f, Src[3] + D[3] / 255.0f * (1 - Src[3])) * 255));
    }
}
