// Writers of small picture files for tests: BMP, TGA and PSP by hand, PNG and JPEG through
// libpng and libjpeg, and the texture list. Pixels are given rows from the top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using TBytes = std::vector<uint8_t>;

// BMP with a 40-byte header. Bits 24: Pixels are B,G,R; bits 32: B,G,R,X; bits 8 or 4: Pixels are
// palette indexes and Palette holds B,G,R triples. Top_Down stores a negative height.
TBytes Make_BMP(int32_t W, int32_t H, int32_t Bits, const TBytes& Pixels, bool Top_Down = false,
                const TBytes& Palette = {});

// TGA: the 18 header bytes from the fields, an identification field of Id_Length bytes, the
// palette bytes, then Body exactly as given (raw pixels as stored, or run-length packets).
struct TTGA_Spec {
  uint8_t Id_Length = 0, Color_Map_Type = 0, Image_Type = 2;
  uint16_t First_Entry = 0, Map_Length = 0;
  uint8_t Entry_Size = 0;
  uint16_t Width = 0, Height = 0;
  uint8_t Depth = 24, Descriptor = 0x20;
  TBytes Palette, Body;
};
TBytes Make_TGA(const TTGA_Spec& Spec);

// PSP (version-5 blocks): a 36-byte file header, the image attributes block, a creator block,
// then a layer bank whose first layer covers Layer (left, top, right, bottom) and carries the
// given channels (red, green, blue, alpha order; fewer than four end the file early). Each
// channel holds the bytes as stored: raw rows for compression 0, run-length data for 1.
struct TPSP_Spec {
  int32_t Width = 0, Height = 0;
  uint16_t Compression = 0;
  int32_t Layer[4] = {0, 0, 0, 0};
  std::vector<TBytes> Channels;
};
TBytes Make_PSP(const TPSP_Spec& Spec);
// Run-length data for a PSP channel: repeat packets for runs, literal packets otherwise.
TBytes PSP_Rle(const TBytes& Values);

// PNG of colour type Color_Type (0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA) at 8 bits a
// sample; Pixels are the samples as PNG stores them (R,G,B order). Palette is R,G,B triples,
// Trns the palette's alpha values (colour type 2: the R, G, B of its transparent colour).
TBytes Make_PNG(int32_t W, int32_t H, int32_t Color_Type, const TBytes& Pixels,
                const TBytes& Palette = {}, const TBytes& Trns = {});
// Baseline JPEG from R,G,B pixels at the given quality.
TBytes Make_JPEG(int32_t W, int32_t H, const TBytes& Rgb, int32_t Quality = 95);

// The texture list: per entry the name, Performance and No_Compress.
struct TTexLib_Entry {
  std::string Name;
  uint8_t Performance = 1, No_Compress = 0;
};
TBytes Make_TexLib(const std::vector<TTexLib_Entry>& Entries);
