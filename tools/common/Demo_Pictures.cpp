/*
 * Draws the demo's pictures from one source line and encodes them for the archive.
 * Draw_Demo_Picture reads the size, colours, seed and text from the line, optionally fills a
 * background, then picks a drawing by kind. The drawings are built from the helpers above it: Put
 * and Mix write colours directly, Blend lays coverage-weighted colour over what is there, Fractal
 * adds hash noise, Fill_Disc and Fill_Polygon draw soft-edged shapes, and Draw_Text renders
 * lettering. Encode_Demo_Picture then picks JPEG or PNG from the archive name.
 */
#include "tools/common/Demo_Pictures.h"

#include <algorithm>
#include <cmath>

#include "tools/common/Glyph_Render.h"
#include "tools/common/Picture_Writers.h"

namespace {

// Channels are kept as doubles on a 0..255 scale, so mixing and blending round only once, when a
// byte is written.
struct TRgba {
  double R, G, B, A;
};

// Unpacks TColor as ARGB, with alpha in the top byte; 0xFF102030 gives R 16, G 32, B 48, A 255.
TRgba From(TColor C) {
  return {double((C >> 16) & 255), double((C >> 8) & 255), double(C & 255), double(C >> 24)};
}

TRgba Mix(const TRgba& A, const TRgba& B, double T) {
  // Clamping lets callers pass out-of-range T: the veins value 1.2 lands exactly on B, and the
  // noisy panel gradient never overshoots either colour.
  T = std::clamp(T, 0.0, 1.0);
  return {A.R + (B.R - A.R) * T, A.G + (B.G - A.G) * T, A.B + (B.B - A.B) * T,
          A.A + (B.A - A.A) * T};
}

// Rounds to nearest and clamps, so 255.6 writes 255 rather than wrapping to 0.
uint8_t Byte_Of(double V) { return static_cast<uint8_t>(std::clamp(std::lround(V), 0L, 255L)); }

void Put(TRgba_Image& I, int32_t X, int32_t Y, const TRgba& C) {
  // No bounds check here, unlike Blend; callers loop only over coordinates inside the image.
  uint8_t* P = I.At(X, Y);
  P[0] = Byte_Of(C.R), P[1] = Byte_Of(C.G), P[2] = Byte_Of(C.B), P[3] = Byte_Of(C.A);
}

// Source-over blend of C with coverage K onto the pixel.
void Blend(TRgba_Image& I, int32_t X, int32_t Y, const TRgba& C, double K) {
  // Pixels off the image and zero coverage are skipped, so shape drawers can scan the whole
  // canvas.
  if (X < 0 || Y < 0 || X >= I.Width || Y >= I.Height || K <= 0) return;
  uint8_t* P = I.At(X, Y);
  // Source-over with straight alpha: the colour's alpha is scaled by coverage, and the channels
  // are divided by the result alpha Out. For example, opaque red at K 0.5 over a clear pixel gives
  // A 0.5, Out 0.5, red 255 and alpha 128.
  const double A = std::clamp(C.A / 255.0 * K, 0.0, 1.0);
  const double Under = P[3] / 255.0;
  const double Out = A + Under * (1 - A);
  // Out is zero only when both source and destination are fully clear; returning avoids dividing
  // by zero.
  if (Out <= 0) return;
  auto Ch = [&](double Src, uint8_t Dst) { return (Src * A + Dst * Under * (1 - A)) / Out; };
  P[0] = Byte_Of(Ch(C.R, P[0])), P[1] = Byte_Of(Ch(C.G, P[1])), P[2] = Byte_Of(Ch(C.B, P[2]));
  P[3] = Byte_Of(Out * 255);
}

// Integer hash noise: the same numbers on every machine.
double Hash(int32_t X, int32_t Y, uint32_t Seed) {
  // Unsigned multiplication wraps modulo 2^32, so negative cells hash the same everywhere. The low
  // 24 bits are scaled into [0, 1).
  uint32_t H = static_cast<uint32_t>(X) * 374761393u + static_cast<uint32_t>(Y) * 668265263u +
               Seed * 2246822519u;
  H = (H ^ (H >> 13)) * 1274126177u;
  H ^= H >> 16;
  return (H & 0xFFFFFF) / double(0x1000000);
}

// Smooth value noise that tiles with period P cells.
double Value_Noise(double X, double Y, int32_t P, uint32_t Seed) {
  const int32_t X0 = static_cast<int32_t>(std::floor(X)), Y0 = static_cast<int32_t>(std::floor(Y));
  const double FX = X - X0, FY = Y - Y0;
  auto At = [&](int32_t IX, int32_t IY) {
    // Lattice corners are taken modulo P, with the +P keeping negative cells non-negative. Cell P
    // therefore hashes like cell 0, which makes the noise wrap.
    return Hash(((IX % P) + P) % P, ((IY % P) + P) % P, Seed);
  };
  // Smoothstep weights 3t²−2t³ give a smooth slope across each cell.
  const double SX = FX * FX * (3 - 2 * FX), SY = FY * FY * (3 - 2 * FY);
  const double Top = At(X0, Y0) + (At(X0 + 1, Y0) - At(X0, Y0)) * SX;
  const double Bot = At(X0, Y0 + 1) + (At(X0 + 1, Y0 + 1) - At(X0, Y0 + 1)) * SX;
  return Top + (Bot - Top) * SY;
}

// Three octaves over a W-wide tile, so the picture wraps at its edges.
double Fractal(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t Cells, uint32_t Seed) {
  // The octaves use Cells, 2·Cells and 4·Cells cells across the picture, with weights 0.55, 0.275
  // and 0.1375. Dividing by their sum keeps the result in [0, 1). Scaling X by C/W makes X = W
  // land on cell C, which wraps to 0, so the picture tiles.
  double Sum = 0, Amp = 0.55, Total = 0;
  for (int32_t O = 0; O < 3; ++O) {
    const int32_t C = Cells << O;
    Sum += Amp * Value_Noise(double(X) * C / W, double(Y) * C / H, C, Seed + O * 101);
    Total += Amp;
    Amp *= 0.5;
  }
  return Sum / Total;
}

void Fill_Disc(TRgba_Image& I, double CX, double CY, double R, const TRgba& C) {
  for (int32_t Y = 0; Y < I.Height; ++Y)
    for (int32_t X = 0; X < I.Width; ++X) {
      // Coverage R − D + 0.5 gives a one-pixel soft edge: a pixel whose centre lies exactly on the
      // radius gets 0.5.
      const double D = std::hypot(X + 0.5 - CX, Y + 0.5 - CY);
      Blend(I, X, Y, C, std::clamp(R - D + 0.5, 0.0, 1.0));
    }
}

bool Inside_Polygon(const std::vector<std::pair<double, double>>& P, double X, double Y) {
  bool In = false;
  // Even-odd rule: the point's state flips at each edge that straddles its row to the right of it.
  // The straddle test ensures the two Y values differ before the division.
  for (size_t I = 0, J = P.size() - 1; I < P.size(); J = I++)
    if ((P[I].second > Y) != (P[J].second > Y) &&
        X < (P[J].first - P[I].first) * (Y - P[I].second) / (P[J].second - P[I].second) + P[I].first)
      In = !In;
  return In;
}

// A polygon filled with 4x4 supersampling for soft edges.
void Fill_Polygon(TRgba_Image& I, const std::vector<std::pair<double, double>>& P, const TRgba& C) {
  for (int32_t Y = 0; Y < I.Height; ++Y)
    for (int32_t X = 0; X < I.Width; ++X) {
      int32_t N = 0;
      for (int32_t SY = 0; SY < 4; ++SY)
        for (int32_t SX = 0; SX < 4; ++SX) N += Inside_Polygon(P, X + (SX + 0.5) / 4, Y + (SY + 0.5) / 4);
      Blend(I, X, Y, C, N / 16.0);
    }
}

std::vector<std::pair<double, double>> Star_Points(double CX, double CY, double R, int32_t Tips,
                                                   double Inner) {
  std::vector<std::pair<double, double>> P;
  for (int32_t K = 0; K < Tips * 2; ++K) {
    // Makes 2·Tips vertices π/Tips apart, alternating full radius and Inner·R. They start at −π/2,
    // so the first tip points up, since Y grows downward. A gem, with 4 tips, has 8 vertices.
    const double A = M_PI * K / Tips - M_PI / 2;
    const double Rad = K % 2 ? R * Inner : R;
    P.push_back({CX + Rad * std::cos(A), CY + Rad * std::sin(A)});
  }
  return P;
}

// A friendly face: two eyes with pupils and a smile, sized to the picture. Look moves the
// pupils sideways (-1 left .. 1 right); closed eyes are drawn as lids.
void Draw_Face(TRgba_Image& I, double CX, double CY, double S, double Look = 0.4, bool Closed = false) {
  const TRgba White{255, 255, 255, 255}, Black{20, 20, 30, 255};
  for (int Side : {-1, 1}) {
    // Eyes sit 0.3·S either side of centre and 0.12·S above it, with radius 0.17·S. Each pupil,
    // radius 0.08·S, is shifted by Look·0.1·S.
    const double EX = CX + Side * S * 0.3, EY = CY - S * 0.12;
    if (Closed) {
      // Closed eyes are a 0.34·S by 0.05·S bar.
      for (int32_t Y = 0; Y < I.Height; ++Y)
        for (int32_t X = 0; X < I.Width; ++X)
          if (std::fabs(X + 0.5 - EX) < S * 0.17 && std::fabs(Y + 0.5 - EY) < S * 0.025) Blend(I, X, Y, Black, 1);
      continue;
    }
    Fill_Disc(I, EX, EY, S * 0.17, White);
    Fill_Disc(I, EX + Look * S * 0.1, CY - S * 0.1, S * 0.08, Black);
  }
  // The smile is the lower part (DY > 0.05) of a ring of radius 0.32·S and width 0.09·S, centred
  // 0.05·S below CY.
  for (int32_t Y = 0; Y < I.Height; ++Y)
    for (int32_t X = 0; X < I.Width; ++X) {
      const double DX = (X + 0.5 - CX) / S, DY = (Y + 0.5 - (CY + S * 0.05)) / S;
      const double D = std::hypot(DX, DY);
      if (DY > 0.05 && std::fabs(D - 0.32) < 0.045) Blend(I, X, Y, Black, 1);
    }
}

// Lettering from DejaVu through FreeType, centred on (CX, CY).
void Draw_Text(TRgba_Image& I, const std::string& Text, double CX, double CY, int32_t Size,
               const TRgba& Colour) {
  TGlyph_Style Style;
  Style.Font_File = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  Style.Pixel_Size = Size;
  // The canvas is twice the pixel size tall, with the baseline at 1.5 sizes. The outline is at
  // least 1 pixel and grows by 1 for every 14 pixels of size.
  Style.Canvas_Height = Size * 2;
  Style.Baseline = Size * 3 / 2;
  Style.Outline = std::max(1, Size / 14);
  TGlyph_Renderer R(Style);
  std::vector<TRgba_Image> Glyphs;
  std::vector<std::pair<int32_t, int32_t>> Extent;
  int32_t Total = 0;
  for (char C : Text) {
    TRgba_Image G = R.Render(static_cast<unsigned char>(C));
    // Finds the glyph's inked columns, those with alpha above 8. A blank glyph such as a space
    // gets columns 0..Size/3 instead. The advance is that width plus a Size/12 gap.
    int32_t L = G.Width, Rt = -1;
    for (int32_t Y = 0; Y < G.Height; ++Y)
      for (int32_t X = 0; X < G.Width; ++X)
        if (G.At(X, Y)[3] > 8) L = std::min(L, X), Rt = std::max(Rt, X);
    if (Rt < L) L = 0, Rt = Size / 3;
    Extent.push_back({L, Rt});
    Total += Rt - L + 1 + Size / 12;
    Glyphs.push_back(std::move(G));
  }
  // Total includes the gap after the last glyph. Each glyph canvas is centred vertically on CY.
  double X0 = CX - Total / 2.0;
  for (size_t K = 0; K < Glyphs.size(); ++K) {
    const TRgba_Image& G = Glyphs[K];
    for (int32_t Y = 0; Y < G.Height; ++Y)
      for (int32_t X = Extent[K].first; X <= Extent[K].second; ++X) {
        const uint8_t* P = G.At(X, Y);
        // The rendered red channel is used as lightness and scales the requested colour, while the
        // glyph's alpha gives coverage.
        const double Light = P[0] / 255.0;  // white letter, dark outline
        const TRgba C{Colour.R * Light, Colour.G * Light, Colour.B * Light, Colour.A};
        Blend(I, int32_t(X0) + X - Extent[K].first, int32_t(CY - G.Height / 2.0) + Y, C, P[3] / 255.0);
      }
    X0 += Extent[K].second - Extent[K].first + 1 + Size / 12;
  }
}

}  // namespace

TRgba_Image Draw_Demo_Picture(TSource_Line& L, const std::string& Kind) {
  // Width and height are the first two words on the line.
  const int32_t W = L.To_Integer(L.Next_Text()), H = L.To_Integer(L.Next_Text());
  if (W < 1 || H < 1 || W > 2048 || H > 2048) L.Fail("a picture is 1 to 2048 pixels a side");
  TRgba_Image I(W, H);
  // Defaults are opaque white for colour, opaque black for colour2, and seed 1.
  const TRgba A = From(L.Colour("colour", 0xFFFFFFFFu));
  const TRgba B = From(L.Colour("colour2", 0xFF000000u));
  const uint32_t Seed = static_cast<uint32_t>(L.Integer("seed", 1));
  const std::string Text = L.Text("text", "");
  // "background": what the drawing leaves clear, e.g. the faintest alpha, so that the game does
  // not crop the picture to what is drawn.
  if (L.Has("background")) {
    // The default background is 0. Kinds that write every pixel with Put replace it, while Blend
    // and polygon kinds draw over it.
    const TRgba Back = From(L.Colour("background", 0));
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < W; ++X) Put(I, X, Y, Back);
  }
  if (Kind == "gradient") {
    // Samples at pixel centres: with H 4, T runs 0.125, 0.375, 0.625 and 0.875 from A towards B.
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < W; ++X) Put(I, X, Y, Mix(A, B, (Y + 0.5) / H));
  } else if (Kind == "noise") {
    // Value noise between the two colours; "cells" sets the grain, "veins" adds dark cracks.
    const int32_t Cells = L.Integer("cells", 4);
    const bool Veins = L.Flag("veins");
    if (Cells < 1 || Cells > 64) L.Fail("cells is 1 to 64");
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < W; ++X) {
        double T = Fractal(X, Y, W, H, Cells, Seed);
        // Values near the 0.5 contour become 1.2, which Mix clamps to pure colour2, drawing thin
        // cracks.
        if (Veins && std::fabs(T - 0.5) < 0.025) T = 1.2;
        Put(I, X, Y, Mix(A, B, T));
      }
  } else if (Kind == "tiles") {
    // Stones or bricks in rows, each a shade of its own, with dark joints.
    const int32_t Rows = L.Integer("rows", 4), Cols = L.Integer("cols", 4);
    if (Rows < 1 || Cols < 1 || Rows > 64 || Cols > 64) L.Fail("rows and cols are 1 to 64");
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < W; ++X) {
        // Odd rows shift by half a column for a brick bond; with W 64 and Cols 4 the shift is 8.
        // XS wraps modulo W, and the first two pixels of each stone, across and down, form the
        // joint.
        const int32_t R = Y * Rows / H;
        const int32_t Shift = (R % 2) * W / (2 * Cols);
        const int32_t XS = (X + Shift) % W, C = XS * Cols / W;
        const int32_t LX = XS - C * W / Cols, LY = Y - R * H / Rows;
        const bool Joint = LX < 2 || LY < 2;
        // Shade is half per-stone hash and half fine noise, then scaled by 0.6, so stones lean
        // towards colour. Joints are 90% colour2.
        const double Shade = Hash(C, R, Seed) * 0.5 + Fractal(X, Y, W, H, 8, Seed) * 0.5;
        Put(I, X, Y, Joint ? Mix(B, A, 0.1) : Mix(A, B, Shade * 0.6));
      }
  } else if (Kind == "stripes") {
    // Wood grain or water ripples: wavy bands across the picture.
    const double Bands = L.Number("bands", 6);
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < W; ++X) {
        const double N = Fractal(X, Y, W, H, 4, Seed);
        // The sine runs Bands cycles down the picture, with its phase warped by 1.5 times the
        // noise.
        const double T = 0.5 + 0.5 * std::sin(2 * M_PI * (Y * Bands / H + N * 1.5));
        Put(I, X, Y, Mix(A, B, T));
      }
  } else if (Kind == "disc") {
    // A lit ball: a radial gradient, with a face when asked.
    const bool Face = L.Flag("face");
    // The radius is half the shorter side less 1. The gradient is measured from a point 0.35·R up
    // and left of centre, over 1.6·R, so the upper left is colour, shading to colour2.
    const double R = std::min(W, H) / 2.0 - 1;
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < W; ++X) {
        const double DX = X + 0.5 - W / 2.0, DY = Y + 0.5 - H / 2.0;
        const double D = std::hypot(DX, DY);
        TRgba C = Mix(A, B, std::hypot(DX + R * 0.35, DY + R * 0.35) / (R * 1.6));
        Blend(I, X, Y, C, std::clamp(R - D + 0.5, 0.0, 1.0));
      }
    // The pupil offset defaults to 0.4 and is clamped to −1..1.
    const double Look = L.Number("look", 0.4f);
    const bool Closed = L.Flag("blink");
    if (Face) Draw_Face(I, W / 2.0, H / 2.0, R, std::clamp(Look, -1.0, 1.0), Closed);
  } else if (Kind == "glow") {
    // A soft round light falling off to transparent.
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < W; ++X) {
        // D is 0 at the centre and 1 at the middle of each edge. Alpha falls as (1−D)² to zero, so
        // the corners are clear.
        const double D = std::hypot((X + 0.5) / W - 0.5, (Y + 0.5) / H - 0.5) * 2;
        TRgba C = A;
        C.A = A.A * std::pow(std::max(0.0, 1 - D), 2);
        Put(I, X, Y, C);
      }
  } else if (Kind == "star" || Kind == "gem") {
    // A gem is a fixed 4-tip star with a fatter inner ratio. The colour2 shape is drawn first,
    // then the colour shape 3 pixels smaller in radius on top, leaving a colour2 rim.
    const int32_t Tips = Kind == "star" ? L.Integer("tips", 5) : 4;
    if (Tips < 3 || Tips > 16) L.Fail("tips is 3 to 16");
    const double Inner = Kind == "star" ? 0.45 : 0.6;
    Fill_Polygon(I, Star_Points(W / 2.0, H / 2.0, std::min(W, H) / 2.0 - 1, Tips, Inner), B);
    Fill_Polygon(I, Star_Points(W / 2.0, H / 2.0, std::min(W, H) / 2.0 - 4, Tips, Inner), A);
  } else if (Kind == "arrow") {
    // Points right, or with "up" up (the quest arrow, which the game turns from up); the game
    // turns it.
    std::vector<std::pair<double, double>> P = {{0.05, 0.35}, {0.55, 0.35}, {0.55, 0.1}, {0.95, 0.5},
                                                {0.55, 0.9},  {0.55, 0.65}, {0.05, 0.65}};
    const bool Up = L.Flag("up");
    for (auto& [X, Y] : P) {
      // With "up", each point (x, y) maps to (y, 1−x), so the tip at (0.95, 0.5) moves to (0.5,
      // 0.05) at the top.
      const double FX = Up ? Y : X, FY = Up ? 1 - X : Y;
      X = W * FX;
      Y = H * FY;
    }
    Fill_Polygon(I, P, A);
  } else if (Kind == "key") {
    // A key cap with its label.
    Fill_Polygon(I, {{2, 2}, {W - 2.0, 2}, {W - 2.0, H - 2.0}, {2, H - 2.0}}, B);
    Fill_Polygon(I, {{5, 5}, {W - 5.0, 5}, {W - 5.0, H - 8.0}, {5, H - 8.0}}, A);
    if (!Text.empty()) Draw_Text(I, Text, W / 2.0, H / 2.0 - 2, std::max(8, H / 3), {30, 30, 40, 255});
  } else if (Kind == "panel") {
    // A framed picture: a gradient with lettering, for menus, logos and end screens.
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < W; ++X) {
        // Noise adds 0..0.25 and the −0.12 recentres it, shifting the gradient by about ±0.12. The
        // first text sits at 45% of the height, size "size" (default H/5); the second sits at 75%,
        // size H/12.
        const double N = Fractal(X, Y, W, H, 3, Seed) * 0.25;
        Put(I, X, Y, Mix(A, B, (Y + 0.5) / H + N - 0.12));
      }
    const TRgba Ink = From(L.Colour("ink", 0xFFFFFFFFu));
    if (!Text.empty()) Draw_Text(I, Text, W / 2.0, H * 0.45, std::max(8, L.Integer("size", H / 5)), Ink);
    const std::string Text2 = L.Text("text2", "");
    if (!Text2.empty()) Draw_Text(I, Text2, W / 2.0, H * 0.75, std::max(8, H / 12), Ink);
  } else if (Kind == "bar") {
    // A rounded bar, for the boost and oxygen meters.
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < W; ++X) {
        // Clamping X into [R, W−R] measures distance to the bar's centre line, giving a capsule
        // with round ends.
        const double R = H / 2.0;
        const double CX = std::clamp(X + 0.5, R, W - R);
        const double D = std::hypot(X + 0.5 - CX, Y + 0.5 - R);
        Blend(I, X, Y, Mix(A, B, (Y + 0.5) / H), std::clamp(R - D, 0.0, 1.0));
      }
  } else if (Kind == "drop") {
    // A kite: a point at the top, widest at 60% of the height, and a point at the bottom.
    Fill_Polygon(I, {{W * 0.5, 0.0}, {W * 0.8, H * 0.6}, {W * 0.5, H * 1.0}, {W * 0.2, H * 0.6}}, A);
  } else {
    L.Fail("unknown picture kind '" + Kind + "'");
  }
  return I;
}

std::vector<uint8_t> Encode_Demo_Picture(const TRgba_Image& Image, const std::string& Name) {
  // Names ending in .jpg or .JPG get JPEG with 90 passed to Make_JPEG. Alpha is dropped by copying
  // the first three bytes of each four. Any other name gets PNG, which keeps alpha.
  if (Name.size() > 4 && (Name.substr(Name.size() - 4) == ".jpg" || Name.substr(Name.size() - 4) == ".JPG")) {
    std::vector<uint8_t> Rgb;
    Rgb.reserve(size_t(Image.Width) * Image.Height * 3);
    for (size_t I = 0; I < Image.Pixels.size(); I += 4)
      for (int K = 0; K < 3; ++K) Rgb.push_back(Image.Pixels[I + K]);
    return Make_JPEG(Image.Width, Image.Height, Rgb, 90);
  }
  return Encode_Png(Image);
}
