// The colour picker: conversions, the square, the bars, the spin edits and the palette.
#include "windows/ColorPicker_u.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/MassFile_u.h"
#include "platform/app/App.h"
#include "tests/support/Record_Writer.h"
#include "tests/support/Test_Dirs.h"

namespace {

// Holds the text of every message box raised while Record_Box is installed. Tests clear it before
// the call they check and then compare the whole list.
std::vector<std::string> Boxes_Shown;
// This is the button Record_Box reports back. SetUp restores Box_Yes, so a Box_No set by one test
// cannot reach the next.
int32_t Box_Answer = Box_Yes;
// SetUp installs this in place of the real message boxes. It keeps only the text and ignores the
// caption, icon and buttons.
int32_t Record_Box(const std::string&, const std::string& Text, TBox_Icon, TBox_Buttons) {
  Boxes_Shown.push_back(Text);
  return Box_Answer;
}

// Each test gets a fresh picker P. Because the recorded boxes and the answer are shared globals,
// SetUp must reset them before the handler goes in.
class Color_Picker_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Boxes_Shown.clear();
    Box_Answer = Box_Yes;
    Set_Message_Box_Handler(Record_Box);
  }
  void TearDown() override { Set_Message_Box_Handler(nullptr); }
  TColorPicker P;
  // Builds an opaque 0xAARRGGBB value in the format that Current() and Pixel() return. For
  // example, Rgb(0, 0, 150) gives 0xFF000096.
  static uint32_t Rgb(int R, int G, int B) {
    return 0xFF000000u | uint32_t(R) << 16 | uint32_t(G) << 8 | uint32_t(B);
  }
};

TEST(Color_Picker_Conversions, Window_Colours_And_Float_Colours) {
  // A TColor keeps blue in its high byte, so the red, green and blue values 0x12, 0x34, 0x56 give
  // 0x563412.
  EXPECT_EQ(TColorPicker::Rgb_To_TColor(0x12, 0x34, 0x56), 0x563412u);
  const struct {
    TBgr_Floats In;
    TColor Out;
  } Cases[] = {
      {{0.0f, 0.0f, 1.0f}, 0x0000FFu},   // red
      {{1.0f, 0.5f, 0.0f}, 0xFF7F00u},   // Trunc(127.5) = 127
      {{0.999f, 0.002f, 0.5f}, 0xFE007Fu},
      {{2.0f, -1.0f, 0.0f}, 0xFF0000u},  // out of range is held to the ends
  };
  // Each float is multiplied by 255, truncated and held to 0..255. For example, {0.999, 0.002,
  // 0.5} gives 254 (0xFE), 0 and Trunc(127.5) = 127 (0x7F).
  for (const auto& C : Cases) EXPECT_EQ(TColorPicker::Float_Color_To_TColor(C.In), C.Out);
}

TEST(Color_Picker_Conversions, Lightness_Hue_And_Saturation) {
  const struct {
    uint32_t C;
    int L, H;
    double S;
  } Cases[] = {
      {0xFFFF0000u, 127, 0, 1.0},   {0xFF00FF00u, 127, 120, 1.0}, {0xFF0000FFu, 127, 240, 1.0},
      {0xFF808080u, 128, 0, 0.0},   {0xFFFFFFFFu, 255, 0, 0.0},   {0xFFFFFF00u, 127, 60, 1.0},
      {0xFF804000u, 64, 30, 1.0},
  };
  // The expected lightness is (max + min) / 2 truncated. For example, 0x804000 gives (128 + 0) / 2
  // = 64, and pure red gives 255 / 2 = 127.
  for (const auto& C : Cases) {
    EXPECT_EQ(TColorPicker::Lightness(C.C), C.L) << std::hex << C.C;
    EXPECT_EQ(TColorPicker::Hue(C.C), C.H) << std::hex << C.C;
    EXPECT_NEAR(TColorPicker::Saturation(C.C), C.S, 1e-9) << std::hex << C.C;
  }
}

TEST_F(Color_Picker_Test, Starts_Dark_Blue_With_The_Default_Palette) {
  // pnlColorPanel is a TColor, so blue 150 sits in the third byte as 150 * 65536. Spin_Value[2] is
  // blue and Spin_Value[3] is alpha.
  EXPECT_EQ(P.Current(), Rgb(0, 0, 150));
  EXPECT_EQ(P.pnlColorPanel, 150u * 65536u);
  EXPECT_EQ(P.Spin_Value[2], 150);
  EXPECT_EQ(P.Spin_Value[3], 255);
  // A few entries of each group of the default palette (blue, green, red, alpha).
  using E = std::array<uint8_t, 4>;
  // Palette entries are stored as blue, green, red, alpha.
  EXPECT_EQ(P.Palette[0], (E{0, 0, 0, 255}));
  EXPECT_EQ(P.Palette[31], (E{255, 255, 255, 255}));
  EXPECT_EQ(P.Palette[32], (E{0, 0, 15, 255}));
  EXPECT_EQ(P.Palette[47], (E{0, 0, 255, 255}));
  EXPECT_EQ(P.Palette[80], (E{0, 0, 255, 255}));
  EXPECT_EQ(P.Palette[128], (E{0, 15, 15, 255}));
  EXPECT_EQ(P.Palette[176], (E{0, 255, 255, 255}));
  EXPECT_EQ(P.Palette[225], (E{4, 247, 31, 255}));
  EXPECT_EQ(P.Palette[255], (E{223, 239, 135, 255}));
  // After this call the cells below 128 are black and the rest are white.
  P.Set_Black_White_Palette();
  EXPECT_EQ(P.Palette[127], (E{0, 0, 0, 255}));
  EXPECT_EQ(P.Palette[128], (E{255, 255, 255, 255}));
}

TEST_F(Color_Picker_Test, The_Square_Holds_The_Hue_Circle_Fading_To_Grey) {
  const struct {
    int X, Y;
    uint32_t C;
  } Cases[] = {
      {0, 0, 0xFFFF0000u},      // red
      {21, 0, 0xFFFFFF00u},     // yellow, the start of the second stretch
      {42, 0, 0xFF00FF00u},     // green
      {64, 0, 0xFF00FFFFu},     // cyan
      {85, 0, 0xFF0000FFu},     // blue
      {106, 0, 0xFFFF00FFu},    // magenta
      {0, 127, 0xFF808080u},    // the bottom row is grey
      {0, 64, 0xFFBF4141u},     // 128 + 127 * 63 / 127, 128 - 128 * 63 / 127
  };
  // Each of the six hue stretches is about 128 / 6 ≈ 21.3 pixels wide, so yellow starts at x = 21
  // and cyan at x = 64.
  for (const auto& C : Cases) EXPECT_EQ(P.imgRainbow.Pixel(C.X, C.Y), C.C) << C.X << "," << C.Y;
  // A press beyond the square takes the nearest edge pixel; alpha stays.
  P.Set_Alpha(100);
  // The press at (-20, 500) is held to pixel (0, 127). Only the RGB part is taken from that pixel,
  // so alpha stays at 100.
  P.Pick_Rainbow(-20, 500);
  EXPECT_EQ(P.Current(), (P.imgRainbow.Pixel(0, 127) & 0xFFFFFFu) | 100u << 24);
}

TEST_F(Color_Picker_Test, Dragging_A_Bar_Beyond_Its_Ends_Clamps) {
  const struct {
    TImage_Box* Bar;
    int X;
    int Red, Green;
  } Cases[] = {
      {&P.imgRed, -50, 0, 0},
      {&P.imgRed, 400, 255, 0},
      {&P.imgRed, 64, 128, 0},  // 64 * 255 / 127
      {&P.imgGreen, 127, 128, 255},
  };
  // The cases run in order on the same P, so green's 127 → 255 keeps the red of 128 left by the
  // case before it. For X = 64 the channel is 64 * 255 / 127 = 16320 / 127, which truncates to
  // 128.
  for (const auto& C : Cases) {
    C.Bar->On_Mouse_Down(0, C.X, 3);
    C.Bar->On_Mouse_Up(0, C.X, 3);
    EXPECT_EQ(P.Red, C.Red) << C.X;
    EXPECT_EQ(P.Green, C.Green) << C.X;
  }
  // A move without a press changes nothing; with one, it follows the mouse.
  P.imgBlue.On_Mouse_Move(0, 3);
  // Blue is still the starting 150, because no press came before the move.
  EXPECT_EQ(P.Blue, 150);
  P.imgBlue.On_Mouse_Down(0, 10, 3);
  P.imgBlue.On_Mouse_Move(-5, 3);
  // While the press lasts, the move to -5 is held to 0.
  EXPECT_EQ(P.Blue, 0);
  P.imgBlue.On_Mouse_Up(0, -5, 3);
  // The red bar runs from the colour without red to the colour with full red, handle at red / 2.
  P.Set_Red(100);
  // The bar's ends carry the current green 255 and blue 0 left by the cases above. The black and
  // white pixels on each side of x = 50 are the handle.
  EXPECT_EQ(P.imgRed.Pixel(0, 5), Rgb(0, 255, 0));
  EXPECT_EQ(P.imgRed.Pixel(127, 5), Rgb(255, 255, 0));
  EXPECT_EQ(P.imgRed.Pixel(50 - 3, 5), Rgb(0, 0, 0));
  EXPECT_EQ(P.imgRed.Pixel(50 + 2, 5), Rgb(255, 255, 255));
}

TEST_F(Color_Picker_Test, Lightness_255_Always_Gives_White) {
  for (uint32_t C : {0xFF000000u, 0xFF123456u, 0xFFFF0000u, 0xFFFFFFFFu}) {
    P.Set_Red((C >> 16) & 255);
    P.Set_Green((C >> 8) & 255);
    P.Set_Blue(C & 255);
    P.Set_Lightness(255);
    EXPECT_EQ(P.Current() & 0xFFFFFFu, 0xFFFFFFu);
  }
  // Below the base's channel mean the channels scale down; above it they move towards white.
  P.Set_Red(200);
  P.Set_Green(100);
  P.Set_Blue(0);  // mean 100
  P.Set_Lightness(50);
  EXPECT_EQ(P.Current() & 0xFFFFFFu, 0x643200u);  // 50 * c / 100
  P.Set_Lightness(131);  // (131 - 100) * (255 - c) / 155 + c
  EXPECT_EQ(P.Red, 31 * 55 / 155 + 200);
  EXPECT_EQ(P.Green, 31 * 155 / 155 + 100);
  EXPECT_EQ(P.Blue, 31 * 255 / 155);
}

TEST_F(Color_Picker_Test, Saturation_And_Hue_Bars) {
  // A muted red stretched to its most saturated colour, then back to grey.
  P.Set_Red(150);
  P.Set_Green(90);
  // The deviations from the mean are +40 and -20. The factor k is limited by red's (255 - 110) /
  // 40 = 3.625 rather than (110 - 0) / 20 = 5.5.
  P.Set_Blue(90);  // mean 110; k = (255 - 110) / 40 is the smallest in size
  EXPECT_EQ(P.Saturation_Base & 0xFFFFFFu, 0xFF2525u);  // 110 + 40 * 3.625, Trunc(110 - 20 * 3.625)
  P.Set_Saturation(0);
  // The grey is the truncated mean of the stretched base: 329 / 3 = 109, which is 0x6D.
  EXPECT_EQ(P.Current() & 0xFFFFFFu, 0x6D6D6Du);  // the base's mean, (255 + 37 + 37) / 3
  P.Set_Saturation(255);
  EXPECT_EQ(P.Current() & 0xFFFFFFu, 0xFF2525u);
  // The hue bar keeps the channel range and turns the hue.
  P.Set_Red(200);
  P.Set_Green(50);
  P.Set_Blue(50);
  P.Set_Hue(0);
  EXPECT_EQ(P.Current() & 0xFFFFFFu, 0xC83232u);
  // The hue bar's 0..127 spans 0..360 degrees. Position 42 maps to 42 * 360 / 127 ≈ 119 degrees,
  // and the channel range 200 - 50 = 150 is kept.
  P.Set_Hue(127);
  EXPECT_EQ(P.Current() & 0xFFFFFFu, 0xC83232u);  // 360 degrees is red again
  P.Set_Hue(42);  // 119 degrees: sector 1, d = Trunc(0.984 * 150)
  EXPECT_EQ(P.Red, 200 - 147);
  EXPECT_EQ(P.Green, 200);
  EXPECT_EQ(P.Blue, 50);
  // 0.35277 is about 127 / 360, which turns degrees back into a bar position.
  EXPECT_EQ(P.Handle_Of(P.imgHue), static_cast<int32_t>(TColorPicker::Hue(P.Current()) * 0.35277));
  // A grey colour gives a grey hue bar.
  P.Set_Red(50);
  P.Set_Green(50);
  // Blue is already 50 from the hue case, so all three channels are equal.
  for (int X : {0, 40, 90, 120}) EXPECT_EQ(P.imgHue.Pixel(X, 0), Rgb(50, 50, 50)) << X;
}

TEST_F(Color_Picker_Test, Spin_Edits_Set_Channels_Except_During_A_Drag) {
  // Typed text sets the channel. Alpha steps down from 255 to 254, and "999" is held to 255.
  P.speGreen.Type("77");
  EXPECT_EQ(P.Green, 77);
  P.speAlpha.Down();
  EXPECT_EQ(P.Alpha, 254);
  P.speRed.Type("999");
  EXPECT_EQ(P.Red, 255);
  // The press at (0, 0) of the square sets pure red, so blue becomes 0. Text typed during the drag
  // is ignored, and the release writes the square's values back into the spin edits.
  P.imgRainbow.On_Mouse_Down(0, 0, 0);  // a drag on the square
  P.speBlue.Type("3");
  EXPECT_EQ(P.Blue, 0);  // red from the square, the spin edit ignored
  P.imgRainbow.On_Mouse_Up(0, 0, 0);
  EXPECT_EQ(P.speRed.Text(), "255");
  int Calls = 0;
  P.On_Color_Change = [&](TColorPicker&) { ++Calls; };
  // A single step of a spin edit raises On_Color_Change once.
  P.speBlue.Up();
  EXPECT_EQ(Calls, 1);
}

TEST_F(Color_Picker_Test, Palette_Clicks_Pick_And_Store) {
  // The cells are 10 pixels wide in a 16-wide grid. The press at (155, 15) lands in column 15, row
  // 1, which is cell 16 + 15 = 31.
  P.Palette_Click(0, 10 * 15 + 5, 10 * 1 + 5);  // cell 31: white
  EXPECT_EQ(P.Current(), 0xFFFFFFFFu);
  P.Set_Red(1);
  P.Set_Alpha(9);
  // Button 1 stores the current colour rather than picking one. Blue and green stay at 255 from
  // the white, giving {255, 255, 1, 9}.
  P.Palette_Click(1, 5, 5);  // right: store into cell 0
  EXPECT_EQ(P.Palette[0], (std::array<uint8_t, 4>{255, 255, 1, 9}));
  EXPECT_EQ(P.imgPalette.Pixel(5, 5), Rgb(1, 255, 255));
  EXPECT_EQ(P.imgPalette.Pixel(0, 5), Rgb(0, 0, 0));  // the border
  const auto Before = P.Palette;
  // Column 16, row 17 and x = -1 all fall outside the grid, so these clicks change no cell.
  P.Palette_Click(0, 165, 5);
  P.Palette_Click(1, 5, 170);
  P.Palette_Click(1, -1, 5);
  EXPECT_EQ(P.Palette, Before);
}

TEST_F(Color_Picker_Test, Palette_Files_Load_Or_Are_Refused_Whole) {
  TArchive_Fixture Data;
  // From offset 16 on, each byte is I * 7 mod 256. A good file is 16 + 256 * 4 = 1040 bytes.
  // "Wrong" differs from "Good" only in the tag's lowercase "palette".
  auto File = [](size_t Size, const char* Tag) {
    std::vector<uint8_t> B(Size, 0);
    std::memcpy(B.data(), Tag, std::min(std::strlen(Tag), Size));
    for (size_t I = 16; I < Size; ++I) B[I] = static_cast<uint8_t>(I * 7);
    return B;
  };
  Data.Write_Archive(1, TArchive_Builder()
                            .Add("Palettes\\Good.RGBApal", File(1040, "RGBA Palette"))
                            .Add("Palettes\\Short.RGBApal", File(1039, "RGBA Palette"))
                            .Add("Palettes\\Tiny.RGBApal", File(15, "RGBA Palette"))
                            .Add("Palettes\\Wrong.RGBApal", File(1040, "RGBA palette")));
  Data.Install();
  const struct {
    const char* Name;
    const char* Error;
  } Cases[] = {
      {"Palettes\\Short.RGBApal", "Incorrect file!"},
      {"Palettes\\Tiny.RGBApal", "Incorrect file!"},
      {"Palettes\\Wrong.RGBApal", "Incorrect file!"},
      {"Palettes\\Missing.RGBApal", "File not found!"},
  };
  const auto Before = P.Palette;
  // Each refused file raises exactly one box and leaves every cell as it was.
  for (const auto& C : Cases) {
    Boxes_Shown.clear();
    EXPECT_FALSE(P.Load_Palette(Exe_Dir + C.Name)) << C.Name;
    EXPECT_EQ(Boxes_Shown, std::vector<std::string>{C.Error}) << C.Name;
    EXPECT_EQ(P.Palette, Before) << C.Name;
  }
  Boxes_Shown.clear();
  EXPECT_TRUE(P.Load_Palette(Exe_Dir + "Palettes\\Good.RGBApal"));
  EXPECT_TRUE(Boxes_Shown.empty());
  // Cell 0 starts at file offset 16, giving 112. The last byte is at offset 1039.
  EXPECT_EQ(P.Palette[0][0], 16 * 7 % 256);
  EXPECT_EQ(P.Palette[255][3], (16 + 1023) * 7 % 256);
}

TEST_F(Color_Picker_Test, Bitmap_Palettes) {
  TTemp_Dir Dir;
  // A BMP header and colour table: 8 bits with two colours, and one of 24 bits.
  auto Bmp = [](uint16_t Bits, const std::vector<std::array<uint8_t, 4>>& Table) {
    // The 54 bytes are the 14-byte BMP file header and the 40-byte info header. Offset 14 is the
    // info header's size, 28 is the bit count, 46 is the number of colours used, and the colour
    // table follows.
    std::vector<uint8_t> B(54, 0);
    B[0] = 'B';
    B[1] = 'M';
    B[14] = 40;
    B[28] = static_cast<uint8_t>(Bits);
    B[46] = static_cast<uint8_t>(Table.size());
    for (const auto& E : Table) B.insert(B.end(), E.begin(), E.end());
    return B;
  };
  auto Write = [&](const std::string& Name, const std::vector<uint8_t>& B) {
    std::ofstream(Dir.Path() + Name, std::ios::binary).write(reinterpret_cast<const char*>(B.data()),
                                                            static_cast<std::streamsize>(B.size()));
    return Dir.Path() + Name;
  };
  const std::string Paletted = Write("p.bmp", Bmp(8, {{10, 20, 30, 0}, {1, 2, 3, 0}}));
  const std::string True_Colour = Write("t.bmp", Bmp(24, {}));

  EXPECT_TRUE(P.Load_Palette_From_Bitmap(Paletted));
  // The table's fourth byte is replaced by alpha 255. Cells past the table are black.
  EXPECT_EQ(P.Palette[0], (std::array<uint8_t, 4>{10, 20, 30, 255}));  // blue, green, red kept
  EXPECT_EQ(P.Palette[1], (std::array<uint8_t, 4>{1, 2, 3, 255}));
  EXPECT_EQ(P.Palette[2], (std::array<uint8_t, 4>{0, 0, 0, 255}));

  const auto Before = P.Palette;
  // Answering No to the question refuses the 24-bit file and keeps the palette. Answering Yes
  // builds a palette whose cell 215 is white.
  Box_Answer = Box_No;
  EXPECT_FALSE(P.Load_Palette_From_Bitmap(True_Colour));
  EXPECT_EQ(Boxes_Shown.back(), "This picture has no palette. Do you wish to create system - default one?");
  EXPECT_EQ(P.Palette, Before);
  Box_Answer = Box_Yes;
  EXPECT_TRUE(P.Load_Palette_From_Bitmap(True_Colour));
  EXPECT_EQ(P.Palette[215], (std::array<uint8_t, 4>{255, 255, 255, 255}));

  // Damaged files: an error box, and the palette stays.
  auto Damaged = [&](uint16_t Bits, uint32_t Header, uint32_t Used, size_t Keep) {
    // The header size and the colours-used count are written little-endian over the first four
    // bytes of each field. The file is then cut to Keep bytes, so Keep = 58 leaves only one of the
    // two table entries.
    std::vector<uint8_t> B = Bmp(Bits, {{1, 1, 1, 0}, {2, 2, 2, 0}});
    for (int K = 0; K < 4; ++K) {
      B[14 + K] = static_cast<uint8_t>(Header >> (8 * K));
      B[46 + K] = static_cast<uint8_t>(Used >> (8 * K));
    }
    B.resize(std::min(B.size(), Keep));
    return B;
  };
  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
  } Bad[] = {
      {"short.bmp", {'B', 'M', 1, 2}},
      {"noheader.bmp", Damaged(8, 12, 2, 100)},
      {"hugeheader.bmp", Damaged(8, 0xFFFFFFFFu, 2, 100)},
      {"truncated_table.bmp", Damaged(8, 40, 2, 58)},
      {"too_many_colours.bmp", Damaged(8, 40, 0x7FFFFFFFu, 62)},  // read as 256, not there
      {"not_bmp.bmp", std::vector<uint8_t>(80, 'x')},
  };
  const auto After = P.Palette;
  for (const auto& C : Bad) {
    Boxes_Shown.clear();
    EXPECT_FALSE(P.Load_Palette_From_Bitmap(Write(C.Name, C.Bytes))) << C.Name;
    EXPECT_EQ(Boxes_Shown, std::vector<std::string>{"Incorrect file!"}) << C.Name;
    EXPECT_EQ(P.Palette, After) << C.Name;
  }
  // A missing file raises "File not found!" rather than "Incorrect file!".
  EXPECT_FALSE(P.Load_Palette_From_Bitmap(Dir.Path() + "none.bmp"));
  EXPECT_EQ(Boxes_Shown.back(), "File not found!");
  EXPECT_EQ(P.Palette, After);
}

TEST_F(Color_Picker_Test, The_Palette_Menu_Opens_Over_The_Palette) {
  EXPECT_FALSE(P.Menu_Default.Visible);
  // A click on Panel10 opens the menu in the palette's place and hides imgPalette. Choosing an
  // item closes the menu again.
  P.Panel10.Mouse_Down(2, 2);
  P.Panel10.Mouse_Up(2, 2);
  EXPECT_TRUE(P.Menu_Default.Visible);
  EXPECT_FALSE(P.imgPalette.Visible);
  P.Menu_Black_White.Click();
  EXPECT_FALSE(P.Menu_Default.Visible);
  EXPECT_EQ(P.Palette[0][3], 255);
  EXPECT_EQ(P.Palette[200][0], 255);
  // Loading asks the file dialog; a cancelled one changes nothing.
  P.Open_Dialog = [](const std::string&) { return std::string(); };
  P.Menu_Load.Click();
  EXPECT_TRUE(Boxes_Shown.empty());
}

}  // namespace
