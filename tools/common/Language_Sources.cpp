#include "tools/common/Language_Sources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "core/Texts_u.h"
#include "render/VuxFont_u.h"
#include "tools/common/Language_Files.h"

namespace {

struct TShipped_Encoding {
  const char* Code;
  TText_Encoding Encoding;
};

// How each language ships; a language not named here ships as 8-bit text in its code page.
const TShipped_Encoding Shipped[] = {
    {"SK", TText_Encoding::Utf16_LE},
    {"CZ", TText_Encoding::Utf8},
    {"IT", TText_Encoding::Utf16_BE},
};

[[noreturn]] void Fail(const std::string& Path, size_t Line, const std::string& What) {
  throw std::runtime_error(Path + ":" + std::to_string(Line) + ": " + What);
}

// Space always passes; every other code unit must appear in Font_Charset.
bool Font_Draws(char16_t C) {
  if (C == u' ') return true;
  return std::find(std::begin(Font_Charset), std::end(Font_Charset), C) != std::end(Font_Charset);
}

// Always four hex digits, most significant first; for example, 0x0161 gives "U+0161".
std::string Hex_Code(char16_t C) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string S = "U+";
  for (int Shift = 12; Shift >= 0; Shift -= 4) S.push_back(Digits[(C >> Shift) & 0xF]);
  return S;
}

TLanguage_File Encode(const std::string& Code, const std::vector<std::string>& Lines,
                      const std::string& Path) {
  TLanguage_File File;
  File.Archive_Name = "Languages\\Vuxter" + Code + ".txt";
  // The Shipped table overrides the code-page choice, so SK, CZ and IT are never written as 8-bit
  // text.
  TText_Encoding Encoding = Language_File_Code_Page(File.Archive_Name) == TCode_Page::Windows_1250
                                ? TText_Encoding::Cp1250
                                : TText_Encoding::Cp1252;
  for (const TShipped_Encoding& S : Shipped)
    if (Code == S.Code) Encoding = S.Encoding;
  try {
    File.Bytes = Encode_Language_File(Lines, Encoding);
  } catch (const std::exception& E) {
    Fail(Path, 0, std::string("cannot be written in its encoding: ") + E.what());
  }
  return File;
}

}  // namespace

std::vector<std::string> Read_Language_Source(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) Fail(Path, 0, "cannot be read");
  const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  const std::u16string Wide = Utf8_To_Wide(Bytes);
  // If converting to UTF-16 and back does not reproduce the exact bytes, the file is rejected as
  // not UTF-8.
  if (Wide_To_Utf8(Wide) != Bytes) Fail(Path, 0, "is not UTF-8");
  if (!Wide.empty() && Wide[0] == 0xFEFF) Fail(Path, 1, "starts with a byte-order mark; sources are plain UTF-8");
  const std::vector<std::u16string> Lines = Split_Lines(Wide);
  std::set<int32_t> Seen;
  bool In_Entry = false;
  for (size_t I = 0; I < Lines.size(); ++I) {
    const std::u16string& L = Lines[I];
    const size_t Line = I + 1;
    // An entry line is "~" followed by a digit. A negative result from Parse_Text_Index is
    // reported as an index that is too large, and Seen catches duplicates across the whole file.
    if (!L.empty() && L[0] == u'~' && L.size() > 1 && L[1] >= u'0' && L[1] <= u'9') {
      const int32_t N = Parse_Text_Index(L);
      if (N < 0) Fail(Path, Line, "an entry number must be below 1000");
      if (!Seen.insert(N).second) Fail(Path, Line, "entry " + std::to_string(N) + " is given twice");
      In_Entry = true;
      continue;
    }
    // Every other line is entry text, empty lines included, so even a blank line before the first
    // entry fails.
    if (!In_Entry) Fail(Path, Line, "text before the first entry line \"~N\"");
    for (char16_t C : L)
      if (!Font_Draws(C)) Fail(Path, Line, "character " + Hex_Code(C) + " is not in the game's font");
  }
  // Lines come back as read, index lines included, so a caller can append them to another file's
  // lines unchanged.
  std::vector<std::string> Utf8_Lines;
  for (const std::u16string& L : Lines) Utf8_Lines.push_back(Wide_To_Utf8(L));
  return Utf8_Lines;
}

std::vector<TLanguage_File> Build_Language_Files(const std::string& Source_Dir) {
  std::vector<TLanguage_File> Files;
  std::vector<std::string> English;
  // Each built-in entry becomes an index line followed by its text split at '~', one line per
  // piece; for example, entry 5 "A~B" gives "~5", "A", "B".
  for (const auto& [Index, Wide] : Default_Text_Entries()) {
    English.push_back(std::string("~").append(std::to_string(Index)));
    const std::string Text = Wide_To_Utf8(Wide);
    size_t Start = 0;
    for (size_t Tilde; (Tilde = Text.find('~', Start)) != std::string::npos; Start = Tilde + 1)
      English.push_back(Text.substr(Start, Tilde - Start));
    English.push_back(Text.substr(Start));
  }
  // The English entries no built-in text holds come from the English source.
  const std::filesystem::path English_Source = std::filesystem::path(Source_Dir) / "VuxterEN.txt";
  if (std::filesystem::exists(English_Source)) {
    const std::vector<std::string> Lines = Read_Language_Source(English_Source.string());
    std::set<int32_t> Built_In;
    for (const auto& [Index, Text] : Default_Text_Entries()) Built_In.insert(Index);
    // Only lines that Parse_Text_Index reads as a non-negative index are checked against the
    // built-in set.
    for (size_t I = 0; I < Lines.size(); ++I) {
      const int32_t N = Parse_Text_Index(Lines[I]);
      if (N >= 0 && Built_In.count(N))
        Fail(English_Source.string(), I + 1,
             "entry " + std::to_string(N) + " is a built-in text; the English file takes it from there");
    }
    English.insert(English.end(), Lines.begin(), Lines.end());
  }
  // The English file is written even when there is no English source; the label stands in for a
  // path in error messages.
  Files.push_back(Encode("EN", English, "built-in English texts"));

  std::vector<std::filesystem::path> Sources;
  for (const auto& Entry : std::filesystem::directory_iterator(Source_Dir)) {
    const std::string Name = Entry.path().filename().string();
    // A matching name is exactly "Vuxter" plus two characters plus ".txt", compared
    // case-sensitively. The English source is skipped here because it was merged above.
    if (Name.size() == 12 && Name.rfind("Vuxter", 0) == 0 && Name.substr(8) == ".txt" &&
        Name.substr(6, 2) != "EN")
      Sources.push_back(Entry.path());
  }
  // Sorting makes the output order independent of the order in which the directory is listed.
  std::sort(Sources.begin(), Sources.end());
  for (const std::filesystem::path& P : Sources)
    Files.push_back(Encode(P.filename().string().substr(6, 2), Read_Language_Source(P.string()), P.string()));
  return Files;
}
