// Byte run-length code and the channel-planes record of per-vertex colours.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Declars.h"

// Each group starts with a control byte: below 128 it counts the literal bytes that follow (1 to
// 126); otherwise it is 128 plus the run length minus one, followed by the repeated byte. For
// example A A A B encodes as 130, A, 1, B: the three As form a run and B a one-byte literal. Dst
// must have room for the worst case.
void Rle_Encode(const uint8_t* Src, uint8_t* Dst, int32_t Count, int32_t& Out_Len) {
  Set_Err_Site(103001);
  int32_t p = 0, o = 0, k = 0;  // k: bytes in the open literal group, whose control byte is at o - k - 1
  auto Close_Literal = [&] {
    if (k == 0) return;
    Dst[o - k - 1] = static_cast<uint8_t>(k);
    k = 0;
  };
  while (p < Count) {
    int32_t Run = 1;
    while (Run < 126 && p + Run < Count && Src[p + Run] == Src[p]) ++Run;
    // Runs of one or two bytes save nothing as run groups, so they join the open literal group.
    if (Run >= 3) {
      Close_Literal();
      Dst[o++] = static_cast<uint8_t>((Run - 1) | 128);
      Dst[o++] = Src[p];
      p += Run;
    } else {
      for (int32_t i = 0; i < Run; ++i) {
        if (k == 0) ++o;  // room for the control byte
        Dst[o++] = Src[p++];
        if (++k == 126) Close_Literal();
      }
    }
  }
  Close_Literal();
  Out_Len = o;
}

// Returns the number of bytes written. Decoding stops when Dst_Len is filled or Src_Len is used
// up, and every copy is clamped to both buffers, so a damaged or short source gives a shorter
// result.
int32_t Rle_Decode(const uint8_t* Src, uint8_t* Dst, int32_t Src_Len, int32_t Dst_Len) {
  Set_Err_Site(103002);
  int32_t i = 0, o = 0;
  while (o < Dst_Len && i < Src_Len) {
    uint8_t c = Src[i++];
    if (c >= 127) {
      if (i >= Src_Len) break;
      int32_t n = std::min<int32_t>((c & 127) + 1, Dst_Len - o);
      std::memset(Dst + o, Src[i++], static_cast<size_t>(n));
      o += n;
    } else {
      int32_t n = std::min({static_cast<int32_t>(c), Src_Len - i, Dst_Len - o});
      std::memcpy(Dst + o, Src + i, static_cast<size_t>(n));
      o += n;
      i += c;
    }
  }
  return o;
}

bool Strided_Copy(const uint8_t* Src, uint8_t* Dst, int32_t Src_Step, int32_t Dst_Step,
                  int32_t Count) {
  Set_Err_Site(103003);
  if (Count < 1 || !Src || !Dst) return false;
  for (int32_t i = 0; i < Count; ++i) {
    *Dst = *Src;
    Src += Src_Step;
    Dst += Dst_Step;
  }
  return true;
}

void Quantize_Pixels(TColor* Pixels, int32_t Count) {
  Set_Err_Site(103004);
  if (!Pixels || Count <= 0) return;
  uint8_t* B = reinterpret_cast<uint8_t*>(Pixels);
  for (size_t i = 0; i < size_t(Count) * 4; ++i) {
    // The mask is $FFF4, so bit 3 is cleared too: 6 becomes 0.
    uint32_t V = (uint32_t(B[i]) + 2) & 0xFFF4u;
    // Example: 254 + 2 = 256 keeps bit 8 under the mask, so the clamp makes it 255; 13 + 2 = 15
    // becomes 4.
    B[i] = static_cast<uint8_t>(std::min<uint32_t>(V, 255));
  }
}

// Writes the pixel count, one flag byte per channel, then the encoded length and bytes of each
// flagged channel. Order takes red from byte 2 of each pixel and blue from byte 0. A null or empty
// array writes only a zero count. Quantize changes the caller's pixels in place.
void Write_Channel_Planes(TStream& Stream, TColor* Pixels, int32_t Count, bool With_Red,
                          bool With_Green, bool With_Blue, bool With_Alpha, bool Quantize) {
  Set_Err_Site(103005);
  if (!Pixels || Count <= 0) {
    Write_Int(Stream, 0);
    return;
  }
  Write_Int(Stream, Count);
  if (Quantize) Quantize_Pixels(Pixels, Count);
  const int Order[4] = {2, 1, 0, 3};
  const bool Stored[4] = {With_Red, With_Green, With_Blue, With_Alpha};
  for (bool S : Stored) Write_Byte(Stream, S ? 1 : 0);
  std::vector<uint8_t> Plane(static_cast<size_t>(Count));
  std::vector<uint8_t> Code(Rle_Max_Encoded(static_cast<size_t>(Count)));
  const uint8_t* Bytes = reinterpret_cast<const uint8_t*>(Pixels);
  for (int i = 0; i < 4; ++i) {
    if (!Stored[i]) continue;
    Strided_Copy(Bytes + Order[i], Plane.data(), 4, 1, Count);
    int32_t Len = 0;
    Rle_Encode(Plane.data(), Code.data(), Count, Len);
    Write_Int(Stream, Len);
    Stream.Write_Buffer(Code.data(), static_cast<size_t>(Len));
  }
}
