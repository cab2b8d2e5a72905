// UTF-8 <-> UTF-16 conversion.
#include "platform/text/Utf16.h"

#include <cstdint>

namespace {

// Emitted once for each malformed UTF-8 sequence or lone surrogate.
constexpr char16_t Replacement_Char = 0xFFFD;

// Above U+FFFF a surrogate pair is written. For U+1F600: minus 0x10000 gives 0xF600, high
// 0xD800+0x3D=0xD83D, low 0xDC00+0x200=0xDE00.
void Append_Code_Point(std::u16string& Out, uint32_t C) {
  if (C >= 0x10000) {
    C -= 0x10000;
    Out.push_back(static_cast<char16_t>(0xD800 + (C >> 10)));
    Out.push_back(static_cast<char16_t>(0xDC00 + (C & 0x3FF)));
  } else {
    Out.push_back(static_cast<char16_t>(C));
  }
}

// Strict UTF-8: overlong forms, surrogates and code points past U+10FFFF are malformed; each
// malformed sequence gives one U+FFFD and decoding resumes at the next byte that can start one.
std::u16string Decode_Utf8(const uint8_t* P, size_t N) {
  std::u16string Out;
  // Each input byte yields at most one unit, since a 4-byte sequence gives two, so N units always
  // suffice.
  Out.reserve(N);
  size_t I = 0;
  while (I < N) {
    const uint8_t B = P[I];
    if (B < 0x80) {
      Out.push_back(B);
      ++I;
      continue;
    }
    size_t Len;
    uint32_t C, Min;
    // Lead bytes 0xC0 and 0xC1 can only start overlong forms and 0xF5 and above exceed U+10FFFF,
    // so they fall to the else branch, as do stray continuation bytes.
    if (B >= 0xC2 && B <= 0xDF) {
      Len = 2, C = B & 0x1F, Min = 0x80;
    } else if (B >= 0xE0 && B <= 0xEF) {
      Len = 3, C = B & 0x0F, Min = 0x800;
    } else if (B >= 0xF0 && B <= 0xF4) {
      Len = 4, C = B & 0x07, Min = 0x10000;
    } else {
      Out.push_back(Replacement_Char);
      ++I;
      continue;
    }
    size_t K = 1;
    // Takes continuation bytes until the length is reached, the input ends, or a byte that is not
    // 10xxxxxx appears.
    while (K < Len && I + K < N && (P[I + K] & 0xC0) == 0x80) {
      C = (C << 6) | (P[I + K] & 0x3F);
      ++K;
    }
    if (K < Len || C < Min || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) {
      Out.push_back(Replacement_Char);
      // Skips the lead and the continuation bytes taken. E2 82 41 gives U+FFFD and then 'A', and
      // overlong E0 80 80 (C=0) or ED A0 80 (C=0xD800) each give one U+FFFD.
      I += K;
      continue;
    }
    Append_Code_Point(Out, C);
    I += Len;
  }
  return Out;
}

}  // namespace

std::u16string Utf8_To_Wide(std::string_view S) {
  return Decode_Utf8(reinterpret_cast<const uint8_t*>(S.data()), S.size());
}

std::string Wide_To_Utf8(std::u16string_view S) {
  std::string Out;
  Out.reserve(S.size());
  for (size_t I = 0; I < S.size(); ++I) {
    uint32_t C = S[I];
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < S.size() && S[I + 1] >= 0xDC00 &&
        S[I + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      C = 0x10000 + ((C - 0xD800) << 10) + (S[I + 1] - 0xDC00);
      ++I;
    } else if (C >= 0xD800 && C <= 0xDFFF) {
      // This also covers a high surrogate at the end of the string or one followed by a non-low
      // unit.
      C = Replacement_Char;  // a lone surrogate has no UTF-8 form
    }
    // The encoded length depends only on the range: below 0x80 one byte, below 0x800 two, below
    // 0x10000 three, otherwise four.
    if (C < 0x80) {
      Out.push_back(static_cast<char>(C));
    } else if (C < 0x800) {
      Out.push_back(static_cast<char>(0xC0 | (C >> 6)));
      Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
    } else if (C < 0x10000) {
      Out.push_back(static_cast<char>(0xE0 | (C >> 12)));
      Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
      Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
    } else {
      Out.push_back(static_cast<char>(0xF0 | (C >> 18)));
      Out.push_back(static_cast<char>(0x80 | ((C >> 12) & 0x3F)));
      Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
      Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
    }
  }
  return Out;
}
