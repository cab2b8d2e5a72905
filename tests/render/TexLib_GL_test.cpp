// A library texture drawn headless on OpenGL and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <cstdlib>

#include "platform/gfx/Gfx_GL.h"
#include "render/MDX_u.h"
#include "render/TexLib_u.h"
#include "tests/support/Picture_Writers.h"
#include "tests/support/Record_Writer.h"

namespace {

TEST(TexLib_GL, DrawnTextureShowsItsPixels) {
  ASSERT_TRUE(gfx::GL_Can_Start());
  // A 4 x 2 picture of eight colours (R,G,B,A as PNG stores them).
  const uint8_t Colours[8][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 0},
                                 {0, 255, 255}, {255, 0, 255}, {128, 64, 32}, {255, 255, 255}};
  TBytes Px;
  // Each colour becomes four bytes with alpha 255, so Px holds 4 × 2 × 4 = 32 bytes.
  for (auto& C : Colours) Px.insert(Px.end(), {C[0], C[1], C[2], 255});
  TArchive_Fixture A;
  A.Install({{"Textures\\Vuxter.TexLib", Make_TexLib({{"Card.png", 1, 1}})},
             {"Textures\\Card.png", Make_PNG(4, 2, 6, Px)}});

  // The renderer is reached through the global MDX, so the test points it at its own device and
  // restores the previous one at the end.
  TMDX* Old = MDX;
  {
    TMDX Mdx;
    MDX = &Mdx;
    ASSERT_EQ(Mdx.Init_Device(64, 32, nullptr, nullptr), 0);
    TTexLib Lib;
    Lib.Form_Create();
    TMyTexture* T = Lib.Find("Card.png");
    ASSERT_TRUE(T->Load());
    // Both 4 and 2 are powers of two, so the picture fills its texture and no padding enters the
    // sampled range.
    ASSERT_EQ(T->U1, 1.0f);

    // One quad over the whole target, the texture's used rectangle on it, colour from the
    // texture alone.
    gfx::TDevice& D = *Mdx.Device;
    const uint32_t FVF = gfx::FVF_XYZ | gfx::FVF_Tex1;
    // Each vertex is x, y, z, u, v: five floats, 20 bytes, the stride given to Set_Stream_Source.
    // With identity transforms the corners ±1 span the whole render target.
    const float Quad[4][5] = {{-1, 1, 0, T->U0, T->V0},
                              {1, 1, 0, T->U1, T->V0},
                              {-1, -1, 0, T->U0, T->V1},
                              {1, -1, 0, T->U1, T->V1}};
    auto VB = D.Create_Vertex_Buffer(sizeof Quad, gfx::Usage_Write_Only, FVF, gfx::TPool::Managed);
    ASSERT_NE(VB, nullptr);
    void* Mem = nullptr;
    ASSERT_TRUE(VB->Lock(0, 0, &Mem, 0));
    std::memcpy(Mem, Quad, sizeof Quad);
    ASSERT_TRUE(VB->Unlock());
    for (auto W : {gfx::TTransform::World, gfx::TTransform::View, gfx::TTransform::Projection})
      D.Set_Transform(W, gfx::TMatrix::Identity());
    D.Set_Render_State(gfx::TRender_State::Lighting, 0);
    D.Set_Render_State(gfx::TRender_State::Alpha_Blend_Enable, 0);
    // No depth test and no culling, so the strip's winding order cannot drop a triangle.
    D.Set_Render_State(gfx::TRender_State::Z_Enable, gfx::ZB_False);
    D.Set_Render_State(gfx::TRender_State::Cull_Mode, gfx::Cull_None);
    D.Set_Texture_Stage_State(0, gfx::TStage_State::Color_Op, gfx::Top_Select_Arg1);
    D.Set_Texture_Stage_State(0, gfx::TStage_State::Color_Arg1, gfx::TA_Texture);
    D.Set_Texture_Stage_State(0, gfx::TStage_State::Alpha_Op, gfx::Top_Select_Arg1);
    D.Set_Texture_Stage_State(0, gfx::TStage_State::Alpha_Arg1, gfx::TA_Texture);
    D.Set_Texture(0, T->Texture.get());
    ASSERT_TRUE(D.Begin_Scene());
    D.Clear(gfx::Clear_Target, 0xFF000000u, 1.0f, 0);
    D.Set_Stream_Source(0, VB.get(), 0, 20);
    D.Set_FVF(FVF);
    // Four strip vertices make two triangles covering the quad.
    ASSERT_TRUE(D.Draw_Primitive(gfx::TPrimitive::Triangle_Strip, 0, 2));
    ASSERT_TRUE(D.End_Scene());

    std::vector<uint8_t> Frame;
    ASSERT_TRUE(gfx::Read_Surface(&D, D.Get_Render_Target(0), Frame));
    // 64 × 32 pixels at four bytes each.
    ASSERT_EQ(Frame.size(), size_t(64) * 32 * 4);
    // Each texel covers 16 x 16 pixels; the middle of each block shows the texel's colour.
    for (int Ty = 0; Ty < 2; ++Ty)
      for (int Tx = 0; Tx < 4; ++Tx) {
        // Sampling the block centre (offset 8) stays clear of filtering at block edges. For texel
        // (3, 1) this reads row 24, column 56, byte (24 × 64 + 56) × 4 = 6368.
        const uint8_t* P = &Frame[(size_t(Ty * 16 + 8) * 64 + Tx * 16 + 8) * 4];
        const uint8_t* C = Colours[Ty * 4 + Tx];
        // Frame bytes are blue, green, red, so colour channel K sits at byte 2 − K.
        for (int K = 0; K < 3; ++K)
          EXPECT_NEAR(P[2 - K], C[K], 3) << "texel " << Tx << "," << Ty << " channel " << K;
      }
    // Buffer and textures go before the device that made them is freed.
    VB.reset();
    Lib.Unload_All();
    Mdx.Release_Default_Resources();
    Mdx.Free_Device();
  }
  MDX = Old;
}

}  // namespace
