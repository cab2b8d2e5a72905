/*
 * Checks the language text table: its built-in defaults, how a "~N" line selects an entry, how
 * later lines are folded into that entry joined by "~", how raw file bytes are decoded from a code
 * page, UTF-8 or UTF-16 according to a leading mark, and how language names, file names and level
 * files map to files, code pages and entries. Every test shares the global Texts array and
 * Text_Hooks, so the fixture empties both before and after each test. Tests that change other
 * globals, such as Product_Title, restore those themselves. The Select_Language tests also install
 * an archive fixture and count the relabel hooks a language change fires.
 */
#include "core/Texts_u.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/Language_Files.h"
#include "tests/support/Record_Writer.h"

namespace {

// Lets expected values be written as UTF-8 literals and compared with the wide strings the table
// holds.
std::u16string W(const std::string& Utf8) { return Utf8_To_Wide(Utf8); }

class Texts_Test : public ::testing::Test {
 protected:
  // Each test starts from an empty table and default hooks, so an entry or hook left by one test
  // cannot leak into another. Application_Title is cleared because loading a language file sets
  // it.
  void SetUp() override {
    for (auto& T : Texts) T.clear();
    Text_Hooks = TText_Hooks();
    Application_Title.clear();
  }
  // Clears again after the test, so later suites that read Texts do not see this test's entries.
  void TearDown() override {
    for (auto& T : Texts) T.clear();
    Text_Hooks = TText_Hooks();
  }
};

// Set_Default_Texts fills only the entries that have a default and leaves every other entry alone.
// Entry 89 has no default: the count below is 294 plus one, so the text written here must survive
// the call.
TEST_F(Texts_Test, DefaultsSetTheirEntriesOnly) {
  EXPECT_EQ(Default_Text_Count(), 294);
  Texts[89] = u"kept";
  Set_Default_Texts();
  int Set = 0;
  for (int I = 0; I < Text_Count; ++I) Set += !Texts[I].empty();
  EXPECT_EQ(Set, 295);  // the 294 defaults and the entry set above
  EXPECT_EQ(Texts[89], u"kept");
  // Entry 999 has no default, so it stays empty until a language file sets it.
  EXPECT_TRUE(Texts[999].empty());
  EXPECT_EQ(Texts[0], u"loading...");
  EXPECT_EQ(Texts[1], u"loading pi=3,14159265358979323846...");
  EXPECT_EQ(Texts[117], u"Mr. Bean");
  // A '~' inside an entry is a line break within the text; the loader joins consecutive file lines
  // with it.
  EXPECT_EQ(Texts[211],
            u"Hold key-left or key-right to roll.~Hold key-turbo to roll faster.~Use the jumping "
            u"to take boosts, or to unstick~To activate this help anytime press F1.~Now press any "
            u"key to continue.");
  EXPECT_EQ(Texts[838], u" Hz");
  EXPECT_EQ(
      Texts[843],
      u"These settings are optimal to play game. You may choose higher display mode or better "
      u"texture quality.");
}

// Parse_Text_Index accepts a '~' only in the first column, followed by decimal digits. It stops at
// the first non-digit and ignores leading zeros. It returns -1 when there are no digits, when a
// sign or leading space is present, or when the value is above 999. The value is what is bounded,
// not the digit count: "~99999999999" gives -1, while twenty characters of zeros ending in 7 still
// give 7.
TEST_F(Texts_Test, IndexParsing) {
  const struct {
    const char* Line;
    int32_t N;
  } Cases[] = {
      {"~5", 5},
      {"~05", 5},
      {"~5abc", 5},
      {"~0", 0},
      {"~999", 999},
      {"~1000", -1},
      {"~abc", -1},
      {"~", -1},
      {"5", -1},
      {" ~5", -1},
      {"~-5", -1},
      {"~99999999999", -1},
      {"~00000000000000000007", 7},
      {"", -1},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(Parse_Text_Index(std::string_view(C.Line)), C.N) << C.Line;
    // Every case is run through both the narrow and the wide overload, which must agree.
    EXPECT_EQ(Parse_Text_Index(W(C.Line)), C.N) << C.Line;
  }
  // Text_By_Ref resolves a reference with the same parse, so trailing letters are ignored. A
  // missing '~' or an out-of-range index yields an empty string rather than an error.
  Texts[12] = u"Magic forest:";
  EXPECT_EQ(Text_By_Ref(std::string_view("~12")), u"Magic forest:");
  EXPECT_EQ(Text_By_Ref(std::u16string_view(u"~12x")), u"Magic forest:");
  EXPECT_EQ(Text_By_Ref(std::string_view("12")), u"");
  EXPECT_EQ(Text_By_Ref(std::string_view("~1000")), u"");
}

// Split_Lines treats CR, LF and CRLF each as one break, and a final break does not add an empty
// line. LF followed by CR is two breaks, so u"a\n\rb" has an empty line between a and b.
TEST_F(Texts_Test, LineSplitting) {
  const struct {
    std::u16string Text;
    std::vector<std::u16string> Lines;
  } Cases[] = {
      {u"", {}},
      {u"a", {u"a"}},
      {u"a\r\n", {u"a"}},
      {u"a\r\n\r\n", {u"a", u""}},
      {u"a\rb\nc\r\nd", {u"a", u"b", u"c", u"d"}},
      {u"\n\n", {u"", u""}},
      {u"a\n\rb", {u"a", u"", u"b"}},
  };
  for (const auto& C : Cases) EXPECT_EQ(Split_Lines(C.Text), C.Lines) << Wide_To_Utf8(C.Text);
}

// Each file is applied to a table holding "old" in entries 1, 5 and 8.
TEST_F(Texts_Test, ParserTable) {
  // Each case gives the file content and the entries it must leave; entries not listed in Expect
  // are not checked. For example, "~5\r\nA\r\n\r\n~8\r\nB" keeps the blank line as a trailing "~"
  // on entry 5. An invalid index line such as "~abc" is kept as text of the current entry.
  const struct {
    const char* Name;
    std::string File;
    std::map<int, std::u16string> Expect;
  } Cases[] = {
      {"entries",
       "x\r\n~5\r\nHello\r\nWorld\r\n~7\r\nA",
       {{5, u"Hello~World"}, {7, u"A"}, {1, u"old"}}},
      {"leading zero and trailing letters", "~05\r\nX\r\n~8abc\r\nY", {{5, u"X"}, {8, u"Y"}}},
      {"invalid indexes are text", "~5\r\n~abc\r\n~1000\r\nZ", {{5, u"~abc~~1000~Z"}}},
      {"overflowing index is text", "~5\r\nA\r\n~99999999999\r\n", {{5, u"A~~99999999999"}}},
      {"empty line before the next index", "~5\r\nA\r\n\r\n~8\r\nB", {{5, u"A~"}, {8, u"B"}}},
      {"final line break adds nothing", "~5\r\nA\r\nB\r\n", {{5, u"A~B"}}},
      {"final empty line", "~5\r\nA\r\n\r\n", {{5, u"A~"}}},
      {"bare CR and LF", "~5\rA\nB\r~8\nC", {{5, u"A~B"}, {8, u"C"}}},
      {"index line alone clears", "~5", {{5, u""}, {8, u"old"}}},
      {"later occurrence replaces", "~5\nA\n~5\nB", {{5, u"B"}}},
      {"lines before the first index", "a\nb\n~1\nc", {{1, u"c"}, {5, u"old"}}},
      {"lowest and highest entries", "~0\nzero\n~999\nv", {{0, u"zero"}, {999, u"v"}}},
      {"empty file", "", {{1, u"old"}, {5, u"old"}}},
  };
  for (const auto& C : Cases) {
    // All cases run inside one test, so the table is reset here for each case and not only in
    // SetUp.
    for (auto& T : Texts) T.clear();
    Texts[1] = Texts[5] = Texts[8] = u"old";
    // The contents are ASCII, so the Western code page passed here does not affect the expected
    // texts.
    Load_Language_Data(Text_Bytes(C.File), TCode_Page::Windows_1252);
    for (const auto& [I, T] : C.Expect) EXPECT_EQ(Texts[I], T) << C.Name << ", entry " << I;
  }
}

// A Central European file with a header line before the first index and an entry spread over lines
// with an empty line between them. It also contains the euro sign and typographic quotes, which
// the Cp1250 encoding must also represent for the texts to match.
const std::vector<std::string> Central_Lines = {
    "header line",
    "~3",
    "Žluťoučký kůň úpěl ďábelské ódy",
    "",
    "Ľúbostná báseň: ôsmy ĺ ŕ",
    "~4",
    "Zażółć gęślą jaźń ŁŚŹŻĆŃ",
    "~500",
    "Grüße, Straße, Äpfel, Öl, Übermut~€„“–",
};

// The same lines encoded as Windows-1250, UTF-8 and UTF-16 in both byte orders must give identical
// tables. The first pass, in Cp1250, checks three entries by value and becomes the reference for
// the other three passes.
TEST_F(Texts_Test, SameFileInEveryEncodingGivesSameTexts) {
  std::vector<std::u16string> Reference;
  for (TText_Encoding E : {TText_Encoding::Cp1250, TText_Encoding::Utf8, TText_Encoding::Utf16_LE,
                           TText_Encoding::Utf16_BE}) {
    for (auto& T : Texts) T.clear();
    Load_Language_Data(Encode_Language_File(Central_Lines, E), TCode_Page::Windows_1250);
    // The whole table is copied, so the comparison also catches entries that one encoding sets and
    // another does not.
    std::vector<std::u16string> Got(Texts, Texts + Text_Count);
    if (Reference.empty()) {
      Reference = Got;
      // The empty line inside entry 3 appears as two '~' in a row.
      EXPECT_EQ(Texts[3], W("Žluťoučký kůň úpěl ďábelské ódy~~Ľúbostná báseň: ôsmy ĺ ŕ"));
      EXPECT_EQ(Texts[4], W("Zażółć gęślą jaźń ŁŚŹŻĆŃ"));
      EXPECT_EQ(Texts[500], W("Grüße, Straße, Äpfel, Öl, Übermut~€„“–"));
    } else {
      EXPECT_EQ(Got, Reference) << static_cast<int>(E);
    }
  }
  // A Western file with the letters only its own code page holds.
  const std::vector<std::string> Western = {"~7", "Grüße Ÿ œ ƒ ‰ ñ ç à ¿", "~8", "Ærø"};
  for (TText_Encoding E :
       {TText_Encoding::Cp1252, TText_Encoding::Utf8, TText_Encoding::Utf16_LE}) {
    for (auto& T : Texts) T.clear();
    // The Western code page is passed, so the unmarked Cp1252 file decodes its letters through
    // that table while the marked files ignore it.
    Load_Language_Data(Encode_Language_File(Western, E), TCode_Page::Windows_1252);
    EXPECT_EQ(Texts[7], W("Grüße Ÿ œ ƒ ‰ ñ ç à ¿")) << static_cast<int>(E);
    EXPECT_EQ(Texts[8], W("Ærø")) << static_cast<int>(E);
  }
}

// Every defined byte of both code pages agrees with the system's converter; undefined bytes keep
// their number.
TEST_F(Texts_Test, CodePageTablesMatchTheSystemConverter) {
  // For each byte, Iconv_Convert either throws, meaning the named code page leaves that byte
  // undefined, or yields one UTF-16LE unit. For an undefined byte, Code_Page_Char must return the
  // byte's own value. Otherwise the two bytes, assembled little-endian, must equal what
  // Code_Page_Char returns.
  for (auto [Page, Name] : {std::pair{TCode_Page::Windows_1250, "CP1250"},
                            std::pair{TCode_Page::Windows_1252, "CP1252"}}) {
    for (int B = 0; B < 256; ++B) {
      std::vector<uint8_t> U;
      try {
        U = Iconv_Convert(std::string(1, static_cast<char>(B)), Name, "UTF-16LE");
      } catch (const std::runtime_error&) {
        EXPECT_EQ(Code_Page_Char(static_cast<uint8_t>(B), Page), B) << Name << " " << B;
        continue;
      }
      // ASSERT rather than EXPECT, because U[0] and U[1] are read right after this check.
      ASSERT_EQ(U.size(), 2u) << Name << " " << B;
      EXPECT_EQ(Code_Page_Char(static_cast<uint8_t>(B), Page), U[0] | (U[1] << 8))
          << Name << " " << B;
    }
  }
}

// Language_File_Code_Page goes by the language letters at the end of the file name, ignoring case.
// SK, CZ and PL files are Central European. Other languages, an empty path and a name too short to
// carry letters are all Western. The mixed separators in the paths do not change the result.
TEST_F(Texts_Test, CodePageByFileName) {
  const struct {
    const char* Path;
    TCode_Page Page;
  } Cases[] = {
      {"/opt/v/Languages\\VuxterSK.txt", TCode_Page::Windows_1250},
      {"/opt/v/Languages\\VuxterCZ.txt", TCode_Page::Windows_1250},
      {"/opt/v/Languages\\vuxterpl.TXT", TCode_Page::Windows_1250},
      {"/opt/v/Languages\\VuxterEN.txt", TCode_Page::Windows_1252},
      {"/opt/v/Languages\\VuxterDE.txt", TCode_Page::Windows_1252},
      {"/opt/v/Languages\\VuxterIT.txt", TCode_Page::Windows_1252},
      {"", TCode_Page::Windows_1252},
      {"K", TCode_Page::Windows_1252},
  };
  for (const auto& C : Cases) EXPECT_EQ(Language_File_Code_Page(C.Path), C.Page) << C.Path;
}

// Damaged or odd files decode to something and never read out of bounds.
TEST_F(Texts_Test, MalformedBytesDecodeSafely) {
  const struct {
    const char* Name;
    std::vector<uint8_t> File;
    std::u16string Text;
  } Cases[] = {
      {"empty", {}, u""},
      {"only a UTF-16 mark", {0xFF, 0xFE}, u""},
      {"odd UTF-16 byte dropped", {0xFF, 0xFE, 'A', 0, 'B'}, u"A"},
      {"UTF-16BE", {0xFE, 0xFF, 0x01, 0x0D, 0, 'a'}, u"\u010Da"},
      {"only a UTF-8 mark", {0xEF, 0xBB, 0xBF}, u""},
      {"truncated UTF-8", {0xEF, 0xBB, 0xBF, 'a', 0xC4}, u"a\uFFFD"},
      {"stray continuation", {0xEF, 0xBB, 0xBF, 0x80, 'b'}, u"\uFFFDb"},
      {"overlong", {0xEF, 0xBB, 0xBF, 0xC0, 0xAF, 0xE0, 0x80, 0xAF}, u"\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate", {0xEF, 0xBB, 0xBF, 0xED, 0xA0, 0x80}, u"\uFFFD"},
      {"beyond U+10FFFF", {0xEF, 0xBB, 0xBF, 0xF4, 0x90, 0x80, 0x80}, u"\uFFFD"},
      {"interrupted sequence", {0xEF, 0xBB, 0xBF, 0xE2, 0x82, 'x'}, u"\uFFFDx"},
      {"four-byte form", {0xEF, 0xBB, 0xBF, 0xF0, 0x9F, 0x98, 0x80}, u"\U0001F600"},
      {"partial marks are 8-bit text", {0xFF, 'a'}, u"\u00FFa"},
      {"NUL kept", {'a', 0, 'b'}, std::u16string(u"a\0b", 3)},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(Decode_Text_File(C.File, TCode_Page::Windows_1252), C.Text) << C.Name;
  // Lines of garbage, many index lines and a huge entry still parse.
  std::vector<uint8_t> Noise;
  // A linear congruential generator with a fixed seed, so the noise is the same on every run.
  // Every seventh byte is '~'; the others are high bytes or characters from '0' to ';'. This
  // produces many index lines, some out of range, mixed with invalid bytes.
  uint32_t S = 7;
  for (int I = 0; I < 20000; ++I) {
    S = S * 134775813u + 1u;
    // The top byte is taken because the low bits of a power-of-two-modulus generator repeat with
    // short periods.
    const uint8_t B = static_cast<uint8_t>(S >> 24);
    Noise.push_back(I % 7 == 0 ? '~' : (B & 0x80 ? B : static_cast<uint8_t>('0' + (B % 12))));
  }
  // The same noise is loaded with no mark, a UTF-16 mark and a UTF-8 mark, reaching three decoder
  // paths. The loads only have to return.
  for (auto Mark : {std::vector<uint8_t>{}, std::vector<uint8_t>{0xFF, 0xFE},
                    std::vector<uint8_t>{0xEF, 0xBB, 0xBF}}) {
    std::vector<uint8_t> F = Mark;
    F.insert(F.end(), Noise.begin(), Noise.end());
    Load_Language_Data(F, TCode_Page::Windows_1250);
  }
}

// Loading sets the version label through the hook, as entry 999 plus a space and Version_Number.
// It also sets Application_Title to the same text with Product_Title in front. Product_Title is a
// global, so it is restored at the end.
TEST_F(Texts_Test, LoadSetsTitleAndVersionLabel) {
  std::u16string Label;
  Text_Hooks.Set_Version_Label = [&](const std::u16string& L) { Label = L; };
  const std::string Old_Title = Product_Title;
  Product_Title = "Vuxter";
  Load_Language_Data(Text_Bytes("~999\nverzia"), TCode_Page::Windows_1250);
  EXPECT_EQ(Label, u"verzia " + W(Version_Number));
  EXPECT_EQ(Application_Title, u"Vuxter verzia " + W(Version_Number));
  Product_Title = Old_Title;
}

// Language_File_For accepts several names per language and ignores case for ASCII letters: "CZECH"
// and "česky" match, but "Česky" does not. A trailing space or an unknown name gives an empty
// path.
TEST_F(Texts_Test, LanguageNames) {
  const struct {
    const char* Name;
    const char* File;
  } Cases[] = {
      {"slovak", "Languages\\VuxterSK.txt"},
      {"Slovensky", "Languages\\VuxterSK.txt"},
      {"CZECH", "Languages\\VuxterCZ.txt"},
      {"cesky", "Languages\\VuxterCZ.txt"},
      {"česky", "Languages\\VuxterCZ.txt"},
      {"Česky", ""},
      {"english", "Languages\\VuxterEN.txt"},
      {"polski", "Languages\\VuxterPL.txt"},
      {"Italiano", "Languages\\VuxterIT.txt"},
      {"Deutsch", "Languages\\VuxterDE.txt"},
      {"russian", ""},
      {"", ""},
      {"english ", ""},
  };
  for (const auto& C : Cases) EXPECT_EQ(Language_File_For(C.Name), C.File) << C.Name;
}

TEST_F(Texts_Test, LevelGoalsAndHints) {
  // Every entry holds '#' followed by its own number, so an expected text shows which entry a
  // level reads.
  for (int I = 0; I < Text_Count; ++I) Texts[I] = std::u16string(u"#").append(W(std::to_string(I)));
  // Level_Text_Index matches the bare file name exactly and case-sensitively, so a folder prefix
  // or a lowercase "tutorial" gives -1 and empty texts. Goal and hint are usually entries 300 and
  // 500 plus the index. Tutorial 07 to 10 are the exception: 07 (index 6) reads 309, and 08 to 10
  // read 306 to 308. "zendrils.map" matches in any case, giving index -2 with entries 210 and 211.
  const struct {
    const char* File;
    int32_t Index;
    const char16_t* Goal;
    const char16_t* Hint;
  } Cases[] = {
      {"Tutorial 01.map", 0, u"#300", u"#500"},  {"Tutorial 06.map", 5, u"#305", u"#505"},
      {"Tutorial 07.map", 6, u"#309", u"#509"},  {"Tutorial 08.map", 7, u"#306", u"#506"},
      {"Tutorial 09.map", 8, u"#307", u"#507"},  {"Tutorial 10.map", 9, u"#308", u"#508"},
      {"Tutorial 11.map", 10, u"#310", u"#510"}, {"Podzemi 01.map", 25, u"#325", u"#525"},
      {"Jeskyne 05.map", 39, u"#339", u"#539"},  {"zendrils.map", -2, u"#210", u"#211"},
      {"ZenDrils.MAP", -2, u"#210", u"#211"},    {"tutorial 07.map", -1, u"", u""},
      {"Levels\\Tutorial 07.map", -1, u"", u""}, {"", -1, u"", u""},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(Level_Text_Index(C.File), C.Index) << C.File;
    EXPECT_EQ(Level_Goal_Text(C.File), C.Goal) << C.File;
    EXPECT_EQ(Level_Hint(C.File), C.Hint) << C.File;
  }
  // Slots 24 and 33 of the level list hold the bonus levels checked here.
  EXPECT_EQ(Level_Names[24], "Bonus 2.map");
  EXPECT_EQ(Level_Names[33], "Bonus 4.map");
}

}  // namespace

namespace {

// Adds an archive fixture that holds the language files. It also counts calls to the two relabel
// hooks, each of which a selection is expected to fire once.
class Select_Language_Test : public Texts_Test {
 protected:
  TArchive_Fixture Fix;
  int Relabels = 0;
  void SetUp() override {
    Texts_Test::SetUp();
    Text_Hooks.Apply_Options_Texts = [this] { ++Relabels; };
    Text_Hooks.Apply_Start_Language = [this] { ++Relabels; };
  }
};

TEST_F(Select_Language_Test, ChoosesTheFileAndFallsBack) {
  TArchive_Builder B;
  // The English file also supplies entry 999, so a title built from it contains " en ".
  B.Add("Languages\\VuxterEN.txt",
        Encode_Language_File({"~0", "EN loading", "~999", "en"}, TText_Encoding::Cp1252));
  B.Add("Languages\\VuxterDE.txt",
        Encode_Language_File({"~0", "Lädt…", "~6", "ZURÜCK"}, TText_Encoding::Utf16_LE));
  // Without a mark: byte 8C is Ś in the Central European code page, Œ in the Western one.
  B.Add("Languages\\VuxterSK.txt", std::string("~0\r\nna\x9D\x8C\r\n"));
  B.Add("Languages\\VuxterIT.txt", std::string("~0\r\ncarica\x8C\r\n"));
  Fix.Write_Archive(1, B);
  Fix.Install();
  // Unknown names and a language without a file fall back to English. Entry 6 is "BACK" in every
  // case but German, even right after German set it, so the defaults must be put back before each
  // load.
  const struct {
    const char* Name;
    std::u16string Entry0, Entry6;
  } Cases[] = {
      {"Deutsch", W("Lädt…"), u"ZURÜCK"},  {"russian", u"EN loading", u"BACK"},
      {"english", u"EN loading", u"BACK"}, {"Slovensky", W("naťŚ"), u"BACK"},
      {"italiano", W("caricaŒ"), u"BACK"}, {"czech", u"EN loading", u"BACK"},  // no Czech file
  };
  for (const auto& C : Cases) {
    Relabels = 0;
    Select_Language(C.Name);
    EXPECT_EQ(Texts[0], C.Entry0) << C.Name;
    EXPECT_EQ(Texts[6], C.Entry6) << C.Name;
    EXPECT_EQ(Texts[843].substr(0, 5), u"These") << C.Name;  // defaults fill what a file leaves out
    // Both hooks fire on every selection, including a fallback.
    EXPECT_EQ(Relabels, 2) << C.Name;
  }
  // The last case fell back to English, so the title comes from the English entry 999.
  EXPECT_EQ(Application_Title, W(Product_Title) + u" en " + W(Version_Number));
}

// Load_Language_File returns false for a file that is not in the data and changes neither the
// table nor the title. Select_Language then still restores the defaults and fires both hooks, but
// leaves the title alone.
TEST_F(Select_Language_Test, WithoutFilesTheDefaultsStay) {
  Fix.Install({{"Levels\\Other.map", std::vector<uint8_t>{1, 2, 3}}});
  Texts[0] = u"changed";
  Application_Title = u"before";
  EXPECT_FALSE(Load_Language_File(Fix.Path("Languages\\VuxterEN.txt")));
  EXPECT_EQ(Texts[0], u"changed");
  EXPECT_EQ(Application_Title, u"before");
  Select_Language("polski");
  EXPECT_EQ(Texts[0], u"loading...");
  EXPECT_EQ(Application_Title, u"before");
  EXPECT_EQ(Relabels, 2);
}

}  // namespace
