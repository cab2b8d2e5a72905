// The demo's language files: readable UTF-8 sources in the language file's own layout (an
// index line "~N", then the entry's lines), checked and written in the encoding each file ships
// in. Between them the shipped files take every path the reader has: UTF-16 either way, UTF-8
// with its mark, and 8-bit text in both code pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TLanguage_File {
  std::string Archive_Name;  // "Languages\VuxterSK.txt"
  std::vector<uint8_t> Bytes;
};

// The lines of a source (UTF-8). Throws std::runtime_error "PATH:LINE: what" for a file that is
// not UTF-8 or starts with a byte-order mark, text before the first index line, an index of
// 1000 or more or one given twice, or a character the bitmap font cannot draw.
std::vector<std::string> Read_Language_Source(const std::string& Path);

// The English file from the built-in texts and the entries of the source "VuxterEN.txt" (which
// holds only entries no built-in text sets), then each other "Vuxter??.txt" source under
// Source_Dir, in name order, encoded as it ships. Throws as Read_Language_Source does, and for
// an English source entry that a built-in text sets.
std::vector<TLanguage_File> Build_Language_Files(const std::string& Source_Dir);
