#include "core/Declars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/Record_Count.h"
#include "tests/support/Test_Dirs.h"

namespace {

TEST(Random, GeneratorStepsAndRanges) {
  RandSeed = 0;
  EXPECT_EQ(Random(10), 0);  // state 1: (1 * 10) >> 32
  EXPECT_EQ(RandSeed, 1u);
  RandSeed = 100;
  long double V = Random();
  EXPECT_EQ(RandSeed, 100u * 134775813u + 1u);
  EXPECT_EQ(V, static_cast<long double>(100u * 134775813u + 1u) * 0x1p-32L);
  // The seed whose next state is 2^32 - 1 gives the largest result, still below N.
  RandSeed = (0xFFFFFFFEu) * 3645876429u;  // 3645876429 is the inverse of 134775813 mod 2^32
  EXPECT_EQ(Random(1000), 999);
  EXPECT_EQ(RandSeed, 0xFFFFFFFFu);
}

TEST(Random, TableFromSeed100) {
  Reset_Random_Table();
  // The first states from seed 100: 592679413, 4287376842, 61410547.
  EXPECT_EQ(Random_Table[0], static_cast<float>(592679413.0L * 0x1p-32L));
  EXPECT_EQ(Random_Table[1], static_cast<float>(4287376842.0L * 0x1p-32L));
  EXPECT_EQ(Random_Table[2], static_cast<float>(61410547.0L * 0x1p-32L));
  EXPECT_NEAR(Random_Table[0], 0.137993929, 1e-8);
  uint32_t Seed = 100;
  for (int i = 0; i < 1001; ++i) {
    Seed = Seed * 134775813u + 1u;
    ASSERT_EQ(Random_Table[i], static_cast<float>(static_cast<long double>(Seed) * 0x1p-32L)) << i;
  }
  EXPECT_EQ(RandSeed, Seed);
  for (int i = 0; i < 1001; ++i) ASSERT_EQ(Next_Random(), Random_Table[i]);
  EXPECT_EQ(Next_Random(), Random_Table[0]);  // wraps after entry 1000
}

TEST(Random, BelowReplacesOne) {
  Reset_Random_Table();
  Random_Table[0] = 1.0f;
  EXPECT_EQ(Random_Below(10), 8);  // Trunc(10 * 0.9f) = 8 since 0.9f < 0.9
  Random_Table[1] = 0.5f;
  EXPECT_EQ(Random_Below(10), 5);
}

// Each helper's draws, counted by the generator state (or the table index) it leaves; skipping
// any number of draws lands on the state that many steps give.
TEST(Random, EachHelperDrawsItsCount) {
  auto Step = [](uint32_t S, int Draws) {
    for (int I = 0; I < Draws; ++I) S = S * 134775813u + 1u;
    return S;
  };
  for (const uint32_t Seed : {0u, 1u, 100u, 0xFFFFFFFFu, 0x9E3779B9u}) {
    for (uint64_t Draws = 0; Draws < 70; ++Draws)
      ASSERT_EQ(Random_Skip(Seed, Draws), Step(Seed, int(Draws))) << Seed << " " << Draws;
    // The generator runs through all 2^32 states: a whole period comes back to the seed.
    EXPECT_EQ(Random_Skip(Seed, uint64_t(1) << 32), Seed);
    EXPECT_EQ(Random_Skip(Seed, (uint64_t(1) << 32) + 5), Step(Seed, 5));
    EXPECT_EQ(Random_Skip(Seed, (uint64_t(7) << 40) + 3), Step(Seed, 3));
    EXPECT_EQ(Random_Skip(Random_Skip(Seed, 1000), 1), Step(Seed, 1001));
    RandSeed = Seed;
    Random();
    EXPECT_EQ(RandSeed, Step(Seed, 1));
    Random(7);
    EXPECT_EQ(RandSeed, Step(Seed, 2));
  }
  Reset_Random_Table();
  EXPECT_EQ(RandSeed, Random_Skip(100, 1001));
  // The table helpers take one entry a value: a colour has two, one for its colour channels and
  // one for its alpha.
  Random_Table[0] = 0.0f;
  Random_Table[1] = 0.999f;  // f 254
  Random_Table[2] = 0.5f;    // f 127
  EXPECT_EQ(Random_Color_Between(0x00000000u, 0xFFFFFFFFu), 0xFD000000u);
  EXPECT_EQ(Random_Table_Index, 2);
  EXPECT_EQ(Random_Below(255), 127);
  EXPECT_EQ(Random_Table_Index, 3);
  Next_Random();
  EXPECT_EQ(Random_Table_Index, 4);
  // From above: the lower value upward by (255 - f) / 256 of the difference.
  Random_Table_Index = 0;
  Random_Table[0] = 0.999f;
  Random_Table[1] = 0.0f;
  EXPECT_EQ(Random_Color_Between(0xFFFFFFFFu, 0x00000000u), 0xFE000000u);
  EXPECT_EQ(Random_Table_Index, 2);
  Random_Table_Index = 1000;
  Random_Color_Between(0, 0);
  EXPECT_EQ(Random_Table_Index, 1);  // wrapped after entry 1000
  Reset_Random_Table();
}

// Every digit count of a 32-bit value, at the edges of each: the points after the thousands
// and the millions (no third one: the ten-digit values keep four digits in front).
TEST(Text, NumbersAtEveryDigitCount) {
  const struct {
    int32_t N;
    uint8_t Width;
    const char *Padded, *Thousands;
    int32_t Digits;
  } Cases[] = {
      {0, 0, "0", "0", 1},
      {9, 0, "9", "9", 1},
      {10, 0, "10", "10", 2},
      {99, 0, "99", "99", 2},
      {100, 0, "100", "100", 3},
      {999, 0, "999", "999", 3},
      {1000, 0, "1000", "1.000", 4},
      {9999, 0, "9999", "9.999", 4},
      {10000, 0, "10000", "10.000", 5},
      {99999, 0, "99999", "99.999", 5},
      {100000, 0, "100000", "100.000", 6},
      {999999, 0, "999999", "999.999", 6},
      {1000000, 0, "1000000", "1.000.000", 7},
      {9999999, 0, "9999999", "9.999.999", 7},
      {10000000, 0, "10000000", "10.000.000", 8},
      {99999999, 0, "99999999", "99.999.999", 8},
      {100000000, 0, "100000000", "100.000.000", 9},
      {999999999, 0, "999999999", "999.999.999", 9},
      {1000000000, 0, "1000000000", "1000.000.000", 10},
      {2147483647, 0, "2147483647", "2147.483.647", 10},
      // Negative values: the sign counts as a character.
      {-1, 0, "-1", "-1", 1},
      {-999, 0, "-999", "-.999", 3},
      {-1000, 0, "-1000", "-1.000", 4},
      {-999999, 0, "-999999", "-.999.999", 6},
      {-2147483647 - 1, 0, "-2147483648", "-2147.483.648", 10},
      // Widths below, at and above the length.
      {5, 1, "5", "5", 1},
      {5, 3, "005", "005", 1},
      {5, 4, "0005", "0.005", 1},
      {42, 7, "0000042", "0.000.042", 2},
      {42, 8, "00000042", "00.000.042", 2},
      {1234, 3, "1234", "1.234", 4},
      {1234, 4, "1234", "1.234", 4},
      {1234, 5, "01234", "01.234", 4},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(Zero_Pad(C.N, C.Width), C.Padded) << C.N << " width " << int(C.Width);
    EXPECT_EQ(Format_Thousands(C.N, C.Width), C.Thousands) << C.N << " width " << int(C.Width);
    EXPECT_EQ(Digit_Count(C.N), C.Digits) << C.N;
    if (C.N >= 0) {
      EXPECT_EQ(Digit_Count(-C.N), C.Digits) << -C.N;
    }
  }
}

TEST(Text, Helpers) {
  EXPECT_EQ(Zero_Pad(7, 3), "007");
  EXPECT_EQ(Zero_Pad(1234, 2), "1234");
  EXPECT_EQ(Zero_Pad(-5, 3), "0-5");
  EXPECT_EQ(Format_Thousands(999, 0), "999");
  EXPECT_EQ(Format_Thousands(1000, 0), "1.000");
  EXPECT_EQ(Format_Thousands(1234567, 0), "1.234.567");
  EXPECT_EQ(Format_Thousands(12345678, 0), "12.345.678");
  EXPECT_EQ(Format_Centiseconds(0), "0:00.00");
  EXPECT_EQ(Format_Centiseconds(12345), "2:03.45");
  EXPECT_EQ(Format_Centiseconds(600000), "100:00.00");
  EXPECT_EQ(Digit_Count(0), 1);
  EXPECT_EQ(Digit_Count(-100), 3);
  EXPECT_EQ(Digit_Count(-2147483647 - 1), 10);
  EXPECT_FALSE(Is_All_Digits(""));
  EXPECT_TRUE(Is_All_Digits("0012"));
  EXPECT_FALSE(Is_All_Digits("12a"));
  EXPECT_EQ(File_Name_No_Ext("Levels\\Zendrils.map"), "Zendrils");
  EXPECT_EQ(File_Name_No_Ext("a.b.c"), "a.b");
  EXPECT_EQ(File_Name_No_Ext("noext"), "noext");
}

TEST(Colors, Builders) {
  EXPECT_EQ(Make_Color(0x11, 0x22, 0x33, 0x44), 0x44112233u);
  EXPECT_EQ(Swap_RB(0x44112233u), 0x44332211u);
  TFloatColor C = Make_Color_F(0.5f, -0.2f, 1.5f, 1);  // red, green, blue, alpha
  EXPECT_EQ(Color_From_Floats(C), Make_Color(128, 0, 255, 255));
  EXPECT_EQ(Lerp_Color(0x00000000u, 0xFF804020u, 2), 0xFF804020u);
  EXPECT_EQ(Lerp_Color(0x10203040u, 0xFF804020u, -1), 0x10203040u);
  EXPECT_EQ(Lerp_Color(0x00000000u, 0xFFFFFFFFu, 0.5f), 0x7F7F7F7Fu);
  // Values that are no number (damaged files) give the first colour, and channels of 0.
  EXPECT_EQ(Lerp_Color(0x10203040u, 0xFF804020u, std::nanf("")), 0x10203040u);
  EXPECT_EQ(Color_From_Floats(Make_Color_F(std::nanf(""), 1, -std::nanf(""), 1)),
            Make_Color(0, 255, 0, 255));
  TFloatColor F = Color_To_Floats(0xFF0000FFu);
  EXPECT_EQ(F.B, 1.0f);
  EXPECT_EQ(F.A, 1.0f);
  EXPECT_EQ(F.R, 0.0f);
}

TEST(Numbers, RoundHalfToEvenAndTrunc) {
  EXPECT_EQ(Round(127.5L), 128);
  EXPECT_EQ(Round(126.5L), 126);
  EXPECT_EQ(Round(-2.5L), -2);
  EXPECT_EQ(Trunc(-2.7L), -2);
  EXPECT_EQ(Trunc(2.7L), 2);
  EXPECT_EQ(Checked_Trunc(1e30L, 0, 100), 100);
  EXPECT_EQ(Checked_Trunc(std::numeric_limits<long double>::quiet_NaN(), -1, 1), -1);
}

TEST(Streams, StringLimitsAndEncodings) {
  TMemoryStream S;
  Write_Ansi_String(S, "abc");
  Write_Int(S, -1);
  Write_Int(S, Max_String_Length + 1);
  Write_Wide_String(S, u"\u017Eab");
  Write_Color(S, 0x80112233u);
  Write_Zeros(S, 3);
  S.Seek(0);
  std::string A;
  Read_Ansi_String(S, A);
  EXPECT_EQ(A, "abc");
  Read_Ansi_String(S, A);  // negative length: empty, 4 bytes consumed
  EXPECT_EQ(A, "");
  Read_Ansi_String(S, A);  // oversized length: empty, 4 bytes consumed
  EXPECT_EQ(A, "");
  std::u16string W;
  Read_Wide_String(S, W);
  EXPECT_EQ(W, u"\u017Eab");
  uint8_t Rgba[4];
  S.Read_Buffer(Rgba, 4);
  EXPECT_EQ(Rgba[0], 0x11);  // red first in files
  EXPECT_EQ(Rgba[2], 0x33);
  EXPECT_EQ(S.Remaining(), 3);
  Skip_Bytes(S, 3);
  EXPECT_THROW(Read_Byte(S), EDataError);
}

TEST(Streams, LengthBeyondDataThrows) {
  TMemoryStream S;
  Write_Int(S, 10);
  S.Write_Buffer("abc", 3);
  S.Seek(0);
  std::string A;
  EXPECT_THROW(Read_Ansi_String(S, A), EDataError);
}

// Strings at the longest accepted length are read; one character longer they are skipped as
// damaged (their length word only). A string that exactly fills the data is read; one byte more
// than the data throws.
TEST(Streams, StringLengthsFromBothSidesOfTheirLimits) {
  for (const bool Wide : {false, true}) {
    SCOPED_TRACE(Wide);
    const int32_t Unit = Wide ? 2 : 1;
    for (const int32_t Len : {Max_String_Length, Max_String_Length + 1}) {
      TMemoryStream S;
      Write_Int(S, Len);
      Write_Zeros(S, Len * Unit);
      S.Seek(0);
      std::string A;
      std::u16string W;
      if (Wide)
        Read_Wide_String(S, W);
      else
        Read_Ansi_String(S, A);
      const bool Read = Len <= Max_String_Length;
      EXPECT_EQ(Wide ? W.size() : A.size(), Read ? size_t(Len) : 0u) << Len;
      EXPECT_EQ(S.Remaining(), Read ? 0 : int64_t(Len) * Unit) << Len;
    }
    for (const int32_t Extra : {0, 1}) {
      TMemoryStream S;
      Write_Int(S, 3 + Extra);
      Write_Zeros(S, 3 * Unit);
      S.Seek(0);
      std::string A;
      std::u16string W;
      auto Read = [&] { Wide ? Read_Wide_String(S, W) : Read_Ansi_String(S, A); };
      if (Extra)
        EXPECT_THROW(Read(), EDataError);
      else
        EXPECT_NO_THROW(Read());
    }
  }
}

// A count read from a file is refused when negative or when that many records of the least size
// cannot fit in what is left: the most that fit is accepted, one more is not.
TEST(Streams, RecordCountsFromBothSidesOfWhatFits) {
  TMemoryStream S;
  Write_Zeros(S, 28);
  S.Seek(4);  // 24 bytes left
  const struct {
    int32_t N;
    int64_t Min_Bytes;
    bool Accepted;
  } Cases[] = {{0, 8, true},          {3, 8, true},           {4, 8, false},
               {-1, 8, false},        {-1, 0, false},         {24, 1, true},
               {25, 1, false},        {1000000, 0, true},     {INT32_MAX, 312, false},
               {1, 24, true},         {1, 25, false}};
  for (const auto& C : Cases) {
    if (C.Accepted)
      EXPECT_EQ(Checked_Count(S, C.N, C.Min_Bytes, "test"), C.N) << C.N << " of " << C.Min_Bytes;
    else
      EXPECT_THROW(Checked_Count(S, C.N, C.Min_Bytes, "test"), EDataError)
          << C.N << " of " << C.Min_Bytes;
  }
}

class Trace : public ::testing::Test {
 protected:
  void SetUp() override { Reset_Trace_For_Tests(); }
  void TearDown() override {
    Reset_Trace_For_Tests();
    Error_Hooks = {};
  }
};

TEST_F(Trace, ErrorLogAfter150Sites) {
  TTemp_Dir Dir;
  Exe_Dir = Dir.Path();
  for (int i = 1; i <= 150; ++i) Set_Err_Site(i);
  Handle_Runtime_Error();
  std::string Expected = "Last Err_Site: 150\r\nplusstring: \r\n";
  for (int i = 50; i <= 150; ++i) Expected += std::to_string(i) + ",";
  EXPECT_EQ(Dir.Read_File("Vuxter_Error.txt"), Expected);
  EXPECT_TRUE(Tracing_Stopped);
  Set_Err_Site(999);  // stopped: the log keeps the sites up to the first error
  EXPECT_EQ(Last_Err_Site, 150);

  Dir.Write_File("Vuxter_Error.txt", "kept");
  Handle_Runtime_Error();  // a second error writes nothing
  EXPECT_EQ(Dir.Read_File("Vuxter_Error.txt"), "kept");
}

TEST_F(Trace, TenthErrorStopsAndReports) {
  TTemp_Dir Dir;
  Exe_Dir = Dir.Path();
  std::string Shown;
  int Stops = 0, Ends = 0;
  Error_Hooks.Stop_Game_Timer = [&] { ++Stops; };
  Error_Hooks.Show_Error_Box = [&](const std::string& S, TError_Box_Button B) {
    Shown = S;
    EXPECT_EQ(B, TError_Box_Button::Ok);
  };
  Error_Hooks.Terminate = [&] { ++Ends; };
  Set_Err_Site(42);
  for (int i = 0; i < 9; ++i) Handle_Runtime_Error();
  EXPECT_EQ(Ends, 0);
  Set_Err_Site(43);
  Handle_Runtime_Error();
  EXPECT_EQ(Shown, "Error 42");
  EXPECT_EQ(Stops, 1);
  EXPECT_EQ(Ends, 1);
}

TEST_F(Trace, UnwritableLogDoesNotThrow) {
  Exe_Dir = "/nonexistent-folder/";
  EXPECT_NO_THROW(Handle_Runtime_Error());
}

}  // namespace
