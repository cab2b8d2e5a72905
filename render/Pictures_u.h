// Images: an archive picture file decoded into a plain pixel buffer (`TPicture`), cropped to its
// opaque area, and the two builders that turn such a picture into the pixel block from which the
// texture library creates a device texture.
//
// Readers: BMP (ours), JPEG (libjpeg-turbo), PNG (libpng), TGA and PSP (ours). Every size, length,
// palette index and rectangle a file gives is checked; a damaged, truncated or unsupported file
// leaves the picture empty and is not reported.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/Declars.h"

class TMassFileStream;

// Largest picture any reader accepts: per side, and in pixels overall. The textures made from
// pictures are at most 1024 wide; the cap only keeps a lying header from asking for gigabytes.
inline constexpr int32_t Max_Picture_Side = 8192;
inline constexpr int64_t Max_Picture_Pixels = int64_t(4096) * 4096;
inline bool Picture_Size_Allowed(int64_t W, int64_t H) {
  return W > 0 && H > 0 && W <= Max_Picture_Side && H <= Max_Picture_Side &&
         W * H <= Max_Picture_Pixels;
}

// Inclusive rectangle in the coordinates of the uncropped picture.
struct TPicture_Rect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TPicture_Rect&) const = default;
};

// A picture whose kind the readers know but do not convert (a TGA colour map of other than
// 24-bit entries). Unlike damaged data, which reads as an empty picture, it is raised to the
// caller's error handler.
class EUnsupported_Picture : public EDataError {
 public:
  using EDataError::EDataError;
};

class TPicture {
 public:
  TPicture() = default;
  // Reads the archive entry at once, with Data empty when nothing could be read. Throws
  // EUnsupported_Picture for a kind the readers do not convert.
  explicit TPicture(const std::string& File_Name);

  // Picks the reader by the upper-cased extension of File_Name and reads the archive entry, then
  // crops to the opaque area (margin 1) and clears the colour of transparent pixels.
  void Load_From_File(const std::string& File_Name);
  // The same from bytes already in memory (File_Name only chooses the reader).
  void Load_From_Memory(const std::string& File_Name, std::span<const uint8_t> Bytes);

  void Crop_To_Opaque(int32_t Margin);
  TPicture_Rect Find_Opaque_Bounds() const;  // 4-byte pictures
  void Clear_Transparent_Color();             // alpha 0 -> colour 0, 4-byte pictures

  bool Empty() const { return Data.empty(); }

  std::string File_Name;
  int32_t Width = 0, Height = 0;
  int32_t Bytes_Per_Pixel = 0;  // 3: blue, green, red; 4: blue, green, red, alpha; 0: nothing read
  std::vector<uint8_t> Data;    // rows from the top, Width * Bytes_Per_Pixel bytes each
  int32_t Orig_Width = 0, Orig_Height = 0;
  TPicture_Rect Bounds;

 private:
  void Clear();
  // Reads one archive entry (Entry.Name chooses the reader), then crops and clears.
  void Load_Entry(const TMassFileStream& Entry);
  // The stream readers (TGA, PSP) read a copy of the whole entry made by Copy_Range; the
  // platform decoders read the entry's bytes in place.
  void Read_Entry(const std::string& Upper_Ext, const TMassFileStream& Entry);
  void Finish();
};

// Texture pixel blocks: Tex_W * Tex_H pixels, red, green, blue[, alpha] (blue and red exchanged
// from the picture), rows from the top, zero where the picture does not reach. Empty for a
// picture that is not 3 or 4 bytes per pixel, or for a size that is not positive.
std::vector<uint8_t> Copy_To_Texture_Buffer(const TPicture& Pic, int32_t Tex_W, int32_t Tex_H,
                                            int32_t Off_X, int32_t Off_Y);
// The picture shrunk to Dst_W x Dst_H by a box filter, placed at (Off_X, Off_Y).
std::vector<uint8_t> Scale_To_Texture_Buffer(const TPicture& Pic, int32_t Tex_W, int32_t Tex_H,
                                             int32_t Off_X, int32_t Off_Y, int32_t Dst_W,
                                             int32_t Dst_H);

// ---------------------------------------------------------------------------------------------
// Decoded pixels of the platform-side readers: 3 (B,G,R) or 4 (B,G,R,A) bytes a pixel, rows from
// the top. Each returns false, leaving Out empty, when the bytes are not a whole, valid picture.

struct TDecoded_Image {
  int32_t Width = 0, Height = 0, Bytes_Per_Pixel = 0;
  std::vector<uint8_t> Pixels;
};

bool Decode_BMP(std::span<const uint8_t> Bytes, TDecoded_Image& Out);
bool Decode_JPEG(std::span<const uint8_t> Bytes, TDecoded_Image& Out);
// Colour types 2 and 6 as stored; palette and grey pictures are expanded to colour (with alpha
// when they carry transparency); 16-bit samples are cut to 8 bits.
bool Decode_PNG(std::span<const uint8_t> Bytes, TDecoded_Image& Out);

// ---------------------------------------------------------------------------------------------
// Truevision TGA.

struct TTGA_Header {
  uint8_t IDLength = 0;
  uint8_t ColorMapType = 0;
  uint8_t ImageType = 0;
  uint16_t ColorMapFirstEntry = 0;
  uint16_t ColorMapLength = 0;
  uint8_t ColorMapEntrySize = 0;  // bits
  uint16_t X_Origin = 0, Y_Origin = 0;
  uint16_t Width = 0, Height = 0;
  uint8_t PixelDepth = 0;       // bits
  uint8_t ImageDescriptor = 0;  // 0x10: right to left; 0x20: top to bottom
};

class TTGAImage {
 public:
  // Throws EDataError when the data ends early or is inconsistent.
  void Load_From_Stream(TStream& Stream);
  // Palette or greyscale indices to 24-bit colour; throws EUnsupported_Picture "Unsupported
  // color palette type!" for a colour map whose entries are not 24 bits.
  void Convert_To_24_Bit();

  TTGA_Header Header;
  std::vector<uint8_t> Palette;
  std::vector<uint8_t> Pixels;  // top row first, left to right
};

// ---------------------------------------------------------------------------------------------
// Paint Shop Pro, version-5 block layout: the first layer's four channels.

class TPSPImage {
 public:
  TPSPImage() = default;
  explicit TPSPImage(const std::string& File_Name);  // reads the archive entry at once
  // Throws EDataError when a block runs past the end of the data or is inconsistent.
  void Load_From_Stream(TStream& Stream);

  std::vector<uint8_t> Pixels;  // blue, green, red, alpha
  int32_t Width = 0, Height = 0;
};
