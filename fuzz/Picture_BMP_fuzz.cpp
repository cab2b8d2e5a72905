/*
 * Runs the input through the shared picture harness as a ".bmp" texture. The seeds cover 24-bit
 * rows stored bottom-up and top-down, 32-bit pixels, and 8- and 4-bit indexed pictures whose
 * indexes run 0 to 2 against nine palette bytes.
 */
#include "fuzz/Picture_Formats.h"
#include "tests/support/Picture_Writers.h"

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  TBytes Rgb(4 * 3 * 3), Idx(4 * 3);
  for (size_t I = 0; I < Rgb.size(); ++I) Rgb[I] = uint8_t(I * 13);
  for (size_t I = 0; I < Idx.size(); ++I) Idx[I] = uint8_t(I % 3);
  TBytes Rgbx(4 * 3 * 4, 200);
  return {{"bmp24", Make_BMP(4, 3, 24, Rgb)},
          {"bmp24_top_down", Make_BMP(4, 3, 24, Rgb, true)},
          {"bmp32", Make_BMP(4, 3, 32, Rgbx)},
          {"bmp8", Make_BMP(4, 3, 8, Idx, false, {0, 0, 0, 255, 0, 0, 0, 255, 0})},
          {"bmp4", Make_BMP(4, 3, 4, Idx, false, {0, 0, 0, 255, 255, 255, 9, 9, 9})}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  return Fuzz_Picture("Textures\\a.bmp", Data, Size);
}
