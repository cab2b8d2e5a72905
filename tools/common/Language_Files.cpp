/*
 * Builds language-file bytes by joining UTF-8 lines with a line ending. The result is then
 * prefixed with a byte-order mark and converted to UTF-16, kept as UTF-8 behind its mark, or
 * converted to a Windows code page, with every conversion going through one iconv helper.
 */
#include "tools/common/Language_Files.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

std::vector<uint8_t> Iconv_Convert(const std::string& Bytes, const char* From_Charset,
                                   const char* To_Charset) {
  iconv_t Cd = iconv_open(To_Charset, From_Charset);
  if (Cd == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error(std::string("iconv cannot write ") + To_Charset);
  // UTF-16 needs at most two bytes per UTF-8 byte and the code pages need at most one, so four
  // times the input plus 8 bytes never runs short.
  std::vector<uint8_t> Out(Bytes.size() * 4 + 8);
  char* In_P = const_cast<char*>(Bytes.data());
  size_t In_Left = Bytes.size();
  char* Out_P = reinterpret_cast<char*>(Out.data());
  size_t Out_Left = Out.size();
  const size_t R = iconv(Cd, &In_P, &In_Left, &Out_P, &Out_Left);
  iconv_close(Cd);
  // Any iconv failure, such as a character the target cannot hold, throws; the converter has
  // already been closed by then.
  if (R == static_cast<size_t>(-1))
    throw std::runtime_error(std::string("text does not fit ") + To_Charset);
  Out.resize(Out.size() - Out_Left);
  return Out;
}

std::vector<uint8_t> Encode_Language_File(const std::vector<std::string>& Lines,
                                          TText_Encoding Encoding, const std::string& Line_End,
                                          bool Final_Break) {
  std::string Text;
  for (size_t I = 0; I < Lines.size(); ++I) {
    Text += Lines[I];
    // With Final_Break false, the last line gets no ending. An empty Lines gives only the mark, or
    // no bytes at all for a code page.
    if (I + 1 < Lines.size() || Final_Break) Text += Line_End;
  }
  std::vector<uint8_t> Out;
  switch (Encoding) {
    case TText_Encoding::Utf16_LE:
      Out = {0xFF, 0xFE};
      for (uint8_t B : Iconv_Convert(Text, "UTF-8", "UTF-16LE")) Out.push_back(B);
      break;
    case TText_Encoding::Utf16_BE:
      Out = {0xFE, 0xFF};
      for (uint8_t B : Iconv_Convert(Text, "UTF-8", "UTF-16BE")) Out.push_back(B);
      break;
    case TText_Encoding::Utf8:
      Out = {0xEF, 0xBB, 0xBF};
      Out.insert(Out.end(), Text.begin(), Text.end());
      break;
    case TText_Encoding::Cp1250:
      Out = Iconv_Convert(Text, "UTF-8", "CP1250");
      break;
    case TText_Encoding::Cp1252:
      Out = Iconv_Convert(Text, "UTF-8", "CP1252");
      break;
  }
  return Out;
}
