// The sky's background gradient on the OpenGL layer, headless, read back.
#include <gtest/gtest.h>

#include "game/Level_u.h"
#include "platform/gfx/Gfx_GL.h"
#include "render/MDX_u.h"
#include "render/Sky_u.h"

namespace {

// With one unit per pixel and the camera at the centre, the level's view matches this render
// target exactly.
constexpr int Sky_W = 200, Sky_H = 100;

TEST(Sky_GL, BackgroundGradientFromTopToBottom) {
  ASSERT_EQ(MDX->Init_Device(Sky_W, Sky_H, nullptr, nullptr), 0);
  ASSERT_NE(gfx::GL_Renderer_Name(MDX->Device.get()), "");
  {
    TLevel Level;
    Level.Camera = {Sky_W / 2.0f, Sky_H / 2.0f};
    Level.View_Width = Sky_W;
    Level.View_Height = Sky_H;
    Level.Units_Per_Pixel = 1;
    Level.Sky->Background_Top = 0x00FF0000u;  // alpha is made opaque
    Level.Sky->Background_Bottom = 0xFF0000FFu;
    MDX->Begin_Frame();
    Level.Sky->Draw_Background();
    MDX->End_Scene();
  }
  std::vector<uint8_t> Pixels;
  ASSERT_TRUE(gfx::Read_Surface(MDX->Device.get(), MDX->Device->Get_Render_Target(0), Pixels));
  // Read-back pixels take four bytes, blue first, so byte 2 is red and byte 0 blue, sampled at
  // column 100, mid-width.
  auto Red = [&](int Y) { return int(Pixels[(size_t(Y) * Sky_W + 100) * 4 + 2]); };
  auto Blue = [&](int Y) { return int(Pixels[(size_t(Y) * Sky_W + 100) * 4 + 0]); };
  struct {
    int Y, Red, Blue;
  } Rows[] = {{0, 254, 1}, {50, 127, 128}, {99, 1, 254}};
  for (auto R : Rows) {
    EXPECT_NEAR(Red(R.Y), R.Red, 3) << R.Y;
    EXPECT_NEAR(Blue(R.Y), R.Blue, 3) << R.Y;
  }
  MDX->Set_Texture_Raw(nullptr);
  MDX->Free_Device();
}

}  // namespace
