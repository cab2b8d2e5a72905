// The headless text tool: it draws its sample frame through the renderer and writes it as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sys/wait.h>

#include "render/Pictures_u.h"
#include "tests/support/Test_Dirs.h"

namespace {

TEST(Textshot_Tool, WritesItsFrame) {
  TTemp_Dir Dir;
  const std::string Tool = std::string("'") + VUXTER_TOOLS_DIR + "vuxter-textshot'";
  int Status = std::system((Tool + " '" + Dir.Path() + "shot.png' >/dev/null 2>'" + Dir.Path() +
                            "err.txt'").c_str());
  ASSERT_TRUE(WIFEXITED(Status));
  ASSERT_EQ(WEXITSTATUS(Status), 0) << Dir.Read_File("err.txt");
  const std::string Bytes = Dir.Read_File("shot.png");
  TDecoded_Image Img;
  ASSERT_TRUE(
      Decode_PNG(std::span(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size()), Img));
  ASSERT_EQ(Img.Width, 800);
  ASSERT_EQ(Img.Height, 420);
  // The background at a corner (read back blue first), and letters in several colours.
  const uint8_t* Corner = &Img.Pixels[(419 * 800 + 799) * Img.Bytes_Per_Pixel];
  EXPECT_EQ(Corner[0], 0x30);
  EXPECT_EQ(Corner[1], 0x20);
  EXPECT_EQ(Corner[2], 0x18);
  std::set<uint32_t> Colours;
  for (size_t I = 0; I + 3 < Img.Pixels.size(); I += Img.Bytes_Per_Pixel)
    if (Img.Pixels[I] > 150 || Img.Pixels[I + 1] > 150 || Img.Pixels[I + 2] > 150)
      Colours.insert(Img.Pixels[I] | Img.Pixels[I + 1] << 8 | Img.Pixels[I + 2] << 16);
  EXPECT_GT(Colours.size(), 20u);
  // Bad use is refused with a message.
  Status = std::system((Tool + " 2>/dev/null").c_str());
  EXPECT_EQ(WEXITSTATUS(Status), 2);
}

}  // namespace
