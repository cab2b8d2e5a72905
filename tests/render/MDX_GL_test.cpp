// The renderer's device side on the OpenGL layer, headless.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/Gfx_GL.h"
#include "render/MDX_u.h"

namespace {

using gfx::TFormat;

// Builds a real TMDX on a 64 x 32 headless device. Compression is enabled so that managed textures
// may be stored compressed.
class MDX_GL : public ::testing::Test {
 protected:
  void SetUp() override {
    ::Setup.Texture_Compression = 1;
    M = std::make_unique<TMDX>();
    // Init_Device returns 0 on success.
    ASSERT_EQ(M->Init_Device(64, 32, nullptr, nullptr), 0);
    // A non-empty renderer name shows that a working GL context exists.
    ASSERT_NE(gfx::GL_Renderer_Name(M->Device.get()), "");
  }
  void TearDown() override {
    // The renderer is destroyed before Setup is reset, so later tests start from default settings.
    M.reset();
    ::Setup = TSetup{};
  }
  // Draws a textured quad over the whole target through batch format 6 (position, colour, uv).
  void Draw_Full(gfx::TTexture* T) {
    auto* D = M->Device.get();
    gfx::TMatrix P = gfx::TMatrix::Identity();
    P._22 = -1;  // clip space y up; the world's y runs down
    D->Set_Transform(gfx::TTransform::World, gfx::TMatrix::Identity());
    D->Set_Transform(gfx::TTransform::View, gfx::TMatrix::Identity());
    D->Set_Transform(gfx::TTransform::Projection, P);
    D->Set_Render_State(gfx::TRender_State::Lighting, 0);
    D->Set_Render_State(gfx::TRender_State::Cull_Mode, gfx::Cull_None);
    D->Set_Render_State(gfx::TRender_State::Z_Enable, 0);
    M->Set_Texture_Raw(T);
    void* Data = nullptr;
    auto* B = M->Batch_Buffers[6]->Buffer.get();
    ASSERT_TRUE(B->Lock(0, 0, &Data, 0));
    auto* V = static_cast<uint8_t*>(Data);
    // Half a pixel out on every side, so that texel centres meet pixel centres.
    const float W = 64, H = 32;
    // A pixel spans 2/W of clip space, so half a pixel is 1/W. For W = 64 that is 1/64 ≈ 0.0156.
    const float X[4] = {-1 - 1 / W, 1 - 1 / W, 1 - 1 / W, -1 - 1 / W};
    const float Y[4] = {-1 - 1 / H, -1 - 1 / H, 1 - 1 / H, 1 - 1 / H};
    const float U[4] = {0, 1, 1, 0}, Vv[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
      uint8_t* Q = V + 24 * i;
      std::memcpy(Q, &X[i], 4);
      std::memcpy(Q + 4, &Y[i], 4);
      uint32_t C = 0xFFFFFFFFu;
      std::memcpy(Q + 12, &C, 4);
      std::memcpy(Q + 16, &U[i], 4);
      std::memcpy(Q + 20, &Vv[i], 4);
    }
    ASSERT_TRUE(B->Unlock());
    // The stride of 24 must match the layout written above.
    ASSERT_TRUE(D->Set_Stream_Source(0, B, 0, 24));
    ASSERT_TRUE(D->Set_FVF(M->Batch_FVF[6]));
    ASSERT_TRUE(D->Set_Indices(M->Quad_Index_Buffer->Buffer.get()));
    // The shared quad index buffer turns the 4 vertices into 2 triangles.
    ASSERT_TRUE(D->Draw_Indexed_Primitive(gfx::TPrimitive::Triangle_List, 0, 0, 4, 0, 2));
  }
  std::unique_ptr<TMDX> M;
};

// Check_DirectX reports on this layer whether the platform can start.
TEST_F(MDX_GL, PlatformCanStart) { EXPECT_TRUE(Check_DirectX()); }

TEST_F(MDX_GL, CompressedTextureDrawsItsPicture) {
  // 64 x 32 picture: left half red, right half blue, rows of the top quarter green.
  std::vector<uint8_t> Px(64 * 32 * 4);
  for (int Y = 0; Y < 32; ++Y)
    for (int X = 0; X < 64; ++X) {
      // A byte set at offset 0 on upload reads back at offset 2, and the reverse. The checks below
      // are written in read-back order.
      uint8_t* P = &Px[(Y * 64 + X) * 4];
      if (Y < 8) P[1] = 255;
      else if (X < 32) P[0] = 255;
      else P[2] = 255;
      P[3] = 255;
    }
  std::unique_ptr<gfx::TTexture> T;
  bool Compressed = false;
  ASSERT_TRUE(M->Create_Managed_Texture(64, 32, TFormat::A8R8G8B8, T, true, Compressed));
  // The managed texture is created compressed even though A8R8G8B8 was asked for.
  ASSERT_TRUE(Compressed);
  ASSERT_TRUE(M->Upload_Pixels(T, 64, 32, TFormat::A8R8G8B8, Px.data(), Compressed));
  // The upload stores the picture as DXT3. The colour edges at x = 32 and y = 8 fall on 4 x 4
  // block borders, so no block mixes two colours.
  EXPECT_EQ(T->Format(), TFormat::DXT3);
  M->Device->Clear(gfx::Clear_Target, 0xFF000000u, 0, 0);
  // Point filtering keeps each sampled colour pure.
  M->Device->Set_Sampler_State(0, gfx::TSampler_State::Min_Filter, gfx::Filter_Point);
  M->Device->Set_Sampler_State(0, gfx::TSampler_State::Mag_Filter, gfx::Filter_Point);
  Draw_Full(T.get());
  std::vector<uint8_t> Out;
  ASSERT_TRUE(gfx::Read_Surface(M->Device.get(), M->Device->Get_Render_Target(0), Out));
  auto At = [&](int X, int Y) { return &Out[(Y * 64 + X) * 4]; };
  // Each probe sits well inside its region, away from the borders.
  EXPECT_EQ(At(5, 2)[1], 255);   // green at the top
  EXPECT_EQ(At(5, 20)[2], 255);  // red on the left
  EXPECT_EQ(At(50, 20)[0], 255); // blue on the right
  EXPECT_EQ(At(50, 20)[2], 0);
  // Unbinds the texture before T is destroyed at the end of the test.
  M->Set_Texture_Raw(nullptr);
}

TEST_F(MDX_GL, LostDeviceComesBack) {
  int Restored = 0;
  // The game's hooks are kept so that Load_Marked can be counted and still chained, then put back
  // straight after recovery.
  const TMDX_Hooks Game = MDX_Hooks;
  MDX_Hooks.Load_Marked = [&] {
    ++Restored;
    Game.Load_Marked();
  };
  gfx::Lose_Device_Once();
  ASSERT_EQ(M->Device->Present(), gfx::TPresent_Result::Device_Lost);
  // Recovery calls Load_Marked exactly once. It recreates every batch buffer and the quad index
  // buffer, and restores the 64-pixel-wide target.
  M->Handle_Lost_Device();
  MDX_Hooks = Game;
  EXPECT_EQ(Restored, 1);
  for (auto& B : M->Batch_Buffers) ASSERT_NE(B->Buffer, nullptr);
  ASSERT_NE(M->Quad_Index_Buffer->Buffer, nullptr);
  EXPECT_EQ(M->Device->Get_Render_Target(0)->Width(), 64u);
  std::unique_ptr<gfx::TTexture> T;
  bool Compressed = false;
  ASSERT_TRUE(M->Create_Managed_Texture(4, 4, TFormat::A8R8G8B8, T, false, Compressed));
  std::vector<uint8_t> White(4 * 4 * 3, 255);
  // Three-byte R8G8B8 source pixels go into a texture created as A8R8G8B8.
  ASSERT_TRUE(M->Upload_Pixels(T, 4, 4, TFormat::R8G8B8, White.data(), Compressed));
  M->Device->Clear(gfx::Clear_Target, 0xFF000000u, 0, 0);
  Draw_Full(T.get());
  std::vector<uint8_t> Out;
  ASSERT_TRUE(gfx::Read_Surface(M->Device.get(), M->Device->Get_Render_Target(0), Out));
  // Pixel (30, 16) near the centre reads 255 in byte 1, so the white texture is drawn after
  // recovery.
  EXPECT_EQ(Out[(16 * 64 + 30) * 4 + 1], 255);
  M->Set_Texture_Raw(nullptr);
}

// Every batch format drawn through its own buffer: position, then normal, colour and uv where
// the format has them. Lighting off: the colour is the vertex colour (white without one) times
// the texel (none without uv: the first texel is sampled at (0, 0)).
TEST_F(MDX_GL, EveryBatchFormatDraws) {
  std::unique_ptr<gfx::TTexture> T;
  bool Compressed = false;
  ASSERT_TRUE(M->Create_Managed_Texture(2, 1, TFormat::A8R8G8B8, T, false, Compressed));
  const uint8_t Texels[8] = {255, 0, 0, 255, 0, 255, 0, 255};  // red, green
  ASSERT_TRUE(M->Upload_Pixels(T, 2, 1, TFormat::A8R8G8B8, Texels, Compressed));
  auto* D = M->Device.get();
  gfx::TMatrix P = gfx::TMatrix::Identity();
  P._22 = -1;
  D->Set_Transform(gfx::TTransform::View, gfx::TMatrix::Identity());
  D->Set_Transform(gfx::TTransform::Projection, P);
  D->Set_Render_State(gfx::TRender_State::Lighting, 0);
  D->Set_Render_State(gfx::TRender_State::Cull_Mode, gfx::Cull_None);
  D->Set_Render_State(gfx::TRender_State::Z_Enable, 0);
  D->Set_Sampler_State(0, gfx::TSampler_State::Min_Filter, gfx::Filter_Point);
  D->Set_Sampler_State(0, gfx::TSampler_State::Mag_Filter, gfx::Filter_Point);
  for (int F = 0; F < 8; ++F) {
    // Bit 1 adds a normal, bit 2 a colour, bit 4 uv. Position takes 12 bytes and a normal 12 more,
    // so for F = 7 the colour sits at 24 and uv at 28.
    bool Normal = F & 1, Diffuse = F & 2, Textured = F & 4;
    D->Clear(gfx::Clear_Target, 0xFF000000u, 0, 0);
    M->Set_Texture_Raw(T.get());
    void* Data = nullptr;
    auto* B = M->Batch_Buffers[F]->Buffer.get();
    ASSERT_TRUE(B->Lock(0, 0, &Data, 0));
    const int Stride = M->Batch_Stride[F];
    const float X[4] = {-1, 1, 1, -1}, Y[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
      uint8_t* Q = static_cast<uint8_t*>(Data) + Stride * i;
      std::memcpy(Q, &X[i], 4);
      std::memcpy(Q + 4, &Y[i], 4);
      int Off = Normal ? 24 : 12;
      if (Diffuse) {
        // In memory this is FF 80 80 FF, so bytes 0..2 read back as 255, 128, 128.
        const uint32_t C = 0xFF8080FFu;
        std::memcpy(Q + Off, &C, 4);
        Off += 4;
      }
      if (Textured) {
        // With 2 texels across, u = 0.75 maps to 1.5, the second texel; v = 0.5 is the middle of
        // the single row.
        const float UV[2] = {0.75f, 0.5f};  // the green texel
        std::memcpy(Q + Off, UV, 8);
      }
    }
    ASSERT_TRUE(B->Unlock());
    ASSERT_TRUE(D->Set_Stream_Source(0, B, 0, Stride));
    ASSERT_TRUE(D->Set_FVF(M->Batch_FVF[F]));
    ASSERT_TRUE(D->Draw_Primitive(gfx::TPrimitive::Triangle_Fan, 0, 2));
    std::vector<uint8_t> Out;
    ASSERT_TRUE(gfx::Read_Surface(D, D->Get_Render_Target(0), Out));
    const uint8_t* Px = &Out[(16 * 64 + 30) * 4];
    int Vertex[3] = {255, Diffuse ? 128 : 255, Diffuse ? 128 : 255};  // blue, green, red
    // Without uv the first texel is sampled. Its red byte, written at offset 0, reads back at
    // offset 2.
    int Texel[3] = {0, Textured ? 255 : 0, Textured ? 0 : 255};
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(Px[k], Vertex[k] * Texel[k] / 255.0, 1.01) << "format " << F << " byte " << k;
  }
  M->Set_Texture_Raw(nullptr);
}

}  // namespace
