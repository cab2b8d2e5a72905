/*
 * Builds picture files and the texture list in memory for tests. BMP, TGA, PSP and the texture
 * list are assembled byte by byte with little-endian helpers. PNG goes through libpng, whose write
 * callback appends to a vector, and JPEG goes through libjpeg's memory destination. PSP_Rle packs
 * a channel for PSP compression 1, and Make_PSP stores whatever channel bytes it is given.
 */
#include "tools/common/Picture_Writers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

namespace {

// Values are written low byte first. Put32 is built on Put16, and Set32 overwrites four bytes that
// already exist.
void Put16(TBytes& B, uint32_t V) {
  B.push_back(uint8_t(V));
  B.push_back(uint8_t(V >> 8));
}
void Put32(TBytes& B, uint32_t V) {
  Put16(B, V & 0xFFFF);
  Put16(B, V >> 16);
}
void Set32(TBytes& B, size_t At, uint32_t V) {
  for (int I = 0; I < 4; ++I) B[At + I] = uint8_t(V >> (8 * I));
}
void Append(TBytes& B, const TBytes& More) { B.insert(B.end(), More.begin(), More.end()); }

}  // namespace

TBytes Make_BMP(int32_t W, int32_t H, int32_t Bits, const TBytes& Pixels, bool Top_Down,
                const TBytes& Palette) {
  // Each row is padded to a multiple of 4 bytes. Example: W 3 at 24 bits is 72 bits, (72 + 31) /
  // 32 = 3 words = 12 bytes; W 5 at 4 bits is 20 bits, so 4 bytes.
  const size_t Stride = ((size_t(W) * Bits + 31) / 32) * 4;
  const size_t Pal_Count = Palette.size() / 3;
  // Pixel data starts after the 14-byte file header, the 40-byte info header and 4 bytes per
  // palette entry.
  const uint32_t Off = 14 + 40 + uint32_t(Pal_Count * 4);
  TBytes B;
  B.push_back('B');
  B.push_back('M');
  Put32(B, uint32_t(Off + Stride * H));
  Put32(B, 0);
  Put32(B, Off);
  Put32(B, 40);
  Put32(B, uint32_t(W));
  // A negative height marks rows stored top first.
  Put32(B, uint32_t(Top_Down ? -H : H));
  Put16(B, 1);
  Put16(B, uint32_t(Bits));
  Put32(B, 0);
  Put32(B, uint32_t(Stride * H));
  // Horizontal and vertical resolution, in pixels per metre.
  Put32(B, 2835);
  Put32(B, 2835);
  Put32(B, uint32_t(Pal_Count));
  Put32(B, 0);
  for (size_t I = 0; I < Pal_Count; ++I) {
    // Each palette triple gets a fourth byte of zero.
    B.insert(B.end(), Palette.begin() + I * 3, Palette.begin() + I * 3 + 3);
    B.push_back(0);
  }
  // Bpp is 0 for depths below 8; that branch packs bits instead of copying bytes.
  const size_t Bpp = Bits >= 8 ? Bits / 8 : 0;
  for (int32_t R = 0; R < H; ++R) {
    // Pixels always start from the top, so a bottom-up file writes the last picture row first.
    int32_t Y = Top_Down ? R : H - 1 - R;
    TBytes Row(Stride, 0);
    for (int32_t X = 0; X < W; ++X) {
      if (Bits >= 8) {
        std::memcpy(&Row[X * Bpp], &Pixels[(size_t(Y) * W + X) * Bpp], Bpp);
      } else {
        size_t Bit = size_t(X) * Bits;
        // Sub-byte pixels fill each byte from the high bits down. Example: Bits 4 and X 1 give Bit
        // 4 and a shift of 8 - 4 - 4 = 0, so the index lands in the low nibble of byte 0; X 0
        // shifts by 4.
        Row[Bit / 8] |= uint8_t(Pixels[size_t(Y) * W + X] << (8 - Bits - Bit % 8));
      }
    }
    Append(B, Row);
  }
  return B;
}

TBytes Make_TGA(const TTGA_Spec& S) {
  TBytes B;
  B.push_back(S.Id_Length);
  B.push_back(S.Color_Map_Type);
  B.push_back(S.Image_Type);
  Put16(B, S.First_Entry);
  Put16(B, S.Map_Length);
  B.push_back(S.Entry_Size);
  // The origin x and y are always 0.
  Put16(B, 0);
  Put16(B, 0);
  Put16(B, S.Width);
  Put16(B, S.Height);
  B.push_back(S.Depth);
  B.push_back(S.Descriptor);
  // The identification field cycles through the letters a to z.
  for (int I = 0; I < S.Id_Length; ++I) B.push_back(uint8_t('a' + I % 26));
  Append(B, S.Palette);
  Append(B, S.Body);
  return B;
}

namespace {

void PSP_Block_Header(TBytes& B, uint16_t Id, uint32_t Init, uint32_t Total) {
  B.push_back('~');
  B.push_back('B');
  B.push_back('K');
  B.push_back(0);
  Put16(B, Id);
  Put32(B, Init);
  Put32(B, Total);
}

}  // namespace

TBytes Make_PSP(const TPSP_Spec& S) {
  TBytes B;
  const char Sig[] = "Paint Shop Pro Image File\n\x1a";
  // The signature, without its terminator, is padded with zeros to 32 bytes; the two version words
  // then bring the header to 36 bytes.
  B.assign(Sig, Sig + sizeof Sig - 1);
  B.resize(32, 0);
  Put16(B, 5);
  Put16(B, 0);

  // The attribute block is 46 bytes: width at 0, height at 4, compression as two bytes at 17, the
  // rest zero.
  TBytes Attr(46, 0);
  Set32(Attr, 0, uint32_t(S.Width));
  Set32(Attr, 4, uint32_t(S.Height));
  Attr[17] = uint8_t(S.Compression);
  Attr[18] = uint8_t(S.Compression >> 8);
  PSP_Block_Header(B, 0, uint32_t(Attr.size()), uint32_t(Attr.size()));
  Append(B, Attr);

  TBytes Creator(20, 'c');
  PSP_Block_Header(B, 1, uint32_t(Creator.size()), uint32_t(Creator.size()));
  Append(B, Creator);

  // The bank's contents are built apart from the file first, so the bank header can carry their
  // total length.
  TBytes Bank;
  PSP_Block_Header(Bank, 7, 375, 0);  // the first layer's header; its lengths are not read
  TBytes Info(375, 0);
  // The layer rectangle is four 32-bit values starting at offset 273 of the 375-byte layer info.
  for (int I = 0; I < 4; ++I) Set32(Info, 273 + 4 * I, uint32_t(S.Layer[I]));
  Append(Bank, Info);
  for (const TBytes& Ch : S.Channels) {
    TBytes C;
    // Each channel block has a 12-byte init part: the data length twice, then two 16-bit zeros,
    // followed by the channel bytes.
    PSP_Block_Header(C, 8, 12, uint32_t(12 + Ch.size()));
    Put32(C, uint32_t(Ch.size()));
    Put32(C, uint32_t(Ch.size()));
    Put16(C, 0);
    Put16(C, 0);
    Append(Bank, C);
    Append(Bank, Ch);
  }
  PSP_Block_Header(B, 3, 0, uint32_t(Bank.size()));
  Append(B, Bank);
  return B;
}

// A run of 3 or more equal bytes, up to 127, becomes a count with the top bit set plus the value.
// Otherwise a literal packet takes the next bytes, up to 127, even ones that start a later run.
// Example: {5,5,5,5,1,2} gives 0x84,5 then 2,1,2.
TBytes PSP_Rle(const TBytes& V) {
  TBytes Out;
  size_t I = 0;
  while (I < V.size()) {
    size_t Run = 1;
    while (I + Run < V.size() && V[I + Run] == V[I] && Run < 127) ++Run;
    if (Run >= 3) {
      Out.push_back(uint8_t(0x80 | Run));
      Out.push_back(V[I]);
      I += Run;
    } else {
      size_t N = std::min<size_t>(V.size() - I, 127);
      Out.push_back(uint8_t(N));
      Out.insert(Out.end(), V.begin() + I, V.begin() + I + N);
      I += N;
    }
  }
  return Out;
}

// ---------------------------------------------------------------------------------------------

namespace {

// libpng's write callback: the io pointer is the output vector passed to png_set_write_fn.
void Png_Write(png_structp Png, png_bytep Data, png_size_t Len) {
  auto* Out = static_cast<TBytes*>(png_get_io_ptr(Png));
  Out->insert(Out->end(), Data, Data + Len);
}
void Png_Flush(png_structp) {}

}  // namespace

TBytes Make_PNG(int32_t W, int32_t H, int32_t Color_Type, const TBytes& Pixels,
                const TBytes& Palette, const TBytes& Trns) {
  TBytes Out;
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop Info = png_create_info_struct(Png);
  // libpng reports errors by longjmp back to here; the structs are freed and the failure becomes
  // an exception.
  if (setjmp(png_jmpbuf(Png))) {
    png_destroy_write_struct(&Png, &Info);
    throw std::runtime_error("PNG writer failed");
  }
  png_set_write_fn(Png, &Out, Png_Write, Png_Flush);
  png_set_IHDR(Png, Info, png_uint_32(W), png_uint_32(H), 8, Color_Type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!Palette.empty())
    png_set_PLTE(Png, Info, reinterpret_cast<png_const_colorp>(Palette.data()),
                 int(Palette.size() / 3));
  // For RGB, tRNS is a single colour key. For the other colour types it is one alpha value per
  // palette entry.
  if (!Trns.empty() && Color_Type == 2) {
    png_color_16 Key{};  // the one transparent colour of an RGB picture
    Key.red = Trns.at(0);
    Key.green = Trns.at(1);
    Key.blue = Trns.at(2);
    png_set_tRNS(Png, Info, nullptr, 0, &Key);
  } else if (!Trns.empty()) {
    png_set_tRNS(Png, Info, Trns.data(), int(Trns.size()), nullptr);
  }
  png_write_info(Png, Info);
  // Samples per pixel come from the colour type. Example: RGB with W 4 gives rows of 12 bytes.
  const int Channels = Color_Type == 2 ? 3 : Color_Type == 6 ? 4 : Color_Type == 4 ? 2 : 1;
  for (int32_t Y = 0; Y < H; ++Y)
    png_write_row(Png, const_cast<png_bytep>(&Pixels[size_t(Y) * W * Channels]));
  png_write_end(Png, nullptr);
  png_destroy_write_struct(&Png, &Info);
  return Out;
}

TBytes Make_JPEG(int32_t W, int32_t H, const TBytes& Rgb, int32_t Quality) {
  jpeg_compress_struct C;
  jpeg_error_mgr Err;
  C.err = jpeg_std_error(&Err);
  jpeg_create_compress(&C);
  unsigned char* Mem = nullptr;
  unsigned long Size = 0;
  // jpeg_mem_dest allocates Mem and sets Size as compression proceeds. The bytes are copied into
  // Out and then released with free.
  jpeg_mem_dest(&C, &Mem, &Size);
  C.image_width = JDIMENSION(W);
  C.image_height = JDIMENSION(H);
  C.input_components = 3;
  C.in_color_space = JCS_RGB;
  jpeg_set_defaults(&C);
  jpeg_set_quality(&C, Quality, TRUE);
  jpeg_start_compress(&C, TRUE);
  // next_scanline goes up with each row written, so this loop ends after the last row.
  while (C.next_scanline < C.image_height) {
    JSAMPROW Row = const_cast<JSAMPROW>(&Rgb[size_t(C.next_scanline) * W * 3]);
    jpeg_write_scanlines(&C, &Row, 1);
  }
  jpeg_finish_compress(&C);
  jpeg_destroy_compress(&C);
  TBytes Out(Mem, Mem + Size);
  free(Mem);
  return Out;
}

// Each entry takes 34 bytes plus its name: a 16-bit length, the name, 8 zeros, the two flags and
// 22 zeros. Example: "Rock.png" takes 42 bytes.
TBytes Make_TexLib(const std::vector<TTexLib_Entry>& Entries) {
  TBytes B;
  Put32(B, uint32_t(Entries.size()));
  for (const TTexLib_Entry& E : Entries) {
    Put16(B, uint32_t(E.Name.size()));
    B.insert(B.end(), E.Name.begin(), E.Name.end());
    B.insert(B.end(), 8, 0);
    B.push_back(E.Performance);
    B.push_back(E.No_Compress);
    B.insert(B.end(), 22, 0);
  }
  return B;
}
