/*
 * Tests how TIniFile reads values with their defaults from many kinds of file text, and what
 * Update_File writes back. Each test writes a file into a fresh TTemp_Dir, opens it, and then
 * reads, writes or updates it. The file is changed on disk only by Update_File, which returns
 * false and leaves the file alone when it cannot write. A path that exists but cannot be read is
 * flagged by Unreadable() and is never replaced.
 */
#include "platform/ini/Ini.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/Test_Dirs.h"

namespace {

// Integer and String are the expected results of reading Key in section Main. An absent or
// unusable value gives the defaults -7 and "def".
struct TRead_Case {
  const char* Name;
  std::string Text;     // file content
  const char* Key;
  int32_t Integer;      // Read_Integer with default -7
  const char* String;   // Read_String with default "def"
};

void PrintTo(const TRead_Case& C, std::ostream* Os) { *Os << C.Name; }

class Ini_Read : public ::testing::TestWithParam<TRead_Case> {};

TEST_P(Ini_Read, Value) {
  const TRead_Case& C = GetParam();
  TTemp_Dir Dir;
  Dir.Write_File("s.ini", C.Text);
  // The path is built by plain concatenation, so Path() is used with a trailing separator.
  TIniFile Ini(Dir.Path() + "s.ini");
  EXPECT_FALSE(Ini.Unreadable());
  EXPECT_EQ(Ini.Read_Integer("Main", C.Key, -7), C.Integer);
  EXPECT_EQ(Ini.Read_String("Main", C.Key, "def"), C.String);
}

// Section and key names match regardless of case, and spaces around keys and values are trimmed.
// Read_Integer falls back to -7 for trailing text, an empty value, or a value beyond int32, while
// Read_String still returns the raw text. A section header without its closing bracket finds
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ini_Read,
    ::testing::Values(
        TRead_Case{"plain", "[Main]\nA=12\n", "A", 12, "12"},
        TRead_Case{"key_case_and_spaces", "[main]\n  resolution X  =  -3  \n", "Resolution x", -3, "-3"},
        TRead_Case{"crlf", "[Main]\r\nA=5\r\n", "A", 5, "5"},
        TRead_Case{"plus_sign", "[Main]\nA=+9\n", "A", 9, "+9"},
        TRead_Case{"not_a_number", "[Main]\nA=12abc\n", "A", -7, "12abc"},
        TRead_Case{"empty_value", "[Main]\nA=\n", "A", -7, ""},
        TRead_Case{"overflow", "[Main]\nA=99999999999\n", "A", -7, "99999999999"},
        TRead_Case{"absent", "[Main]\nB=1\n", "A", -7, "def"},
        TRead_Case{"other_section", "[Other]\nA=1\n", "A", -7, "def"},
        TRead_Case{"no_section", "A=1\n", "A", -7, "def"},
        TRead_Case{"utf8", "[Main]\nA=česky русский\n", "A", -7, "česky русский"},
        TRead_Case{"binary_garbage", std::string("\xff\x00\x01[\n=\n", 7), "A", -7, "def"},
        TRead_Case{"truncated_section", "[Main\nA=1", "A", -7, "def"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Ini_File, Missing_File_Gives_Defaults_And_Can_Be_Written) {
  TTemp_Dir Dir;
  TIniFile Ini(Dir.Path() + "none.ini");
  EXPECT_FALSE(Ini.Unreadable());
  EXPECT_TRUE(Ini.Read_Bool("Main", "B", true));
  Ini.Write_Bool("Main", "B", false);
  Ini.Write_Integer("Main", "N", -12);
  Ini.Write_String("Main", "S", "two\nlines");
  ASSERT_TRUE(Ini.Update_File());
  // A bool is written as 0, and a newline inside a string is written as a space, keeping each
  // value on one line.
  EXPECT_EQ(Dir.Read_File("none.ini"), "[Main]\nB=0\nN=-12\nS=two lines\n");
  TIniFile Back(Dir.Path() + "none.ini");
  EXPECT_FALSE(Back.Read_Bool("main", "b", true));
}

TEST(Ini_File, Rewrite_Keeps_Other_Sections_And_Key_Order) {
  TTemp_Dir Dir;
  Dir.Write_File("s.ini", "[Other]\nX=1\n[Main]\nA=1\nB=2\n");
  TIniFile Ini(Dir.Path() + "s.ini");
  Ini.Write_Integer("main", "b", 3);
  Ini.Write_Integer("Main", "C", 4);
  Ini.Delete_Key("Main", "a");
  ASSERT_TRUE(Ini.Update_File());
  // The section keeps its spelling from the file, 'Main', even though it was written as 'main'.
  // The deleted key A disappears, B is updated in place and C is appended.
  EXPECT_EQ(Dir.Read_File("s.ini"), "[Other]\nX=1\n\n\n[Main]\nB=3\nC=4\n");
}

TEST(Ini_File, A_File_That_Cannot_Be_Written_Keeps_The_Old_One) {
  TTemp_Dir Dir;
  Dir.Write_File("s.ini", "[Main]\nA=1\n");
  // The temporary file's name is taken by a folder: the write fails before any rename.
  std::filesystem::create_directory(Dir.Path() + "s.ini.tmp" + std::to_string(getpid()));
  TIniFile Ini(Dir.Path() + "s.ini");
  Ini.Write_Integer("Main", "A", 2);
  EXPECT_FALSE(Ini.Update_File());
  EXPECT_EQ(Dir.Read_File("s.ini"), "[Main]\nA=1\n");
}

TEST(Ini_File, An_Unreadable_File_Is_Never_Replaced) {
  TTemp_Dir Dir;
  // A folder at the file's path makes the file unreadable: reads return their defaults, and
  // Update_File refuses to write.
  std::filesystem::create_directory(Dir.Path() + "s.ini");
  TIniFile Ini(Dir.Path() + "s.ini");
  EXPECT_TRUE(Ini.Unreadable());
  EXPECT_EQ(Ini.Read_Integer("Main", "A", 5), 5);
  Ini.Write_Integer("Main", "A", 2);
  EXPECT_FALSE(Ini.Update_File());
  EXPECT_TRUE(std::filesystem::is_directory(Dir.Path() + "s.ini"));
}

}  // namespace
