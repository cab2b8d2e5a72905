// DXT block encoder and decoder.
#include "platform/gfx/Dxt.h"

#include <cmath>
#include <cstring>

namespace gfx {

namespace {

// Quantizes 0..255 channels to 5:6:5 with rounding and clamping, because end colours taken along
// the axis can fall outside 0..255. For example, R = 128 gives lround(128 × 31 / 255) =
// lround(15.56) = 16, and R = -20 clamps to 0.
uint16_t Pack_565(float R, float G, float B) {
  auto Q = [](float V, int Max) {
    long L = std::lround(V * Max / 255.0f);
    return static_cast<uint16_t>(L < 0 ? 0 : (L > Max ? Max : L));
  };
  return static_cast<uint16_t>((Q(R, 31) << 11) | (Q(G, 63) << 5) | Q(B, 31));
}

// Expands 5:6:5 back to 0..255 by repeating the top bits in the low bits, so 31 maps to 255 and 0
// maps to 0. For example, R = 16 gives 128 | 4 = 132.
void Unpack_565(uint16_t C, int Out[3]) {
  int R = (C >> 11) & 31, G = (C >> 5) & 63, B = C & 31;
  Out[0] = (R << 3) | (R >> 2);
  Out[1] = (G << 2) | (G >> 4);
  Out[2] = (B << 3) | (B >> 2);
}

// The four colours of a four-colour block, red, green, blue.
void Palette4(uint16_t C0, uint16_t C1, int Pal[4][3]) {
  Unpack_565(C0, Pal[0]);
  Unpack_565(C1, Pal[1]);
  // Entries 2 and 3 lie a third and two thirds of the way from end 0 to end 1, rounded: ends 255
  // and 0 give (510 + 1) / 3 = 170 and (255 + 1) / 3 = 85. Encoder and decoder share this, so the
  // encoder's error is what Decode_DXT shows.
  for (int k = 0; k < 3; ++k) {
    Pal[2][k] = (2 * Pal[0][k] + Pal[1][k] + 1) / 3;
    Pal[3][k] = (Pal[0][k] + 2 * Pal[1][k] + 1) / 3;
  }
}

// Picks the nearest palette entry per texel; returns the summed squared error.
long Fit_Indices(const uint8_t Texels[64], uint16_t C0, uint16_t C1, uint8_t Index[16]) {
  int Pal[4][3];
  Palette4(C0, C1, Pal);
  long Total = 0;
  for (int i = 0; i < 16; ++i) {
    // -1 marks "none yet". Only a strictly smaller error replaces the best, so ties keep the lower
    // palette index.
    long Best = -1;
    for (int p = 0; p < 4; ++p) {
      long E = 0;
      for (int k = 0; k < 3; ++k) {
        long D = Texels[i * 4 + k] - Pal[p][k];
        E += D * D;
      }
      if (Best < 0 || E < Best) {
        Best = E;
        Index[i] = static_cast<uint8_t>(p);
      }
    }
    Total += Best;
  }
  return Total;
}

void Write_Block(uint16_t C0, uint16_t C1, const uint8_t Index[16], uint8_t Out[8]) {
  // Four-colour mode needs C0 > C1 for decoders that follow the DXT1 rule; swapping the ends
  // swaps index 0 with 1 and 2 with 3.
  uint8_t Idx[16];
  // Works on a copy so the caller's indices stay as chosen.
  std::memcpy(Idx, Index, 16);
  if (C0 < C1) {
    uint16_t T = C0;
    C0 = C1;
    C1 = T;
    // XOR with 1 swaps 0 with 1 and 2 with 3 in each 2-bit index.
    for (auto& I : Idx) I ^= 1;
  }
  // End colours are stored little-endian, then one byte per texel row with the row's first texel
  // in the lowest two bits.
  Out[0] = C0 & 0xFF;
  Out[1] = C0 >> 8;
  Out[2] = C1 & 0xFF;
  Out[3] = C1 >> 8;
  for (int r = 0; r < 4; ++r)
    Out[4 + r] = static_cast<uint8_t>(Idx[r * 4] | (Idx[r * 4 + 1] << 2) | (Idx[r * 4 + 2] << 4) |
                                      (Idx[r * 4 + 3] << 6));
  // Equal ends cannot satisfy C0 > C1, so a DXT1 decoder uses three-colour mode, where index 3 is
  // transparent black. Index 0 shows C0 in either mode.
  if (C0 == C1) std::memset(Out + 4, 0, 4);
}

}  // namespace

void Encode_Color_Block(const uint8_t Texels[64], uint8_t Out[8]) {
  // Principal axis of the colours through their mean; the ends are the extreme projections.
  float Mean[3] = {0, 0, 0};
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 3; ++k) Mean[k] += Texels[i * 4 + k];
  for (float& M : Mean) M /= 16;
  // Cov holds sums over the 16 texels, not averages; only its direction matters to the power
  // iteration.
  float Cov[3][3] = {};
  for (int i = 0; i < 16; ++i) {
    float D[3];
    for (int k = 0; k < 3; ++k) D[k] = Texels[i * 4 + k] - Mean[k];
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) Cov[a][b] += D[a] * D[b];
  }
  // Power iteration from the covariance row of the largest spread, which never starts at
  // right angles to the answer.
  int Best_Row = 0;
  for (int a = 1; a < 3; ++a)
    if (Cov[a][a] > Cov[Best_Row][Best_Row]) Best_Row = a;
  float Axis[3] = {Cov[Best_Row][0], Cov[Best_Row][1], Cov[Best_Row][2]};
  float Start = std::sqrt(Axis[0] * Axis[0] + Axis[1] * Axis[1] + Axis[2] * Axis[2]);
  // A tiny start means no spread in any channel, as in a one-colour block, so the grey diagonal
  // (each component about 1/√3) is used instead.
  if (Start < 1e-6f) {
    Axis[0] = Axis[1] = Axis[2] = 0.57735f;
  } else {
    for (float& A : Axis) A /= Start;
  }
  for (int It = 0; It < 8; ++It) {
    float N[3];
    for (int a = 0; a < 3; ++a) N[a] = Cov[a][0] * Axis[0] + Cov[a][1] * Axis[1] + Cov[a][2] * Axis[2];
    float L = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
    // Stops when the covariance maps the axis to almost nothing, keeping the last unit axis.
    if (L < 1e-6f) break;
    for (int a = 0; a < 3; ++a) Axis[a] = N[a] / L;
  }
  float Lo = 1e30f, Hi = -1e30f;
  for (int i = 0; i < 16; ++i) {
    float T = 0;
    for (int k = 0; k < 3; ++k) T += (Texels[i * 4 + k] - Mean[k]) * Axis[k];
    if (T < Lo) Lo = T;
    if (T > Hi) Hi = T;
  }
  // C0 comes from the highest projection and C1 from the lowest; Write_Block orders them later.
  uint16_t C0 = Pack_565(Mean[0] + Hi * Axis[0], Mean[1] + Hi * Axis[1], Mean[2] + Hi * Axis[2]);
  uint16_t C1 = Pack_565(Mean[0] + Lo * Axis[0], Mean[1] + Lo * Axis[1], Mean[2] + Lo * Axis[2]);
  uint8_t Index[16];
  long Err = Fit_Indices(Texels, C0, C1, Index);

  // One least-squares pass: the ends that best fit the chosen indices.
  static const float W0[4] = {1, 0, 2.0f / 3, 1.0f / 3};
  // W0 is the weight of end 0 for each index, matching Palette4: index 2 lies a third of the way
  // from end 0, so its weight is 2/3. Cramer's rule on the 2 × 2 normal equations then gives the
  // ends E0 and E1 with the least squared error for these indices.
  float AA = 0, BB = 0, AB = 0, AX[3] = {}, BX[3] = {};
  for (int i = 0; i < 16; ++i) {
    float A = W0[Index[i]], B = 1 - A;
    AA += A * A;
    BB += B * B;
    AB += A * B;
    for (int k = 0; k < 3; ++k) {
      AX[k] += A * Texels[i * 4 + k];
      BX[k] += B * Texels[i * 4 + k];
    }
  }
  float Det = AA * BB - AB * AB;
  // Det is zero when every texel has the same weight, for example all index 0, and then the pass
  // is skipped.
  if (std::fabs(Det) > 1e-6f) {
    float E0[3], E1[3];
    for (int k = 0; k < 3; ++k) {
      E0[k] = (AX[k] * BB - BX[k] * AB) / Det;
      E1[k] = (BX[k] * AA - AX[k] * AB) / Det;
    }
    uint16_t D0 = Pack_565(E0[0], E0[1], E0[2]), D1 = Pack_565(E1[0], E1[1], E1[2]);
    uint8_t Index2[16];
    long Err2 = Fit_Indices(Texels, D0, D1, Index2);
    // The refitted ends replace the first ones only when their refitted indices give a strictly
    // smaller error.
    if (Err2 < Err) {
      C0 = D0;
      C1 = D1;
      std::memcpy(Index, Index2, 16);
    }
  }
  Write_Block(C0, C1, Index, Out);
}

bool Encode_DXT3(const uint8_t* Pixels, int32_t Width, int32_t Height, uint8_t* Dest) {
  if (Width < 4 || Height < 4 || Width % 4 || Height % 4) return false;
  for (int32_t By = 0; By < Height / 4; ++By)
    for (int32_t Bx = 0; Bx < Width / 4; ++Bx) {
      uint8_t Texels[64];
      // Each block row is 16 contiguous source bytes (4 texels × 4), starting at byte ((By × 4 +
      // r) × Width + Bx × 4) × 4.
      for (int r = 0; r < 4; ++r)
        std::memcpy(Texels + r * 16, Pixels + ((size_t)(By * 4 + r) * Width + Bx * 4) * 4, 16);
      uint8_t* Block = Dest + ((size_t)By * (Width / 4) + Bx) * 16;
      // All 8 alpha bytes are 0xFF, so every nibble is 15, which Decode_DXT turns into 15 × 17 =
      // 255.
      std::memset(Block, 0xFF, 8);
      Encode_Color_Block(Texels, Block + 8);
    }
  return true;
}

uint32_t DXT_Block_Size(TFormat Format) {
  if (Format == TFormat::DXT1) return 8;
  return Is_DXT(Format) ? 16 : 0;
}

bool Decode_DXT(TFormat Format, const uint8_t* Blocks, int32_t Width, int32_t Height,
                uint8_t* BGRA) {
  uint32_t Size = DXT_Block_Size(Format);
  if (!Size || Width < 4 || Height < 4 || Width % 4 || Height % 4) return false;
  for (int32_t By = 0; By < Height / 4; ++By)
    for (int32_t Bx = 0; Bx < Width / 4; ++Bx) {
      const uint8_t* B = Blocks + ((size_t)By * (Width / 4) + Bx) * Size;
      const uint8_t* Color = Format == TFormat::DXT1 ? B : B + 8;
      uint8_t Alpha[16];
      if (Format == TFormat::DXT1) {
        std::memset(Alpha, 255, 16);
      } else if (Format == TFormat::DXT2 || Format == TFormat::DXT3) {
        for (int i = 0; i < 16; ++i) {
          // Two texels share a byte, with the even texel in the low nibble; × 17 spreads 0..15
          // over 0..255.
          int Nibble = (B[i / 2] >> ((i & 1) * 4)) & 15;
          Alpha[i] = static_cast<uint8_t>(Nibble * 17);
        }
      } else {
        int A0 = B[0], A1 = B[1], Pal[8];
        Pal[0] = A0;
        Pal[1] = A1;
        // Eight-value mode when A0 > A1, otherwise six values plus 0 and 255. With A0 = 255 and A1
        // = 0, entry 2 is (6 × 255 + 3) / 7 = 219.
        if (A0 > A1) {
          for (int k = 1; k < 7; ++k) Pal[k + 1] = ((7 - k) * A0 + k * A1 + 3) / 7;
        } else {
          for (int k = 1; k < 5; ++k) Pal[k + 1] = ((5 - k) * A0 + k * A1 + 2) / 5;
          Pal[6] = 0;
          Pal[7] = 255;
        }
        uint64_t Bits = 0;
        // Six bytes of 3-bit indices form one 48-bit value, with texel 0 in the lowest bits.
        for (int k = 0; k < 6; ++k) Bits |= static_cast<uint64_t>(B[2 + k]) << (8 * k);
        for (int i = 0; i < 16; ++i) Alpha[i] = static_cast<uint8_t>(Pal[(Bits >> (3 * i)) & 7]);
      }
      uint16_t C0 = Color[0] | (Color[1] << 8), C1 = Color[2] | (Color[3] << 8);
      int Pal[4][3];
      bool Transparent3 = false;
      // Only DXT1 with C0 ≤ C1 takes three-colour mode: entry 2 is the midpoint and entry 3 is
      // black with alpha 0.
      if (Format == TFormat::DXT1 && C0 <= C1) {
        Unpack_565(C0, Pal[0]);
        Unpack_565(C1, Pal[1]);
        for (int k = 0; k < 3; ++k) {
          Pal[2][k] = (Pal[0][k] + Pal[1][k]) / 2;
          Pal[3][k] = 0;
        }
        Transparent3 = true;
      } else {
        Palette4(C0, C1, Pal);
      }
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
          int Idx = (Color[4 + r] >> (2 * c)) & 3;
          uint8_t* P = BGRA + ((size_t)(By * 4 + r) * Width + Bx * 4 + c) * 4;
          // Palette entries are red, green, blue, so they are written in reverse into the blue,
          // green, red byte order.
          P[0] = static_cast<uint8_t>(Pal[Idx][2]);
          P[1] = static_cast<uint8_t>(Pal[Idx][1]);
          P[2] = static_cast<uint8_t>(Pal[Idx][0]);
          P[3] = (Transparent3 && Idx == 3) ? 0 : Alpha[r * 4 + c];
        }
    }
  return true;
}

}  // namespace gfx
