// The ready-made primitives: lines, triangles, fans, rectangles, crosses, circles, polylines and
// points, each one untextured batch of format 2 with the normal blend pair.
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "render/MDX_u.h"

using gfx::TPrimitive;

namespace {
// Opens a batch of format 2 for N vertices after the states every primitive uses; False when
// nothing can be drawn (no vertices, too many for one batch, or the lock failed).
bool Open(TMDX& M, int32_t N, bool Lighting_Off) {
  if (N <= 0 || N > Batch_Vertex_Count) return false;
  if (Lighting_Off) M.Set_Lighting(false);
  M.Normal_Blend_Untextured();
  uint8_t* Cursor = nullptr;
  return M.Begin_Batch(false, true, false, Cursor);
}

void Flush(TMDX& M, int32_t Prim_Count, TPrimitive Type) {
  M.Flush_Batch(Prim_Count, Type, nullptr, nullptr, 0, nullptr, 0);
}

int32_t Size_Of(const std::vector<float>& V) { return static_cast<int32_t>(V.size()); }
}  // namespace

// Points is half the number of floats, so 8 floats give 4 points and 2 line segments.
void TMDX::Draw_Lines(const std::vector<float>& Values, TColor Colour) {
  int32_t Points = Size_Of(Values) / 2;
  if (!Open(*this, Points, true)) return;
  Add_Points(Values.data(), Size_Of(Values), Colour);
  // A line list takes two points per segment: 4 points draw 2 lines, and a fifth, unpaired point
  // draws nothing.
  Flush(*this, Points / 2, TPrimitive::Line_List);
}

void TMDX::Draw_Lines_Colored(const std::vector<float>& Values,
                              const std::vector<uint32_t>& Colours) {
  int32_t Points = Size_Of(Values) / 2;
  // The point count is cut to the number of colours so every vertex written has a colour: 6 floats
  // with 2 colours give 2 points and 1 line.
  if (static_cast<int32_t>(Colours.size()) < Points) Points = static_cast<int32_t>(Colours.size());
  if (!Open(*this, Points, true)) return;
  std::vector<TFloatPoint> P(static_cast<size_t>(Points));
  // The x, y pairs are turned into points because the per-vertex colour writer takes points, not
  // floats.
  for (int32_t i = 0; i < Points; ++i) P[i] = TFloatPoint{Values[2 * i], Values[2 * i + 1]};
  Add_Vertices_Colored(P.data(), Points, Colours.data());
  Flush(*this, Points / 2, TPrimitive::Line_List);
}

void TMDX::Draw_Point_Lines_Colored(const std::vector<TFloatPoint>& Points,
                                    const std::vector<uint32_t>& Colours) {
  // The shorter of the two vectors decides how many vertices are written, so each point has a
  // colour.
  int32_t N = static_cast<int32_t>(std::min(Points.size(), Colours.size()));
  if (!Open(*this, N, true)) return;
  Add_Vertices_Colored(Points.data(), N, Colours.data());
  Flush(*this, N / 2, TPrimitive::Line_List);
}

void TMDX::Draw_Triangles(const std::vector<float>& Values, TColor Colour) {
  int32_t Points = Size_Of(Values) / 2;
  if (!Open(*this, Points, true)) return;
  Add_Points(Values.data(), Size_Of(Values), Colour);
  // Three points per triangle: 7 points draw 2 triangles, and the seventh point is ignored.
  Flush(*this, Points / 3, TPrimitive::Triangle_List);
}

void TMDX::Draw_Fan(const std::vector<float>& Values, TColor Colour) {
  int32_t Points = Size_Of(Values) / 2;
  if (!Open(*this, Points, true)) return;
  Add_Points(Values.data(), Size_Of(Values), Colour);
  // A fan of N points has N - 2 triangles, all sharing the first point.
  Flush(*this, Points - 2, TPrimitive::Triangle_Fan);
}

void TMDX::Draw_Fan_Center(const TFloatPoint* Points, int32_t Count, TColor Centre_Colour,
                           TColor Colour) {
  // The null test comes first and short-circuits, so a null array changes no state.
  if (!Points || !Open(*this, Count, true)) return;
  // The first point is the hub of the fan and gets its own colour; the remaining Count - 1 rim
  // points share the other colour.
  Add_Vertices(Points, 1, Centre_Colour);
  Add_Vertices(Points + 1, Count - 1, Colour);
  Flush(*this, Count - 2, TPrimitive::Triangle_Fan);
}

void TMDX::Draw_Rect(const TFloatRect& R, TColor Colour) {
  // A line list shares no vertices, so each corner appears twice: four edges make 8 points and 4
  // segments.
  Draw_Lines({R.X1, R.Y1, R.X2, R.Y1, R.X2, R.Y1, R.X2, R.Y2, R.X2, R.Y2, R.X1, R.Y2, R.X1, R.Y2,
              R.X1, R.Y1},
             Colour);
}

void TMDX::Fill_Rect(const TFloatRect& R, TColor Colour) {
  // The fifth point repeats the first, so the fan has 3 triangles and the last one has zero area.
  Draw_Fan({R.X1, R.Y1, R.X2, R.Y1, R.X2, R.Y2, R.X1, R.Y2, R.X1, R.Y1}, Colour);
}

void TMDX::Draw_Cross(const TFloatPoint& P, TColor Colour, float Size) {
  // Each of the four triangles runs from the centre out to (X +/- S, Y +/- G) and (X +/- G, Y +/-
  // S), making a thin wedge along one diagonal. With Size 10, the first wedge ends at offsets
  // (-10, -6.5) and (-6.5, -10), so together they draw an X.
  float S = Size, G = 0.65f * Size, X = P.X, Y = P.Y;
  Draw_Triangles({X, Y, X - S, Y - G, X - G, Y - S,  //
                  X, Y, X + S, Y - G, X + G, Y - S,  //
                  X, Y, X + S, Y + G, X + G, Y + S,  //
                  X, Y, X - S, Y + G, X - G, Y + S},
                 Colour);
}

void TMDX::Draw_Circle(const TFloatPoint& Centre, TColor Colour, float Radius,
                       int32_t Segments) {
  // A closed polyline writes 2 vertices for each of its Segments lines, so at most half of
  // Batch_Vertex_Count (16000 segments) fits in one batch.
  if (Segments <= 1 || Segments > Batch_Vertex_Count / 2) return;
  std::vector<TFloatPoint> P(static_cast<size_t>(Segments));
  for (int32_t i = 0; i < Segments; ++i) {
    // Equal angle steps of 2 pi / Segments: with 4 segments the points sit at 0, 90, 180 and 270
    // degrees.
    double A = 2 * std::numbers::pi * i / Segments;
    P[i] = TFloatPoint{static_cast<float>(Centre.X + Radius * std::cos(A)),
                       static_cast<float>(Centre.Y + Radius * std::sin(A))};
  }
  Draw_Polyline(P.data(), Segments, Colour, true);
}

void TMDX::Draw_Polyline(const TFloatPoint* Points, int32_t Count, TColor Colour, bool Closed) {
  if (!Points || Count <= 1) return;
  // A closed shape adds the segment from the last point back to the first, so 5 points give 5
  // lines closed and 4 open.
  int32_t Lines = Closed ? Count : Count - 1;
  // False leaves lighting as the caller set it, unlike the other primitives.
  if (!Open(*this, 2 * Lines, false)) return;
  for (int32_t i = 0; i < Lines; ++i) {
    Add_Vertices(Points + i, 1, Colour);
    // The modulo wraps only the closing segment back to point 0; an open polyline stops before i +
    // 1 reaches Count.
    Add_Vertices(Points + (i + 1) % Count, 1, Colour);
  }
  Flush(*this, Lines, TPrimitive::Line_List);
}

namespace {
void Point_Size(TMDX& M, float Size) {
  uint32_t Bits;
  // The device state takes the float's bit pattern as a 32-bit value, so the bits are copied
  // rather than converted.
  std::memcpy(&Bits, &Size, 4);
  if (M.Device) M.Device->Set_Render_State(gfx::TRender_State::Point_Size, Bits);
}
}  // namespace

void TMDX::Draw_Points(const TFloatPoint* Points, int32_t Count, TColor Colour, float Size) {
  if (!Points || !Open(*this, Count, true)) return;
  Point_Size(*this, Size);
  Add_Vertices(Points, Count, Colour);
  Flush(*this, Count, TPrimitive::Point_List);
}

void TMDX::Draw_Points_Colored(const TFloatPoint* Points, const uint32_t* Colours, int32_t Count,
                               float Size) {
  if (!Points || !Colours || !Open(*this, Count, true)) return;
  Point_Size(*this, Size);
  Add_Vertices_Colored(Points, Count, Colours);
  Flush(*this, Count, TPrimitive::Point_List);
}
