// BMP (ours), JPEG through libjpeg-turbo and PNG through libpng, all from memory.
//
// Both libraries report errors through a callback that must not return; it jumps back to the
// setjmp in the decoding routine. No object with a destructor is made between setjmp and the
// jump (the output vector lives in the caller), and whatever changes after setjmp is reached
// through a pointer or is volatile, so it is still valid after the jump.

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>
#include <emmintrin.h>

#include <vector>

#include "render/Pictures_u.h"

namespace {

uint32_t Le32(const uint8_t* P) {
  return uint32_t(P[0]) | (uint32_t(P[1]) << 8) | (uint32_t(P[2]) << 16) | (uint32_t(P[3]) << 24);
}
uint16_t Le16(const uint8_t* P) { return uint16_t(P[0] | (P[1] << 8)); }

// Position of the lowest set bit and the width of a channel mask, for bit-field pixels.
struct TMask {
  uint32_t Mask = 0;
  int Shift = 0, Bits = 0;
  explicit TMask(uint32_t M = 0) : Mask(M) {
    Set_Err_Site(222001);
    if (!M) return;
    while (!((M >> Shift) & 1)) ++Shift;
    while (Shift + Bits < 32 && ((M >> (Shift + Bits)) & 1)) ++Bits;
  }
  uint8_t Get(uint32_t V) const {
    Set_Err_Site(222002);
    if (!Mask || Bits == 0) return 0;
    uint32_t C = (V & Mask) >> Shift;
    uint32_t Max = Bits >= 32 ? 0xFFFFFFFFu : ((1u << Bits) - 1);
    return uint8_t((uint64_t(C) * 255 + Max / 2) / Max);
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// BMP: core (12-byte) and info headers (40 to 124 bytes); 1, 4 and 8-bit palettes; 16 and
// 32-bit pixels plain or with bit fields; 24-bit pixels. Run-length packed files are refused.
// The result is always 3 bytes a pixel; any alpha is dropped.

bool Decode_BMP(std::span<const uint8_t> B, TDecoded_Image& Out) {
  Set_Err_Site(222003);
  Out = {};
  const size_t N = B.size();
  if (N < 14 + 12 || B[0] != 'B' || B[1] != 'M') return false;
  const uint32_t Off_Bits = Le32(&B[10]);
  const uint32_t Hdr = Le32(&B[14]);
  if (Hdr != 12 && Hdr != 40 && Hdr != 52 && Hdr != 56 && Hdr != 108 && Hdr != 124) return false;
  if (14 + size_t(Hdr) > N) return false;
  const uint8_t* H = &B[14];
  int64_t W, Ht;
  uint32_t Bits, Compression = 0, Colors_Used = 0;
  if (Hdr == 12) {
    W = Le16(H + 4);
    Ht = int16_t(Le16(H + 6));
    Bits = Le16(H + 10);
  } else {
    W = int32_t(Le32(H + 4));
    Ht = int32_t(Le32(H + 8));
    Bits = Le16(H + 14);
    Compression = Le32(H + 16);
    Colors_Used = Le32(H + 32);
  }
  const bool Top_Down = Ht < 0;
  if (Top_Down) Ht = -Ht;
  if (!Picture_Size_Allowed(W, Ht)) return false;
  if (Compression != 0 && Compression != 3) return false;
  if (Compression == 3 && Bits != 16 && Bits != 32) return false;

  // Channel masks: from the header (52 bytes and up), or the three words after a 40-byte header.
  TMask Mr, Mg, Mb;
  size_t Table = 14 + Hdr;
  if (Compression == 3) {
    const uint8_t* M = H + 40;
    if (Hdr == 40) {
      if (Table + 12 > N) return false;
      M = &B[Table];
      Table += 12;
    }
    Mr = TMask(Le32(M));
    Mg = TMask(Le32(M + 4));
    Mb = TMask(Le32(M + 8));
  } else if (Bits == 16) {
    Mr = TMask(0x7C00);
    Mg = TMask(0x03E0);
    Mb = TMask(0x001F);
  }

  // Palette.
  const int Entry = Hdr == 12 ? 3 : 4;
  std::vector<uint8_t> Pal;  // 3 bytes an entry: blue, green, red
  if (Bits == 1 || Bits == 4 || Bits == 8) {
    size_t Count = Colors_Used ? Colors_Used : (size_t(1) << Bits);
    if (Count > 256) return false;
    if (Table + Count * Entry > N) return false;
    Pal.resize(Count * 3);
    for (size_t I = 0; I < Count; ++I) std::memcpy(&Pal[I * 3], &B[Table + I * Entry], 3);
  } else if (Bits != 16 && Bits != 24 && Bits != 32) {
    return false;
  }

  const size_t Stride = ((size_t(W) * Bits + 31) / 32) * 4;
  if (Off_Bits < Table || Off_Bits > N || Stride * size_t(Ht) > N - Off_Bits) return false;

  Out.Width = int32_t(W);
  Out.Height = int32_t(Ht);
  Out.Bytes_Per_Pixel = 3;
  Out.Pixels.assign(size_t(W) * size_t(Ht) * 3, 0);
  const size_t Pal_Count = Pal.size() / 3;
  for (int64_t Y = 0; Y < Ht; ++Y) {
    const uint8_t* Src = &B[Off_Bits + Stride * size_t(Top_Down ? Y : Ht - 1 - Y)];
    uint8_t* Dst = &Out.Pixels[size_t(Y) * size_t(W) * 3];
    for (int64_t X = 0; X < W; ++X, Dst += 3) {
      switch (Bits) {
        case 1:
        case 4:
        case 8: {
          size_t Bit = size_t(X) * Bits;
          unsigned V = (Src[Bit / 8] >> (8 - Bits - Bit % 8)) & ((1u << Bits) - 1);
          // An index past the palette gives black.
          if (V < Pal_Count) std::memcpy(Dst, &Pal[V * 3], 3);
          break;
        }
        case 16: {
          uint32_t V = Le16(Src + X * 2);
          Dst[0] = Mb.Get(V);
          Dst[1] = Mg.Get(V);
          Dst[2] = Mr.Get(V);
          break;
        }
        case 24:
          std::memcpy(Dst, Src + X * 3, 3);
          break;
        case 32:
          if (Compression == 3) {
            uint32_t V = Le32(Src + X * 4);
            Dst[0] = Mb.Get(V);
            Dst[1] = Mg.Get(V);
            Dst[2] = Mr.Get(V);
          } else {
            std::memcpy(Dst, Src + X * 4, 3);
          }
          break;
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// JPEG

namespace {

struct TJpeg_Error {
  jpeg_error_mgr Pub;
  jmp_buf Jump;
};

[[noreturn]] void Jpeg_Error_Exit(j_common_ptr Info) {
  longjmp(reinterpret_cast<TJpeg_Error*>(Info->err)->Jump, 1);
}

// A warning (premature end of data, corrupt entropy data) means a damaged picture: refuse it.
void Jpeg_Emit_Message(j_common_ptr Info, int Level) {
  Set_Err_Site(222004);
  if (Level < 0) longjmp(reinterpret_cast<TJpeg_Error*>(Info->err)->Jump, 1);
}

void Jpeg_Output_Message(j_common_ptr) { Set_Err_Site(222005); }

// The decoder's state lives in the caller's frame, so what the library changes before a jump
// is still valid after it; Out is owned by the caller too.
struct TJpeg_State {
  jpeg_decompress_struct Info;
  TJpeg_Error Err;
};

bool Jpeg_Decode(const uint8_t* Data, unsigned long Size, TJpeg_State* S, TDecoded_Image* Out) {
  Set_Err_Site(222006);
  jpeg_decompress_struct* Info = &S->Info;
  std::memset(Info, 0, sizeof *Info);
  Info->err = jpeg_std_error(&S->Err.Pub);
  S->Err.Pub.error_exit = Jpeg_Error_Exit;
  S->Err.Pub.emit_message = Jpeg_Emit_Message;
  S->Err.Pub.output_message = Jpeg_Output_Message;
  if (setjmp(S->Err.Jump)) {
    jpeg_destroy_decompress(&S->Info);
    return false;
  }
  jpeg_create_decompress(Info);
  jpeg_mem_src(Info, Data, Size);
  jpeg_read_header(Info, TRUE);
  if (!Picture_Size_Allowed(Info->image_width, Info->image_height) ||
      Info->jpeg_color_space == JCS_CMYK || Info->jpeg_color_space == JCS_YCCK) {
    jpeg_destroy_decompress(Info);
    return false;
  }
  Info->out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(Info);
  if (Info->output_components != 3) {
    jpeg_destroy_decompress(Info);
    return false;
  }
  Out->Width = int32_t(Info->output_width);
  Out->Height = int32_t(Info->output_height);
  Out->Bytes_Per_Pixel = 3;
  Out->Pixels.resize(size_t(Info->output_width) * Info->output_height * 3);
  while (Info->output_scanline < Info->output_height) {
    JSAMPROW Row = &Out->Pixels[size_t(Info->output_scanline) * Info->output_width * 3];
    jpeg_read_scanlines(Info, &Row, 1);
  }
  jpeg_finish_decompress(Info);
  jpeg_destroy_decompress(Info);
  return true;
}

}  // namespace

bool Decode_JPEG(std::span<const uint8_t> Bytes, TDecoded_Image& Out) {
  Set_Err_Site(222007);
  Out = {};
  if (Bytes.empty()) return false;
  TJpeg_State State;
  bool Ok = Jpeg_Decode(Bytes.data(), static_cast<unsigned long>(Bytes.size()), &State, &Out);
  if (!Ok) Out = {};
  return Ok;
}

// ---------------------------------------------------------------------------------------------
// PNG

namespace {

struct TPng_Source {
  const uint8_t* Data;
  size_t Size, Pos;
};

void Png_Read(png_structp Png, png_bytep Dest, png_size_t Count) {
  Set_Err_Site(222008);
  auto* Src = static_cast<TPng_Source*>(png_get_io_ptr(Png));
  if (Count > Src->Size - Src->Pos) png_error(Png, "data ends early");
  std::memcpy(Dest, Src->Data + Src->Pos, Count);
  Src->Pos += Count;
}

[[noreturn]] void Png_Error(png_structp Png, png_const_charp) { png_longjmp(Png, 1); }
void Png_Warning(png_structp, png_const_charp) { Set_Err_Site(222009); }

bool Png_Decode(const uint8_t* Data, size_t Size, TDecoded_Image* Out) {
  Set_Err_Site(222010);
  TPng_Source Src{Data, Size, 0};
  png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Png_Error, Png_Warning);
  if (!Png) return false;
  png_infop Info = png_create_info_struct(Png);
  if (!Info) {
    png_destroy_read_struct(&Png, nullptr, nullptr);
    return false;
  }
  // Row pointers are allocated through libpng so that a jump frees them with the structs.
  png_bytepp volatile Rows = nullptr;
  if (setjmp(png_jmpbuf(Png))) {
    if (Rows) png_free(Png, Rows);
    png_destroy_read_struct(&Png, &Info, nullptr);
    return false;
  }
  png_set_user_limits(Png, Max_Picture_Side, Max_Picture_Side);
  png_set_read_fn(Png, &Src, Png_Read);
  png_read_info(Png, Info);
  const png_uint_32 W = png_get_image_width(Png, Info), H = png_get_image_height(Png, Info);
  if (!Picture_Size_Allowed(W, H)) png_error(Png, "size");
  const int Type = png_get_color_type(Png, Info);
  png_set_strip_16(Png);
  if (Type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(Png);
  if (Type == PNG_COLOR_TYPE_GRAY || Type == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_expand_gray_1_2_4_to_8(Png);
    png_set_gray_to_rgb(Png);
  }
  // Colour pictures are read as stored: an RGB picture stays 3 bytes a pixel even with a
  // transparent colour; palette and grey pictures take theirs as alpha.
  if (png_get_valid(Png, Info, PNG_INFO_tRNS) && Type != PNG_COLOR_TYPE_RGB)
    png_set_tRNS_to_alpha(Png);
  png_set_bgr(Png);
  png_set_interlace_handling(Png);
  png_read_update_info(Png, Info);
  const int Channels = png_get_channels(Png, Info);
  if ((Channels != 3 && Channels != 4) || png_get_bit_depth(Png, Info) != 8)
    png_error(Png, "format");
  Out->Width = int32_t(W);
  Out->Height = int32_t(H);
  Out->Bytes_Per_Pixel = Channels;
  Out->Pixels.resize(size_t(W) * H * Channels);
  Rows = static_cast<png_bytepp>(png_malloc(Png, sizeof(png_bytep) * H));
  for (png_uint_32 Y = 0; Y < H; ++Y) Rows[Y] = &Out->Pixels[size_t(Y) * W * Channels];
  png_read_image(Png, Rows);
  png_read_end(Png, nullptr);  // a file cut before its end chunk is damaged
  png_free(Png, Rows);
  Rows = nullptr;
  png_destroy_read_struct(&Png, &Info, nullptr);
  return true;
}

uint32_t Be32(const uint8_t* P) {
  return (uint32_t(P[0]) << 24) | (uint32_t(P[1]) << 16) | (uint32_t(P[2]) << 8) | uint32_t(P[3]);
}

// The sub, average and Paeth filters for Bpp bytes a pixel, a pixel at a time with its samples
// side by side in 16-bit lanes (each depends on the pixel to its left, so a row cannot go wider).
template <size_t Bpp>
void Png_Unfilter_Pixels(uint8_t Filter, uint8_t* Row, const uint8_t* Prior, size_t Length) {
  Set_Err_Site(222014);
  const __m128i Zero = _mm_setzero_si128(), Low_Byte = _mm_set1_epi16(0xFF);
  auto Load = [&](const uint8_t* P) {
    uint32_t V = 0;
    std::memcpy(&V, P, Bpp);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(V)), Zero);
  };
  auto Abs = [&](__m128i V) { return _mm_max_epi16(V, _mm_sub_epi16(Zero, V)); };
  __m128i A = Zero, C = Zero;  // left and upper left
  for (size_t I = 0; I < Length; I += Bpp) {
    __m128i Predicted = A;
    if (Filter != 1) {
      const __m128i B = Load(Prior + I);
      if (Filter == 3) {
        Predicted = _mm_srli_epi16(_mm_add_epi16(A, B), 1);
      } else {
        // Distances of a + b - c from a, b and c; the nearest wins, ties to a, then b.
        const __m128i B_C = _mm_sub_epi16(B, C), A_C = _mm_sub_epi16(A, C);
        const __m128i Pa = Abs(B_C), Pb = Abs(A_C), Pc = Abs(_mm_add_epi16(B_C, A_C));
        const __m128i Not_A = _mm_or_si128(_mm_cmpgt_epi16(Pa, Pb), _mm_cmpgt_epi16(Pa, Pc));
        const __m128i Not_B = _mm_cmpgt_epi16(Pb, Pc);
        const __m128i B_Or_C = _mm_or_si128(_mm_and_si128(Not_B, C), _mm_andnot_si128(Not_B, B));
        Predicted = _mm_or_si128(_mm_and_si128(Not_A, B_Or_C), _mm_andnot_si128(Not_A, A));
        C = B;
      }
    }
    A = _mm_and_si128(_mm_add_epi16(Load(Row + I), Predicted), Low_Byte);
    const uint32_t Out = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(A, A)));
    std::memcpy(Row + I, &Out, Bpp);
  }
}

// Undoes one row's filter in place; Prior is the row above, unfiltered, or zeros.
template <size_t Bpp>
bool Png_Unfilter_Row(uint8_t Filter, uint8_t* Row, const uint8_t* Prior, size_t Length) {
  Set_Err_Site(222012);
  if (Filter > 4) return false;
  if (Filter == 2)
    for (size_t I = 0; I < Length; I++) Row[I] = uint8_t(Row[I] + Prior[I]);
  else if (Filter != 0)
    Png_Unfilter_Pixels<Bpp>(Filter, Row, Prior, Length);
  return true;
}

// The plain picture: 8-bit RGB or RGBA, not interlaced, with no chunk but its header, its data
// and its end, each with a good checksum, and nothing after. libpng inflates row by row, and on
// the short rows of small pictures zlib never reaches its fast loop; here the data is inflated
// in one pass and unfiltered. False, with Out untouched, for anything else or anything amiss:
// libpng then decodes the file and its answer stands.
bool Png_Decode_Plain(const uint8_t* Data, size_t Size, TDecoded_Image* Out) {
  Set_Err_Site(222013);
  static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (Size < 8 + 25 || std::memcmp(Data, Signature, 8) != 0) return false;
  struct TChunk {
    const uint8_t* Body;
    uint32_t Length;
    char Type[4];
  };
  std::vector<TChunk> Chunks;
  for (size_t Pos = 8; Pos < Size;) {
    if (Size - Pos < 12) return false;
    const uint32_t Length = Be32(Data + Pos);
    if (Length > 0x7FFFFFFFu || Length > Size - Pos - 12) return false;
    const uint8_t* Type = Data + Pos + 4;
    if (crc32(crc32(0, Type, 4), Type + 4, Length) != Be32(Type + 4 + Length)) return false;
    TChunk C{Type + 4, Length, {}};
    std::memcpy(C.Type, Type, 4);
    Chunks.push_back(C);
    Pos += 12 + size_t(Length);
    if (std::memcmp(C.Type, "IEND", 4) == 0 && Pos != Size) return false;
  }
  auto Is = [](const TChunk& C, const char* Type) { return std::memcmp(C.Type, Type, 4) == 0; };
  if (Chunks.size() < 3 || !Is(Chunks.front(), "IHDR") || Chunks.front().Length != 13 ||
      !Is(Chunks.back(), "IEND") || Chunks.back().Length != 0)
    return false;
  for (size_t I = 1; I + 1 < Chunks.size(); I++)
    if (!Is(Chunks[I], "IDAT")) return false;
  const uint8_t* H = Chunks.front().Body;
  const uint32_t W = Be32(H), Ht = Be32(H + 4);
  const int Channels = H[9] == 2 ? 3 : H[9] == 6 ? 4 : 0;
  if (!Picture_Size_Allowed(W, Ht) || H[8] != 8 || !Channels || H[10] != 0 || H[11] != 0 || H[12] != 0)
    return false;

  const size_t Row_Bytes = size_t(W) * Channels;
  std::vector<uint8_t> Filtered((Row_Bytes + 1) * Ht);
  z_stream Z{};
  if (inflateInit(&Z) != Z_OK) return false;
  Z.next_out = Filtered.data();
  Z.avail_out = static_cast<uInt>(Filtered.size());
  int R = Z_OK;
  for (size_t I = 1; I + 1 < Chunks.size() && R == Z_OK; I++) {
    Z.next_in = const_cast<Bytef*>(Chunks[I].Body);
    Z.avail_in = Chunks[I].Length;
    R = inflate(&Z, Z_NO_FLUSH);
    if (R == Z_BUF_ERROR && Z.avail_in == 0 && Z.avail_out > 0) R = Z_OK;  // an empty chunk
    if (R == Z_STREAM_END && (Z.avail_in != 0 || I + 2 != Chunks.size())) R = Z_DATA_ERROR;  // data left over
  }
  const bool Complete = R == Z_STREAM_END && Z.avail_out == 0;
  inflateEnd(&Z);
  if (!Complete) return false;

  std::vector<uint8_t> Pixels(Row_Bytes * Ht);
  static const uint8_t Zeros[4 * Max_Picture_Side] = {};
  const uint8_t* Prior = Zeros;
  for (uint32_t Y = 0; Y < Ht; Y++) {
    uint8_t* Row = &Filtered[Y * (Row_Bytes + 1)];
    const bool Ok = Channels == 3 ? Png_Unfilter_Row<3>(Row[0], Row + 1, Prior, Row_Bytes)
                                  : Png_Unfilter_Row<4>(Row[0], Row + 1, Prior, Row_Bytes);
    if (!Ok) return false;
    Prior = Row + 1;
    uint8_t* To = &Pixels[Y * Row_Bytes];
    for (size_t X = 0; X < Row_Bytes; X += size_t(Channels)) {  // stored RGB(A), kept BGR(A)
      To[X] = Row[1 + X + 2];
      To[X + 1] = Row[1 + X + 1];
      To[X + 2] = Row[1 + X];
      if (Channels == 4) To[X + 3] = Row[1 + X + 3];
    }
  }
  Out->Width = int32_t(W);
  Out->Height = int32_t(Ht);
  Out->Bytes_Per_Pixel = Channels;
  Out->Pixels = std::move(Pixels);
  return true;
}

}  // namespace

bool Decode_PNG(std::span<const uint8_t> Bytes, TDecoded_Image& Out) {
  Set_Err_Site(222011);
  Out = {};
  if (Png_Decode_Plain(Bytes.data(), Bytes.size(), &Out)) return true;
  bool Ok = Png_Decode(Bytes.data(), Bytes.size(), &Out);
  if (!Ok) Out = {};
  return Ok;
}
