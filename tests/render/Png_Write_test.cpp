// The PNG writer, and the headless drawing tool that uses it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

#include "render/Pictures_u.h"
#include "render/Png_Write.h"
#include "tests/support/Test_Dirs.h"

namespace {

TEST(Png_Write, RoundTripAndBadSizes) {
  std::vector<uint8_t> Px(3 * 2 * 4);
  for (size_t i = 0; i < Px.size(); ++i) Px[i] = static_cast<uint8_t>(i * 11);
  std::vector<uint8_t> Png = Encode_PNG_RGBA(3, 2, Px);
  TDecoded_Image D;
  ASSERT_TRUE(Decode_PNG(Png, D));
  EXPECT_EQ(D.Width, 3);
  EXPECT_EQ(D.Height, 2);
  EXPECT_EQ(D.Bytes_Per_Pixel, 4);
  // The picture reader hands pixels out as blue, green, red, alpha.
  std::vector<uint8_t> Bgra = Px;
  for (size_t i = 0; i < Bgra.size(); i += 4) std::swap(Bgra[i], Bgra[i + 2]);
  EXPECT_EQ(D.Pixels, Bgra);
  EXPECT_TRUE(Encode_PNG_RGBA(4, 2, Px).empty());
  EXPECT_TRUE(Encode_PNG_RGBA(0, 0, {}).empty());
  EXPECT_TRUE(Encode_PNG_RGBA(-3, -2, Px).empty());
  TTemp_Dir Dir;
  EXPECT_FALSE(Write_PNG_File(Dir.Path() + "no/such/folder/x.png", 3, 2, Px));
}

TEST(Png_Write, DrawingToolWritesItsFrame) {
  TTemp_Dir Dir;
  std::string Cmd = std::string("'") + VUXTER_TOOLS_DIR + "vuxter-drawshot' '" + Dir.Path() +
                    "frame.png' 160 120 >/dev/null 2>'" + Dir.Path() + "err.txt'";
  int Status = std::system(Cmd.c_str());
  ASSERT_TRUE(WIFEXITED(Status));
  ASSERT_EQ(WEXITSTATUS(Status), 0) << Dir.Read_File("err.txt");
  std::string Bytes = Dir.Read_File("frame.png");
  TDecoded_Image D;
  ASSERT_TRUE(Decode_PNG(std::span(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size()), D));
  EXPECT_EQ(D.Width, 160);
  EXPECT_EQ(D.Height, 120);
  // The backdrop's colour at a corner: red 0x30, green 0x38, blue 0x40 (read back blue first).
  EXPECT_NEAR(D.Pixels[(119 * 160 + 0) * D.Bytes_Per_Pixel + 0], 0x40, 1);
  EXPECT_NEAR(D.Pixels[(119 * 160 + 0) * D.Bytes_Per_Pixel + 2], 0x30, 1);
  std::string Bad = std::string("'") + VUXTER_TOOLS_DIR + "vuxter-drawshot' x.png 5 5 2>/dev/null";
  Status = std::system(Bad.c_str());
  EXPECT_EQ(WEXITSTATUS(Status), 2);
}

}  // namespace
