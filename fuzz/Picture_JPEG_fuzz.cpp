/*
 * Runs the input through the shared picture harness as a ".jpg" texture; the seeds are a 16x8
 * gradient and a flat 3x5 picture.
 */
#include "fuzz/Picture_Formats.h"
#include "tests/support/Picture_Writers.h"

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  TBytes Rgb(16 * 8 * 3);
  for (size_t I = 0; I < Rgb.size(); ++I) Rgb[I] = uint8_t(I * 7);
  return {{"jpeg", Make_JPEG(16, 8, Rgb)}, {"jpeg_low", Make_JPEG(3, 5, TBytes(45, 90), 20)}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  return Fuzz_Picture("Textures\\a.jpg", Data, Size);
}
