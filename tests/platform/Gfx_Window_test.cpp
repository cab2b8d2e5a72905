// The OpenGL device on an SDL window: made, presented into its panel, reset and freed.
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/Gfx_GL.h"

namespace {

using namespace gfx;

TEST(GL_Window, PresentsIntoThePanel) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* W = SDL_CreateWindow("gfx", 0, 0, 200, 150, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(W, nullptr) << SDL_GetError();
  {
    TPanel Panel{W, 20, 15, 160, 120};
    auto System = Create_GL_System();
    TPresent_Params P;
    P.Back_Buffer_Width = 160;
    P.Back_Buffer_Height = 120;
    auto Device = System->Create_Device(0, TDevice_Type::Hal, &Panel,
                                        Create_Hardware_Vertex_Processing, P);
    ASSERT_NE(Device, nullptr);
    EXPECT_TRUE(Device->Clear(Clear_Target, 0xFFFF0000u, 0, 0));
    EXPECT_EQ(Device->Present(), TPresent_Result::Ok);
    Panel.Width = 100;  // stretched into a smaller panel
    EXPECT_EQ(Device->Present(), TPresent_Result::Ok);
    P.Back_Buffer_Width = 100;
    ASSERT_TRUE(Device->Reset(P));
    EXPECT_EQ(Device->Present(), TPresent_Result::Ok);
    std::vector<uint8_t> Px;
    ASSERT_TRUE(Read_Surface(Device.get(), Device->Get_Render_Target(0), Px));
    EXPECT_EQ(Px.size(), 100u * 120 * 4);
  }
  SDL_DestroyWindow(W);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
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
TEST(GL_Window, PresentPutsTheImageUprightInThePanel) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  const char* Driver = SDL_GetCurrentVideoDriver();
  if (!Driver || std::string(Driver) != "offscreen") {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "the window's pixels are read back on the offscreen video driver";
  }
  SDL_Window* W = SDL_CreateWindow("gfx", 0, 0, 200, 150, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(W, nullptr) << SDL_GetError();
  {
    TPanel Panel{W, 20, 10, 160, 120};  // 10 pixels above it, 20 below
    auto System = Create_GL_System();
    TPresent_Params P;
    P.Back_Buffer_Width = 160;
    P.Back_Buffer_Height = 120;
    auto Device = System->Create_Device(0, TDevice_Type::Hal, &Panel,
                                        Create_Hardware_Vertex_Processing, P);
    ASSERT_NE(Device, nullptr);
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
  SDL_DestroyWindow(W);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
