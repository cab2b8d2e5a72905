// The OpenGL device on an SDL window: made, presented into its panel, reset and freed.
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Gfx_GL.h"

namespace {

using namespace gfx;

// A hidden 200 x 150 window with OpenGL, and a device on a panel of it.
class GL_Window : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Win = SDL_CreateWindow("gfx", 0, 0, 200, 150, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(Win, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    Device.reset();
    System.reset();
    if (Win) SDL_DestroyWindow(Win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // A device with a 160 x 120 back buffer on Panel (which it keeps pointing at).
  void Make_Device() {
    System = Create_GL_System();
    Params.Back_Buffer_Width = 160;
    Params.Back_Buffer_Height = 120;
    Device = System->Create_Device(0, TDevice_Type::Hal, &Panel, Create_Hardware_Vertex_Processing,
                                   Params);
    ASSERT_NE(Device, nullptr);
  }
  SDL_Window* Win = nullptr;
  TPanel Panel;
  TPresent_Params Params;
  std::unique_ptr<TSystem> System;
  std::unique_ptr<TDevice> Device;
};

TEST_F(GL_Window, PresentsIntoThePanel) {
  Panel = TPanel{Win, 20, 15, 160, 120};
  ASSERT_NO_FATAL_FAILURE(Make_Device());
  EXPECT_TRUE(Device->Clear(Clear_Target, 0xFFFF0000u, 0, 0));
  EXPECT_EQ(Device->Present(), TPresent_Result::Ok);
  Panel.Width = 100;  // stretched into a smaller panel
  EXPECT_EQ(Device->Present(), TPresent_Result::Ok);
  Params.Back_Buffer_Width = 100;
  ASSERT_TRUE(Device->Reset(Params));
  EXPECT_EQ(Device->Present(), TPresent_Result::Ok);
  std::vector<uint8_t> Px;
  ASSERT_TRUE(Read_Surface(Device.get(), Device->Get_Render_Target(0), Px));
  EXPECT_EQ(Px.size(), 100u * 120 * 4);
}

// The window's pixels after a present (the offscreen video driver's surface keeps them), top
// row first, as 0xRRGGBB.
std::vector<uint32_t> Window_Pixels(int W, int H) {
  std::vector<uint8_t> Rgba(size_t(W) * H * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, Rgba.data());
  std::vector<uint32_t> Out(size_t(W) * H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      const uint8_t* P = &Rgba[(size_t(H - 1 - Y) * W + X) * 4];
      Out[size_t(Y) * W + X] = uint32_t(P[0]) << 16 | uint32_t(P[1]) << 8 | P[2];
    }
  return Out;
}

// The back buffer lands upright in the panel's rectangle, pixel for pixel when the sizes agree,
// scaled into a smaller panel, and the rest of the window is black.
TEST_F(GL_Window, PresentPutsTheImageUprightInThePanel) {
  const char* Driver = SDL_GetCurrentVideoDriver();
  if (!Driver || std::string(Driver) != "offscreen")
    GTEST_SKIP() << "the window's pixels are read back on the offscreen video driver";
  Panel = TPanel{Win, 20, 10, 160, 120};  // 10 pixels above it, 20 below
  ASSERT_NO_FATAL_FAILURE(Make_Device());
  // Red above, blue below, and one green pixel at the back buffer's top left.
  ASSERT_TRUE(Device->Set_Viewport(TViewport{0, 0, 160, 60, 0, 1}));
  ASSERT_TRUE(Device->Clear(Clear_Target, 0xFFFF0000u, 0, 0));
  ASSERT_TRUE(Device->Set_Viewport(TViewport{0, 60, 160, 60, 0, 1}));
  ASSERT_TRUE(Device->Clear(Clear_Target, 0xFF0000FFu, 0, 0));
  ASSERT_TRUE(Device->Set_Viewport(TViewport{0, 0, 1, 1, 0, 1}));
  ASSERT_TRUE(Device->Clear(Clear_Target, 0xFF00FF00u, 0, 0));
  ASSERT_TRUE(Device->Set_Viewport(TViewport{0, 0, 160, 120, 0, 1}));
  ASSERT_EQ(Device->Present(), TPresent_Result::Ok);
  std::vector<uint32_t> Px = Window_Pixels(200, 150);
  auto At = [&](int X, int Y) { return Px[size_t(Y) * 200 + X]; };
  int Wrong = 0;
  for (int Y = 0; Y < 150; ++Y)
    for (int X = 0; X < 200; ++X) {
      uint32_t Want = 0;
      if (X >= 20 && X < 180 && Y >= 10 && Y < 130)
        Want = X == 20 && Y == 10 ? 0x00FF00u : Y < 70 ? 0xFF0000u : 0x0000FFu;
      Wrong += At(X, Y) != Want;
    }
  EXPECT_EQ(Wrong, 0) << "top left of the panel: " << std::hex << At(20, 10);

  Panel.Width = 100;  // stretched into a smaller panel
  ASSERT_EQ(Device->Present(), TPresent_Result::Ok);
  Px = Window_Pixels(200, 150);
  EXPECT_EQ(At(70, 30), 0xFF0000u);
  EXPECT_EQ(At(70, 120), 0x0000FFu);
  EXPECT_EQ(At(70, 135), 0u);  // below the panel
  EXPECT_EQ(At(125, 70), 0u);  // right of the narrower panel
  EXPECT_EQ(At(10, 70), 0u);
}

}  // namespace
