/*
 * Runs the input through the shared picture harness as a ".tga" texture. The four seeds are a 4x3
 * picture with 24-bit pixels, a 32-bit copy of it with image type 10, a 2x2 picture of image type
 * 1 with a two-entry 24-bit colour map, and a picture of image type 11.
 */
#include "fuzz/Picture_Formats.h"
#include "tests/support/Picture_Writers.h"

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  TTGA_Spec Raw;
  Raw.Width = 4;
  Raw.Height = 3;
  Raw.Body = TBytes(4 * 3 * 3, 60);
  TTGA_Spec Rle = Raw;
  Rle.Image_Type = 10;
  Rle.Depth = 32;
  Rle.Descriptor = 0x10;
  Rle.Body = {0x83, 1, 2, 3, 255, 0x02, 9, 9, 9, 200, 8, 8, 8, 100, 7, 7, 7, 50, 0x84, 4, 4, 4, 4};
  TTGA_Spec Mapped;
  Mapped.Width = 2;
  Mapped.Height = 2;
  Mapped.Color_Map_Type = 1;
  Mapped.Image_Type = 1;
  Mapped.Map_Length = 2;
  Mapped.Entry_Size = 24;
  Mapped.Depth = 8;
  Mapped.Palette = {10, 20, 30, 40, 50, 60};
  Mapped.Body = {0, 1, 1, 0};
  // Grey keeps Mapped's 2x2 size and 8-bit depth but has no colour map.
  TTGA_Spec Grey = Mapped;
  Grey.Color_Map_Type = 0;
  Grey.Image_Type = 11;
  Grey.Palette.clear();
  Grey.Map_Length = 0;
  Grey.Body = {0x83, 77};
  return {{"raw24", Make_TGA(Raw)}, {"rle32", Make_TGA(Rle)}, {"mapped", Make_TGA(Mapped)},
          {"grey_rle", Make_TGA(Grey)}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  return Fuzz_Picture("Textures\\a.tga", Data, Size);
}
