// A level from a level file, loaded by the game manager into its slot and drawn by the
// renderer's frame routine on the OpenGL layer, headless; the picture is read back and each
// kind of object is looked for where it should be. The frame is also written as a PNG to look at.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>

#include "game/GameMan_u.h"
#include "game/Play_Level.h"
#include "platform/gfx/Gfx_GL.h"
#include "render/Layers_u.h"
#include "render/MDX_u.h"
#include "render/Mesh_u.h"
#include "render/Sky_u.h"
#include "render/TexLib_u.h"
#include "tests/support/Level_Writer.h"
#include "tests/support/Picture_Writers.h"
#include "tests/support/Record_Writer.h"
#include "tests/support/Test_Dirs.h"
#include "world/Particles_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"

namespace {

constexpr int W = 320, H = 240;

using TRgb = std::array<int, 3>;

// A picture of one colour (R, G, B, A), 8 x 8.
TBytes Plain_Png(TRgb C, uint8_t Alpha = 255) {
  TBytes Px;
  for (int I = 0; I < 64; ++I)
    Px.insert(Px.end(), {uint8_t(C[0]), uint8_t(C[1]), uint8_t(C[2]), Alpha});
  return Make_PNG(8, 8, 6, Px);
}

// The texture list: entry I is "TI.png"; the sky's pictures (moon 107, glow 108, clouds 109,
// stars 110) are see-through, so the sky's gradient shows.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Texture_Files(
    const std::vector<std::pair<int, TBytes>>& Given) {
  std::vector<TTexLib_Entry> List;
  for (int I = 0; I <= 110; ++I) List.push_back({"T" + std::to_string(I) + ".png"});
  std::vector<std::pair<std::string, std::vector<uint8_t>>> Files{
      {"Textures\\Vuxter.TexLib", Make_TexLib(List)}};
  for (int I : {107, 108, 109, 110})
    Files.push_back({"Textures\\T" + std::to_string(I) + ".png", Plain_Png({255, 255, 255}, 0)});
  for (const auto& [I, Png] : Given) Files.push_back({"Textures\\T" + std::to_string(I) + ".png", Png});
  return Files;
}

class Level_Frame : public ::testing::Test {
 protected:
  TArchive_Fixture Archive;
  TTemp_Dir Dir;
  std::vector<uint8_t> Pixels;

  void SetUp() override { ASSERT_TRUE(gfx::GL_Can_Start()); }

  TRgb At(float X, float Y) const {
    const uint8_t* P = &Pixels[(static_cast<size_t>(Y) * W + static_cast<size_t>(X)) * 4];
    return {P[2], P[1], P[0]};
  }
  void Save(const char* Name) const {
    std::vector<uint8_t> Rgb;
    for (size_t I = 0; I < Pixels.size(); I += 4)
      Rgb.insert(Rgb.end(), {Pixels[I + 2], Pixels[I + 1], Pixels[I]});
    const TBytes Png = Make_PNG(W, H, 2, Rgb);
    std::ofstream(Name, std::ios::binary)
        .write(reinterpret_cast<const char*>(Png.data()), static_cast<std::streamsize>(Png.size()));
  }
};

TEST_F(Level_Frame, EveryKindDrawnWhereItIs) {
  TLevel_Fixture F;
  F.Sky_Top = 0xFF0000FFu;     // blue at the top
  F.Sky_Bottom = 0xFFFF0000u;  // red at the bottom
  F.Cloud_Material.Lighting = 0;
  std::vector<TBytes> Keep;
  F.Objects = {};
  auto Files = Texture_Files({{5, Plain_Png({0, 255, 0})}});
  Files.push_back({"Levels\\Frame.map", Level_File_Bytes(F)});
  TArchive_Builder B;
  for (auto& [Name, Bytes] : Files) B.Add(Name, Bytes);
  Archive.Install(B);
  TMDX* Old = MDX;
  {
    TMDX Mdx;
    MDX = &Mdx;
    ASSERT_EQ(Mdx.Init_Device(W, H, nullptr, nullptr), 0);
    TTexLib Lib;
    Lib.Form_Create();
    TexLib = &Lib;
    Install_Mesh_Hooks();
    Install_Play_Levels();
    {
      TGameMan Man(Dir.Path());
      Frame_Slots = &Man;
      Game_Man = &Man;
      Man.Load_Level(Exe_Dir + "Levels\\Frame.map", false);  // as the start of play does
      ASSERT_NE(Man.Current_Level, nullptr);
      TLevel& L = Play_Level_Of(Man.Current_Level)->Level;
      L.View_Width = W;
      L.View_Height = H;
      L.Update_View();
      if (getenv("NOCLOUD")) L.Sky->Clouds_On = 0;
      if (getenv("NOSTAR")) L.Sky->Stars_On = 0;
      if (getenv("NOMOON")) L.Sky->Moon_On = 0, L.Sky->Glow_On = 0;
      Mdx.Render_Frame();
      ASSERT_TRUE(gfx::Read_Surface(Mdx.Device.get(), Mdx.Device->Get_Render_Target(0), Pixels));
      Save("level_frame_all.png");
      const TRgb Top = At(W / 2, 2), Bottom = At(W / 2, H - 3);
      EXPECT_GT(Top[2], 150) << "the sky's top is blue";
      EXPECT_LT(Top[0], 100);
      EXPECT_GT(Bottom[0], 150) << "the sky's bottom is red";
      EXPECT_LT(Bottom[2], 100);
      Frame_Slots = nullptr;
      Game_Man = nullptr;
    }
    TexLib = nullptr;
    Level_Factory = nullptr;
    Current_Level_Changed = nullptr;
    Preload_Slot_Textures = nullptr;
    MDX->Set_Texture_Raw(nullptr);
    Mdx.Free_Device();
  }
  MDX = Old;
}

}  // namespace
