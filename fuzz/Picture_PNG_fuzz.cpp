/*
 * Runs the input through the shared picture harness as a ".png" texture. The seeds are 4x3
 * pictures of the standard colour types 2, 6, 0 and 3, the last with indexes 0 and 1 into six
 * palette bytes, and a 2x3 picture of colour type 4.
 */
#include "fuzz/Picture_Formats.h"
#include "tests/support/Picture_Writers.h"

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  TBytes Rgb(4 * 3 * 3), Rgba(4 * 3 * 4), Idx(4 * 3);
  for (size_t I = 0; I < Rgb.size(); ++I) Rgb[I] = uint8_t(I * 11);
  for (size_t I = 0; I < Rgba.size(); ++I) Rgba[I] = uint8_t(I * 5);
  for (size_t I = 0; I < Idx.size(); ++I) Idx[I] = uint8_t(I % 2);
  return {{"rgb", Make_PNG(4, 3, 2, Rgb)},
          {"rgba", Make_PNG(4, 3, 6, Rgba)},
          {"grey", Make_PNG(4, 3, 0, Idx)},
          {"palette", Make_PNG(4, 3, 3, Idx, {1, 2, 3, 4, 5, 6}, {0, 255})},
          {"grey_alpha", Make_PNG(2, 3, 4, TBytes(12, 128))}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  return Fuzz_Picture("Textures\\a.png", Data, Size);
}
