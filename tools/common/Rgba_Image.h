// A plain picture for the tools: 8-bit red, green, blue, alpha, rows from the top, and its PNG
// form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TRgba_Image {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;  // Width * Height * 4
  TRgba_Image() = default;
  TRgba_Image(int32_t W, int32_t H)
      : Width(W), Height(H), Pixels(static_cast<size_t>(W) * H * 4, 0) {}
  uint8_t* At(int32_t X, int32_t Y) { return &Pixels[(static_cast<size_t>(Y) * Width + X) * 4]; }
  const uint8_t* At(int32_t X, int32_t Y) const {
    return &Pixels[(static_cast<size_t>(Y) * Width + X) * 4];
  }
};

// An 8-bit RGBA PNG (colour type 6). Throws std::runtime_error when libpng fails.
std::vector<uint8_t> Encode_Png(const TRgba_Image& Image);
// Writes Encode_Png's bytes to a disk file; throws std::runtime_error when it cannot.
void Write_Png_File(const std::string& Path, const TRgba_Image& Image);
