/*
 * Runs vuxter-glyphs, which writes one PNG for each font glyph into a folder, and checks how many
 * files it writes and their format. It also checks that bad use exits with an error code and a
 * message rather than crashing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

#include "render/Pictures_u.h"
#include "tests/support/Test_Dirs.h"

namespace {

// Quotes the tool path and its arguments for the shell, and returns the tool's exit code, or -1 if
// the tool did not exit normally.
int Run_Text_Tool(const TTemp_Dir& Dir, const std::string& Tool,
                  const std::vector<std::string>& Args) {
  std::string Cmd = std::string("'") + VUXTER_TOOLS_DIR + Tool + "'";
  for (const std::string& A : Args) Cmd += " '" + A + "'";
  Cmd += " >'" + Dir.Path() + "stdout.txt' 2>'" + Dir.Path() + "stderr.txt'";
  const int Status = std::system(Cmd.c_str());
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

TDecoded_Image Read_Png(const TTemp_Dir& Dir, const std::string& Name) {
  const std::string Bytes = Dir.Read_File(Name);
  TDecoded_Image Img;
  // A decode failure is recorded as a failure naming the file; the image is still returned, so the
  // checks that follow fail too.
  EXPECT_TRUE(
      Decode_PNG(std::span(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size()), Img))
      << Name;
  return Img;
}

TEST(TextTools, GlyphPicturesAreWritten) {
  TTemp_Dir Dir;
  ASSERT_EQ(Run_Text_Tool(Dir, "vuxter-glyphs", {Dir.Path() + "Font"}), 0);
  int Count = 0;
  for (const auto& E : std::filesystem::directory_iterator(Dir.Path() + "Font")) {
    (void)E;
    ++Count;
  }
  // The folder must hold exactly 252 files, which the tool names fnt001 to fnt252.
  EXPECT_EQ(Count, 252);
  for (const char* Name : {"Font/fnt001.png", "Font/fnt037.png", "Font/fnt252.png"}) {
    const TDecoded_Image Img = Read_Png(Dir, Name);
    // Each glyph picture is 48 pixels high with four bytes per pixel.
    EXPECT_EQ(Img.Height, 48) << Name;
    EXPECT_EQ(Img.Bytes_Per_Pixel, 4) << Name;
  }
  // Bad use is refused with a message, not a crash.
  EXPECT_EQ(Run_Text_Tool(Dir, "vuxter-glyphs", {}), 2);
  // A missing font file exits with 1, and its name appears in the error message.
  EXPECT_EQ(
      Run_Text_Tool(Dir, "vuxter-glyphs", {Dir.Path() + "Other", Dir.Path() + "no-such-font.ttf"}),
      1);
  EXPECT_NE(Dir.Read_File("stderr.txt").find("no-such-font.ttf"), std::string::npos);
}

}  // namespace
