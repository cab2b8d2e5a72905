// The OpenGL device on an SDL window: made, presented into its panel, reset and freed.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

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

}  // namespace
