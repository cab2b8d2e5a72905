// Writes language-file fixtures: the same lines in any of the encodings the game reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class TText_Encoding { Utf16_LE, Utf16_BE, Utf8, Cp1250, Cp1252 };

// Lines given in UTF-8, each followed by Line_End (the last one only when Final_Break), in the
// chosen encoding with its byte-order mark (none for the code pages, which are converted by the
// system's iconv, independently of the game's own tables). Throws when a line has a character
// the code page cannot hold.
std::vector<uint8_t> Encode_Language_File(const std::vector<std::string>& Lines,
                                          TText_Encoding Encoding,
                                          const std::string& Line_End = "\r\n",
                                          bool Final_Break = true);

// Bytes converted by the system's iconv from one character set to another; throws when a
// character does not fit.
std::vector<uint8_t> Iconv_Convert(const std::string& Bytes, const char* From_Charset,
                                   const char* To_Charset);
