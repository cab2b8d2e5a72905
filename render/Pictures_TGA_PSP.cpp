// Our own readers: Truevision TGA and the Paint Shop Pro version-5 block layout.

#include <algorithm>
#include <cstring>

#include "render/Pictures_u.h"

namespace {

uint16_t Get_U16(const uint8_t* P) { return uint16_t(P[0] | (P[1] << 8)); }
uint32_t Get_U32(const uint8_t* P) {
  return uint32_t(P[0]) | (uint32_t(P[1]) << 8) | (uint32_t(P[2]) << 16) | (uint32_t(P[3]) << 24);
}
int32_t Get_I32(const uint8_t* P) { return static_cast<int32_t>(Get_U32(P)); }

void Need(TStream& S, int64_t Count) {
  Set_Err_Site(224001);
  if (Count < 0 || Count > S.Remaining()) throw EDataError("picture data ends early");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TGA

void TTGAImage::Load_From_Stream(TStream& Stream) {
  Set_Err_Site(224002);
  uint8_t H[18];
  Stream.Read_Buffer(H, 18);
  Header.IDLength = H[0];
  Header.ColorMapType = H[1];
  Header.ImageType = H[2];
  Header.ColorMapFirstEntry = Get_U16(H + 3);
  Header.ColorMapLength = Get_U16(H + 5);
  Header.ColorMapEntrySize = H[7];
  Header.X_Origin = Get_U16(H + 8);
  Header.Y_Origin = Get_U16(H + 10);
  Header.Width = Get_U16(H + 12);
  Header.Height = Get_U16(H + 14);
  Header.PixelDepth = H[16];
  Header.ImageDescriptor = H[17];
  Palette.clear();
  Pixels.clear();
  Need(Stream, Header.IDLength);
  Skip_Bytes(Stream, Header.IDLength);

  if (Header.ColorMapType == 1) {
    // Entries take whole bytes: a 15-bit map stores two bytes an entry.
    int64_t Len = int64_t(Header.ColorMapLength) * ((Header.ColorMapEntrySize + 7) / 8);
    Need(Stream, Len);
    Palette.resize(size_t(Len));
    Stream.Read_Buffer(Palette.data(), Palette.size());
  }

  const int32_t Bpp = Header.PixelDepth / 8;
  const int64_t W = Header.Width, Ht = Header.Height;
  if (Bpp == 0 || W == 0 || Ht == 0) return;
  // No TGA pixel is wider than 32 bits; a deeper one is a damaged header.
  if (Bpp > 4) throw EDataError("unsupported pixel depth");
  if (!Picture_Size_Allowed(W, Ht)) throw EDataError("picture too large");
  const int64_t Total = W * Ht * Bpp;

  if (Header.ImageType < 9) {
    Need(Stream, Total);
    Pixels.resize(size_t(Total));
    Stream.Read_Buffer(Pixels.data(), Pixels.size());
  } else {
    // A packet of 1 + Bpp bytes yields at most 128 pixels: a header asking for more than the
    // data can hold is refused before anything is allocated.
    if (W * Ht > Stream.Remaining() * 128) throw EDataError("run-length data too short");
    Pixels.resize(size_t(Total));
    int64_t Done = 0;
    uint8_t Px[4];
    while (Done < Total) {
      uint8_t P = Read_Byte(Stream);
      int64_t Count = (P & 0x7F) + 1;
      // A packet running past the picture is cut at its end.
      int64_t Left = (Total - Done) / Bpp;
      if (P & 0x80) {
        Stream.Read_Buffer(Px, size_t(Bpp));
        for (int64_t I = 0; I < std::min(Count, Left); ++I, Done += Bpp)
          std::memcpy(&Pixels[size_t(Done)], Px, size_t(Bpp));
      } else {
        int64_t Take = std::min(Count, Left) * Bpp;
        Stream.Read_Buffer(&Pixels[size_t(Done)], size_t(Take));
        Done += Take;
        Skip_Bytes(Stream, (Count * Bpp) - Take);
      }
    }
    Header.ImageType = uint8_t(Header.ImageType - 8);
  }

  const size_t Row = size_t(W) * Bpp;
  if (Header.ImageDescriptor & 0x10) {
    for (int64_t Y = 0; Y < Ht; ++Y) {
      uint8_t* R = &Pixels[size_t(Y) * Row];
      for (int64_t A = 0, B = W - 1; A < B; ++A, --B)
        std::swap_ranges(R + A * Bpp, R + (A + 1) * Bpp, R + B * Bpp);
    }
  }
  if (!(Header.ImageDescriptor & 0x20)) {
    for (int64_t A = 0, B = Ht - 1; A < B; ++A, --B)
      std::swap_ranges(&Pixels[size_t(A) * Row], &Pixels[size_t(A) * Row] + Row,
                       &Pixels[size_t(B) * Row]);
  }
}

void TTGAImage::Convert_To_24_Bit() {
  Set_Err_Site(224003);
  if (Header.ImageType == 2) return;
  const bool Mapped = Header.ColorMapType == 1;
  if (Mapped && Header.ColorMapEntrySize != 24)
    throw EUnsupported_Picture("Unsupported color palette type!");
  std::vector<uint8_t> Out(Pixels.size() * 3);
  const size_t Entries = Palette.size() / 3;
  for (size_t I = 0; I < Pixels.size(); ++I) {
    uint8_t* D = &Out[I * 3];
    uint8_t V = Pixels[I];
    if (Mapped) {
      // An index outside the colour map gives black.
      int64_t E = int64_t(V) - Header.ColorMapFirstEntry;
      if (E >= 0 && size_t(E) < Entries) std::memcpy(D, &Palette[size_t(E) * 3], 3);
    } else {
      D[0] = D[1] = D[2] = V;
    }
  }
  Pixels = std::move(Out);
  Header.ImageType = 2;
  Header.PixelDepth = 24;
  Header.ColorMapType = 0;
  Header.ColorMapFirstEntry = 0;
  Header.ColorMapLength = 0;
  Header.ColorMapEntrySize = 0;
}

// ---------------------------------------------------------------------------------------------
// PSP

void TPSPImage::Load_From_Stream(TStream& S) {
  Set_Err_Site(224004);
  Pixels.clear();
  Width = Height = 0;
  int32_t Compression = -1;
  bool Have_Attributes = false;
  Need(S, 36);
  Skip_Bytes(S, 36);
  bool Ended = false;  // the layer ran into the end of the file: nothing can follow it
  while (!Ended && S.Position() < S.Size()) {
    uint8_t B[14];
    S.Read_Buffer(B, 14);
    const uint16_t Id = Get_U16(B + 4);
    const uint32_t Total = Get_U32(B + 10);
    if (Id == 0) {
      Need(S, Total);
      if (Total < 19) throw EDataError("image attributes too short");
      std::vector<uint8_t> A(Total);
      S.Read_Buffer(A.data(), A.size());
      Width = Get_I32(&A[0]);
      Height = Get_I32(&A[4]);
      Compression = Get_U16(&A[17]);
      if (!Picture_Size_Allowed(Width, Height)) throw EDataError("picture size out of range");
      Have_Attributes = true;
    } else if (Id == 3) {
      if (!Have_Attributes) throw EDataError("layer before the image attributes");
      uint8_t Info[375];
      Need(S, 14 + 375);
      Skip_Bytes(S, 14);
      S.Read_Buffer(Info, sizeof Info);
      const int32_t L = Get_I32(Info + 273), T = Get_I32(Info + 277);
      const int64_t W = int64_t(Get_I32(Info + 281)) - L, H = int64_t(Get_I32(Info + 285)) - T;
      // A layer is never larger than the largest picture; this also keeps W * H and the row
      // loops small whatever the corners say.
      if (W < 0 || H < 0 || W > Max_Picture_Side || H > Max_Picture_Side)
        throw EDataError("layer rectangle out of range");
      Pixels.assign(size_t(Width) * Height * 4, 0);
      // A value for layer pixel (x, y); what falls outside the picture is dropped.
      auto Put = [&](int64_t X, int64_t Y, int32_t Byte, uint8_t V) {
        int64_t Px = L + X, Py = T + Y;
        if (Px >= 0 && Px < Width && Py >= 0 && Py < Height)
          Pixels[(size_t(Py) * Width + size_t(Px)) * 4 + Byte] = V;
      };
      static constexpr int32_t Channel_Byte[4] = {2, 1, 0, 3};  // red, green, blue, alpha
      for (int32_t Ch = 0; Ch < 4; ++Ch) {
        if (S.Position() >= S.Size() - 1) {
          for (size_t I = 3; I < Pixels.size(); I += 4) Pixels[I] = 255;
          Ended = true;
          break;
        }
        uint8_t C[26];
        S.Read_Buffer(C, 26);
        if (Compression == 0) {
          Need(S, W * H);
          std::vector<uint8_t> Row(static_cast<size_t>(W));
          for (int64_t R = 0; W > 0 && R < H; ++R) {
            S.Read_Buffer(Row.data(), Row.size());
            for (int64_t X = 0; X < W; ++X) Put(X, R, Channel_Byte[Ch], Row[size_t(X)]);
          }
        } else if (Compression == 1) {
          const uint32_t Len = Get_U32(C + 14);
          Need(S, Len);
          std::vector<uint8_t> Z(Len);
          S.Read_Buffer(Z.data(), Z.size());
          const int64_t Limit = W * H;
          int64_t N = 0;  // values placed so far
          auto Emit = [&](uint8_t V) {
            if (N < Limit) Put(N % W, N / W, Channel_Byte[Ch], V);
            ++N;
          };
          size_t I = 0;
          while (I + 2 <= Z.size() && N < Limit) {
            uint8_t Op = Z[I];
            if (Op & 0x80) {
              for (int32_t K = 0; K < (Op & 0x7F); ++K) Emit(Z[I + 1]);
              I += 2;
            } else {
              size_t Count = Op == 0 ? 256 : Op;
              // A literal run past the end of the data stops at it.
              size_t Avail = std::min(Count, Z.size() - I - 1);
              for (size_t K = 0; K < Avail; ++K) Emit(Z[I + 1 + K]);
              I += 1 + Count;
            }
          }
        }
      }
    } else {
      Need(S, Total);
      Skip_Bytes(S, Total);
    }
  }
  if (Pixels.empty()) throw EDataError("no image data");
}
