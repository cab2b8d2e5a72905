// Decoding language files: byte-order marks, UTF-8, UTF-16 either way, and the two 8-bit code
// pages, plus the line splitter.
#include <cctype>

#include "core/Texts_u.h"

namespace {

// Upper halves (0x80..0xFF) of the two code pages. 0 marks a byte the code page leaves
// undefined; it decodes to the code point of the same number.
// clang-format off
const char16_t Upper_1250[128] = {
  0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
  0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
  0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
  0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
  0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
  0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
  0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Only 0x80..0x9F differ from Latin-1 in the Western code page.
const char16_t Upper_1252[32] = {
  0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
// clang-format on

std::u16string Decode_Utf16(const uint8_t* P, size_t N, bool Big_Endian) {
  Set_Err_Site(113001);
  std::u16string Out;
  Out.reserve(N / 2);
  // Bytes are taken in pairs, each pair one UTF-16 code unit, so surrogate pairs pass through as
  // two units unchanged; with N = 5 the pairs at 0 and 2 are read and byte 4 is left.
  for (size_t I = 0; I + 1 < N; I += 2) {
    // Little-endian 41 00 gives Lo = 0x41 and Hi = 0, so u'A'; big-endian reads the same unit from
    // 00 41.
    const uint16_t Lo = Big_Endian ? P[I + 1] : P[I];
    const uint16_t Hi = Big_Endian ? P[I] : P[I + 1];
    Out.push_back(static_cast<char16_t>(Lo | (Hi << 8)));
  }
  return Out;
}

}  // namespace

char16_t Code_Page_Char(uint8_t Byte, TCode_Page Page) {
  Set_Err_Site(113002);
  // Bytes below 0x80 are the same in both code pages.
  if (Byte < 0x80) return Byte;
  char16_t C;
  // In the Western code page, bytes 0xA0..0xFF equal their own code point, so only 0x80..0x9F go
  // through its 32-entry table, and the index Byte - 0x80 stays within 0..31.
  if (Page == TCode_Page::Windows_1250)
    C = Upper_1250[Byte - 0x80];
  else
    C = Byte < 0xA0 ? Upper_1252[Byte - 0x80] : Byte;
  return C ? C : Byte;
}

TCode_Page Language_File_Code_Page(std::string_view Path) {
  Set_Err_Site(113003);
  // The language code is the two letters before the extension: "VuxterSK.txt".
  const size_t Dot = Path.rfind('.');
  // With no dot, the whole path is the stem, so a name ending in "PL" with no extension still
  // reads as 1250.
  const std::string_view Stem = Path.substr(0, Dot == std::string_view::npos ? Path.size() : Dot);
  if (Stem.size() >= 2) {
    std::string Code;
    // Upper-casing makes "sk" and "Sk" match too; the cast to unsigned char keeps bytes above 0x7F
    // valid input for toupper.
    for (char Ch : Stem.substr(Stem.size() - 2))
      Code.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(Ch))));
    if (Code == "SK" || Code == "CZ" || Code == "PL") return TCode_Page::Windows_1250;
  }
  return TCode_Page::Windows_1252;
}

std::u16string Decode_Text_File(const std::vector<uint8_t>& Bytes, TCode_Page Page) {
  Set_Err_Site(113004);
  const uint8_t* P = Bytes.data();
  const size_t N = Bytes.size();
  // The byte-order mark is skipped and decides the decoding on its own; Page matters only for
  // files without one.
  if (N >= 2 && P[0] == 0xFF && P[1] == 0xFE) return Decode_Utf16(P + 2, N - 2, false);
  if (N >= 2 && P[0] == 0xFE && P[1] == 0xFF) return Decode_Utf16(P + 2, N - 2, true);
  if (N >= 3 && P[0] == 0xEF && P[1] == 0xBB && P[2] == 0xBF) return Utf8_To_Wide(std::string_view(reinterpret_cast<const char*>(P + 3), N - 3));
  // Without a mark, each byte becomes exactly one code unit, so the output has N units.
  std::u16string Out(N, u'\0');
  for (size_t I = 0; I < N; ++I) Out[I] = Code_Page_Char(P[I], Page);
  return Out;
}

std::vector<std::u16string> Split_Lines(std::u16string_view Text) {
  Set_Err_Site(113005);
  std::vector<std::u16string> Lines;
  size_t Start = 0, I = 0;
  const size_t N = Text.size();
  while (I < N) {
    const char16_t C = Text[I];
    if (C == u'\r' || C == u'\n') {
      Lines.emplace_back(Text.substr(Start, I - Start));
      I += (C == u'\r' && I + 1 < N && Text[I + 1] == u'\n') ? 2 : 1;
      Start = I;
    } else {
      ++I;
    }
  }
  // Text after the last break becomes the final line; an empty text gives no lines at all.
  if (Start < N) Lines.emplace_back(Text.substr(Start));
  return Lines;
}
