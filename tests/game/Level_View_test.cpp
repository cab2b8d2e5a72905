#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/Level_u.h"
#include "game/Unit1.h"
#include "render/Layers_u.h"
#include "render/Mesh_u.h"
#include "render/TexLib_u.h"
#include "tests/support/Level_Builder.h"
#include "world/Boosts_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"

namespace {

class LevelView : public ::testing::Test {
 protected:
  void SetUp() override {
    ::Setup.Width = 1024;
    ::Setup.Height = 768;
    L = std::make_unique<TLevel>();
    Build_Layers(*L, -1, {0.5f, 1.0f, 2.0f});
  }
  std::unique_ptr<TLevel> L;
};

TEST_F(LevelView, SquareOutlineGivesARingOfSegments) {
  TSplineObj* O = Add_Outline_Object(*L, {{0, 0}, {100, 0}, {100, 50}, {0, 50}});
  TMesh* Base = O->Meshes.Meshes[0].get();
  Base->Outline_Info[1].Sharp = 7;
  Base->Outline_Info[0].Sharp = 9;
  Base->Outline_Info[0].Normal_X = -0.6f;
  Base->Outline_Info[0].Normal_Y = -0.8f;
  // Surface values blend over the textured meshes: the base gives 0.5 everywhere, a mesh painted
  // over it (opaque only at vertex 1) gives 0.8 there.
  TMyTexture Rock("Rock.png", nullptr, 3), Moss("Moss.png", nullptr, 4);
  Base->Texture = &Rock;
  Base->Friction = 0.5f;
  TMesh* Paint = O->Meshes.Add_Mesh();
  Paint->Set_Source(Base);
  Paint->Texture = &Moss;
  Paint->Friction = 0.8f;
  Paint->Set_Color_Count(4);
  const TColor Paint_Colours[4] = {0x00FFFFFFu, 0xFFFFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu};
  std::copy(Paint_Colours, Paint_Colours + 4, Paint->Colors);
  L->Build_Collision_Segments();
  ASSERT_EQ(L->Segments.size(), 4u);
  const TCollisionSegment* S = L->Segments.data();
  EXPECT_EQ(S[0].Prev, &S[3]);
  EXPECT_EQ(S[3].Next, &S[0]);
  EXPECT_EQ(S[1].Prev, &S[0]);
  for (int I = 0; I < 4; ++I) EXPECT_EQ(S[I].Owner, O);
  // Edge 0 runs along the top to the right: its normal (B.Y - A.Y, -(B.X - A.X)) points up.
  EXPECT_FLOAT_EQ(S[0].Normal.X, 0);
  EXPECT_FLOAT_EQ(S[0].Normal.Y, -1);
  EXPECT_FLOAT_EQ(S[0].Tangent.X, -1);
  EXPECT_FLOAT_EQ(S[0].Inv_DX, 0.01f);
  EXPECT_EQ(S[0].Inv_DY, 0);  // horizontal
  EXPECT_EQ(S[1].Inv_DX, 0);  // vertical
  EXPECT_FLOAT_EQ(S[1].Inv_DY, 0.02f);
  EXPECT_EQ(S[0].Max_X, 100);
  // Surface values: the current edge at A, the next one at B.
  EXPECT_EQ(S[0].Friction_A, 0.5f);
  EXPECT_EQ(S[0].Friction_B, 0.8f);
  EXPECT_EQ(S[1].Friction_A, 0.8f);
  EXPECT_EQ(S[1].Friction_B, 0.5f);
  EXPECT_EQ(S[0].Has_Friction, 1);
  EXPECT_EQ(S[0].Has_Stick, 0);
  // Sharp flags by walk step: A made 0 or 1, B as stored.
  EXPECT_EQ(S[0].Sharp_B, 7);
  EXPECT_EQ(S[1].Sharp_A, 1);
  EXPECT_EQ(S[0].Sharp_A, 1);
  EXPECT_EQ(S[2].Sharp_B, 0);
  // The ring closes: the last segment ends at entry 0.
  EXPECT_EQ(S[3].Sharp_B, 9);
  EXPECT_EQ(S[3].Normal_B.X, -0.6f);
  EXPECT_EQ(S[3].Normal_B.Y, -0.8f);
  ASSERT_TRUE(L->Grid);
}

TEST_F(LevelView, OnlySolidObjectsOnDepthOneWithAMesh) {
  const std::vector<TFloatPoint> Sq = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  Add_Outline_Object(*L, Sq)->Solid = 0;
  Add_Outline_Object(*L, Sq, 1);   // depth 2
  Add_Outline_Object(*L, Sq, 7);   // no such layer
  L->Add_Spline_Object();          // no mesh
  TSplineObj* Flying = Add_Outline_Object(*L, Sq);
  Flying->Vuxters_Fly_Through = 1;
  // A damaged ring (an edge naming a vertex that does not exist) stops where it breaks.
  TSplineObj* Broken = Add_Outline_Object(*L, Sq);
  Broken->Meshes.Meshes[0]->Edges[2].Vertex = 99;
  L->Build_Collision_Segments();
  ASSERT_EQ(L->Segments.size(), 4u + 1u);
  EXPECT_EQ(L->Segments[0].Vuxters_Fly_Through, 1);
  EXPECT_EQ(L->Segments[4].Prev, &L->Segments[4]);
  // An empty level gives no segments and an empty grid that answers nothing.
  TLevel Empty;
  Empty.Build_Collision_Segments();
  float HX, HY;
  TCollisionSegment* Hit = nullptr;
  EXPECT_FALSE(Empty.Cast_Ray(HX, HY, nullptr, Hit, 0, 0, 100, 100));
}

TEST_F(LevelView, ViewRectangleAndBorders) {
  L->Zoom = 1;
  L->View_Width = 1024;
  L->View_Height = 768;
  L->Update_Camera();
  EXPECT_FLOAT_EQ(L->View.X2 - L->View.X1, 1433.6f);
  EXPECT_NEAR(L->View.Y2 - L->View.Y1, 1075.2f, 1e-3);
  EXPECT_FLOAT_EQ((L->View.X1 + L->View.X2) / 2, L->Camera.X);
  // Layers: depth 2 shows half the width around twice the centre.
  const TLayer* Far = L->Layers->Get_Layer(1);
  EXPECT_NEAR(Far->Layer_View.X2 - Far->Layer_View.X1, 716.8f, 1e-3);
  EXPECT_NEAR((Far->Layer_View.X1 + Far->Layer_View.X2) / 2, L->Camera.X * 2, 1e-3);
  // Borders: a closed ring with normals pointing into the view.
  const auto& B = L->Border_Segments;
  for (int I = 0; I < 4; ++I) {
    EXPECT_EQ(B[I].Border_Index, I + 1);
    EXPECT_EQ(B[I].Next, &B[(I + 1) % 4]);
    EXPECT_EQ(B[I].B.X, B[(I + 1) % 4].A.X);
  }
  EXPECT_FLOAT_EQ(B[0].Normal.Y, 1);   // top border: into the view is down
  EXPECT_FLOAT_EQ(B[1].Normal.X, -1);  // right border: to the left
}

TEST_F(LevelView, CameraFollowsSmoothlyAndSnaps) {
  L->View_Width = 1024;
  L->View_Height = 768;
  TVuxter* P = Add_Figure_At(*L, 1000, 1000);
  L->Camera = {0, 0};
  L->Update_Camera();
  const double U = 1.4;  // units per pixel at 1024 pixels, zoom 1
  EXPECT_NEAR(L->Camera.X, std::nearbyint(130 / U) * U, 1e-3);
  EXPECT_NEAR(L->Camera.Y, std::nearbyint(160 / U) * U, 1e-3);
  // A fixed camera stays at the header's position whatever the figure does.
  L->Fixed_Camera = 1;
  L->Fixed_Camera_Pos = {-50, 70};
  P->Centre = {5000, 5000};
  L->Update_Camera();
  EXPECT_EQ(L->Camera.X, -50);
  EXPECT_EQ(L->Camera.Y, 70);
}

// The camera the tick moves, and what the tick asks through the sky's parallax, are the same in
// every window; only the drawn view follows the window, its centre on the window's pixel grid.
TEST_F(LevelView, TheCameraAndTheParallaxDoNotHangOnTheWindow) {
  TVuxter* P = Add_Figure_At(*L, 1000, 777);
  const struct {
    int32_t W, H;
  } Windows[] = {{1024, 768}, {800, 600}, {1920, 1080}, {1280, 960}, {640, 480}};
  std::vector<float> Seen;
  for (const auto& Win : Windows) {
    SCOPED_TRACE(Win.W);
    L->View_Width = Win.W;
    L->View_Height = Win.H;
    L->Camera = {0, 0};
    P->Centre = {1000, 777};
    std::vector<float> Run;
    for (int I = 0; I < 40; ++I) {
      P->Centre.X += 13.3f;
      L->Update_Camera();
      TFloatPoint Moon;
      L->Parallax_To_Base_Point({400, -300}, Moon, 0.3f);
      Run.insert(Run.end(), {L->Camera.X, L->Camera.Y, Moon.X, Moon.Y});
    }
    if (Seen.empty()) Seen = Run;
    EXPECT_EQ(Run, Seen);
    const float U = L->Units_Per_Pixel;
    EXPECT_FLOAT_EQ(U, 1024.0f / Win.W * 1.4f);
    EXPECT_NEAR(L->View_Centre.X, std::nearbyint(L->View_Centre.X / U) * U, 1e-3);
    EXPECT_LE(std::abs(L->View_Centre.X - L->Camera.X), U / 2 + 1e-3);
    EXPECT_FLOAT_EQ((L->View.X1 + L->View.X2) / 2, L->View_Centre.X);
    EXPECT_NEAR(L->View.X2 - L->View.X1, 1433.6f, 1e-2);
  }
}

TEST_F(LevelView, CatWalkPull) {
  L->View_Width = 1024;
  L->View_Height = 768;
  Add_Figure_At(*L, 0, 0);
  TSplineObj* O = Add_Outline_Object(*L, {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}});
  TBoost* B = L->Boosts->Add();
  B->Params.Bytes[0] = 5;
  B->Link_Spline_Obj(O);
  struct Case {
    float Distance, Pull;  // share of the way to the object
  } Cases[] = {{200, 1}, {300, 1}, {850, 0.5f}, {1400, 0}, {2000, 0}};
  for (const Case& C : Cases) {
    O->Meshes.Meshes[0]->Set_Centre(C.Distance, 0);
    L->Camera = {0, 0};
    L->Units_Per_Pixel = 0;
    L->Zoom = 1;
    L->Update_Camera();
    // Smoothing moves 13 % of the target; snapping to 1.4 units.
    const double Target = C.Distance * C.Pull;
    EXPECT_NEAR(L->Camera.X, std::nearbyint(Target * 0.13 / 1.4) * 1.4, 1e-2) << C.Distance;
  }
  B->Visible = 0;  // a hidden boost pulls nothing
  L->Camera = {0, 0};
  L->Update_Camera();
  EXPECT_EQ(L->Camera.X, 0);
}

TEST_F(LevelView, FitViewport) {
  struct Case {
    int32_t W, H, Out_W, Out_H, Off_X, Off_Y;
  } Cases[] = {{1280, 1024, 1280, 960, 0, 32},
               {1920, 1080, 1920, 1080, 0, 0},
               {1024, 768, 1024, 768, 0, 0},
               {2560, 1080, 1920, 1080, 320, 0},
               {1366, 1100, 1366, 1024, 0, 38}};  // 0.75 * 1366 = 1024.5 rounds to even
  TForm1 Main_Window;  // its render panel is placed where the view lies
  for (const Case& C : Cases) {
    ::Setup.Width = C.W;
    ::Setup.Height = C.H;
    L->Fit_Viewport(C.W, C.H);
    EXPECT_EQ(L->View_Width, C.Out_W) << C.W;
    EXPECT_EQ(L->View_Height, C.Out_H) << C.W;
    EXPECT_EQ(L->Offset_X, C.Off_X) << C.W;
    EXPECT_EQ(L->Offset_Y, C.Off_Y) << C.W;
    const gfx::TPanel& P = Main_Window.Panel2;
    EXPECT_EQ(std::vector<int32_t>({P.X, P.Y, P.Width, P.Height}),
              std::vector<int32_t>({C.Off_X, C.Off_Y, C.Out_W, C.Out_H}))
        << C.W;
  }
  ::Setup.Width = 1024;
  ::Setup.Height = 768;
  L->Fit_Viewport(0, 0);  // a minimised window: no division by the width later
  L->Update_Camera();
  EXPECT_TRUE(std::isfinite(L->Units_Per_Pixel));
}

TEST_F(LevelView, PointsOnLayers) {
  TFloatPoint R;
  L->Point_On_Layer({10, 20}, 1, R);
  EXPECT_EQ(R.X, 20);
  EXPECT_EQ(R.Y, 40);
  L->Point_On_Layer({10, 20}, 5, R);  // outside the range: unchanged
  EXPECT_EQ(R.X, 10);
  L->Point_On_Layer({10, 20}, -2, R);
  EXPECT_EQ(R.Y, 20);
  L->View = {0, 0, 1000, 800};
  L->Camera = L->View_Centre = {500, 400};
  L->Parallax_To_Base_Point({7, 9}, R, 1.0f);
  EXPECT_EQ(R.X, 7);
  // The centre of a parallax layer's view maps to the centre of the base view.
  TFloatRect Far;
  L->Layer_View_Rect(Far, 2, 1);
  L->Parallax_To_Base_Point({(Far.X1 + Far.X2) / 2, (Far.Y1 + Far.Y2) / 2}, R, 2);
  EXPECT_NEAR(R.X, 500, 1e-3);
  EXPECT_NEAR(R.Y, 400, 1e-3);
  TFloatRect Guarded;
  L->Layer_View_Rect(Guarded, 0, -1);  // counts as depth 1, zoom 1
  EXPECT_FLOAT_EQ(Guarded.X2 - Guarded.X1, 1000);
}

TEST_F(LevelView, CastRayThroughTheGrid) {
  Add_Outline_Object(*L, {{0, 0}, {400, 0}, {400, 300}, {0, 300}});
  L->Build_Collision_Segments();
  TVuxter* P = Add_Figure_At(*L, 200, 150);
  float HX, HY;
  TCollisionSegment* Hit = nullptr;
  ASSERT_TRUE(L->Cast_Ray(HX, HY, P, Hit, 200, 150, 200, 350));
  EXPECT_FLOAT_EQ(HY, 300);
  ASSERT_NE(Hit, nullptr);
  EXPECT_EQ(Hit->Border_Index, 0);
  EXPECT_FALSE(L->Cast_Ray(HX, HY, P, Hit, 200, 150, 210, 160));
}

}  // namespace
