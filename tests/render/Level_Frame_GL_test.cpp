// One level frame with a figure on the OpenGL layer, headless: the skin is drawn with its
// texture over the figure's outline, and the frame is written as a PNG to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

#include "game/Game_Services.h"
#include "game/Level_u.h"
#include "platform/gfx/Gfx_GL.h"
#include "render/Layers_u.h"
#include "render/MDX_u.h"
#include "render/Materials_u.h"
#include "render/Mesh_u.h"

#include "render/TexLib_u.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Picture_Writers.h"
#include "world/Vuxter_u.h"

namespace {

constexpr int Level_W = 200, Level_H = 100;

TEST(Level_Frame_GL, FigureSkinDrawn) {
  ASSERT_EQ(MDX->Init_Device(Level_W, Level_H, nullptr, nullptr), 0);
  {
    // A 4 x 4 texture: red on the left half, blue on the right.
    TMyTexture Skin("skin", nullptr, 0);
    std::vector<uint8_t> Px(4 * 4 * 4);
    for (int I = 0; I < 16; ++I) {
      const bool Right = I % 4 >= 2;
      Px[I * 4 + 0] = Right ? 0 : 255;  // R
      Px[I * 4 + 2] = Right ? 255 : 0;  // B
      Px[I * 4 + 3] = 255;
    }
    bool Compressed = false;
    ASSERT_TRUE(MDX->Create_Managed_Texture(4, 4, gfx::TFormat::A8R8G8B8, Skin.Texture, false,
                                            Compressed));
    ASSERT_TRUE(MDX->Upload_Pixels(Skin.Texture, 4, 4, gfx::TFormat::A8R8G8B8, Px.data(), Compressed));
    Skin.U1 = Skin.V1 = Skin.UV_Width = Skin.UV_Height = 1;
    Skin.Used_Width = Skin.Used_Height = 4;

    TLevel L;
    // Meshes made without a level take this level's materials too.
    Mesh_Hooks.Materials = [&L](TLevel*) { return L.Materials.get(); };
    Build_Layers(L, 0, {1.0f});
    L.View_Width = Level_W;
    L.View_Height = Level_H;
    L.Layers->Get_Layer(0)->Layer_View = TFloatRect{0, 0, Level_W, Level_H};
    View_Rect = TFloatRect{0, 0, Level_W, Level_H};
    TVuxter* F = Add_Figure_At(L, 100, 50);
    F->Texture = &Skin;
    F->Is_Player = 1;
    float X1 = 1e9f, X2 = -1e9f, Y1 = 1e9f, Y2 = -1e9f;
    for (auto& P : F->Points) {
      X1 = std::min(X1, P.X), X2 = std::max(X2, P.X), Y1 = std::min(Y1, P.Y), Y2 = std::max(Y2, P.Y);
    }
    for (auto& P : F->Points) {
      P.U = (P.X - X1) / (X2 - X1);
      P.V = (P.Y - Y1) / (Y2 - Y1);
    }
    F->Tex_Centre = {0.5f, 0.5f};
    F->Figure->Material.Lighting = 0;  // unlit: the texture's own colours
    // The shape's triangles: a fan about the centre.
    for (int16_t I = 0; I < F->Point_Count; ++I)
      F->Figure->Triangles.push_back({-1, I, static_cast<int16_t>((I + 1) % F->Point_Count)});
    F->Update_Skin();

    MDX->Begin_Frame();
    L.Render();
    MDX->End_Scene();
    std::vector<uint8_t> Pixels;
    ASSERT_TRUE(gfx::Read_Surface(MDX->Device.get(), MDX->Device->Get_Render_Target(0), Pixels));
    auto At = [&](float X, float Y) {
      const uint8_t* P = &Pixels[(static_cast<size_t>(Y) * Level_W + static_cast<size_t>(X)) * 4];
      return std::array<int, 3>{P[2], P[1], P[0]};
    };
    const float CX = (X1 + X2) / 2, CY = (Y1 + Y2) / 2, DX = (X2 - X1) / 4;
    EXPECT_GT(F->Triangles_Drawn, 0);
    EXPECT_GT(At(CX - DX, CY)[0], 200) << "left of the skin red";
    EXPECT_GT(At(CX + DX, CY)[2], 200) << "right of the skin blue";
    EXPECT_LT(At(5, 5)[0] + At(5, 5)[2], 40) << "outside the figure nothing";

    std::vector<uint8_t> Rgb;
    for (size_t I = 0; I < Pixels.size(); I += 4) {
      Rgb.push_back(Pixels[I + 2]);
      Rgb.push_back(Pixels[I + 1]);
      Rgb.push_back(Pixels[I]);
    }
    const TBytes Png = Make_PNG(Level_W, Level_H, 2, Rgb);
    std::ofstream("level_frame.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(Png.data()), static_cast<std::streamsize>(Png.size()));
  }
  Install_Game_Services();  // the game's own material hook again
  MDX->Set_Texture_Raw(nullptr);
  MDX->Free_Device();
}

}  // namespace
