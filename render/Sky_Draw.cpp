// Drawing the sky: the background gradient, the star tiles, the moon with its glow, and the
// cloud sheet.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/My_Geometry.h"
#include "core/Numbers.h"
#include "render/MDX_u.h"
#include "render/Mesh_u.h"
#include "render/Sky_Vertex.h"
#include "render/Sky_u.h"
#include "render/TexLib_u.h"

using LD = long double;

namespace {
// Star tiles per row and rows per frame at most, whatever the spacing asks for.
constexpr int32_t Max_Star_Tiles = 256;
// Largest star tile index either way along an axis.
constexpr LD Max_Star_Index = 1.0e15L;

// Writes the vertices as one textured batch and draws them as a fan.
void Draw_Textured_Fan(const std::vector<TSky_Vertex>& Vertices, TMyTexture* Texture) {
  Set_Err_Site(226001);
  uint8_t* Cursor = nullptr;
  MDX->Normal_Blend_Textured();
  if (!MDX->Begin_Batch(false, true, true, Cursor) || !Cursor) return;
  // When the batch has no room for every vertex, nothing is copied and the batch is flushed with
  // zero primitives. Otherwise a fan of n vertices gives n - 2 triangles, so the moon's 32
  // vertices give 30 and the glow's 4 give 2.
  const size_t Bytes = Vertices.size() * sizeof(TSky_Vertex);
  const bool Fits = MDX->Batch_End - Cursor >= static_cast<ptrdiff_t>(Bytes);
  if (Fits) std::memcpy(Cursor, Vertices.data(), Bytes);
  MDX->Flush_Batch(Fits ? static_cast<int32_t>(Vertices.size()) - 2 : 0,
                   gfx::TPrimitive::Triangle_Fan, Texture, nullptr, 0, nullptr, 0);
}

// Sets the top byte of the colour to 0xFF, so a gradient colour stored with that byte at zero
// still covers the view.
TColor Opaque(TColor C) { return C | 0xFF000000u; }
}  // namespace

void TMSky::Draw_Background() {
  Set_Err_Site(226002);
  if (!MDX) return;
  const TColor Top = Opaque(Background_Top), Bottom = Opaque(Background_Bottom);
  Compute_View();
  MDX->Set_View(true, Sky_View.X1, Sky_View.Y1, Sky_View.X2, Sky_View.Y2);
  // The frame's default states leave lighting on, and a lit vertex without a normal is black.
  MDX->Set_Lighting(false);
  // Widened by 0.1 on every side, so the quad reaches a little past each edge of the view.
  const TFloatRect R{View_Rect.X1 - 0.1f, View_Rect.Y1 - 0.1f, View_Rect.X2 + 0.1f,
                     View_Rect.Y2 + 0.1f};
  const TFloatPoint P[6] = {{R.X1, R.Y1}, {R.X2, R.Y1}, {R.X2, R.Y2},
                            {R.X1, R.Y1}, {R.X2, R.Y2}, {R.X1, R.Y2}};
  // Top goes on the Y1 corners and Bottom on the Y2 corners, so the two triangles (corners 0-1-2
  // and 0-2-3 of the rectangle) blend vertically.
  const uint32_t C[6] = {Top, Top, Bottom, Top, Bottom, Bottom};
  MDX->Normal_Blend_Untextured();
  uint8_t* Cursor = nullptr;
  if (!MDX->Begin_Batch(false, true, false, Cursor)) return;
  MDX->Add_Vertices_Colored(P, 6, C);
  MDX->Flush_Batch(2, gfx::TPrimitive::Triangle_List, nullptr, nullptr, 0, nullptr, 0);
}

void TMSky::Draw(int32_t& Triangles, bool Only_View) {
  Set_Err_Site(226003);
  if (!MDX) return;
  MDX->Set_Lighting(false);
  MDX->Set_Alpha_Test(-1);
  Compute_View();
  MDX->Set_View(true, Sky_View.X1, Sky_View.Y1, Sky_View.X2, Sky_View.Y2);
  // With Only_View the view and states are set up but nothing is drawn.
  if (!Only_View) {
    Draw_Stars(Triangles);
    if (Glow_Behind) Draw_Glow();
    Draw_Moon();
    if (Clouds_On)
      Draw_Sheet(
          Sheet, View_Rect, TexLib ? TexLib->Get(Cloud_Texture) : nullptr, Cloud_Material,
          [](const TSheet::TVertex& V, const void* Ctx) {
            const TMSky& S = *static_cast<const TMSky*>(Ctx);
            const LD H = LD(View_Rect.Y2) - View_Rect.Y1;
            // T runs from 0 at the view's Y1 to 1 at Y2, and is 0 for a view with no height. Each
            // of the four colour bytes is then mixed linearly between Cloud_Colour and
            // Cloud_Colour_2; a byte 0x00 against 0xFF at T = 0.5 lands halfway.
            const LD T = H > 0 ? std::clamp<LD>((V.Y - LD(View_Rect.Y1)) / H, 0, 1) : 0;
            TColor C = 0;
            for (int Shift : {0, 8, 16, 24}) {
              const LD A = (S.Cloud_Colour >> Shift) & 0xFF, B = (S.Cloud_Colour_2 >> Shift) & 0xFF;
              C |= static_cast<TColor>(Trunc(T * (B - A) + A) & 0xFF) << Shift;
            }
            return C;
          },
          this);
    if (!Glow_Behind) Draw_Glow();
  }
  MDX->Set_Alpha_Test(0);
}

void TMSky::Draw_Stars(int32_t& Triangles) {
  Set_Err_Site(226004);
  // The negated comparison also turns away a NaN spacing.
  if (!Stars_On || !(Star_Spacing > 0)) return;
  MDX->Set_Texture(TexLib ? TexLib->Get(Star_Texture) : nullptr);
  const LD S = Star_Spacing;
  const TFloatRect& V = View_Rect;
  // A spacing far below a unit (a sky scaled far out) has no tile index in range: no stars.
  for (LD Edge : {LD(V.X1), LD(V.Y1), LD(V.X2), LD(V.Y2)})
    if (!(std::fabs(Edge / S) < Max_Star_Index)) return;
  // Example: spacing 200 and view X1 = -50 give Col0 = floor(-0.25) = -1, so the first tile starts
  // at X = -200 and covers the left edge. A view 1000 wide gives 1000 / 200 + 3 = 8 columns, and
  // never more than 256.
  const int64_t Row0 = static_cast<int64_t>(std::floor(V.Y1 / S));
  const int64_t Col0 = static_cast<int64_t>(std::floor(V.X1 / S));
  const int32_t Max_Rows = static_cast<int32_t>(std::min<LD>(std::trunc((LD(V.Y2) - V.Y1) / S) + 3, Max_Star_Tiles));
  const int32_t Max_Cols = static_cast<int32_t>(std::min<LD>(std::trunc((LD(V.X2) - V.X1) / S) + 3, Max_Star_Tiles));
  for (int32_t R = 0; R < Max_Rows; ++R) {
    const int64_t Row = Row0 + R;
    const LD Y = Row * S;
    // Rows stop once a tile's top lies below the view's Y2.
    if (Y > V.Y2) break;
    MDX->Push_Matrix();
    for (int32_t K = 0; K < Max_Cols; ++K) {
      const int64_t Col = Col0 + K;
      const LD X = Col * S;
      TMesh* Tile = Star_Tile(Wrap6(Col - 1), Wrap6(Row));
      // The row's saved matrix is restored before each translate, so tile offsets do not add up
      // across a row.
      MDX->Pop_Matrix();
      MDX->Push_Matrix();
      MDX->Translate(static_cast<float>(X), static_cast<float>(Y), 0);
      Tile->Render(Triangles, false);
      // The test comes after rendering, so the first tile starting past the right edge is still
      // drawn.
      if (X > V.X2) break;
    }
    MDX->Pop_Matrix();
  }
}

void TMSky::Draw_Moon() {
  Set_Err_Site(226005);
  TMyTexture* T = TexLib ? TexLib->Get(Moon_Texture) : nullptr;
  if (!Moon_On || !T) return;
  // Radius from the texture's used width and Moon_Size, divided by the cloud sheet's scale, so the
  // moon keeps that sheet's depth.
  const LD R = T->Used_Width * 0.5L * Moon_Size / Sheet.P.Scale;
  const TFloatRect& V = View_Rect;
  const LD W = LD(V.X2) - V.X1, H = LD(V.Y2) - V.Y1;
  // The centre vertex shifts by up to 0.6 R against where the moon sits in the view: half way
  // across (or 0.3 down) gives no shift, and the fraction is clamped to -1..1.
  const LD PX = std::clamp<LD>(W != 0 ? (Moon_Position.X - LD(V.X1)) / W - 0.5L : 0, -1, 1) * 0.6L * R;
  const LD PY = std::clamp<LD>(H != 0 ? (Moon_Position.Y - LD(V.Y1)) / H - 0.3L : 0, -1, 1) * 0.6L * R;
  const float CU = (T->U0 + T->U1) / 2, CV = (T->V0 + T->V1) / 2;
  std::vector<TSky_Vertex> Fan;
  Fan.push_back({static_cast<float>(Moon_Position.X - PX), static_cast<float>(Moon_Position.Y - PY), 0,
                 Moon_Colour, CU, CV});
  const float UW = T->U1 - T->U0;
  // 31 rim points; I = 30 returns to the angle of I = 0 and closes the fan. The rim lies at 0.52 *
  // 2 R = 1.04 R, and the texture coordinates step out from the centre by the same unit offset
  // times the U width.
  for (int32_t I = 0; I <= 30; ++I) {
    float X = 0, Y = -0.52f;
    Rotate_XY(X, Y, static_cast<float>(I / 30.0L * 2 * 3.14159265358979323846L));
    Fan.push_back({static_cast<float>(Moon_Position.X + X * 2 * R),
                   static_cast<float>(Moon_Position.Y + Y * 2 * R), 0, Moon_Colour, CU + UW * X,
                   CV + UW * Y});
  }
  Draw_Textured_Fan(Fan, T);
}

void TMSky::Draw_Glow() {
  Set_Err_Site(226006);
  TMyTexture* T = TexLib ? TexLib->Get(Glow_Texture) : nullptr;
  if (!Moon_On || !Glow_On || !T) return;
  // The glow is a quad with half sizes from the texture's used size and Glow_Scale, rotated by
  // Glow_Angle about the moon's position.
  const float HW = T->Used_Width * Glow_Scale, HH = T->Used_Height * Glow_Scale;
  const TFloatPoint Corner[4] = {{-HW, -HH}, {HW, -HH}, {HW, HH}, {-HW, HH}};
  const float U[4] = {T->U0, T->U1, T->U1, T->U0}, Vv[4] = {T->V0, T->V0, T->V1, T->V1};
  std::vector<TSky_Vertex> Fan;
  for (int I = 0; I < 4; ++I) {
    float X = Corner[I].X, Y = Corner[I].Y;
    Rotate_XY(X, Y, Glow_Angle);
    Fan.push_back({Moon_Position.X + X, Moon_Position.Y + Y, 0, Glow_Colour, U[I], Vv[I]});
  }
  Draw_Textured_Fan(Fan, T);
}
