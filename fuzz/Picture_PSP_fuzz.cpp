/*
 * Runs the input through the shared picture harness as a ".psp" texture. The seeds are a 4x3
 * picture with four uncompressed channels, the same with each channel packed by PSP_Rle, and one
 * keeping only two channels.
 */
#include "fuzz/Picture_Formats.h"
#include "tests/support/Picture_Writers.h"

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  TPSP_Spec Raw;
  Raw.Width = 4;
  Raw.Height = 3;
  Raw.Layer[0] = 1;
  Raw.Layer[2] = 4;
  Raw.Layer[3] = 2;
  Raw.Channels.assign(4, TBytes(3 * 2, 90));
  TPSP_Spec Rle = Raw;
  Rle.Compression = 1;
  Rle.Channels.clear();
  for (int C = 0; C < 4; ++C) Rle.Channels.push_back(PSP_Rle({1, 1, 1, 2, 3, uint8_t(C)}));
  TPSP_Spec Short = Raw;
  Short.Channels.resize(2);
  return {{"raw", Make_PSP(Raw)}, {"rle", Make_PSP(Rle)}, {"three_short", Make_PSP(Short)}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  return Fuzz_Picture("Textures\\a.psp", Data, Size);
}
