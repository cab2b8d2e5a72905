// What a started quest draws to point the way, on OpenGL, headless, read back: the arrow in the
// world turns its tip towards the target, and the sparkles show on the in-game display where the
// arrow would, moved by the camera's lag behind the player.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "game/Level_u.h"
#include "platform/gfx/Gfx_GL.h"
#include "render/MDX_u.h"
#include "render/TexLib_u.h"
#include "tests/support/Figure_Writers.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Picture_Writers.h"
#include "tests/support/Record_Writer.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/Vuxter_u.h"

namespace {

constexpr int View_W = 512, View_H = 384;  // a 1024 x 768 view, halved

struct TRgb {
  int R, G, B;
};

// A 16 x 16 opaque picture, its top half in one colour and its bottom half in another.
TBytes Two_Tone_Png(TRgb Top, TRgb Bottom) {
  TBytes Px;
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 16; ++X) {
      const TRgb C = Y < 8 ? Top : Bottom;
      Px.insert(Px.end(), {uint8_t(C.R), uint8_t(C.G), uint8_t(C.B), 255});
    }
  return Make_PNG(16, 16, 6, Px);
}

class Quest_Pointers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gfx::GL_Can_Start());
    Archive.Install({{"Textures\\Vuxter.TexLib",
                      Make_TexLib({{"Menu\\SipkaQuest.png"}, {"Effects\\hvezda_4.png"}})},
                     {"Textures\\Menu\\SipkaQuest.png", Two_Tone_Png({0, 255, 0}, {255, 0, 0})},
                     {"Textures\\Effects\\hvezda_4.png", Two_Tone_Png({255, 255, 255}, {255, 255, 255})}});
    Old_Mdx = MDX;
    MDX = &Mdx;
    ASSERT_EQ(Mdx.Init_Device(View_W, View_H, nullptr, nullptr), 0);
    Lib.Form_Create();
    Old_Lib = TexLib;
    TexLib = &Lib;
    L = std::make_unique<TLevel>();
    Build_Layers(*L, 0, {1.0f});
    P = Add_Ring_Player(*L, 300, 384);
  }
  void TearDown() override {
    L.reset();
    TexLib = Old_Lib;
    Mdx.Set_Texture_Raw(nullptr);
    Mdx.Free_Device();
    MDX = Old_Mdx;
  }

  // A quest that leads the player to a spot (DX, DY) from its centre.
  TQuest& Lead_To(float DX, float DY) {
    TQuest& Q = *L->Quests->Add("Go " + std::to_string(DX) + " " + std::to_string(DY));
    Q.Set_Kind(0);
    const float X = P->Centre.X + DX, Y = P->Centre.Y + DY;
    const float R[4] = {X - 1, Y - 1, X + 1, Y + 1};
    std::memcpy(Q.Kind_Block + 4, R, sizeof R);
    return Q;
  }

  // Draws over a black 1024 x 768 view and reads the frame back.
  template <typename F>
  void Draw(F&& What) {
    Mdx.Begin_Frame();
    Mdx.Set_View(false, 0, 0, 1024, 768);
    Mdx.Fill_Rect(TFloatRect{0, 0, 1024, 768}, Make_Color(0, 0, 0, 255));
    What();
    Mdx.End_Scene();
    ASSERT_TRUE(gfx::Read_Surface(Mdx.Device.get(), Mdx.Device->Get_Render_Target(0), Frame));
  }
  // The pixel at a point of the 1024 x 768 view.
  TRgb At(double X, double Y) const {
    const int PX = static_cast<int>(X / 2), PY = static_cast<int>(Y / 2);
    if (PX < 0 || PY < 0 || PX >= View_W || PY >= View_H) return {-1, -1, -1};
    const uint8_t* C = &Frame[(size_t(PY) * View_W + PX) * 4];
    return {C[2], C[1], C[0]};
  }
  int Lit_Pixels() const {
    int N = 0;
    for (size_t I = 0; I < Frame.size(); I += 4)
      if (Frame[I] + Frame[I + 1] + Frame[I + 2] > 90) ++N;
    return N;
  }

  TArchive_Fixture Archive;
  TMDX Mdx;
  TMDX* Old_Mdx = nullptr;
  TTexLib Lib;
  TTexLib* Old_Lib = nullptr;
  std::unique_ptr<TLevel> L;
  TVuxter* P = nullptr;
  std::vector<uint8_t> Frame;
};

// The arrow's picture points up: drawn towards a target, its tip (green) lies on the target's side
// of the arrow's position and its tail (red) on the player's.
TEST_F(Quest_Pointers, The_Arrow_Tip_Points_At_The_Target) {
  struct TCase {
    float DX, DY;
  } Cases[] = {{700, 0}, {-700, 0}, {0, -300}, {0, 300}};
  for (const TCase& C : Cases) {
    L->Quests->Clear();
    TQuest& Q = Lead_To(C.DX, C.DY);
    Q.Start();
    const std::vector<TQuest_Target> T = Q.Targets();
    ASSERT_EQ(T.size(), 1u);
    const TQuest_Arrow A = Q.Arrow_Geometry(T[0].From, T[0].To, false);
    ASSERT_TRUE(A.Visible);
    Draw([&] { L->Quests->Draw_Arrows(); });
    const double D = std::hypot(C.DX, C.DY), UX = C.DX / D, UY = C.DY / D;
    const double Reach = 4;  // well inside the picture's half, 8 * 2.5 * size
    const TRgb Tip = At(A.Position.X + UX * Reach, A.Position.Y + UY * Reach);
    const TRgb Tail = At(A.Position.X - UX * Reach, A.Position.Y - UY * Reach);
    EXPECT_GT(Tip.G, 120) << C.DX << "," << C.DY;
    EXPECT_LT(Tip.R, 60) << C.DX << "," << C.DY;
    EXPECT_GT(Tail.R, 120) << C.DX << "," << C.DY;
    EXPECT_LT(Tail.G, 60) << C.DX << "," << C.DY;
  }
}

// The sparkles burst at the start of the quest and show on the display at its centre, plus the
// arrow's way along the target's direction (0.7 of the arrow's offset), plus the camera's lag
// behind the player scaled to the display; a faint arrow (alpha 60 or less) shows none, nor does
// a quest not started.
TEST_F(Quest_Pointers, Sparkles_Show_Where_The_Arrow_Points) {
  struct TCase {
    float DX, DY;        // the target from the player
    float Lag_X, Lag_Y;  // camera minus player
    bool Started;
    bool Shown;
  } Cases[] = {{700, 0, 0, 0, true, true},       {700, 0, 60, -40, true, true},
               {0, -700, -50, 30, true, true},   {-500, 500, 0, 0, true, true},
               {2000, 0, 0, 0, true, false},     {700, 0, 0, 0, false, false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.DX) + "," + std::to_string(C.DY));
    L->Quests->Clear();
    L->Camera = {P->Centre.X + C.Lag_X, P->Centre.Y + C.Lag_Y};
    TQuest& Q = Lead_To(C.DX, C.DY);
    ASSERT_NE(Q.Sparkles, nullptr);
    if (C.Started) {
      Q.Start();
      EXPECT_EQ(Q.Sparkles->Live_Count, 50);
    } else {
      Q.Burst_Sparkles();  // particles to draw, but the quest does not run
    }
    const std::vector<TQuest_Target> T = Q.Targets();
    ASSERT_EQ(T.size(), 1u);
    const TQuest_Arrow A = Q.Arrow_Geometry(T[0].From, T[0].To, false);
    Draw([&] { L->Quests->Draw_Sparkles(); });
    if (!C.Shown) {
      EXPECT_EQ(Lit_Pixels(), 0);
      continue;
    }
    const double D = std::hypot(C.DX, C.DY);
    const double Way = A.Offset * 0.5 * 1.3994140625;
    const double X = 512 + C.DX / D * Way + C.Lag_X * 0.7145847871598046;
    const double Y = 384 + C.DY / D * Way + C.Lag_Y * 0.7145847871598046;
    // The fresh particles sit within a few units of that point, each at least 10 across.
    const TRgb Centre = At(X, Y);
    EXPECT_GT(Centre.R, 150) << X << "," << Y;
    EXPECT_GT(Centre.G, 150);
    EXPECT_GT(Lit_Pixels(), 0);
    // Nothing far from it: the mirrored place and the display's centre stay dark.
    const TRgb Mirror = At(1024 - X, 768 - Y);
    EXPECT_LT(Mirror.R + Mirror.G + Mirror.B, 30);
    const TRgb Middle = At(512, 384);
    EXPECT_LT(Middle.R + Middle.G + Middle.B, 30);
  }
}

}  // namespace
