/*
 * Checks the shipped language sources against the game's text table, the font and the program's
 * own sources. Build_Language_Files turns a folder of sources into archive files.
 * Load_Language_Data then reads each file's bytes into the global Texts, decoding them with the
 * code page that Language_File_Code_Page picks from the archive name. Every test that changes
 * Texts or Product_Title puts the defaults back at its end, so later tests start from the built-in
 * texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "core/Texts_u.h"
#include "render/VuxFont_u.h"
#include "tests/support/Record_Writer.h"
#include "tests/support/Test_Dirs.h"
#include "tools/common/Language_Sources.h"

namespace {

// Applies one shipped file over the built-in texts, as the game does.
void Apply(const TLanguage_File& File) {
  // Resets to the built-in texts first, so entries the file leaves out show the English text
  // rather than what an earlier file set.
  Set_Default_Texts();
  Load_Language_Data(File.Bytes, Language_File_Code_Page(File.Archive_Name));
}

// Space and '~' pass even when Font_Charset lacks them; any other character must be in the font's
// charset.
bool Font_Draws(char16_t C) {
  return C == u' ' || C == u'~' ||
         std::find(std::begin(Font_Charset), std::end(Font_Charset), C) != std::end(Font_Charset);
}

// Each of the six languages must be present under its archive name, or the later lookups through
// By_Name.at would throw.
TEST(LanguageSources, EveryLanguageSetsEveryEntryInTheFont) {
  const std::vector<TLanguage_File> Files = Build_Language_Files(std::string(VUXTER_DATA_DIR) + "/languages");
  std::map<std::string, const TLanguage_File*> By_Name;
  for (const TLanguage_File& F : Files) By_Name[F.Archive_Name] = &F;
  for (const char* Code : {"EN", "SK", "CZ", "PL", "IT", "DE"})
    ASSERT_TRUE(By_Name.count(std::string("Languages\\Vuxter") + Code + ".txt")) << Code;

  // Every path of the reader is taken by a shipped file.
  auto Starts = [&](const char* Code, std::initializer_list<uint8_t> Mark) {
    const std::vector<uint8_t>& B = By_Name.at(std::string("Languages\\Vuxter") + Code + ".txt")->Bytes;
    // Compares only the leading bytes, and a file shorter than the mark counts as not starting
    // with it.
    return B.size() >= Mark.size() && std::equal(Mark.begin(), Mark.end(), B.begin());
  };
  // SK, IT and CZ begin with the UTF-16 LE, UTF-16 BE and UTF-8 byte-order marks, while PL and DE
  // begin with none, so each branch of the reader runs.
  EXPECT_TRUE(Starts("SK", {0xFF, 0xFE}));
  EXPECT_TRUE(Starts("IT", {0xFE, 0xFF}));
  EXPECT_TRUE(Starts("CZ", {0xEF, 0xBB, 0xBF}));
  EXPECT_FALSE(Starts("PL", {0xEF}) || Starts("PL", {0xFF}) || Starts("PL", {0xFE}));
  EXPECT_FALSE(Starts("DE", {0xEF}) || Starts("DE", {0xFF}) || Starts("DE", {0xFE}));

  // The English entries are the reference: each language must set every one of them.
  const auto English = Default_Text_Entries();
  for (const TLanguage_File& F : Files) {
    SCOPED_TRACE(F.Archive_Name);
    Apply(F);
    size_t Translated = 0;
    for (const auto& [Index, Text] : English) {
      const std::u16string& T = Texts[Index];
      EXPECT_FALSE(T.empty()) << Index;
      // A translation must keep the same number of '~' marks as the English text of that entry.
      EXPECT_EQ(std::count(T.begin(), T.end(), u'~'), std::count(Text.begin(), Text.end(), u'~'))
          << Index;
      for (char16_t C : T) EXPECT_TRUE(Font_Draws(C)) << Index << " U+" << std::hex << int(C);
      // Counts the entries that differ from English; with 200 entries, a language other than
      // English needs more than 180 of them translated.
      if (T != Text) ++Translated;
    }
    // Key names, level names and a few words stay as they are; the rest is translated.
    if (F.Archive_Name == "Languages\\VuxterEN.txt")
      EXPECT_EQ(Translated, 0u);
    else
      EXPECT_GT(Translated, English.size() * 9 / 10);
  }
  // Letters of each language reach the texts through their encodings.
  Apply(*By_Name.at("Languages\\VuxterCZ.txt"));
  // Each of these texts holds letters outside ASCII, so each one checks that its file's encoding
  // was decoded right.
  EXPECT_EQ(Texts[7], u"NOVÝ HRÁČ");
  Apply(*By_Name.at("Languages\\VuxterPL.txt"));
  EXPECT_EQ(Texts[8], u"WYJDŹ Z VUXTERA");
  Apply(*By_Name.at("Languages\\VuxterDE.txt"));
  EXPECT_EQ(Texts[6], u"ZURÜCK");
  Set_Default_Texts();
}

// Each shipped file on its own, without the built-in texts under it, sets exactly the entries the
// program reads: none is left to a fallback, none is set that nothing reads (a mistyped number).
// The version text makes the title "Product version 1.22" with single spaces.
TEST(LanguageSources, EveryFileHoldsEveryTextTheProgramReads) {
  // The list must be sorted and free of duplicates, because binary_search below relies on both.
  const std::vector<int32_t> Read = Read_Text_Numbers();
  ASSERT_TRUE(std::is_sorted(Read.begin(), Read.end()));
  ASSERT_EQ(std::adjacent_find(Read.begin(), Read.end()), Read.end());
  // Product_Title is global, so it is saved and later restored for the tests that follow.
  const std::string Saved_Title = Product_Title;
  Product_Title = "Vuxter Test";
  for (const TLanguage_File& F : Build_Language_Files(std::string(VUXTER_DATA_DIR) + "/languages")) {
    SCOPED_TRACE(F.Archive_Name);
    // Clears every entry, so that an entry left empty is one the file does not set.
    for (auto& T : Texts) T.clear();
    Load_Language_Data(F.Bytes, Language_File_Code_Page(F.Archive_Name));
    // An entry must be set exactly when it is on the read list; the message tells whether it is
    // missing or set but read by nothing.
    for (int32_t I = 0; I < Text_Count; ++I)
      EXPECT_EQ(!Texts[I].empty(), std::binary_search(Read.begin(), Read.end(), I))
          << "entry " << I << (Texts[I].empty() ? " is missing" : " is read by nothing");
    const std::u16string& Version = Texts[Text_Version];
    EXPECT_TRUE(!Version.empty() && Version.front() != u' ' && Version.back() != u' ');
    // The title must be Product_Title, a single space, the version text, a single space and
    // "1.22".
    EXPECT_EQ(Application_Title, u"Vuxter Test " + Version + u" 1.22");
    EXPECT_EQ(Application_Title.find(u"  "), std::u16string::npos);
  }
  Product_Title = Saved_Title;
  Set_Default_Texts();
}

// Every entry the program's sources read by a plain number is on the list the files are held to.
TEST(LanguageSources, TheListHoldsEveryNumberTheSourcesRead) {
  const std::vector<int32_t> Read = Read_Text_Numbers();
  // The program's folders sit beside the data folder, one level above it.
  const std::filesystem::path Root = std::filesystem::path(VUXTER_DATA_DIR).parent_path();
  size_t Uses = 0;
  for (const char* Folder : {"core", "render", "sound", "world", "game", "windows", "editions"})
    for (const auto& E : std::filesystem::recursive_directory_iterator(Root / Folder)) {
      if (E.path().extension() != ".cpp" && E.path().extension() != ".h") continue;
      std::ifstream In(E.path());
      const std::string Code((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
      // Finds every "Texts[" and reads the digits that follow it.
      for (size_t At = 0; (At = Code.find("Texts[", At)) != std::string::npos;) {
        // Skips the six characters of "Texts[", so At points at the first digit.
        At += 6;
        size_t End = At;
        while (End < Code.size() && std::isdigit(static_cast<unsigned char>(Code[End]))) ++End;
        // Skips an index that is not all digits up to ']', such as Texts[Text_Version];
        // "Texts[12]" gives N = 12.
        if (End == At || End == Code.size() || Code[End] != ']') continue;  // not a plain number
        const int32_t N = std::stoi(Code.substr(At, End - At));
        EXPECT_TRUE(std::binary_search(Read.begin(), Read.end(), N)) << E.path() << ": Texts[" << N << "]";
        ++Uses;
      }
    }
  // The lower bound makes the test fail if the scan finds no files, for example when the root is
  // wrong.
  EXPECT_GT(Uses, 50u);
}

// The options window's language names find their files in the archives the builder makes.
TEST(LanguageSources, EachLanguageIsChosenFromTheArchives) {
  // Packs every language file into an archive and installs it, so Select_Language has to find its
  // file in the archives.
  TArchive_Builder B;
  for (TLanguage_File& F : Build_Language_Files(std::string(VUXTER_DATA_DIR) + "/languages"))
    B.Add(F.Archive_Name, std::move(F.Bytes));
  TArchive_Fixture Fix;
  Fix.Install(B);
  // The names are written in mixed case, as the options window lists them.
  const struct {
    const char* Name;
    int32_t Index;
    std::u16string Text;
  } Cases[] = {
      {"english", 6, u"BACK"},        {"Slovensky", 6, u"SPÄŤ"},
      {"czech", 7, u"NOVÝ HRÁČ"},      {"polski", 8, u"WYJDŹ Z VUXTERA"},
      {"italiano", 9, u"SÌ"},          {"Deutsch", 6, u"ZURÜCK"},
  };
  for (const auto& C : Cases) {
    Select_Language(C.Name);
    EXPECT_EQ(Texts[C.Index], C.Text) << C.Name;
    // Entry 843 must be set whichever language is chosen.
    EXPECT_FALSE(Texts[843].empty()) << C.Name;
  }
  // Restores the built-in texts so the chosen language does not carry into other tests.
  Set_Default_Texts();
}

// A broken source must throw a runtime_error that names the file and its line; a correct source
// comes back as its lines.
TEST(LanguageSources, BrokenSourcesNameTheirLine) {
  struct TCase {
    const char* Bytes;
    const char* Message;
  };
  const TCase Cases[] = {
      {"~1\nok\n~1\nagain\n", ":3: entry 1 is given twice"},
      {"stray\n~1\nok\n", ":1: text before the first entry line"},
      {"~1\nok\n~1000\nno\n", ":3: an entry number must be below 1000"},
      {"~1\nStra\xC3\x9F" "e\n", ":2: character U+00DF is not in the game's font"},
      {"~1\n\xFF\xFE\n", ":0: is not UTF-8"},
      {"\xEF\xBB\xBF~1\nok\n", ":1: starts with a byte-order mark"},
  };
  TTemp_Dir Dir;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Message);
    // Each case overwrites the same file, so every case is read on its own.
    Dir.Write_File("VuxterXX.txt", C.Bytes);
    try {
      Read_Language_Source(Dir.Path() + "VuxterXX.txt");
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& E) {
      // Checks only that the message contains the file name and the expected text, not the whole
      // message.
      const std::string What = E.what();
      EXPECT_NE(What.find("VuxterXX.txt"), std::string::npos) << What;
      EXPECT_NE(What.find(C.Message), std::string::npos) << What;
    }
  }
  // The English source holds only what the built-in texts lack.
  Dir.Write_File("VuxterEN.txt", "~999\nversion\n~6\nBACK\n");
  try {
    Build_Language_Files(Dir.Path());
    ADD_FAILURE() << "accepted";
  } catch (const std::runtime_error& E) {
    EXPECT_NE(std::string(E.what()).find("VuxterEN.txt:3: entry 6 is a built-in text"), std::string::npos)
        << E.what();
  }
  Dir.Write_File("VuxterXX.txt", "~2\nline one\n\n~3\n");
  // Lines come back without their newlines, a blank line is kept as "", and the final newline adds
  // no empty line.
  EXPECT_EQ(Read_Language_Source(Dir.Path() + "VuxterXX.txt"),
            (std::vector<std::string>{"~2", "line one", "", "~3"}));
}

}  // namespace
