/*
 * Builds the shipped language files from their sources and either adds them to archives or loads
 * one as the game's texts. Shipped_Text reads an entry straight from a source file, or from the
 * built-in texts for English.
 */
#include "tests/support/Shipped_Languages.h"

#include <stdexcept>

#include "core/Texts_u.h"

namespace {

std::string Source_Dir() { return std::string(VUXTER_SOURCE_DATA_DIR) + "/languages"; }

// "DE" gives "Languages\\VuxterDE.txt".
std::string Archive_Name(const std::string& Code) { return "Languages\\Vuxter" + Code + ".txt"; }

}  // namespace

// The files are rebuilt from the sources on every call.
std::vector<TLanguage_File> Shipped_Language_Files() { return Build_Language_Files(Source_Dir()); }

void Add_Shipped_Languages(TArchive_Builder& B) {
  for (TLanguage_File& F : Shipped_Language_Files()) B.Add(F.Archive_Name, std::move(F.Bytes));
}

void Apply_Shipped_Language(const std::string& Code) {
  for (const TLanguage_File& F : Shipped_Language_Files())
    if (F.Archive_Name == Archive_Name(Code)) {
      // The defaults go in first, so entries that the file lacks keep their built-in text.
      Set_Default_Texts();
      Load_Language_Data(F.Bytes, Language_File_Code_Page(F.Archive_Name));
      return;
    }
  // This is reached only when no shipped file has the archive name for Code.
  throw std::invalid_argument("no shipped language " + Code);
}

std::u16string Shipped_Text(const std::string& Code, int Index) {
  if (Code == "EN")  // the English file is the built-in texts, then the English source
    for (const auto& [I, Text] : Default_Text_Entries())
      if (I == Index) return Text.substr(0, Text.find(u'~'));
  const std::vector<std::string> Lines =
      Read_Language_Source(Source_Dir() + "/Vuxter" + Code + ".txt");
  // For Index 12 the mark is "~12". The returned text is the line after the mark, so a mark on the
  // last line is never matched.
  const std::string Mark = std::string("~").append(std::to_string(Index));
  for (size_t I = 0; I + 1 < Lines.size(); ++I)
    if (Lines[I] == Mark) return Utf8_To_Wide(Lines[I + 1]);
  return {};
}
