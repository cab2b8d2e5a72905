// TPicture: reader choice, cropping to the opaque area, and the texture buffer builders.

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/MassFile_u.h"
#include "render/Pictures_u.h"

namespace {

std::string Upper_Extension(const std::string& Name) {
  Set_Err_Site(221001);
  size_t Dot = Name.find_last_of('.');
  size_t Sep = Name.find_last_of("\\/");
  // A dot that comes before the last separator belongs to a folder name, so "dir.v2\file" has no
  // extension and "a.png" gives ".PNG".
  if (Dot == std::string::npos || (Sep != std::string::npos && Dot < Sep)) return "";
  std::string Ext = Name.substr(Dot);
  for (char& C : Ext) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return Ext;
}

}  // namespace

TPicture::TPicture(const std::string& File_Name) { Load_From_File(File_Name); }

void TPicture::Clear() {
  Set_Err_Site(221002);
  Width = Height = Bytes_Per_Pixel = 0;
  Data.clear();
}

void TPicture::Load_From_Memory(const std::string& Name, std::span<const uint8_t> Bytes) {
  Set_Err_Site(221003);
  Load_Entry(TMassFileStream(Name, std::vector<uint8_t>(Bytes.begin(), Bytes.end())));
}

void TPicture::Load_Entry(const TMassFileStream& Entry) {
  Set_Err_Site(221004);
  // Clear comes first so that a failed read leaves an empty picture, not the previous one; Finish
  // then crops and tidies whatever was read.
  Clear();
  File_Name = Entry.Name;
  Read_Entry(Upper_Extension(Entry.Name), Entry);
  Finish();
}

// A damaged file (short data, a lying header) leaves the picture empty: it loads nothing and is
// not reported. A kind the readers do not convert goes on to the caller's error handler.
void TPicture::Read_Entry(const std::string& Ext, const TMassFileStream& Entry) {
  Set_Err_Site(221005);
  const std::span<const uint8_t> Bytes(Entry.Data);
  try {
    // The upper-cased extension chooses the reader. Any other extension reads nothing, and the
    // picture is cleared by the whole-picture check below.
    if (Ext == ".BMP" || Ext == ".JPG" || Ext == ".JPEG" || Ext == ".PNG") {
      TDecoded_Image Img;
      bool Ok = Ext == ".BMP"   ? Decode_BMP(Bytes, Img)
                : Ext == ".PNG" ? Decode_PNG(Bytes, Img)
                                : Decode_JPEG(Bytes, Img);
      if (!Ok) return;
      Width = Img.Width;
      Height = Img.Height;
      Bytes_Per_Pixel = Img.Bytes_Per_Pixel;
      Data = std::move(Img.Pixels);
    } else if (Ext == ".TGA") {
      TTGAImage Tga;
      Tga.Load_From_Stream(*Entry.Copy_Range(0, static_cast<int32_t>(Bytes.size())));
      // TGA depths other than 24 and 32 are converted to 24 bits; a depth that is still neither of
      // these afterwards gives Bpp 0 and no picture.
      if (Tga.Header.PixelDepth != 24 && Tga.Header.PixelDepth != 32) Tga.Convert_To_24_Bit();
      int32_t Bpp = Tga.Header.PixelDepth == 32 ? 4 : Tga.Header.PixelDepth == 24 ? 3 : 0;
      if (Bpp == 0) return;
      Width = Tga.Header.Width;
      Height = Tga.Header.Height;
      Bytes_Per_Pixel = Bpp;
      Data = std::move(Tga.Pixels);
    } else if (Ext == ".PSP") {
      TPSPImage Psp;
      Psp.Load_From_Stream(*Entry.Copy_Range(0, static_cast<int32_t>(Bytes.size())));
      Width = Psp.Width;
      Height = Psp.Height;
      Bytes_Per_Pixel = 4;
      Data = std::move(Psp.Pixels);
    }
  } catch (const EUnsupported_Picture&) {
    Clear();
    // The picture is cleared before the unsupported-format exception goes up, so Load_Picture
    // never sees half-filled fields; every other exception just leaves the picture empty.
    throw;
  } catch (const std::exception&) {
    Clear();
  }
  // Whatever a reader produced must be exactly one whole picture.
  if (!Picture_Size_Allowed(Width, Height) ||
      Data.size() != static_cast<size_t>(Width) * Height * Bytes_Per_Pixel)
    Clear();
}

void TPicture::Finish() {
  Set_Err_Site(221006);
  // Cropping runs before colour clearing, so clearing touches only the pixels that are kept.
  Crop_To_Opaque(1);
  Clear_Transparent_Color();
}

TPicture_Rect TPicture::Find_Opaque_Bounds() const {
  Set_Err_Site(221007);
  // The rectangle is Left, Top, Right, Bottom. It starts inverted, with Left equal to Width and
  // Right equal to 0, so with no opaque pixel it stays empty; pictures that are not 4 bytes a
  // pixel are returned this way at once.
  TPicture_Rect R{Width, Height, 0, 0};
  if (Bytes_Per_Pixel != 4) return R;
  auto Alpha = [&](int32_t X, int32_t Y) { return Data[(size_t(Y) * Width + X) * 4 + 3]; };
  auto Row_Has = [&](int32_t Y) {
    for (int32_t X = 0; X < Width; ++X)
      if (Alpha(X, Y) != 0) return true;
    return false;
  };
  for (int32_t Y = 0; Y < Height; ++Y)
    if (Row_Has(Y)) { R.Top = Y; break; }
  for (int32_t Y = Height - 1; Y >= 0; --Y)
    if (Row_Has(Y)) { R.Bottom = Y; break; }
  if (R.Bottom < R.Top) return R;
  // The first and last opaque columns in one pass over those rows in memory order: a large
  // picture (a few bytes of a damaged file can ask for one) is not walked column by column.
  int32_t Left = Width, Right = -1;
  for (int32_t Y = R.Top; Y <= R.Bottom; ++Y)
    for (int32_t X = 0; X < Width; ++X)
      if (Alpha(X, Y) != 0) {
        Left = std::min(Left, X);
        Right = std::max(Right, X);
      }
  if (Right >= 0) {
    R.Left = Left;
    R.Right = Right;
  }
  return R;
}

void TPicture::Crop_To_Opaque(int32_t Margin) {
  Set_Err_Site(221008);
  Orig_Width = Width;
  Orig_Height = Height;
  // Bounds and the original size record where the kept area lay in the file's picture; if nothing
  // is cropped, Bounds covers the whole picture.
  Bounds = {0, 0, Width - 1, Height - 1};
  if (Bytes_Per_Pixel != 4 || Data.empty()) return;
  bool Any = false;
  for (size_t I = 3; I < Data.size(); I += 4)
    if (Data[I] != 0) { Any = true; break; }
  if (!Any) return;
  TPicture_Rect R = Find_Opaque_Bounds();
  int32_t M = std::max(Margin, 0);
  // The margin widens the opaque area and is clamped to the picture. For a 64-square picture
  // opaque in columns 10 to 20 and rows 5 to 9, margin 1 keeps 9 to 21 by 4 to 10, which is 13 by
  // 7.
  R.Left = std::clamp(R.Left - M, 0, Width - 1);
  R.Top = std::clamp(R.Top - M, 0, Height - 1);
  R.Right = std::clamp(R.Right + M, 0, Width - 1);
  R.Bottom = std::clamp(R.Bottom + M, 0, Height - 1);
  Bounds = R;
  int32_t W = R.Right - R.Left + 1, H = R.Bottom - R.Top + 1;
  if (W == Width && H == Height) return;
  // Rows move up in place: each destination row lies at or before its source row.
  for (int32_t Y = 0; Y < H; ++Y)
    std::memmove(&Data[size_t(Y) * W * 4], &Data[(size_t(R.Top + Y) * Width + R.Left) * 4],
                 size_t(W) * 4);
  Data.resize(size_t(W) * H * 4);
  Data.shrink_to_fit();
  Width = W;
  Height = H;
}

void TPicture::Clear_Transparent_Color() {
  Set_Err_Site(221009);
  if (Bytes_Per_Pixel != 4) return;
  for (size_t I = 0; I + 3 < Data.size(); I += 4)
    if (Data[I + 3] == 0) Data[I] = Data[I + 1] = Data[I + 2] = 0;
}

// ---------------------------------------------------------------------------------------------

namespace {

bool Buffer_Args_Ok(const TPicture& Pic, int32_t Tex_W, int32_t Tex_H) {
  // The source data must be exactly Width by Height by Bpp bytes, so every index taken from the
  // picture's size stays inside Data.
  return (Pic.Bytes_Per_Pixel == 3 || Pic.Bytes_Per_Pixel == 4) && Tex_W > 0 && Tex_H > 0 &&
         int64_t(Tex_W) * Tex_H <= Max_Picture_Pixels &&
         Pic.Data.size() == size_t(Pic.Width) * Pic.Height * Pic.Bytes_Per_Pixel;
}

}  // namespace

std::vector<uint8_t> Copy_To_Texture_Buffer(const TPicture& Pic, int32_t Tex_W, int32_t Tex_H,
                                            int32_t Off_X, int32_t Off_Y) {
  Set_Err_Site(221010);
  if (!Buffer_Args_Ok(Pic, Tex_W, Tex_H)) return {};
  const int32_t Bpp = Pic.Bytes_Per_Pixel;
  // The buffer starts at zero, so any texture area the picture does not cover stays transparent
  // black.
  std::vector<uint8_t> Buf(size_t(Tex_W) * Tex_H * Bpp, 0);
  const int32_t Rows = std::min(Pic.Height, Tex_H);
  for (int32_t R = 0; R < Rows; ++R) {
    int64_t Dy = int64_t(Off_Y) + R;
    if (Dy < 0 || Dy >= Tex_H) continue;
    for (int32_t X = 0; X < std::min(Pic.Width, Tex_W); ++X) {
      int64_t Dx = int64_t(Off_X) + X;
      // Offset pixels that fall outside the texture are dropped: Off_X -2 skips the first two
      // columns, and the row ends once it passes the right edge.
      if (Dx < 0) continue;
      if (Dx >= Tex_W) break;
      const uint8_t* S = &Pic.Data[(size_t(R) * Pic.Width + X) * Bpp];
      uint8_t* D = &Buf[(size_t(Dy) * Tex_W + size_t(Dx)) * Bpp];
      // Bytes 0 and 2 change places in each pixel as it is copied; alpha keeps its position.
      D[0] = S[2];
      D[1] = S[1];
      D[2] = S[0];
      if (Bpp == 4) D[3] = S[3];
    }
  }
  return Buf;
}

std::vector<uint8_t> Scale_To_Texture_Buffer(const TPicture& Pic, int32_t Tex_W, int32_t Tex_H,
                                             int32_t Off_X, int32_t Off_Y, int32_t Dst_W,
                                             int32_t Dst_H) {
  Set_Err_Site(221011);
  if (!Buffer_Args_Ok(Pic, Tex_W, Tex_H)) return {};
  const int32_t Bpp = Pic.Bytes_Per_Pixel;
  std::vector<uint8_t> Buf(size_t(Tex_W) * Tex_H * Bpp, 0);
  // The scaled width is trimmed to what fits right of Off_X. A negative offset or a non-positive
  // size returns the all-zero buffer.
  Dst_W = std::min(Dst_W, Tex_W - Off_X);
  if (Dst_W <= 0 || Dst_H <= 0 || Off_X < 0 || Off_Y < 0) return Buf;
  // Edge maps output index K of N onto a source boundary, and K at or past N gives the full Size.
  // Shrinking 200 to 100, column 3 averages source columns 6 and 7.
  auto Edge = [](int32_t Size, int32_t K, int32_t N) {
    return K >= N ? Size : int32_t(int64_t(Size) * K / N);
  };
  for (int32_t Y = 0; Y < Dst_H; ++Y) {
    int64_t Dy = int64_t(Off_Y) + Y;
    if (Dy >= Tex_H) break;
    int32_t R0 = Edge(Pic.Height, Y, Dst_H), R1 = Edge(Pic.Height, Y + 1, Dst_H);
    for (int32_t X = 0; X < Dst_W; ++X) {
      int32_t C0 = Edge(Pic.Width, X, Dst_W), C1 = Edge(Pic.Width, X + 1, Dst_W);
      uint64_t Sum[4] = {0, 0, 0, 0};
      uint64_t Count = 0;
      for (int32_t Sy = R0; Sy < R1; ++Sy)
        for (int32_t Sx = C0; Sx < C1; ++Sx) {
          const uint8_t* S = &Pic.Data[(size_t(Sy) * Pic.Width + Sx) * Bpp];
          for (int32_t C = 0; C < Bpp; ++C) Sum[C] += S[C];
          ++Count;
        }
      Count = std::max<uint64_t>(Count, 1);
      uint8_t* D = &Buf[(size_t(Dy) * Tex_W + size_t(Off_X) + X) * Bpp];
      // The averages are stored with channels 0 and 2 swapped, in the same order as
      // Copy_To_Texture_Buffer writes them.
      D[0] = uint8_t(Sum[2] / Count);
      D[1] = uint8_t(Sum[1] / Count);
      D[2] = uint8_t(Sum[0] / Count);
      if (Bpp == 4) D[3] = uint8_t(Sum[3] / Count);
    }
  }
  return Buf;
}
