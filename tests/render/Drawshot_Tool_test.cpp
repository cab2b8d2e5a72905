// The headless drawing tool: it writes a PNG of the size asked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

#include "render/Pictures_u.h"
#include "tests/support/Test_Dirs.h"

namespace {

TEST(Drawshot_Tool, WritesItsFrame) {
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
