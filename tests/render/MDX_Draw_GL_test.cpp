// What the primitives, a textured batch with a material and a captured frame look like on the
// OpenGL layer, headless, read back pixel by pixel. World units are pixels here: the view is the
// back buffer's own rectangle.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/gfx/Gfx_GL.h"
#include "render/MDX_u.h"
#include "render/Materials_u.h"
#include "render/TexLib_u.h"
#include "tests/support/Frame_Fakes.h"

namespace {

constexpr int W = 200, H = 100;

struct TRGB {
  int R, G, B;
};

class MDX_Draw_GL : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MDX->Init_Device(W, H, nullptr, nullptr), 0);
    ASSERT_NE(gfx::GL_Renderer_Name(MDX->Device.get()), "");
  }
  void TearDown() override {
    Frame_Slots = nullptr;
    MDX->Set_Texture_Raw(nullptr);
    MDX->Free_Device();
  }
  // One frame on the back buffer: Draw runs with the view on the whole buffer.
  void Frame(const std::function<void()>& Draw) {
    MDX->Begin_Frame();
    MDX->Set_View(false, 0, 0, W, H);
    Draw();
    MDX->End_Scene();
    Read();
  }
  void Read() {
    ASSERT_TRUE(gfx::Read_Surface(MDX->Device.get(), MDX->Device->Get_Render_Target(0), Pixels));
  }
  TRGB At(int X, int Y) const {
    const uint8_t* P = &Pixels[(static_cast<size_t>(Y) * W + X) * 4];
    return TRGB{P[2], P[1], P[0]};
  }
  // Every listed pixel has the colour (within Tolerance per channel).
  void Expect(std::initializer_list<std::pair<int, int>> Points, TRGB C, int Tolerance = 1) {
    for (auto [X, Y] : Points) {
      TRGB P = At(X, Y);
      EXPECT_LE(std::abs(P.R - C.R), Tolerance) << X << "," << Y << " red " << P.R;
      EXPECT_LE(std::abs(P.G - C.G), Tolerance) << X << "," << Y << " green " << P.G;
      EXPECT_LE(std::abs(P.B - C.B), Tolerance) << X << "," << Y << " blue " << P.B;
    }
  }
  std::vector<uint8_t> Pixels;
};

const TRGB Black{0, 0, 0}, Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255},
    White{255, 255, 255};

TEST_F(MDX_Draw_GL, FillRectCoversItsPixels) {
  Frame([] { MDX->Fill_Rect(TFloatRect{10, 10, 30, 20}, 0xFFFF0000u); });
  Expect({{10, 10}, {29, 10}, {10, 19}, {29, 19}, {20, 15}}, Red);
  Expect({{9, 15}, {30, 15}, {20, 9}, {20, 20}, {100, 50}}, Black);
}

TEST_F(MDX_Draw_GL, HalfTransparentFillBlends) {
  Frame([] {
    MDX->Fill_Rect(TFloatRect{0, 0, 50, 50}, 0xFF0000FFu);
    MDX->Fill_Rect(TFloatRect{0, 0, 50, 50}, 0x80FF0000u);
    MDX->Fill_Rect(TFloatRect{60, 0, 90, 50}, 0x00FF0000u);  // alpha 0 is never drawn
  });
  Expect({{25, 25}}, TRGB{128, 0, 127}, 2);
  Expect({{70, 25}}, Black);
}

TEST_F(MDX_Draw_GL, RectOutline) {
  Frame([] { MDX->Draw_Rect(TFloatRect{40, 20, 80, 60}, 0xFF00FF00u); });
  Expect({{60, 20}, {80, 40}, {60, 60}, {40, 40}}, Green);
  Expect({{60, 40}, {60, 18}, {60, 62}, {38, 40}, {82, 40}}, Black);
}

TEST_F(MDX_Draw_GL, CrossArms) {
  Frame([] { MDX->Draw_Cross(TFloatPoint{100, 50}, 0xFFFFFFFFu, 20); });
  // The arms run along the diagonals; between them stays empty.
  Expect({{89, 39}, {111, 39}, {111, 61}, {89, 61}}, White);
  Expect({{85, 50}, {115, 50}, {100, 35}, {100, 65}}, Black);
}

TEST_F(MDX_Draw_GL, PointsOfAGivenSize) {
  const TFloatPoint P[2] = {{50, 50}, {150, 50}};
  Frame([&] { MDX->Draw_Points(P, 2, 0xFF0000FFu, 5); });
  Expect({{50, 50}, {48, 48}, {52, 52}, {150, 50}, {148, 52}}, Blue);
  Expect({{46, 50}, {54, 50}, {50, 46}, {50, 54}, {100, 50}}, Black);
}

TEST_F(MDX_Draw_GL, FanWithCentreColour) {
  const TFloatPoint P[6] = {{100, 50}, {60, 10}, {140, 10}, {140, 90}, {60, 90}, {60, 10}};
  Frame([&] { MDX->Draw_Fan_Center(P, 6, 0xFFFF0000u, 0xFF0000FFu); });
  Expect({{100, 50}}, Red, 8);
  TRGB Near_Edge = At(62, 50);
  EXPECT_GT(Near_Edge.B, 220);
  EXPECT_LT(Near_Edge.R, 35);
  TRGB Half = At(80, 50);  // halfway out: both
  EXPECT_NEAR(Half.R, 128, 8);
  EXPECT_NEAR(Half.B, 128, 8);
  Expect({{58, 50}, {100, 92}}, Black);
}

TEST_F(MDX_Draw_GL, TurnedViewOnScreen) {
  std::vector<std::string> Events;
  TFake_Frame_Slots Slots(&Events);
  Slots.Make(0, "A", "Levels\\A.map")->Angle = 90;
  Frame_Slots = &Slots;
  // A square world view centred on (100, 50); the block lies left of and above its centre.
  Frame([] {
    MDX->Set_View(true, 50, 0, 150, 100);
    MDX->Fill_Rect(TFloatRect{60, 10, 90, 40}, 0xFFFF0000u);
  });
  // Turned a quarter: left of the centre goes up, above the centre goes right.
  Expect({{140, 30}, {125, 15}, {175, 35}}, Red);  // unturned it would cover (20..80, 10..40)
  Expect({{60, 30}, {140, 70}, {60, 70}}, Black);
  EXPECT_FLOAT_EQ(View_Rect.X1, 50);
  EXPECT_FLOAT_EQ(View_Rect.Y2, 100);
}

// A 4 x 4 texture of four 2 x 2 blocks: red, green on top; blue, white below.
std::unique_ptr<TMyTexture> Quadrant_Texture() {
  auto T = std::make_unique<TMyTexture>("quadrants", nullptr, 0);
  std::vector<uint8_t> Px(4 * 4 * 4);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X) {
      uint8_t* P = &Px[(Y * 4 + X) * 4];
      bool Right = X >= 2, Low = Y >= 2;
      P[0] = (!Right || Low) && !(Low && !Right) ? 255 : 0;  // red: top-left, bottom-right
      P[1] = (Right && !Low) || (Right && Low) ? 255 : 0;     // green: top-right, bottom-right
      P[2] = Low ? 255 : 0;                                    // blue: bottom row
      P[3] = 255;
    }
  bool Compressed = false;
  EXPECT_TRUE(MDX->Create_Managed_Texture(4, 4, gfx::TFormat::A8R8G8B8, T->Texture, false,
                                          Compressed));
  EXPECT_TRUE(MDX->Upload_Pixels(T->Texture, 4, 4, gfx::TFormat::A8R8G8B8, Px.data(), Compressed));
  return T;
}

// One quad of format 6 (position, colour, uv) over R with the whole texture, v = 0 at the top.
void Textured_Quad(const TFloatRect& R, uint32_t Colour, TMyTexture* T, TMaterial* M) {
  uint8_t* C = nullptr;
  ASSERT_TRUE(MDX->Begin_Batch(false, true, true, C));
  const float X[4] = {R.X1, R.X2, R.X2, R.X1}, Y[4] = {R.Y1, R.Y1, R.Y2, R.Y2};
  const float U[4] = {0, 1, 1, 0}, V[4] = {0, 0, 1, 1};
  uint8_t* Q = C;
  for (int i = 0; i < 4; ++i) Put_Textured_Vertex(Q, X[i], Y[i], Colour, U[i], V[i]);
  MDX->Flush_Batch_Quads(2, 4, gfx::TPrimitive::Triangle_List, T, M, 0, nullptr, 0);
}

TEST_F(MDX_Draw_GL, TexturedQuadWithMaterial) {
  auto T = Quadrant_Texture();
  TMaterial Replace;  // source one, destination zero, modulated by the vertex colour, unlit
  Replace.Set_Blend(2, 1);
  Replace.Lighting = 0;
  TMaterial Additive;
  Additive.Set_Blend(2, 2);
  Additive.Lighting = 0;
  Frame([&] {
    MDX->Fill_Rect(TFloatRect{0, 0, W, H}, 0xFF202020u);
    Textured_Quad(TFloatRect{20, 10, 60, 50}, 0xFF808080u, T.get(), &Replace);
    Textured_Quad(TFloatRect{120, 10, 160, 50}, 0xFFFFFFFFu, T.get(), &Additive);
  });
  // Modulated by grey: half of each texel; upright (red top-left, blue bottom-left).
  Expect({{30, 20}}, TRGB{128, 0, 0}, 2);
  Expect({{50, 20}}, TRGB{0, 128, 0}, 2);
  Expect({{30, 40}}, TRGB{0, 0, 128}, 2);
  Expect({{50, 40}}, TRGB{128, 128, 128}, 2);
  // Added to the grey background.
  Expect({{130, 20}}, TRGB{255, 32, 32}, 2);
  Expect({{150, 40}}, TRGB{255, 255, 255}, 2);
  Expect({{10, 5}, {100, 80}}, TRGB{32, 32, 32}, 1);
}

// A level that draws a red block at the top-left and a green bar along the bottom.
class TPicture_Level : public TFake_Frame_Level {
 public:
  TPicture_Level() : TFake_Frame_Level("P", nullptr) {}
  void Render() override {
    MDX->Set_View(false, 0, 0, W, H);
    MDX->Fill_Rect(TFloatRect{0, 0, 50, 30}, 0xFFFF0000u);
    MDX->Fill_Rect(TFloatRect{0, 80, W, H}, 0xFF00FF00u);
  }
};

TEST_F(MDX_Draw_GL, CapturedFrameDrawnBackIsUpright) {
  std::vector<std::string> Events;
  TFake_Frame_Slots Slots(&Events);
  Slots.Slot[0] = std::make_unique<TPicture_Level>();
  Slots.Slot[0]->View_W = W;
  Slots.Slot[0]->View_H = H;
  Frame_Slots = &Slots;

  TMyTexture Target("extra1", nullptr, 0);
  bool Compressed = false;
  ASSERT_TRUE(MDX->Create_Texture(256, 128, gfx::TFormat::A8R8G8B8, Target.Texture,
                                  gfx::Usage_Render_Target, false, Compressed));
  MDX->Render_To_Texture(&Target);

  Frame_Slots = nullptr;  // no sky, no level below
  TMaterial Plain;
  Plain.Lighting = 0;
  Frame([&] { Textured_Quad(TFloatRect{0, 0, W, H}, 0xFFFFFFFFu, &Target, &Plain); });
  Expect({{10, 10}, {40, 25}}, Red, 3);
  Expect({{100, 95}, {10, 90}}, Green, 3);
  Expect({{100, 10}, {100, 50}, {60, 40}}, Black, 3);
  // The viewport is the back buffer's again.
  EXPECT_EQ(MDX->Device->Get_Render_Target(0)->Width(), static_cast<uint32_t>(W));
}

}  // namespace
