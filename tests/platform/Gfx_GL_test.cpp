// The OpenGL device drawn headless (EGL surfaceless, software rendering) and read back, against
// pictures and colours computed on the CPU.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/Gfx_GL.h"

namespace {

using namespace gfx;

// Vertex layout that Vertex_FVF must describe in the same order. Draw copies it into the buffer
// byte for byte with stride sizeof(TVertex). U and V default to 0, so the four-value vertices in
// the primitive cases get uv 0,0.
struct TVertex {  // position, colour, uv
  float X, Y, Z;
  uint32_t Color;
  float U = 0, V = 0;
};
constexpr uint32_t Vertex_FVF = FVF_XYZ | FVF_Diffuse | FVF_Tex1;

// One read-back pixel in the byte order At takes from memory: byte 0 is blue and byte 3 is alpha.
// The fields are ints so they compare directly with the ints and floats the tests expect.
struct TPixel {
  int B, G, R, A;
};

// Each test calls Open before anything else; every helper uses Device and VB, which stay null
// until then.
class GL_Device : public ::testing::Test {
 protected:
  // Builds one windowed W×H back buffer with a 16-bit depth buffer and a managed vertex buffer. It
  // then applies the game's per-frame states, so each test starts from the same state.
  void Open(uint32_t W, uint32_t H) {
    System = Create_GL_System();
    TPresent_Params P;
    P.Back_Buffer_Width = W;
    P.Back_Buffer_Height = H;
    P.Back_Buffer_Count = 1;
    P.Windowed = true;
    P.Enable_Auto_Depth_Stencil = true;
    P.Auto_Depth_Stencil_Format = TFormat::D16;
    Device = System->Create_Device(0, TDevice_Type::Hal, nullptr,
                                   Create_Hardware_Vertex_Processing, P);
    ASSERT_NE(Device, nullptr);
    Width = W;
    Height = H;
    // Room for exactly 4096 TVertex. DrawsOutsideTheBuffersFail counts on this size: vertex
    // indices 0..4095 are valid.
    VB = Device->Create_Vertex_Buffer(sizeof(TVertex) * 4096, 0, Vertex_FVF, TPool::Managed);
    ASSERT_NE(VB, nullptr);
    Game_States();
  }
  // Releases the vertex buffer before the device that created it; System goes last, since members
  // are destroyed in reverse declaration order.
  void TearDown() override {
    VB.reset();
    Device.reset();
  }

  // The states the game sets at the start of every frame.
  void Game_States() {
    // ASSERT_TRUE inside the lambda returns only from the lambda, so a refused state is recorded
    // as a failure while the remaining states are still set.
    auto RS = [&](TRender_State S, uint32_t V) { ASSERT_TRUE(Device->Set_Render_State(S, V)); };
    RS(TRender_State::Cull_Mode, Cull_None);
    RS(TRender_State::Lighting, 0);
    // With depth test and depth writes off, draw order alone decides which primitive ends up on
    // top.
    RS(TRender_State::Z_Enable, ZB_False);
    RS(TRender_State::Z_Write_Enable, 0);
    // Reference 0 with a greater-than comparison passes only fragments whose alpha is above 0;
    // AlphaZeroTexelsLeaveTheTargetUnchanged depends on this.
    RS(TRender_State::Alpha_Ref, 0);
    RS(TRender_State::Alpha_Test_Enable, 1);
    RS(TRender_State::Alpha_Func, Cmp_Greater);
    RS(TRender_State::Ambient, 0xFF010101u);
    RS(TRender_State::Alpha_Blend_Enable, 1);
    RS(TRender_State::Blend_Op, Blend_Op_Add);
    RS(TRender_State::Src_Blend, Blend_Src_Alpha);
    RS(TRender_State::Dest_Blend, Blend_Inv_Src_Alpha);
    // Alpha is blended with the same source-alpha factors as colour, so target alpha follows the
    // usual over rule.
    RS(TRender_State::Separate_Alpha_Blend_Enable, 1);
    RS(TRender_State::Blend_Op_Alpha, Blend_Op_Add);
    RS(TRender_State::Src_Blend_Alpha, Blend_Src_Alpha);
    RS(TRender_State::Dest_Blend_Alpha, Blend_Inv_Src_Alpha);
    // Stage 0 multiplies the vertex colour by the texture, for colour and alpha alike.
    Stage(Top_Modulate, TA_Diffuse, TA_Texture, Top_Modulate, TA_Diffuse, TA_Texture);
    Device->Set_Sampler_State(0, TSampler_State::Min_Filter, Filter_Linear);
    Device->Set_Sampler_State(0, TSampler_State::Mag_Filter, Filter_Linear);
  }
  // Sets stage 0's colour op and arguments and its alpha op and arguments together; tests call it
  // to restore the game stage after switching to Top_Disable.
  void Stage(uint32_t Op, uint32_t A1, uint32_t A2, uint32_t A_Op, uint32_t AA1, uint32_t AA2) {
    Device->Set_Texture_Stage_State(0, TStage_State::Color_Op, Op);
    Device->Set_Texture_Stage_State(0, TStage_State::Color_Arg1, A1);
    Device->Set_Texture_Stage_State(0, TStage_State::Color_Arg2, A2);
    Device->Set_Texture_Stage_State(0, TStage_State::Alpha_Op, A_Op);
    Device->Set_Texture_Stage_State(0, TStage_State::Alpha_Arg1, AA1);
    Device->Set_Texture_Stage_State(0, TStage_State::Alpha_Arg2, AA2);
  }

  // The game's camera: the world rectangle fills the viewport, y down, at view depth h.
  void Camera(float X1, float Y1, float X2, float Y2, float Angle_Deg = 0) {
    // Row-vector matrices: view x = x·C − y·S + _41, view y = −x·S − y·C + _42, depth H. The
    // projection gives w = view z = H and x scaled by height/width. For (0,0,800,600): Cx=400,
    // H=300, aspect 0.75, so world x=800 reaches NDC (400·0.75)/300 = 1 and world y=0 reaches NDC
    // +1, the top. World units are then pixels. H must be positive (Y2 > Y1), or w is not.
    float Cx = (X1 + X2) / 2, Cy = (Y1 + Y2) / 2, H = (Y2 - Y1) / 2;
    float C = std::cos(Angle_Deg * 3.14159265f / 180), S = std::sin(Angle_Deg * 3.14159265f / 180);
    TMatrix V;
    V._11 = C, V._12 = -S;
    V._21 = -S, V._22 = -C;
    V._33 = -1;
    V._41 = -(Cx * C - Cy * S), V._42 = Cx * S + Cy * C, V._43 = H, V._44 = 1;
    TMatrix P;
    // Divides by the world width, so X2 must differ from X1.
    P._11 = (Y2 - Y1) / (X2 - X1);
    P._22 = 1;
    P._33 = 1;
    P._34 = 1;
    P._43 = -1;
    Device->Set_Transform(TTransform::World, TMatrix::Identity());
    Device->Set_Transform(TTransform::View, V);
    Device->Set_Transform(TTransform::Projection, P);
  }

  // Overwrites the start of the vertex buffer with V and draws Count primitives from vertex 0. V
  // may hold at most 4096 vertices, the buffer's size. Each state call is asserted, so a refused
  // bind or draw fails the test here.
  void Draw(const std::vector<TVertex>& V, TPrimitive Type, uint32_t Count) {
    void* Data = nullptr;
    ASSERT_TRUE(VB->Lock(0, 0, &Data, 0));
    std::memcpy(Data, V.data(), V.size() * sizeof(TVertex));
    ASSERT_TRUE(VB->Unlock());
    ASSERT_TRUE(Device->Set_Stream_Source(0, VB.get(), 0, sizeof(TVertex)));
    ASSERT_TRUE(Device->Set_FVF(Vertex_FVF));
    ASSERT_TRUE(Device->Draw_Primitive(Type, 0, Count));
  }
  // Two-triangle fan over the corners in order. Uv (0,0) lies at (X1,Y1) and (1,1) at (X2,Y2), so
  // the whole texture spans the rectangle.
  void Quad(float X1, float Y1, float X2, float Y2, uint32_t Color) {
    Draw({{X1, Y1, 0, Color, 0, 0},
          {X2, Y1, 0, Color, 1, 0},
          {X2, Y2, 0, Color, 1, 1},
          {X1, Y2, 0, Color, 0, 1}},
         TPrimitive::Triangle_Fan, 2);
  }

  // Reads the given surface, or the current render target 0 when none is given, as 4 bytes per
  // pixel in the order At indexes.
  std::vector<uint8_t> Read(TSurface* S = nullptr) {
    std::vector<uint8_t> Out;
    EXPECT_TRUE(Read_Surface(Device.get(), S ? S : Device->Get_Render_Target(0), Out));
    return Out;
  }
  // Rows are packed W·4 bytes apart with row 0 at the top. For example, (100,50) in an 800-wide
  // picture starts at byte (50·800+100)·4 = 160400.
  TPixel At(const std::vector<uint8_t>& P, uint32_t W, int X, int Y) {
    const uint8_t* Q = &P[(size_t(Y) * W + X) * 4];
    return {Q[0], Q[1], Q[2], Q[3]};
  }

  // A non-zero Usage, as for render targets, gives a default-pool texture that is left unfilled.
  // Otherwise the texture is managed and filled from Texels, which must hold W·H values. Each
  // value is packed alpha, red, green, blue from the top byte down.
  std::unique_ptr<TTexture> Texture(uint32_t W, uint32_t H, const std::vector<uint32_t>& Texels,
                                    uint32_t Usage = 0) {
    auto T = Device->Create_Texture(W, H, 1, Usage, TFormat::A8R8G8B8,
                                    Usage ? TPool::Default : TPool::Managed);
    EXPECT_NE(T, nullptr);
    if (T && !Usage) {
      TLocked_Rect L;
      EXPECT_TRUE(T->Lock_Rect(0, L, Lock_Discard));
      // Rows are copied one at a time at L.Pitch, since the locked rows may be wider than W·4
      // bytes.
      for (uint32_t y = 0; y < H; ++y) std::memcpy(L.Bits + y * L.Pitch, &Texels[y * W], W * 4);
      EXPECT_TRUE(T->Unlock_Rect(0));
    }
    return T;
  }

  std::unique_ptr<TSystem> System;
  std::unique_ptr<TDevice> Device;
  std::unique_ptr<TVertex_Buffer> VB;
  uint32_t Width = 0, Height = 0;
};

TEST_F(GL_Device, WorldRectangleFillsExactlyItsPixels) {
  Open(800, 600);
  Device->Clear(Clear_Target | Clear_ZBuffer, 0xFF000000u, 0, 0);
  Camera(0, 0, 800, 600);
  Device->Set_Texture(0, nullptr);
  // With the colour op disabled, the vertex colour is drawn as it is.
  Device->Set_Texture_Stage_State(0, TStage_State::Color_Op, Top_Disable);
  // Colour 0xFF20C040: red 0x20, green 0xC0, blue 0x40.
  Quad(100, 50, 300, 250, 0xFF20C040u);
  // A rectangle whose corner is half a pixel inside still takes only the pixels whose centres
  // (integer coordinates) it covers.
  Quad(500.5f, 400.5f, 503.5f, 402.5f, 0xFFFFFFFFu);
  auto P = Read();
  int Wrong = 0;
  for (int Y = 0; Y < 600; ++Y)
    for (int X = 0; X < 800; ++X) {
      TPixel Px = At(P, 800, X, Y);
      // Half-open ranges: a world rectangle from 100 to 300 covers pixel centres 100..299. The
      // half-pixel quad from 500.5 to 503.5 covers centres 501, 502 and 503 only.
      bool In = X >= 100 && X < 300 && Y >= 50 && Y < 250;
      bool In2 = X >= 501 && X < 504 && Y >= 401 && Y < 403;
      // The whole frame is checked on green alone; red and blue are spot-checked at the
      // rectangle's first and last pixels.
      int Expect_G = In ? 0xC0 : (In2 ? 0xFF : 0);
      if (Px.G != Expect_G) ++Wrong;
    }
  EXPECT_EQ(Wrong, 0);
  EXPECT_EQ(At(P, 800, 100, 50).R, 0x20);
  EXPECT_EQ(At(P, 800, 299, 249).B, 0x40);
}

TEST_F(GL_Device, CameraAngleTurnsTheWorld) {
  Open(200, 200);
  Device->Clear(Clear_Target, 0xFF000000u, 0, 0);
  // At 90 degrees C=0 and S=1, so view x = Cy − y and view y = Cx − x. The quad centre (160,100)
  // goes to view (0, −60): 60 pixels below the screen centre, at pixel (100,160).
  Camera(0, 0, 200, 200, 90);
  Device->Set_Texture_Stage_State(0, TStage_State::Color_Op, Top_Disable);
  Quad(150, 90, 170, 110, 0xFFFFFFFFu);  // right of the centre
  auto P = Read();
  // At 90 degrees a point right of the centre shows below it.
  EXPECT_EQ(At(P, 200, 100, 160).G, 255);
  EXPECT_EQ(At(P, 200, 160, 100).G, 0);
}

TEST_F(GL_Device, TextureDrawnOneToOneReproducesItsTexels) {
  Open(64, 64);
  std::vector<uint32_t> Tx(16);
  // Texel i sits at x = i mod 4, y = i / 4, with red 16i, green 255−9i and blue 5i. Every texel
  // differs in every channel, so a shifted or mirrored sample is caught. Texel 15 is red 240,
  // green 120, blue 75.
  for (int i = 0; i < 16; ++i) Tx[i] = 0xFF000000u | (i * 16 << 16) | ((255 - i * 9) << 8) | (i * 5);
  auto T = Texture(4, 4, Tx);
  Device->Clear(Clear_Target, 0xFF000000u, 0, 0);
  Camera(0, 0, 64, 64);
  Device->Set_Texture(0, T.get());
  // Texel centres meet pixel centres when the quad starts half a pixel before pixel 10.
  Quad(9.5f, 20.5f, 13.5f, 24.5f, 0xFFFFFFFFu);
  auto P = Read();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      TPixel Px = At(P, 64, 10 + x, 21 + y);
      uint32_t E = Tx[y * 4 + x];
      EXPECT_EQ(Px.R, int((E >> 16) & 255)) << x << "," << y;
      EXPECT_EQ(Px.G, int((E >> 8) & 255)) << x << "," << y;
      EXPECT_EQ(Px.B, int(E & 255)) << x << "," << y;
    }
  // Pixels 9 and 14 lie just outside the quad on either side.
  EXPECT_EQ(At(P, 64, 9, 21).G, 0);
  EXPECT_EQ(At(P, 64, 14, 21).G, 0);
}

TEST_F(GL_Device, AlphaZeroTexelsLeaveTheTargetUnchanged) {
  Open(32, 32);
  // Left column opaque red, the rest alpha 0 in several colours.
  std::vector<uint32_t> Tx(16);
  // i mod 4 == 0 selects column x=0 (opaque red). The other texels have alpha 0 and colour
  // i·0x111111, for example 0x00111111 for i=1.
  for (int i = 0; i < 16; ++i) Tx[i] = (i % 4 == 0) ? 0xFFFF0000u : (0x00000000u | (i * 0x111111u));
  auto T = Texture(4, 4, Tx);
  Device->Clear(Clear_Target, 0xFF336699u, 0, 0);
  Camera(0, 0, 32, 32);
  // Blending that would write whatever the texel holds: only the alpha test keeps it out.
  Device->Set_Render_State(TRender_State::Src_Blend, Blend_One);
  Device->Set_Render_State(TRender_State::Dest_Blend, Blend_Zero);
  // Point sampling keeps each texel's alpha whole, so no pixel between an opaque texel and a
  // transparent one passes with partial alpha.
  Device->Set_Sampler_State(0, TSampler_State::Min_Filter, Filter_Point);
  Device->Set_Sampler_State(0, TSampler_State::Mag_Filter, Filter_Point);
  Device->Set_Texture(0, T.get());
  // Each texel spans 8 pixels, with texel edges at world 7.5, 15.5 and so on. So pixels 0..7
  // sample the red column and x < 8 is expected red.
  Quad(-0.5f, -0.5f, 31.5f, 31.5f, 0xFFFFFFFFu);
  auto P = Read();
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      TPixel Px = At(P, 32, x, y);
      if (x < 8)
        ASSERT_EQ(Px.R, 255) << x << "," << y;
      else
        ASSERT_TRUE(Px.R == 0x33 && Px.G == 0x66 && Px.B == 0x99) << x << "," << y;
    }
}

// Blend factor of the device model on 0..1 channels (destination alpha is 1: no alpha channel).
float Factor(uint32_t F, const float S[4], const float D[4], int Ch) {
  // S and D are indexed r, g, b, a, and Ch picks the channel. With D[3] = 1, the saturate case
  // gives min(As, 0) = 0 for colour and 1 for alpha. A code matching no case is modelled as 1.
  switch (F) {
    case Blend_Zero: return 0;
    case Blend_One: return 1;
    case Blend_Src_Color: return S[Ch];
    case Blend_Inv_Src_Color: return 1 - S[Ch];
    case Blend_Src_Alpha: return S[3];
    case Blend_Inv_Src_Alpha: return 1 - S[3];
    case Blend_Dest_Alpha: return D[3];
    case Blend_Inv_Dest_Alpha: return 1 - D[3];
    case Blend_Dest_Color: return D[Ch];
    case Blend_Inv_Dest_Color: return 1 - D[Ch];
    case Blend_Src_Alpha_Sat: return Ch == 3 ? 1 : std::min(S[3], 1 - D[3]);
  }
  return 1;
}

TEST_F(GL_Device, BlendPairsMatchTheFormula) {
  Open(16, 16);
  Camera(0, 0, 16, 16);
  Device->Set_Texture_Stage_State(0, TStage_State::Color_Op, Top_Disable);
  // The source alpha is 0x80, so both alpha factors are near one half; the destination is opaque.
  const uint32_t Src = 0x80C04020u, Dst = 0xFF3070E0u;  // alpha, red, green, blue
  // Numeric factor codes, passed unchanged both to the device and to Factor. Each pair is
  // therefore judged against whichever Blend_ constant has that value.
  const uint32_t Pairs[][2] = {{5, 6}, {2, 2}, {9, 1}, {1, 3}, {4, 10}, {7, 8},
                               {5, 2}, {3, 4}, {10, 9}, {11, 2}, {2, 1}, {8, 7}};
  const float S[4] = {0xC0 / 255.f, 0x40 / 255.f, 0x20 / 255.f, 0x80 / 255.f};  // r g b a
  const float D[4] = {0x30 / 255.f, 0x70 / 255.f, 0xE0 / 255.f, 1};
  for (auto& Pr : Pairs) {
    Device->Clear(Clear_Target, Dst, 0, 0);
    Device->Set_Render_State(TRender_State::Src_Blend, Pr[0]);
    Device->Set_Render_State(TRender_State::Dest_Blend, Pr[1]);
    Quad(-0.5f, -0.5f, 15.5f, 15.5f, Src);
    auto P = Read();
    TPixel Px = At(P, 16, 8, 8);
    int Got[3] = {Px.R, Px.G, Px.B};
    for (int Ch = 0; Ch < 3; ++Ch) {
      // For example, with the Src_Alpha / Inv_Src_Alpha factors red is 0.753·0.502 + 0.188·0.498 ≈
      // 0.472, which is 120 of 255. The tolerance of 1.01 allows one step of rounding.
      float E = S[Ch] * Factor(Pr[0], S, D, Ch) + D[Ch] * Factor(Pr[1], S, D, Ch);
      E = std::min(1.0f, std::max(0.0f, E));
      EXPECT_NEAR(Got[Ch], E * 255, 1.01) << Pr[0] << "/" << Pr[1] << " channel " << Ch;
    }
  }
}

// One stage colour operation to try, and whether a texture is bound while it runs.
struct TOp_Case {
  const char* Name;
  uint32_t Op;
  bool With_Texture;
};

TEST_F(GL_Device, TextureStageOperationsMatchTheFormula) {
  Open(16, 16);
  // Drawn into a render target with alpha, blending off: the stage's output is stored as is.
  auto Target = Device->Create_Texture(16, 16, 1, Usage_Render_Target, TFormat::A8R8G8B8,
                                       TPool::Default);
  ASSERT_NE(Target, nullptr);
  // A 1×1 texture returns the same texel wherever it is sampled and however it is filtered.
  auto T = Texture(1, 1, {0x9060A0C0u});          // a 0x90, r 0x60, g 0xA0, b 0xC0
  const uint32_t Diffuse = 0xC0805030u;           // a 0xC0, r 0x80, g 0x50, b 0x30
  const float Tx[4] = {0x60 / 255.f, 0xA0 / 255.f, 0xC0 / 255.f, 0x90 / 255.f};
  const float Df[4] = {0x80 / 255.f, 0x50 / 255.f, 0x30 / 255.f, 0xC0 / 255.f};
  const TOp_Case Cases[] = {
      {"modulate", Top_Modulate, true},     {"modulate2x", Top_Modulate_2X, true},
      {"modulate4x", Top_Modulate_4X, true}, {"add", Top_Add, true},
      {"subtract", Top_Subtract, true},     {"addsigned", Top_Add_Signed, true},
      {"addsigned2x", Top_Add_Signed_2X, true}, {"selectarg1", Top_Select_Arg1, true},
      {"selectarg2", Top_Select_Arg2, true}, {"addsmooth", Top_Add_Smooth, true},
      {"blendtexturealpha", Top_Blend_Texture_Alpha, true},
      {"blenddiffusealpha", Top_Blend_Diffuse_Alpha, true},
      {"disable", Top_Disable, true},       {"modulate, no texture", Top_Modulate, false},
      {"add, no texture", Top_Add, false},
  };
  ASSERT_TRUE(Device->Set_Render_Target(0, Target->Get_Surface_Level(0)));
  Camera(0, 0, 16, 16);
  Device->Set_Render_State(TRender_State::Alpha_Blend_Enable, 0);
  for (const auto& C : Cases) {
    Device->Clear(Clear_Target, 0, 0, 0);
    // Only the colour op changes between cases; the alpha op stays modulate, which the expectation
    // after the channel loop models.
    Stage(C.Op, TA_Diffuse, TA_Texture, Top_Modulate, TA_Diffuse, TA_Texture);
    Device->Set_Texture(0, C.With_Texture ? T.get() : nullptr);
    Quad(-0.5f, -0.5f, 15.5f, 15.5f, Diffuse);
    auto P = Read(Target->Get_Surface_Level(0));
    TPixel Px = At(P, 16, 8, 8);
    int Got[4] = {Px.R, Px.G, Px.B, Px.A};
    for (int Ch = 0; Ch < 3; ++Ch) {
      float a = Df[Ch], b = Tx[Ch], E;
      // b = −1 marks a missing texture. The switch then takes the default case and expects the
      // diffuse colour unchanged.
      if (!C.With_Texture && C.Op != Top_Disable) b = -1;  // no texture: the diffuse passes
      switch (b < 0 ? 0u : C.Op) {
        case Top_Modulate: E = a * b; break;
        case Top_Modulate_2X: E = 2 * a * b; break;
        case Top_Modulate_4X: E = 4 * a * b; break;
        case Top_Add: E = a + b; break;
        case Top_Subtract: E = a - b; break;
        case Top_Add_Signed: E = a + b - 0.5f; break;
        case Top_Add_Signed_2X: E = 2 * (a + b - 0.5f); break;
        case Top_Select_Arg2: E = b; break;
        case Top_Add_Smooth: E = a + b - a * b; break;
        // Lerp by the texel's alpha: a·At + b·(1 − At).
        case Top_Blend_Texture_Alpha: E = a * Tx[3] + b * (1 - Tx[3]); break;
        case Top_Blend_Diffuse_Alpha: E = a * Df[3] + b * (1 - Df[3]); break;
        default: E = a;  // select arg 1, disable, pass-through
      }
      E = std::min(1.0f, std::max(0.0f, E));
      EXPECT_NEAR(Got[Ch], E * 255, 1.01) << C.Name << " channel " << Ch;
    }
    // Texture alpha times diffuse alpha, 192·144/255 ≈ 108, unless no texture is used; then the
    // diffuse alpha 0xC0 comes through alone.
    float A = (C.With_Texture && C.Op != Top_Disable) ? Df[3] * Tx[3] : Df[3];
    EXPECT_NEAR(Got[3], A * 255, 1.01) << C.Name << " alpha";
  }
  // Unbinds T, so the device keeps no binding to a texture destroyed when the test body ends.
  Device->Set_Texture(0, nullptr);
}

TEST_F(GL_Device, RenderToTexturePictureComesBackUpright) {
  Open(64, 64);
  auto Target = Device->Create_Texture(32, 32, 1, Usage_Render_Target, TFormat::A8R8G8B8,
                                       TPool::Default);
  ASSERT_NE(Target, nullptr);
  // The back buffer surface is kept so it can be made the render target again after drawing into
  // the texture.
  TSurface* Back = Device->Get_Render_Target(0);
  ASSERT_TRUE(Device->Set_Render_Target(0, Target->Get_Surface_Level(0)));
  Device->Clear(Clear_Target, 0xFF0000FFu, 0, 0);  // blue
  Camera(0, 0, 32, 32);
  Device->Set_Texture_Stage_State(0, TStage_State::Color_Op, Top_Disable);
  Quad(0, 0, 32, 8, 0xFFFF0000u);  // red band along the top
  Quad(0, 0, 4, 32, 0xFF00FF00u);  // green band along the left
  auto Pic = Read(Target->Get_Surface_Level(0));
  EXPECT_EQ(At(Pic, 32, 20, 2).R, 255);  // memory row 0 is the top
  EXPECT_EQ(At(Pic, 32, 1, 20).G, 255);
  // Pixel (20,30) is outside both bands and keeps the blue clear.
  EXPECT_EQ(At(Pic, 32, 20, 30).B, 255);

  ASSERT_TRUE(Device->Set_Render_Target(0, Back));
  Device->Clear(Clear_Target, 0xFF000000u, 0, 0);
  Camera(0, 0, 64, 64);
  // Restores the modulate stage left disabled by the band drawing, so the texture is sampled.
  Stage(Top_Modulate, TA_Diffuse, TA_Texture, Top_Modulate, TA_Diffuse, TA_Texture);
  Device->Set_Texture(0, Target.get());
  // The 32-texel picture is stretched over 64 pixels. Pixel (40,4) samples near texel (20,2) in
  // the red band, (2,40) near (1,20) in the green band, and (40,60) near (20,30) in the blue.
  Quad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFFu);
  Device->Set_Texture(0, nullptr);
  auto P = Read();
  EXPECT_EQ(At(P, 64, 40, 4).R, 255);   // still on top
  EXPECT_EQ(At(P, 64, 2, 40).G, 255);   // still on the left
  EXPECT_EQ(At(P, 64, 40, 60).B, 255);
  EXPECT_EQ(At(P, 64, 40, 60).R, 0);
}

TEST_F(GL_Device, LostDeviceSwitchAndReset) {
  Open(32, 32);
  Lose_Device_Once();
  // After the loss, one Present reports it and the next succeeds.
  EXPECT_EQ(Device->Present(), TPresent_Result::Device_Lost);
  EXPECT_EQ(Device->Present(), TPresent_Result::Ok);
  // A reset waits until the default-pool resources are gone.
  auto Target = Device->Create_Texture(16, 16, 1, Usage_Render_Target, TFormat::A8R8G8B8,
                                       TPool::Default);
  TPresent_Params P;
  P.Back_Buffer_Width = 48;
  P.Back_Buffer_Height = 40;
  // Refused while Target, a default-pool texture, still exists.
  EXPECT_FALSE(Device->Reset(P));
  Target.reset();
  ASSERT_TRUE(Device->Reset(P));
  // Reset writes the chosen back buffer format back into P.
  EXPECT_EQ(P.Back_Buffer_Format, TFormat::X8R8G8B8);
  EXPECT_EQ(Device->Get_Render_Target(0)->Width(), 48u);
  // Textures of the managed pool live on.
  auto T = Texture(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu));
  // A managed texture does not block Reset the way the default-pool target did.
  EXPECT_TRUE(Device->Reset(P));
}

TEST_F(GL_Device, DrawsOutsideTheBuffersFail) {
  Open(16, 16);
  Camera(0, 0, 16, 16);
  ASSERT_TRUE(Device->Set_Stream_Source(0, VB.get(), 0, sizeof(TVertex)));
  ASSERT_TRUE(Device->Set_FVF(Vertex_FVF));
  // A one-triangle list from vertex 4094 needs vertices up to 4096, one past the buffer's last
  // index 4095; from 4093 it ends exactly at 4095.
  EXPECT_FALSE(Device->Draw_Primitive(TPrimitive::Triangle_List, 4094, 1));
  EXPECT_TRUE(Device->Draw_Primitive(TPrimitive::Triangle_List, 4093, 1));
  // 12 bytes hold six 16-bit indices.
  auto IB = Device->Create_Index_Buffer(12, Usage_Write_Only, TFormat::Index16, TPool::Managed);
  void* Data;
  ASSERT_TRUE(IB->Lock(0, 0, &Data, 0));
  // The last index, 4096, points past the vertex buffer; only the second triangle uses it.
  const uint16_t Idx[6] = {0, 1, 2, 0, 2, 4096};
  std::memcpy(Data, Idx, 12);
  IB->Unlock();
  Device->Set_Indices(IB.get());
  // Draws only the first triangle, whose indices 0, 1 and 2 are in range.
  EXPECT_TRUE(Device->Draw_Indexed_Primitive(TPrimitive::Triangle_List, 0, 0, 3, 0, 1));
  // Two triangles read index 4096 as well, so the draw is refused.
  EXPECT_FALSE(Device->Draw_Indexed_Primitive(TPrimitive::Triangle_List, 0, 0, 5, 0, 2));
  EXPECT_FALSE(Device->Draw_Indexed_Primitive(TPrimitive::Triangle_List, -1, 0, 3, 0, 1));
  // Starting at index 3, two triangles would need indices 3..8, but only six are stored.
  EXPECT_FALSE(Device->Draw_Indexed_Primitive(TPrimitive::Triangle_List, 0, 0, 3, 3, 2));
  EXPECT_FALSE(Device->Set_FVF(0x1234));
  // A zero width is refused.
  EXPECT_EQ(Device->Create_Texture(0, 16, 1, 0, TFormat::A8R8G8B8, TPool::Managed), nullptr);
  // A width of 6 is not a whole number of DXT3's 4×4 blocks, and the texture is refused.
  EXPECT_EQ(Device->Create_Texture(6, 8, 1, 0, TFormat::DXT3, TPool::Managed), nullptr);
}

// Pixels each primitive type covers, with the vertices on pixel centres.
TEST_F(GL_Device, PrimitiveTypesCoverTheirPixels) {
  Open(32, 32);
  Camera(0, 0, 32, 32);
  Device->Set_Texture_Stage_State(0, TStage_State::Color_Op, Top_Disable);
  const uint32_t C = 0xFFFFFFFFu;
  struct TCase {
    const char* Name;
    TPrimitive Type;
    uint32_t Count;
    std::vector<TVertex> V;
    // Pixels is the number expected lit; Slack is how far the count may stray, which lines need
    // because their end pixels can go either way.
    int Pixels, Slack;
  };
  const TCase Cases[] = {
      {"points", TPrimitive::Point_List, 3, {{2, 2, 0, C}, {5, 9, 0, C}, {30, 31, 0, C}}, 3, 0},
      {"line list", TPrimitive::Line_List, 2,
       {{2, 5, 0, C}, {12, 5, 0, C}, {20, 2, 0, C}, {20, 12, 0, C}}, 20, 2},
      {"line strip", TPrimitive::Line_Strip, 2, {{2, 5, 0, C}, {12, 5, 0, C}, {12, 15, 0, C}}, 20, 2},
      {"triangle list", TPrimitive::Triangle_List, 2,
       {{0, 0, 0, C}, {8, 0, 0, C}, {8, 4, 0, C}, {0, 0, 0, C}, {8, 4, 0, C}, {0, 4, 0, C}}, 32, 0},
      {"triangle strip", TPrimitive::Triangle_Strip, 2,
       {{0, 0, 0, C}, {8, 0, 0, C}, {0, 4, 0, C}, {8, 4, 0, C}}, 32, 0},
      {"triangle fan", TPrimitive::Triangle_Fan, 2,
       {{0, 0, 0, C}, {8, 0, 0, C}, {8, 4, 0, C}, {0, 4, 0, C}}, 32, 0},
  };
  for (const auto& K : Cases) {
    Device->Clear(Clear_Target, 0xFF000000u, 0, 0);
    Draw(K.V, K.Type, K.Count);
    auto P = Read();
    int Lit = 0;
    // Byte i+1 is green in B,G,R,A order; after the black clear, only drawn pixels reach 255.
    for (size_t i = 0; i < P.size(); i += 4) Lit += P[i + 1] == 255;
    EXPECT_NEAR(Lit, K.Pixels, K.Slack) << K.Name;
  }
}

}  // namespace
