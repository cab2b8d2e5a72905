/*
 * Rasterises textured quads in software into an RGBA image. Draw_Quad counts every call, looks up
 * the texture's picture and splits the quad into two triangles. Draw_Triangle walks the pixels of
 * the triangle's clipped bounding box and tests each pixel centre with barycentric weights. Those
 * same weights interpolate the texture coordinates for a bilinear sample and blend the three
 * vertex colours, and the result is alpha-blended over the existing pixel.
 */
#include "tools/common/Font_Soft.h"

#include <algorithm>
#include <cmath>

#include "render/Pictures_u.h"
#include "render/TexLib_u.h"

TSoft_Canvas::TSoft_Canvas(int32_t Width, int32_t Height, TColor Background)
    : Image(Width, Height) {
  for (int32_t Y = 0; Y < Height; ++Y)
    for (int32_t X = 0; X < Width; ++X) {
      uint8_t* P = Image.At(X, Y);
      // The ARGB background is split into the image's R, G, B, A byte order.
      P[0] = (Background >> 16) & 0xFF, P[1] = (Background >> 8) & 0xFF, P[2] = Background & 0xFF;
      P[3] = Background >> 24;
    }
}

namespace {

float Channel(TColor C, int Shift) { return ((C >> Shift) & 0xFF) / 255.0f; }

// One texel of the device texture the library would make: the picture at its top-left corner,
// zero beyond it. R, G, B, A in 0..255.
void Texel(const TPicture& P, int32_t X, int32_t Y, float Out[4]) {
  // Texels outside the picture, and every texel of a picture with under 3 bytes per pixel, read as
  // transparent black.
  if (X < 0 || Y < 0 || X >= P.Width || Y >= P.Height || P.Bytes_Per_Pixel < 3) {
    Out[0] = Out[1] = Out[2] = Out[3] = 0;
    return;
  }
  const uint8_t* S = &P.Data[(static_cast<size_t>(Y) * P.Width + X) * P.Bytes_Per_Pixel];
  // The picture stores blue first, so bytes are swapped into R, G, B; three-byte pictures are
  // opaque.
  Out[0] = S[2], Out[1] = S[1], Out[2] = S[0];
  Out[3] = P.Bytes_Per_Pixel == 4 ? S[3] : 255;
}

// Bilinear sample at texture coordinates (U, V); R, G, B, A in 0..1.
void Sample(const TMyTexture& T, const TPicture& P, float U, float V, float Out[4]) {
  // Subtracting 0.5 aligns with texel centres: Tex_Width 64 and U 0.25 give X 15.5, mixing texels
  // 15 and 16 equally; scaling uses the texture size, not the picture size.
  const float X = U * T.Tex_Width - 0.5f, Y = V * T.Tex_Height - 0.5f;
  const int32_t X0 = static_cast<int32_t>(std::floor(X)), Y0 = static_cast<int32_t>(std::floor(Y));
  const float Fx = X - X0, Fy = Y - Y0;
  float A[4], B[4], C[4], D[4];
  Texel(P, X0, Y0, A), Texel(P, X0 + 1, Y0, B), Texel(P, X0, Y0 + 1, C),
      Texel(P, X0 + 1, Y0 + 1, D);
  for (int K = 0; K < 4; ++K)
    Out[K] =
        ((A[K] * (1 - Fx) + B[K] * Fx) * (1 - Fy) + (C[K] * (1 - Fx) + D[K] * Fx) * Fy) / 255.0f;
}

void Draw_Triangle(TRgba_Image& Image, const TMyTexture& Tex, const TPicture& Pic,
                   const TFont_Vertex& A, const TFont_Vertex& B, const TFont_Vertex& C) {
  // Twice the signed area; the negated test also rejects NaN, so degenerate triangles draw
  // nothing.
  const float Area = (B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X);
  if (!(std::fabs(Area) > 1e-12f)) return;
  const float Lo_X = std::min({A.X, B.X, C.X}), Hi_X = std::max({A.X, B.X, C.X});
  const float Lo_Y = std::min({A.Y, B.Y, C.Y}), Hi_Y = std::max({A.Y, B.Y, C.Y});
  if (!(Hi_X >= 0 && Hi_Y >= 0 && Lo_X < Image.Width && Lo_Y < Image.Height)) return;
  const int32_t X0 = std::max(0, static_cast<int32_t>(std::floor(Lo_X)));
  const int32_t X1 = std::min(Image.Width - 1, static_cast<int32_t>(std::ceil(Hi_X)));
  const int32_t Y0 = std::max(0, static_cast<int32_t>(std::floor(Lo_Y)));
  const int32_t Y1 = std::min(Image.Height - 1, static_cast<int32_t>(std::ceil(Hi_Y)));
  for (int32_t Y = Y0; Y <= Y1; ++Y)
    for (int32_t X = X0; X <= X1; ++X) {
      const float Px = X + 0.5f, Py = Y + 0.5f;
      // Dividing by the signed Area keeps the weights positive inside for either winding; a pixel
      // whose centre lies exactly on an edge, with a weight of 0, is still drawn.
      const float Wa = ((B.X - Px) * (C.Y - Py) - (B.Y - Py) * (C.X - Px)) / Area;
      const float Wb = ((C.X - Px) * (A.Y - Py) - (C.Y - Py) * (A.X - Px)) / Area;
      const float Wc = 1 - Wa - Wb;
      if (Wa < 0 || Wb < 0 || Wc < 0) continue;
      float T[4];
      Sample(Tex, Pic, Wa * A.U + Wb * B.U + Wc * C.U, Wa * A.V + Wb * B.V + Wc * C.V, T);
      // Fully transparent texels leave the pixel untouched.
      if (T[3] <= 0) continue;
      float Src[4];
      for (int K = 0; K < 4; ++K) {
        // K 0 uses shift 16 for red, K 1 uses 8 for green, K 2 uses 0 for blue.
        const int Shift = K == 3 ? 24 : 16 - 8 * K;  // red, green, blue, alpha of an ARGB dword
        Src[K] = T[K] * (Wa * Channel(A.Colour, Shift) + Wb * Channel(B.Colour, Shift) +
                         Wc * Channel(C.Colour, Shift));
      }
      uint8_t* D = Image.At(X, Y);
      // Source-over blending: colour = source * alpha + destination * (1 - alpha), and alpha =
      // source + destination alpha * (1 - source).
      for (int K = 0; K < 3; ++K)
        D[K] = static_cast<uint8_t>(
            std::lround(std::clamp(Src[K] * 255 * Src[3] + D[K] * (1 - Src[3]), 0.0f, 255.0f)));
      D[3] = static_cast<uint8_t>(
          std::lround(std::clamp(Src[3] + D[3] / 255.0f * (1 - Src[3]), 0.0f, 1.0f) * 255));
    }
}

}  // namespace

void TSoft_Canvas::Draw_Quad(TMyTexture* Texture, const TFont_Vertex (&Q)[4]) {
  // Counted even when the quad ends up drawing nothing.
  ++Quad_Count;
  const TPicture* Pic = Texture ? Texture->Picture() : nullptr;
  if (!Pic || !Texture->Picture_Loaded() || Texture->Tex_Width <= 0 || Texture->Tex_Height <= 0)
    return;
  // The two-triangle fan of the quad.
  Draw_Triangle(Image, *Texture, *Pic, Q[0], Q[1], Q[2]);
  Draw_Triangle(Image, *Texture, *Pic, Q[0], Q[2], Q[3]);
}
