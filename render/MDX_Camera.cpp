// The camera (a world rectangle mapped onto the viewport, optionally turned), the viewport, the
// view with the culling rectangle View_Rect, and the world-matrix stack.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/My_Geometry.h"
#include "render/MDX_Frame.h"
#include "render/MDX_u.h"

void Matrix_Translation(gfx::TMatrix& M, float X, float Y, float Z) {
  M = gfx::TMatrix::Identity();
  M._41 = X;
  M._42 = Y;
  M._43 = Z;
}

void Matrix_Scaling(gfx::TMatrix& M, float X, float Y, float Z) {
  M = gfx::TMatrix::Identity();
  M._11 = X;
  M._22 = Y;
  M._33 = Z;
}

void Matrix_Rotation_Z(gfx::TMatrix& M, float Angle) {
  M = gfx::TMatrix::Identity();
  float C = std::cos(Angle), S = std::sin(Angle);
  M._11 = C;
  M._12 = S;
  M._21 = -S;
  M._22 = C;
}

void Matrix_Multiply(gfx::TMatrix& Result, const gfx::TMatrix& A, const gfx::TMatrix& B) {
  gfx::TMatrix T;  // Result may be A or B
  for (int R = 0; R < 4; ++R)
    for (int C = 0; C < 4; ++C) {
      float Sum = 0;
      for (int K = 0; K < 4; ++K) Sum += A.At(R, K) * B.At(K, C);
      T.At(R, C) = Sum;
    }
  Result = T;
}

void Vector3_Set(gfx::TVector3& V, float X, float Y, float Z) { V = gfx::TVector3{X, Y, Z}; }

// The view looks at the x-y plane from depth h = half the rectangle's height with y flipped, so
// that at that depth the rectangle fills the viewport exactly.
void TMDX::Set_Camera(float X1, float Y1, float X2, float Y2, float Angle) {
  // An empty rectangle (a window with no client area) would divide by zero: keep the camera.
  if (!(X2 != X1) || !(Y2 != Y1)) return;
  float Cx = (X1 + X2) / 2, Cy = (Y1 + Y2) / 2, H = (Y2 - Y1) / 2;
  float Rad = Angle * std::numbers::pi_v<float> / 180.0f;
  float C = std::cos(Rad), S = std::sin(Rad);

  World = gfx::TMatrix::Identity();
  if (Device) Device->Set_Transform(gfx::TTransform::World, World);

  View = gfx::TMatrix{};
  View._11 = C;
  View._12 = -S;
  View._21 = -S;
  View._22 = -C;
  View._33 = -1;
  View._41 = -(Cx * C - Cy * S);
  View._42 = Cx * S + Cy * C;
  View._43 = H;
  View._44 = 1;
  if (Device) Device->Set_Transform(gfx::TTransform::View, View);

  Projection = gfx::TMatrix{};
  Projection._11 = (Y2 - Y1) / (X2 - X1);
  Projection._22 = 1;
  Projection._33 = 1;
  Projection._34 = 1;
  Projection._43 = -1;
  if (Device) Device->Set_Transform(gfx::TTransform::Projection, Projection);
}

void TMDX::Set_Viewport(int32_t, int32_t, int32_t Width, int32_t Height) {
  if (!Device || Width < 0 || Height < 0) return;
  gfx::TViewport V;
  V.Width = static_cast<uint32_t>(Width);
  V.Height = static_cast<uint32_t>(Height);
  V.Min_Z = -200;
  V.Max_Z = 200;
  Device->Set_Viewport(V);  // a failure is not reported
}

void TMDX::Set_View(bool Use_Level_Angle, float X1, float Y1, float X2, float Y2) {
  View_Rect = TFloatRect{X1, Y1, X2, Y2};
  TFrame_Level* Level = Frame_Current_Level();
  float Angle = Level && Use_Level_Angle ? Level->Get_View_Angle() : 0.0f;
  Set_Camera(X1, Y1, X2, Y2, Angle);
  if (!Level) return;

  // Culling uses the axis-aligned box around the turned view, whether or not the camera turned.
  float Cx = (X1 + X2) / 2, Cy = (Y1 + Y2) / 2;
  float Rad = Level->Get_View_Angle() * std::numbers::pi_v<float> / 180.0f;
  const float Xs[4] = {X1, X2, X2, X1}, Ys[4] = {Y1, Y1, Y2, Y2};
  float Min_X = 0, Min_Y = 0, Max_X = 0, Max_Y = 0;
  for (int i = 0; i < 4; ++i) {
    float X = Xs[i] - Cx, Y = Ys[i] - Cy;
    Rotate_XY(X, Y, Rad);
    if (i == 0 || X < Min_X) Min_X = X;
    if (i == 0 || Y < Min_Y) Min_Y = Y;
    if (i == 0 || X > Max_X) Max_X = X;
    if (i == 0 || Y > Max_Y) Max_Y = Y;
  }
  View_Rect = TFloatRect{Min_X + Cx, Min_Y + Cy, Max_X + Cx, Max_Y + Cy};
}

void TMDX::Push_Matrix() { World_Stack.push_back(World); }

void TMDX::Pop_Matrix() {
  if (World_Stack.empty()) return;
  World = World_Stack.back();
  World_Stack.pop_back();
  if (Device) Device->Set_Transform(gfx::TTransform::World, World);
}

namespace {
void Apply_World(TMDX& M, const gfx::TMatrix& T) {
  Matrix_Multiply(M.World, M.World, T);
  if (M.Device) M.Device->Set_Transform(gfx::TTransform::World, M.World);
}
}  // namespace

void TMDX::Translate(float X, float Y, float Z) {
  gfx::TMatrix T;
  Matrix_Translation(T, X, Y, Z);
  Apply_World(*this, T);
}

void TMDX::Scale(float X, float Y, float Z) {
  gfx::TMatrix T;
  Matrix_Scaling(T, X, Y, Z);
  Apply_World(*this, T);
}

void TMDX::Rotate(float Angle) {
  gfx::TMatrix T;
  Matrix_Rotation_Z(T, Angle);
  Apply_World(*this, T);
}

void TMDX::Rotate_About(const TFloatPoint& Point, float Angle) {
  gfx::TMatrix A, R, B;
  Matrix_Translation(A, -Point.X, -Point.Y, 0);
  Matrix_Rotation_Z(R, Angle);
  Matrix_Translation(B, Point.X, Point.Y, 0);
  Matrix_Multiply(A, A, R);
  Matrix_Multiply(A, A, B);
  Apply_World(*this, A);
}
