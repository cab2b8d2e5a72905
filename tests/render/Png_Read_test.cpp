// Plain PNG pictures (8-bit RGB or RGBA, nothing but header, data and end) are read without
// libpng's row reader. These build such files by hand, with every row filter and odd splits of
// the data, and check that what is decoded, and what is refused, is what libpng answers. The
// libpng answer is had by adding a text chunk, which libpng reads past and the plain reader
// leaves to it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render/Pictures_u.h"

namespace {

using TBytes = std::vector<uint8_t>;

void Put32(TBytes& B, uint32_t V) {
  for (int S = 24; S >= 0; S -= 8) B.push_back(uint8_t(V >> S));
}

void Put_Chunk(TBytes& B, const char* Type, const TBytes& Body) {
  Put32(B, uint32_t(Body.size()));
  const size_t Start = B.size();
  B.insert(B.end(), Type, Type + 4);
  B.insert(B.end(), Body.begin(), Body.end());
  Put32(B, uint32_t(crc32(0, &B[Start], uInt(B.size() - Start))));
}

struct TPng_Spec {
  uint32_t W = 0, H = 0;
  int Channels = 4;  // 3: RGB, 4: RGBA
  TBytes Rgba;       // W * H * Channels samples in stored (R, G, B, A) order
  uint8_t Depth = 8, Interlace = 0;
  size_t Split = 0;               // data chunk size; 0: one chunk
  bool Empty_Data_Chunk = false;  // an empty data chunk between the first two
  int Bad_Filter_Row = -1;        // this row's filter byte becomes 5
  TBytes Extra_Rows;              // filtered bytes compressed after the image's
  TBytes After_Stream;            // bytes after the compressed stream, in its last chunk
  size_t Cut_Stream = 0;          // bytes cut off the end of the compressed stream
  TBytes Trailing;                // bytes after the end chunk
};

uint8_t Predict(int Filter, int Left, int Up, int Up_Left) {
  switch (Filter) {
    case 1: return uint8_t(Left);
    case 2: return uint8_t(Up);
    case 3: return uint8_t((Left + Up) / 2);
    case 4: {
      const int P = Left + Up - Up_Left, Pa = std::abs(P - Left), Pb = std::abs(P - Up),
                Pc = std::abs(P - Up_Left);
      return uint8_t(Pa <= Pb && Pa <= Pc ? Left : Pb <= Pc ? Up : Up_Left);
    }
    default: return 0;
  }
}

// Row Y is filtered with filter (Y + W + H) mod 5: every filter on every kind of row, the first
// (with no row above) included, across the pictures below.
TBytes Make_Plain_Png(const TPng_Spec& S) {
  const size_t Row = size_t(S.W) * S.Channels, Bpp = size_t(S.Channels);
  TBytes Filtered;
  for (uint32_t Y = 0; Y < S.H; Y++) {
    const int Filter = int((Y + S.W + S.H) % 5);
    Filtered.push_back(int(Y) == S.Bad_Filter_Row ? 5 : uint8_t(Filter));
    const uint8_t* Cur = &S.Rgba[Y * Row];
    const uint8_t* Prev = Y ? &S.Rgba[(Y - 1) * Row] : nullptr;
    for (size_t I = 0; I < Row; I++) {
      const int Left = I >= Bpp ? Cur[I - Bpp] : 0, Up = Prev ? Prev[I] : 0,
                Up_Left = Prev && I >= Bpp ? Prev[I - Bpp] : 0;
      Filtered.push_back(uint8_t(Cur[I] - Predict(Filter, Left, Up, Up_Left)));
    }
  }
  Filtered.insert(Filtered.end(), S.Extra_Rows.begin(), S.Extra_Rows.end());
  uLongf Size = compressBound(uLong(Filtered.size()));
  TBytes Stream(Size);
  EXPECT_EQ(compress2(Stream.data(), &Size, Filtered.data(), uLong(Filtered.size()), 6), Z_OK);
  Stream.resize(Size - S.Cut_Stream);
  Stream.insert(Stream.end(), S.After_Stream.begin(), S.After_Stream.end());

  TBytes B = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  TBytes Header;
  Put32(Header, S.W);
  Put32(Header, S.H);
  Header.insert(Header.end(), {S.Depth, uint8_t(S.Channels == 4 ? 6 : 2), 0, 0, S.Interlace});
  Put_Chunk(B, "IHDR", Header);
  const size_t Step = S.Split ? S.Split : Stream.size();
  for (size_t At = 0; At < Stream.size(); At += Step) {
    Put_Chunk(B, "IDAT", TBytes(Stream.begin() + At, Stream.begin() + std::min(Stream.size(), At + Step)));
    if (At == 0 && S.Empty_Data_Chunk) Put_Chunk(B, "IDAT", {});
  }
  Put_Chunk(B, "IEND", {});
  B.insert(B.end(), S.Trailing.begin(), S.Trailing.end());
  return B;
}

// The same file with a text chunk after its header (when there is a whole header to follow).
TBytes With_Text_Chunk(const TBytes& File) {
  if (File.size() < 33) return File;
  TBytes B(File.begin(), File.begin() + 33);
  Put_Chunk(B, "tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'});
  B.insert(B.end(), File.begin() + 33, File.end());
  return B;
}

struct TResult {
  bool Ok = false;
  TDecoded_Image Image;
};

TResult Decode(const TBytes& File) {
  TResult R;
  // An exact-size copy, so that a read past the end is caught by the address sanitizer.
  std::unique_ptr<uint8_t[]> Exact(new uint8_t[File.size() + 1]);
  if (!File.empty()) std::memcpy(Exact.get(), File.data(), File.size());
  R.Ok = Decode_PNG({Exact.get(), File.size()}, R.Image);
  return R;
}

// Decoding File gives what libpng gives for it.
void Expect_As_Libpng(const TBytes& File, const std::string& Label) {
  const TResult Plain = Decode(File), Libpng = Decode(With_Text_Chunk(File));
  EXPECT_EQ(Plain.Ok, Libpng.Ok) << Label;
  EXPECT_EQ(Plain.Image.Width, Libpng.Image.Width) << Label;
  EXPECT_EQ(Plain.Image.Height, Libpng.Image.Height) << Label;
  EXPECT_EQ(Plain.Image.Bytes_Per_Pixel, Libpng.Image.Bytes_Per_Pixel) << Label;
  EXPECT_TRUE(Plain.Image.Pixels == Libpng.Image.Pixels) << Label;
}

enum class TContent { Noise, Smooth, Four_Levels };  // four levels: many ties in the Paeth choice

TBytes Samples(size_t N, uint32_t Seed, TContent Kind) {
  TBytes B(N);
  for (size_t I = 0; I < N; I++) {
    Seed = Seed * 1664525u + 1013904223u;
    B[I] = Kind == TContent::Smooth        ? uint8_t(I * 7 / 5 + (Seed >> 30))
           : Kind == TContent::Four_Levels ? uint8_t(Seed >> 30)
                                           : uint8_t(Seed >> 24);
  }
  return B;
}

TPng_Spec Spec(uint32_t W, uint32_t H, int Channels, TContent Kind = TContent::Noise) {
  TPng_Spec S;
  S.W = W;
  S.H = H;
  S.Channels = Channels;
  S.Rgba = Samples(size_t(W) * H * Channels, W * 31 + H, Kind);
  return S;
}

// The stored samples as decoded: blue, green, red (and alpha).
TBytes Swapped(const TPng_Spec& S) {
  TBytes B = S.Rgba;
  for (size_t I = 0; I + 2 < B.size(); I += size_t(S.Channels)) std::swap(B[I], B[I + 2]);
  return B;
}

TEST(Png_Read, PlainPicturesDecodeExactly) {
  struct {
    const char* Label;
    TPng_Spec S;
  } Cases[] = {
      {"1 x 1 RGBA", Spec(1, 1, 4)},
      {"1 x 7 RGB, one column", Spec(1, 7, 3)},
      {"23 x 48 RGBA, a glyph", Spec(23, 48, 4)},
      {"64 x 10 RGB, smooth", Spec(64, 10, 3, TContent::Smooth)},
      {"300 x 40 RGBA, smooth", Spec(300, 40, 4, TContent::Smooth)},
      {"40 x 20 RGB, four levels", Spec(40, 20, 3, TContent::Four_Levels)},
  };
  for (auto& C : Cases) {
    for (size_t Split : {size_t(0), size_t(1), size_t(97)}) {
      for (bool Empty : {false, true}) {
        C.S.Split = Split;
        C.S.Empty_Data_Chunk = Empty;
        const std::string Label = std::string(C.Label) + ", data chunks of " + std::to_string(Split) +
                                  (Empty ? ", one empty" : "");
        const TBytes File = Make_Plain_Png(C.S);
        const TResult R = Decode(File);
        ASSERT_TRUE(R.Ok) << Label;
        EXPECT_EQ(R.Image.Width, int32_t(C.S.W)) << Label;
        EXPECT_EQ(R.Image.Height, int32_t(C.S.H)) << Label;
        EXPECT_EQ(R.Image.Bytes_Per_Pixel, C.S.Channels) << Label;
        EXPECT_TRUE(R.Image.Pixels == Swapped(C.S)) << Label;
        Expect_As_Libpng(File, Label);
      }
    }
  }
}

// Files the plain reader must not take as they are: each is decoded, or refused, as libpng does.
TEST(Png_Read, UnusualFilesAreReadAsLibpngReadsThem) {
  auto With = [](auto Change) {
    TPng_Spec S = Spec(9, 6, 4);
    Change(S);
    return S;
  };
  struct {
    const char* Label;
    TPng_Spec S;
  } Cases[] = {
      {"a filter byte of 5", With([](TPng_Spec& S) { S.Bad_Filter_Row = 3; })},
      {"a filter byte of 5 on the first row", With([](TPng_Spec& S) { S.Bad_Filter_Row = 0; })},
      {"a row's worth of data too many", With([](TPng_Spec& S) { S.Extra_Rows = TBytes(37, 1); })},
      {"a byte of data too many", With([](TPng_Spec& S) { S.Extra_Rows = {0}; })},
      {"bytes after the compressed stream", With([](TPng_Spec& S) { S.After_Stream = {1, 2, 3}; })},
      {"stream cut by its checksum", With([](TPng_Spec& S) { S.Cut_Stream = 4; })},
      {"stream cut short", With([](TPng_Spec& S) { S.Cut_Stream = 20; })},
      {"bytes after the end chunk", With([](TPng_Spec& S) { S.Trailing = {0, 0, 0, 0}; })},
      {"marked interlaced", With([](TPng_Spec& S) { S.Interlace = 1; })},
      {"marked 16-bit", With([](TPng_Spec& S) { S.Depth = 16; })},
      {"wider than allowed", With([](TPng_Spec& S) {
         S.W = Max_Picture_Side + 1;
         S.H = 1;
         S.Rgba = TBytes(size_t(S.W) * 4, 9);
       })},
  };
  for (auto& C : Cases) Expect_As_Libpng(Make_Plain_Png(C.S), C.Label);

  // Cut at every length, and every byte changed with its chunk's checksum made good again
  // (so that the change reaches lengths, header fields, the stream and the filter bytes).
  TPng_Spec S = Spec(5, 4, 4, TContent::Smooth);
  S.Split = 40;
  const TBytes File = Make_Plain_Png(S);
  for (size_t N = 0; N < File.size(); N++)
    Expect_As_Libpng(TBytes(File.begin(), File.begin() + N), "cut at " + std::to_string(N));
  for (size_t At = 8; At < File.size(); At++) {
    TBytes Changed = File;
    Changed[At] ^= 0x21;
    // The chunk holding At: rewrite its checksum from its (possibly changed) length.
    for (size_t Pos = 8; Pos + 12 <= Changed.size();) {
      const uint32_t Length = uint32_t(Changed[Pos]) << 24 | uint32_t(Changed[Pos + 1]) << 16 |
                              uint32_t(Changed[Pos + 2]) << 8 | Changed[Pos + 3];
      if (Length > Changed.size() - Pos - 12) break;
      const size_t End = Pos + 8 + Length;
      if (At < End + 4) {
        const uint32_t Crc = uint32_t(crc32(0, &Changed[Pos + 4], uInt(Length + 4)));
        for (int K = 0; K < 4; K++) Changed[End + K] = uint8_t(Crc >> (24 - 8 * K));
        break;
      }
      Pos = End + 4;
    }
    Expect_As_Libpng(Changed, "byte " + std::to_string(At) + " changed");
  }
}

}  // namespace
