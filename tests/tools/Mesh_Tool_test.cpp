/*
 * Runs the vuxter-meshshot tool on a U-shaped outline and reads back the PNG it writes. The
 * picture is two panels side by side, each of the requested size: the filled shape on the left and
 * the same shape with white wireframe lines on the right. Bad outlines exit with 1 and a message;
 * wrong use of the command line exits with 2.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "render/Pictures_u.h"
#include "tests/support/Test_Dirs.h"

namespace {

// Single-quotes every argument for the shell and sends both output streams to files in Dir.
// Returns the exit code, or -1 when the tool did not exit normally.
int Run_Mesh_Tool(const TTemp_Dir& Dir, const std::vector<std::string>& Args) {
  std::string Cmd = std::string("'") + VUXTER_TOOLS_DIR + "vuxter-meshshot'";
  for (const std::string& A : Args) Cmd += " '" + A + "'";
  Cmd += " >'" + Dir.Path() + "stdout.txt' 2>'" + Dir.Path() + "stderr.txt'";
  const int Status = std::system(Cmd.c_str());
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

TEST(MeshTool, OutlineIsDrawnFilledAndInWireframe) {
  TTemp_Dir Dir;
  {
    std::ofstream F(Dir.Path() + "u.txt");
    // Eight points trace a U whose gap runs from x = 10 to 20, down to y = 20.
    F << "0,0\n10,0\n10,20\n20,20\n20,0\n30,0\n30,30\n0,30\n";
  }
  ASSERT_EQ(Run_Mesh_Tool(Dir, {"--file", Dir.Path() + "u.txt", "--size", "120x90", "--subdivide",
                                "8", Dir.Path() + "u.png"}),
            0);
  EXPECT_NE(Dir.Read_File("stdout.txt").find("8 points"), std::string::npos);
  const std::string Bytes = Dir.Read_File("u.png");
  TDecoded_Image Img;
  ASSERT_TRUE(
      Decode_PNG(std::span(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size()), Img));
  // Asking for 120x90 gives a picture 240 wide, because the two 120-wide panels stand side by
  // side.
  ASSERT_EQ(Img.Width, 240);
  ASSERT_EQ(Img.Height, 90);
  // The left half holds only the fill and the background; the right half adds white lines.
  auto White = [&](int X0) {
    int N = 0;
    for (int Y = 0; Y < Img.Height; ++Y)
      for (int X = X0; X < X0 + 120; ++X) {
        // Pixels are stored row by row, so the pixel at (X, Y) begins at (Y * Width + X) *
        // Bytes_Per_Pixel.
        const uint8_t* P = &Img.Pixels[(size_t(Y) * Img.Width + X) * Img.Bytes_Per_Pixel];
        N += P[0] > 200 && P[1] > 200 && P[2] > 200;
      }
    return N;
  };
  EXPECT_EQ(White(0), 0);
  EXPECT_GT(White(120), 100);
  // The gap of the U stays background in the middle of the picture's top half.
  const uint8_t* Gap = &Img.Pixels[(size_t(20) * Img.Width + 60) * Img.Bytes_Per_Pixel];
  // Pixel (60, 20) lies in the U's gap, so all three colour channels there must be zero.
  EXPECT_EQ(Gap[0] | Gap[1] | Gap[2], 0);

  // Bad input gets a message and a failure code.
  EXPECT_EQ(Run_Mesh_Tool(Dir, {"--outline", "0,0 10,0 5", Dir.Path() + "x.png"}), 1);
  EXPECT_NE(Dir.Read_File("stderr.txt").find("without its y"), std::string::npos);
  EXPECT_EQ(Run_Mesh_Tool(Dir, {"--outline", "0,0 10,0 20,0", Dir.Path() + "x.png"}), 1);
  // A call with no output path and a call with an unknown option both exit 2.
  EXPECT_EQ(Run_Mesh_Tool(Dir, {"--outline", "0,0 1,0 0,1"}), 2);
  EXPECT_EQ(Run_Mesh_Tool(Dir, {"--bogus"}), 2);
}

}  // namespace
