// vuxter-icon EDITION OUT.png [SIZE]: draws an edition's program icon, a soft-body ring of
// mass points, as a square RGBA PNG (EDITION: zendrils or quandels; SIZE 16..512, 64 if not
// given). The same arguments give the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "tools/common/Rgba_Image.h"

namespace {

struct TRgb {
  double R, G, B;
};

// Coverage of one pixel's 4 x 4 samples by a shape given as a signed-distance function.
template <typename F>
double Coverage(int32_t X, int32_t Y, F Inside) {
  int32_t N = 0;
  for (int32_t J = 0; J < 4; ++J)
    for (int32_t I = 0; I < 4; ++I)
      if (Inside(X + (I + 0.5) / 4, Y + (J + 0.5) / 4)) ++N;
  return N / 16.0;
}

void Blend(uint8_t* P, const TRgb& C, double A) {
  if (A <= 0) return;
  const double Old_A = P[3] / 255.0;
  const double Out_A = A + Old_A * (1 - A);
  auto Mix = [&](double Src, uint8_t Dst) {
    return (Src * A + Dst / 255.0 * Old_A * (1 - A)) / Out_A;
  };
  P[0] = static_cast<uint8_t>(std::lround(Mix(C.R, P[0]) * 255));
  P[1] = static_cast<uint8_t>(std::lround(Mix(C.G, P[1]) * 255));
  P[2] = static_cast<uint8_t>(std::lround(Mix(C.B, P[2]) * 255));
  P[3] = static_cast<uint8_t>(std::lround(Out_A * 255));
}

TRgba_Image Draw_Icon(int32_t Size, const TRgb& Body, const TRgb& Rim) {
  TRgba_Image Img(Size, Size);
  const double C = Size / 2.0, R = Size * 0.40;
  const double Pi = 3.14159265358979323846;
  // The ring sags a little, as a soft body resting on the ground does.
  auto Radius = [&](double A) { return R * (1 + 0.05 * std::sin(3 * A) - 0.06 * std::sin(A)); };
  auto In_Body = [&](double X, double Y) {
    const double Dx = X - C, Dy = Y - C;
    return std::hypot(Dx, Dy) <= Radius(std::atan2(Dy, Dx));
  };
  const int32_t Points = 12;
  const double Dot = std::max(1.2, Size * 0.045);
  for (int32_t Y = 0; Y < Size; ++Y)
    for (int32_t X = 0; X < Size; ++X) {
      uint8_t* P = Img.At(X, Y);
      const double Body_A = Coverage(X, Y, In_Body);
      if (Body_A > 0) {
        // Lighter towards the upper left.
        const double Dx = (X + 0.5 - C) / R, Dy = (Y + 0.5 - C) / R;
        const double Light = std::clamp(0.75 - 0.35 * (Dx + Dy) / 2, 0.35, 1.0);
        Blend(P, {Body.R * Light, Body.G * Light, Body.B * Light}, Body_A);
        const double Edge = Coverage(X, Y, [&](double Sx, double Sy) {
          const double Ex = Sx - C, Ey = Sy - C;
          return std::hypot(Ex, Ey) > Radius(std::atan2(Ey, Ex)) - Size * 0.05;
        });
        Blend(P, Rim, Body_A * Edge);
      }
      for (int32_t K = 0; K < Points; ++K) {
        const double A = 2 * Pi * K / Points;
        const double Px = C + Radius(A) * std::cos(A) * 0.97, Py = C + Radius(A) * std::sin(A) * 0.97;
        const double Cov = Coverage(X, Y, [&](double Sx, double Sy) {
          return std::hypot(Sx - Px, Sy - Py) <= Dot;
        });
        Blend(P, {1, 1, 1}, Cov);
      }
    }
  return Img;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: vuxter-icon zendrils|quandels OUT.png [SIZE]\n");
    return 2;
  }
  const std::string Edition = argv[1];
  const int32_t Size = argc == 4 ? std::atoi(argv[3]) : 64;
  if ((Edition != "zendrils" && Edition != "quandels") || Size < 16 || Size > 512) {
    std::fprintf(stderr, "vuxter-icon: unknown edition or size out of 16..512\n");
    return 2;
  }
  const bool Z = Edition == "zendrils";
  const TRgb Body = Z ? TRgb{0.98, 0.55, 0.12} : TRgb{0.25, 0.78, 0.35};
  const TRgb Rim = Z ? TRgb{0.55, 0.22, 0.02} : TRgb{0.07, 0.35, 0.12};
  try {
    Write_Png_File(argv[2], Draw_Icon(Size, Body, Rim));
  } catch (const std::exception& E) {
    std::fprintf(stderr, "vuxter-icon: %s\n", E.what());
    return 1;
  }
  return 0;
}
