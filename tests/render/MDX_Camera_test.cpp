// Camera, view rectangle and world-matrix stack.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/support/Mdx_Fixture.h"

namespace {

using S = std::vector<std::string>;

struct TNdc {
  float X, Y, Depth;
};

// Where a world point lands in normalised device coordinates (x right, y up, -1..1) under the
// renderer's current world, view and projection; Depth is the view depth.
TNdc Project(const TMDX& M, float X, float Y) {
  gfx::TMatrix P{};
  P._11 = X;
  P._12 = Y;
  P._14 = 1;  // one row vector in the first row
  gfx::TMatrix T;
  Matrix_Multiply(T, P, M.World);
  Matrix_Multiply(T, T, M.View);
  float Depth = T._13;
  Matrix_Multiply(T, T, M.Projection);
  return TNdc{T._11 / T._14, T._12 / T._14, Depth};
}

class MDX_Camera : public TMdx_Fake_Test {};

TEST_F(MDX_Camera, WorldRectangleFillsTheViewport) {
  struct TCase {
    float X1, Y1, X2, Y2, Angle;
    float Px, Py;   // world point
    float Nx, Ny;   // expected device coordinates
  } Cases[] = {
      {0, 0, 800, 600, 0, 0, 0, -1, 1},        // top-left
      {0, 0, 800, 600, 0, 800, 600, 1, -1},    // bottom-right
      {0, 0, 800, 600, 0, 400, 300, 0, 0},     // centre
      {-50, 10, 150, 110, 0, 150, 10, 1, 1},   // top-right of another rectangle
      {0, 0, 800, 600, 90, 500, 300, 0, -1.0f / 3},  // turned: right of centre lands below
      {0, 0, 800, 600, 180, 0, 0, 1, -1},      // half turn: top-left to bottom-right
  };
  for (const TCase& C : Cases) {
    MDX->Set_Camera(C.X1, C.Y1, C.X2, C.Y2, C.Angle);
    TNdc N = Project(*MDX, C.Px, C.Py);
    EXPECT_NEAR(N.X, C.Nx, 1e-5) << C.Angle << " " << C.Px << "," << C.Py;
    EXPECT_NEAR(N.Y, C.Ny, 1e-5) << C.Angle << " " << C.Px << "," << C.Py;
    EXPECT_NEAR(N.Depth, (C.Y2 - C.Y1) / 2, 1e-3);
  }
  EXPECT_EQ(Log->Matching("Set_Transform").size(), 3 * std::size(Cases));
  EXPECT_EQ(Log->Calls[0], "Set_Transform 256");  // world, view, projection
  EXPECT_EQ(Log->Calls[1], "Set_Transform 2");
  EXPECT_EQ(Log->Calls[2], "Set_Transform 3");
}

TEST_F(MDX_Camera, EmptyRectangleKeepsTheCamera) {
  MDX->Set_Camera(0, 0, 800, 600, 0);
  gfx::TMatrix P = MDX->Projection;
  Log->Clear();
  MDX->Set_Camera(5, 0, 5, 600, 0);
  MDX->Set_Camera(0, 7, 800, 7, 0);
  EXPECT_TRUE(Log->Calls.empty());
  EXPECT_EQ(MDX->Projection._11, P._11);
}

TEST_F(MDX_Camera, ViewportIgnoresItsOrigin) {
  MDX->Set_Viewport(30, 40, 640, 480);
  EXPECT_EQ(Log->Calls, S{"Set_Viewport 0 0 640 480 -200 200"});
}

TEST_F(MDX_Camera, ViewRectangleFollowsTheLevelAngle) {
  struct TCase {
    bool Level;
    float Angle;
    bool Use_Angle;
    TFloatRect Expected;
    float Camera_Angle;  // degrees the camera turned
  } Cases[] = {
      {false, 0, true, {0, 0, 100, 100}, 0},
      {true, 0, true, {0, 0, 100, 100}, 0},
      {true, 45, true, {-20.7107f, -20.7107f, 120.7107f, 120.7107f}, 45},
      {true, 45, false, {-20.7107f, -20.7107f, 120.7107f, 120.7107f}, 0},
      {true, 90, true, {0, 0, 100, 100}, 90},
  };
  for (const TCase& C : Cases) {
    Frame_Slots = nullptr;
    if (C.Level) With_Level()->Angle = C.Angle;
    MDX->Set_View(C.Use_Angle, 0, 0, 100, 100);
    EXPECT_NEAR(View_Rect.X1, C.Expected.X1, 1e-3) << C.Angle << C.Use_Angle;
    EXPECT_NEAR(View_Rect.Y1, C.Expected.Y1, 1e-3) << C.Angle << C.Use_Angle;
    EXPECT_NEAR(View_Rect.X2, C.Expected.X2, 1e-3) << C.Angle << C.Use_Angle;
    EXPECT_NEAR(View_Rect.Y2, C.Expected.Y2, 1e-3) << C.Angle << C.Use_Angle;
    float Rad = C.Camera_Angle * std::numbers::pi_v<float> / 180;
    EXPECT_NEAR(MDX->View._11, std::cos(Rad), 1e-6);
    EXPECT_NEAR(MDX->View._12, -std::sin(Rad), 1e-6);
  }
}

TEST_F(MDX_Camera, MatrixStack) {
  MDX->Set_Camera(0, 0, 800, 600, 0);
  MDX->Push_Matrix();
  MDX->Translate(10, 20, 0);
  MDX->Push_Matrix();
  MDX->Scale(2, 3, 1);  // applied after the translation (row vectors)
  TNdc A = Project(*MDX, 5, 5);
  MDX->Set_Camera(0, 0, 800, 600, 0);
  TNdc B = Project(*MDX, 30, 75);
  EXPECT_NEAR(A.X, B.X, 1e-6);
  EXPECT_NEAR(A.Y, B.Y, 1e-6);

  MDX->World = gfx::TMatrix::Identity();
  MDX->Rotate_About(TFloatPoint{100, 100}, std::numbers::pi_v<float> / 2);
  gfx::TMatrix P{};
  P._11 = 110;
  P._12 = 100;
  P._14 = 1;
  Matrix_Multiply(P, P, MDX->World);
  EXPECT_NEAR(P._11, 100, 1e-4);  // a quarter turn about (100, 100): +x goes to +y
  EXPECT_NEAR(P._12, 110, 1e-4);

  Log->Clear();
  MDX->Pop_Matrix();
  EXPECT_EQ(MDX->World._41, 10);  // the entry pushed after the translation
  MDX->Pop_Matrix();
  EXPECT_EQ(MDX->World._41, 0);
  EXPECT_EQ(Log->Calls, (S{"Set_Transform 256", "Set_Transform 256"}));
  MDX->Pop_Matrix();  // empty stack: nothing
  EXPECT_EQ(Log->Calls.size(), 2u);
}

TEST(MDX_Matrix, HelpersAndMultiplyInPlace) {
  gfx::TMatrix T, R, M;
  Matrix_Translation(T, 1, 2, 3);
  EXPECT_EQ(T._41, 1);
  EXPECT_EQ(T._43, 3);
  EXPECT_EQ(T._44, 1);
  Matrix_Rotation_Z(R, std::numbers::pi_v<float> / 2);
  EXPECT_NEAR(R._12, 1, 1e-7);
  EXPECT_NEAR(R._21, -1, 1e-7);
  Matrix_Scaling(M, 2, 3, 4);
  Matrix_Multiply(M, M, T);  // scale, then move
  EXPECT_EQ(M._11, 2);
  EXPECT_EQ(M._33, 4);
  EXPECT_EQ(M._42, 2);
  Matrix_Multiply(M, T, M);  // Result aliasing B
  EXPECT_EQ(M._41, 2 * 1 + 1);
  gfx::TVector3 V;
  Vector3_Set(V, 1, 2, 3);
  EXPECT_EQ(V.Z, 3);
}

}  // namespace
