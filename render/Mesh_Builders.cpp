// Meshes generated directly: texture grids, strips, rectangle grids and fans, random quads and
// figure skins; texture coordinates and colour gradients.
#include <algorithm>
#include <cmath>

#include "core/My_Geometry.h"
#include "render/Materials_u.h"
#include "render/Mesh_u.h"
#include "render/TexLib_u.h"

namespace {

constexpr long double Pi_L = 3.141592653589793238462643383279502884L;

TMesh_Triangle Tri(int32_t A, int32_t B, int32_t C) {
  // Indices are narrowed to 16 bits by a plain cast; each builder checks its vertex count against
  // Max_Mesh_Vertices before building triangles.
  return TMesh_Triangle{static_cast<int16_t>(A), static_cast<int16_t>(B), static_cast<int16_t>(C)};
}

// The UV rectangle of a texture, the unit square without one.
struct TUV_Rect {
  float U0 = 0, V0 = 0, U1 = 1, V1 = 1, W = 1, H = 1, CU = 0.5f, CV = 0.5f;
};
TUV_Rect UV_Rect(const TMyTexture* T) {
  Set_Err_Site(214001);
  TUV_Rect R;
  // Without a texture the defaults stand: the unit square with its centre at 0.5, 0.5.
  if (!T) return R;
  R.U0 = T->U0;
  R.V0 = T->V0;
  R.U1 = T->U1;
  R.V1 = T->V1;
  R.W = T->UV_Width;
  R.H = T->UV_Height;
  R.CU = T->Centre_U;
  R.CV = T->Centre_V;
  return R;
}

// Grids larger than the index range are refused before anything is allocated.
bool Grid_Fits(int32_t Cols, int32_t Rows) {
  // Counts corner points: a 10 by 10 grid needs 11 * 11 = 121 vertices.
  return int64_t(Cols + 1) * int64_t(Rows + 1) <= Max_Mesh_Vertices;
}

}  // namespace

// --- Texture grids -----------------------------------------------------------------------------

bool TMesh::Tessellate_Grid(int32_t Cols, int32_t Rows) {
  Set_Err_Site(214002);
  if (!Texture || Cols < 1 || Rows < 1) return false;
  // Grouped textures take every cell, with the regular vertex layout.
  if (Texture->Grouped) return Tessellate_Full_Grid(Cols, Rows);
  if (!Grid_Fits(Cols, Rows)) return false;
  Grid_Cols = Cols;
  Grid_Rows = Rows;
  // Maps each grid corner to its vertex, -1 while none has been made. Only corners of cells that
  // are not clear get a vertex, and a shared corner is made once.
  std::vector<int32_t> Index(static_cast<size_t>((Cols + 1) * (Rows + 1)), -1);
  Set_Vertex_Count(0);
  std::vector<TMesh_Triangle> Out;
  auto Point = [&](int32_t C, int32_t R) {
    int32_t& I = Index[R * (Cols + 1) + C];
    if (I < 0) {
      I = Vertex_Count;
      Vertex_Store.push_back(Make_Point(
          static_cast<float>(C / static_cast<long double>(Cols) * Texture->Used_Width),
          static_cast<float>(R / static_cast<long double>(Rows) * Texture->Used_Height)));
      Vertex_Count = static_cast<int32_t>(Vertex_Store.size());
    }
    return I;
  };
  for (int32_t C = 0; C < Cols; ++C)
    for (int32_t R = 0; R < Rows; ++R) {
      // Each cell has two half-cell numbers, counted row by row: even for the upper-left triangle,
      // odd for the lower-right. Example: with 4 columns, cell C 1, R 2 gives 18 and 19.
      int32_t H = 2 * (R * Cols + C);
      if (!Texture->Cell_Is_Clear(Cols, Rows, H))
        Out.push_back(Tri(Point(C, R), Point(C + 1, R), Point(C, R + 1)));
      if (!Texture->Cell_Is_Clear(Cols, Rows, H + 1))
        Out.push_back(Tri(Point(C, R + 1), Point(C + 1, R), Point(C + 1, R + 1)));
    }
  Point_Views();
  Triangles = std::move(Out);
  Triangle_Count = static_cast<int32_t>(Triangles.size());
  // Colours are resized only when the mesh already keeps them.
  if (Colors) Ensure_Color_Count(false);
  Update_Bounds();
  Update_Vertex_Bounds();
  return true;
}

bool TMesh::Tessellate_Full_Grid(int32_t Cols, int32_t Rows) {
  Set_Err_Site(214003);
  if (!Texture || Cols < 1 || Rows < 1 || !Grid_Fits(Cols, Rows)) return false;
  Grid_Cols = Cols;
  Grid_Rows = Rows;
  // Vertices are row-major, at index R * (Cols + 1) + C, spanning the texture's used width and
  // height.
  Set_Vertex_Count((Cols + 1) * (Rows + 1));
  for (int32_t R = 0; R <= Rows; ++R)
    for (int32_t C = 0; C <= Cols; ++C)
      Vertices[R * (Cols + 1) + C] =
          Make_Point(static_cast<float>(C / static_cast<long double>(Cols) * Texture->Used_Width),
                     static_cast<float>(R / static_cast<long double>(Rows) * Texture->Used_Height));
  Set_Triangle_Count(2 * Cols * Rows);
  int32_t K = 0, W = Cols + 1;
  // Two triangles per cell, in the same order as the clipped grid. Example: 2 by 1 gives 6
  // vertices and 4 triangles, the first cell being 0,1,3 and 3,1,4.
  for (int32_t C = 0; C < Cols; ++C)
    for (int32_t R = 0; R < Rows; ++R) {
      Triangles[K++] = Tri(R * W + C, R * W + C + 1, (R + 1) * W + C);
      Triangles[K++] = Tri((R + 1) * W + C, R * W + C + 1, (R + 1) * W + C + 1);
    }
  if (Colors) Ensure_Color_Count(false);
  Update_Bounds();
  Update_Vertex_Bounds();
  return true;
}

// --- Strip along a closed ring ----------------------------------------------------------------

void TMesh::Build_Strip(const TFloatPoint* Points, int32_t Count, float Offset, float U_Scale,
                        float Width, TMyTexture* Tex) {
  Set_Err_Site(214004);
  // The ring needs two vertices per point, plus two more for the repeated first point that closes
  // it.
  if (!Points || Count <= 0 || 2 * int64_t(Count) + 2 > Max_Mesh_Vertices) return;
  Fixed_UVs = 1;
  Set_Vertex_Count(2 * Count + 2);
  Set_UV_Count(2 * Count + 2);
  if (Colors) Set_Color_Count(2 * Count + 2);
  Set_Triangle_Count(2 * Count);
  Set_Texture(Tex);
  if (Tex) Tex->Load();
  float V0 = Tex ? Tex->V0 : 0, V1 = Tex ? Tex->V1 : 1;
  long double U = 0;
  // The loop runs Count + 1 times; at i = Count, S wraps to 0, so the seam gets its own vertices
  // with the final U.
  for (int32_t i = 0; i <= Count; ++i) {
    int32_t S = i % Count, Pv = (S + Count - 1) % Count, Nx = (S + 1) % Count;
    const TFloatPoint &PS = Points[S], &PP = Points[Pv], &PN = Points[Nx];
    // Angles to the previous and next neighbours. Moving AP down a full turn when it is larger
    // keeps AN - AP non-negative and under a full turn, and Half is half of that corner angle.
    long double AP =
        std::atan2(static_cast<long double>(PP.X) - PS.X, -(static_cast<long double>(PP.Y) - PS.Y));
    long double AN =
        std::atan2(static_cast<long double>(PN.X) - PS.X, -(static_cast<long double>(PN.Y) - PS.Y));
    if (AP > AN) AP -= 2 * Pi_L;
    long double Half = (AN - AP) / 2;
    // The direction from the previous point to this one is turned by Half and normalized, and both
    // strip edges are placed along it.
    float DX = PS.X - PP.X, DY = PS.Y - PP.Y;
    Rotate_XY(DX, DY, static_cast<float>(Half));
    Normalize_XY(DX, DY);
    Vertices[2 * i] = Make_Point(PS.X + DX * Offset, PS.Y + DY * Offset);
    Vertices[2 * i + 1] = Make_Point(PS.X + DX * (Offset + Width), PS.Y + DY * (Offset + Width));
    // The inner vertex, at Offset, gets V1; the outer one, at Offset + Width, gets V0.
    UVs[2 * i] = Make_Point(static_cast<float>(U), V1);
    UVs[2 * i + 1] = Make_Point(static_cast<float>(U), V0);
    if (i > 0) {
      int32_t B = 2 * i - 2;
      // Joins the previous pair to this pair with two triangles, so the triangle count ends at 2 *
      // Count.
      Triangles[2 * i - 2] = Tri(B, B + 1, B + 2);
      Triangles[2 * i - 1] = Tri(B + 1, B + 2, B + 3);
    }
    long double LX = static_cast<long double>(PP.X) - PS.X,
                LY = static_cast<long double>(PP.Y) - PS.Y;
    // U grows by the distance from this point to its previous neighbour times U_Scale, rounded
    // through float at each step.
    U = static_cast<float>(U + std::sqrt(LX * LX + LY * LY) * U_Scale);
  }
  Appearance_Value = 0;
  Vertices_Dirty = Indices_Dirty = 1;
  Update_Bounds();
  Update_Vertex_Bounds();
}

// --- Rectangle grid and fan --------------------------------------------------------------------

bool TMesh::Build_Grid_Rect(const TFloatRect& Rect, TMyTexture* Tex, int32_t Cols, int32_t Rows) {
  Set_Err_Site(214005);
  if (Cols < 1 || Rows < 1 || !Grid_Fits(Cols, Rows)) return false;
  Set_Texture(Tex);
  TUV_Rect T = UV_Rect(Tex);
  // UV steps per column and row across the texture's UV rectangle; without a texture that
  // rectangle is the unit square.
  long double DU = T.W / static_cast<long double>(Cols), DV = T.H / static_cast<long double>(Rows);
  int32_t W = Cols + 1;
  Set_Vertex_Count(W * (Rows + 1));
  Set_UV_Count(W * (Rows + 1));
  for (int32_t R = 0; R <= Rows; ++R)
    for (int32_t C = 0; C <= Cols; ++C) {
      Vertices[R * W + C] = Make_Point(
          static_cast<float>(Rect.X1 + C * (static_cast<long double>(Rect.X2) - Rect.X1) / Cols),
          static_cast<float>(Rect.Y1 + R * (static_cast<long double>(Rect.Y2) - Rect.Y1) / Rows));
      UVs[R * W + C] =
          Make_Point(static_cast<float>(T.U0 + C * DU), static_cast<float>(T.V0 + R * DV));
    }
  Set_Color(Color_White);
  Set_Deformed_Count(0);
  Set_Triangle_Count(2 * Cols * Rows);
  int32_t K = 0;
  for (int32_t R = 0; R < Rows; ++R)
    for (int32_t C = 0; C < Cols; ++C) {
      // D and E are the lower-left and lower-right corners of the cell, and G is its upper-left.
      // Example: a 1 by 1 grid gives triangles 3,2,0 and 0,1,3.
      int32_t D = C + (R + 1) * W, E = D + 1, G = C + R * W;
      Triangles[K++] = Tri(E, D, G);
      Triangles[K++] = Tri(G, G + 1, E);
    }
  Vertices_Dirty = Indices_Dirty = 1;
  Build_Light_Fragments(10000);
  Update_Bounds();
  return true;
}

bool TMesh::Build_Rect_Fan(const TFloatRect& Rect, TMyTexture* Tex, int32_t Cols, int32_t Rows,
                           bool Fan) {
  Set_Err_Site(214006);
  // The perimeter has B = 2 * (Cols + Rows) points. The separate-centre layout needs 2 * B
  // vertices, the larger case, so this bound covers both layouts.
  if (Cols <= 0 || Rows <= 0 || 4 * (int64_t(Cols) + Rows) > Max_Mesh_Vertices) return false;
  Set_Texture(Tex);
  TUV_Rect T = UV_Rect(Tex);
  long double W = static_cast<long double>(Rect.X2) - Rect.X1,
              H = static_cast<long double>(Rect.Y2) - Rect.Y1;
  long double DU = T.W / static_cast<long double>(Cols), DV = T.H / static_cast<long double>(Rows);
  std::vector<TFloatPoint> Pos, UV;
  auto Add = [&](long double X, long double Y, long double U, long double V) {
    Pos.push_back(Make_Point(static_cast<float>(X), static_cast<float>(Y)));
    UV.push_back(Make_Point(static_cast<float>(U), static_cast<float>(V)));
  };
  // Walks the border once with no repeated corner: top edge left to right, right edge downward,
  // bottom right to left, left edge upward. Example: 1 by 1 gives just the four corners, B = 4.
  for (int32_t K = 0; K <= Cols; ++K) Add(Rect.X1 + K * W / Cols, Rect.Y1, T.U0 + K * DU, T.V0);
  for (int32_t K = 1; K <= Rows; ++K) Add(Rect.X2, Rect.Y1 + K * H / Rows, T.U1, T.V0 + K * DV);
  for (int32_t K = Cols - 1; K >= 0; --K) Add(Rect.X1 + K * W / Cols, Rect.Y2, T.U0 + K * DU, T.V1);
  for (int32_t K = Rows - 1; K >= 1; --K) Add(Rect.X1, Rect.Y1 + K * H / Rows, T.U0, T.V0 + K * DV);
  const int32_t B = static_cast<int32_t>(Pos.size());
  TFloatPoint Mid =
      Make_Point(static_cast<float>((static_cast<long double>(Rect.X1) + Rect.X2) / 2),
                 static_cast<float>((static_cast<long double>(Rect.Y1) + Rect.Y2) / 2));
  TFloatPoint Mid_UV = Make_Point(T.CU, T.CV);
  // Fan: one shared centre at vertex 0 and perimeter points at 1..B, with the last triangle
  // closing back to vertex 1. Example for B = 4: 0,1,2 then 0,2,3 then 0,3,4 then 0,4,1.
  if (Fan) {
    Set_Vertex_Count(B + 1);
    Set_UV_Count(B + 1);
    Vertices[0] = Mid;
    UVs[0] = Mid_UV;
    for (int32_t J = 0; J < B; ++J) {
      Vertices[J + 1] = Pos[J];
      UVs[J + 1] = UV[J];
    }
    Set_Triangle_Count(B);
    for (int32_t J = 1; J <= B - 1; ++J) Triangles[J - 1] = Tri(0, J, J + 1);
    Triangles[B - 1] = Tri(0, B, 1);
  } else {
    // Otherwise each perimeter point at odd index 2J + 1 has its own copy of the centre at 2J.
    // Triangle J joins that centre to this point and the next, and the last one wraps to vertex 1.
    Set_Vertex_Count(2 * B);
    Set_UV_Count(2 * B);
    for (int32_t J = 0; J < B; ++J) {
      Vertices[2 * J] = Mid;
      UVs[2 * J] = Mid_UV;
      Vertices[2 * J + 1] = Pos[J];
      UVs[2 * J + 1] = UV[J];
    }
    Set_Triangle_Count(B);
    for (int32_t J = 0; J <= B - 2; ++J) Triangles[J] = Tri(2 * J, 2 * J + 1, 2 * J + 3);
    Triangles[B - 1] = Tri(2 * B - 2, 2 * B - 1, 1);
  }
  Set_Color(Color_White);
  Set_Deformed_Count(0);
  Vertices_Dirty = Indices_Dirty = 1;
  Build_Light_Fragments(10000);
  Update_Bounds();
  return true;
}

// --- Random quads (star tiles) -----------------------------------------------------------------

void TMesh::Build_Random_Quads(int32_t Count, TColor Colour_A, float Area, float Min_Size,
                               float Max_Size, TColor Colour_B, int64_t Max_Cells) {
  Set_Err_Site(214007);
  // Each quad takes four deformed points, colours and UVs, and two triangles; the base vertices
  // are not set here.
  if (Count <= 0 || 4 * int64_t(Count) > Max_Mesh_Vertices) return;
  Set_Deformed_Count(4 * Count);
  Set_Color_Count(4 * Count);
  Set_UV_Count(4 * Count);
  Set_Triangle_Count(2 * Count);
  auto Channel = [](TColor C, int Shift) { return static_cast<int32_t>((C >> Shift) & 0xFF); };
  for (int32_t I = 0; I < Count; ++I) {
    float F = Ease_In_Twice(static_cast<float>(Random()));
    // S is half of a size eased between Min_Size and Max_Size.
    long double S = (F * (static_cast<long double>(Max_Size) - Min_Size) + Min_Size) / 2;
    // A star is never wider than twice its tile (a damaged size would make a tile of millions
    // of light cells).
    S = std::clamp<long double>(S, -Area, Area);
    // RX, RY is the half-diagonal turned by a random angle. The four corners below are the centre
    // plus that vector, its perpendicular and their negatives, which makes a rotated square.
    float RX = static_cast<float>(S), RY = 0;
    Rotate_XY(RX, RY, static_cast<float>(Random() * 2 * Pi_L));
    float GX = static_cast<float>(Random() * Area);
    float GY = static_cast<float>(Random() * Area);
    int32_t T = Random(256);
    TColor C = 0;
    // Red, green and blue move from Colour_B toward Colour_A by T / 255 in integer steps. Example:
    // B 0, A 200, T 128 gives 100.
    for (int Shift : {0, 8, 16}) {
      int32_t B = Channel(Colour_B, Shift), A = Channel(Colour_A, Shift);
      C |= static_cast<TColor>((B + T * (A - B) / 255) & 0xFF) << Shift;
    }
    // Alpha uses its own weight: smaller stars (F up to 0.6) get a random one, and larger stars
    // one of at least 201, so they lean toward Colour_A's alpha.
    int32_t O = F <= 0.6f ? Random(256) : 201 + Random(55);
    int32_t BA = Channel(Colour_B, 24), AA = Channel(Colour_A, 24);
    C |= static_cast<TColor>((BA + O * (AA - BA) / 255) & 0xFF) << 24;
    TFloatPoint* Q = Deformed + 4 * I;
    Q[0] = Make_Point(GX - RY, GY - RX);
    Q[1] = Make_Point(GX + RX, GY - RY);
    Q[2] = Make_Point(GX + RY, GY + RX);
    Q[3] = Make_Point(GX - RX, GY + RY);
    const TFloatPoint Corner_UV[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int K = 0; K < 4; ++K) {
      UVs[4 * I + K] = Corner_UV[K];
      Colors[4 * I + K] = C;
    }
    Triangles[2 * I] = Tri(4 * I, 4 * I + 1, 4 * I + 2);
    Triangles[2 * I + 1] = Tri(4 * I, 4 * I + 2, 4 * I + 3);
  }
  Vertices_Dirty = Indices_Dirty = 1;
  Build_Light_Fragments(Area + 1, Max_Cells);
  Update_Bounds();
  // Buffers are created and filled at once, unlike the other builders here, which only mark the
  // mesh dirty.
  Create_Buffers();
  Upload_Buffers(true);
}

// --- Texture coordinates and colours ------------------------------------------------------------

void TMesh::Compute_Pixel_UVs() {
  Set_Err_Site(214008);
  if (!Texture) return;
  Set_UV_Count(Vertex_Count);
  long double PW = Texture->Pic_Width, PH = Texture->Pic_Height;
  for (int32_t i = 0; i < Vertex_Count; ++i) {
    // A vertex's share of the picture size maps into the texture's UV rectangle, and a zero
    // picture size gives U0 or V0. Example: X 32 of width 64, with U0 0 and UV width 0.5, gives
    // 0.25.
    long double FX = PW > 0 ? Vertices[i].X / PW : 0, FY = PH > 0 ? Vertices[i].Y / PH : 0;
    UVs[i] = Make_Point(static_cast<float>(Texture->U0 + FX * Texture->UV_Width),
                        static_cast<float>(Texture->V0 + FY * Texture->UV_Height));
  }
  Vertices_Dirty = 1;
}

void TMesh::Compute_UVs() {
  Set_Err_Site(214009);
  if (Pixel_Space) {
    Compute_Pixel_UVs();
    return;
  }
  if (!Texture) return;
  Texture->Load();
  // UV_Scale per picture pixel; a zero picture dimension gives 0 on that axis.
  long double KX =
      Texture->Pic_Width > 0 ? UV_Scale.X / static_cast<long double>(Texture->Pic_Width) : 0;
  long double KY =
      Texture->Pic_Height > 0 ? UV_Scale.Y / static_cast<long double>(Texture->Pic_Height) : 0;
  const TMesh& G = Geometry();
  const TFloatPoint* Pts;
  int32_t N;
  TFloatPoint Anchor;
  // With fixed UVs the geometry's own vertices are mapped; otherwise its geometry points are
  // mapped relative to the mesh centre.
  if (Fixed_UVs) {
    Pts = G.Vertices;
    N = G.Vertex_Count;
  } else {
    Pts = Geometry_Points(N);
    Anchor = Get_Centre();
  }
  Set_UV_Count(N);
  for (int32_t i = 0; i < N && Pts; ++i) {
    // The offset is anchor minus point minus UV_Offset, so before rotation U falls as X rises when
    // the scale is positive.
    float DX = Anchor.X - Pts[i].X - UV_Offset.X, DY = Anchor.Y - Pts[i].Y - UV_Offset.Y;
    Rotate_XY(DX, DY, UV_Angle);
    UVs[i] = Make_Point(static_cast<float>(DX * KX), static_cast<float>(DY * KY));
  }
  Vertices_Dirty = 1;
}

bool TMesh::Replace_Texture(TMyTexture* New_Texture) {
  Set_Err_Site(214010);
  if (!New_Texture || !Texture) return false;
  TMyTexture* Old = Texture;
  Set_Texture(New_Texture);
  // Each UV is taken as a fraction of the old texture's rectangle and placed at the same fraction
  // of the new one. Example: old U0 0.5, width 0.5 and U 0.75 give the fraction 0.5, which is 0.5
  // again in a new rectangle from 0 with width 1.
  for (int32_t i = 0; i < UV_Count; ++i) {
    long double U =
        Old->UV_Width != 0 ? (UVs[i].X - Old->U0) / static_cast<long double>(Old->UV_Width) : 0;
    long double V =
        Old->UV_Height != 0 ? (UVs[i].Y - Old->V0) / static_cast<long double>(Old->UV_Height) : 0;
    UVs[i] = Make_Point(static_cast<float>(New_Texture->U0 + New_Texture->UV_Width * U),
                        static_cast<float>(New_Texture->V0 + New_Texture->UV_Height * V));
  }
  Vertices_Dirty = 1;
  return true;
}

void TMesh::Set_Gradient(TColor Top, TColor Bottom) {
  Set_Err_Site(214011);
  // Bounds are refreshed first because the blend factor is measured from them.
  Update_Bounds();
  int32_t N = 0;
  const TFloatPoint* Pts = Geometry_Points(N);
  Set_Color_Count(N);
  long double H = static_cast<long double>(Bounds.Y2) - Bounds.Y1;
  for (int32_t i = 0; i < N && Pts; ++i) {
    // A flat mesh takes the top colour everywhere.
    long double T = H != 0 ? (Pts[i].Y - Bounds.Y1) / H : 0;
    TColor C = 0;
    // All four channels, alpha included, move from Top at Bounds.Y1 to Bottom at Bounds.Y2,
    // truncated and clamped. Example: from 0 to 255, halfway gives 127.
    for (int Shift = 0; Shift < 32; Shift += 8) {
      int32_t A = (Top >> Shift) & 0xFF, B = (Bottom >> Shift) & 0xFF;
      int64_t V = A + Trunc(T * (B - A));
      C |= static_cast<TColor>(std::clamp<int64_t>(V, 0, 255)) << Shift;
    }
    Colors[i] = C;
  }
  Vertices_Dirty = 1;
}

// --- Figure skins ------------------------------------------------------------------------------

namespace {

// The figure's triangles with -1 turned into the centre's index; out-of-range ones dropped.
std::vector<TMesh_Triangle> Skin_Triangles(const TMesh_Skin_Figure& F, int32_t Centre_Index) {
  Set_Err_Site(214012);
  std::vector<TMesh_Triangle> Out;
  // -1 stands for the centre, kept at index Centre_Index after the figure's points; any other
  // negative index, or one past the centre, drops the triangle.
  auto Fix = [&](int32_t I) { return I == -1 ? Centre_Index : I; };
  for (const TMesh_Triangle& T : F.Type_Triangles()) {
    int32_t A = Fix(T.A), B = Fix(T.B), C = Fix(T.C);
    if (A < 0 || B < 0 || C < 0 || A > Centre_Index || B > Centre_Index || C > Centre_Index)
      continue;
    Out.push_back(Tri(A, B, C));
  }
  return Out;
}

}  // namespace

int32_t TMesh::Begin_Skin(const TMesh_Skin_Figure* Figure, bool& Result) {
  Set_Err_Site(214013);
  // Returns -1 with Result false for a null figure or a bad point count, and -1 with Result true
  // when there is no skin texture, so callers return success without touching the mesh.
  Result = false;
  if (!Figure) return -1;
  TMyTexture* Skin = Figure->Skin_Texture();
  if (!Skin) {
    Result = true;
    return -1;
  }
  int32_t N = Figure->Point_Count();
  if (N < 0 || N + 1 > Max_Mesh_Vertices) return -1;
  Set_Texture(Skin);
  // The figure's material is copied only into a material the mesh already has.
  if (Material) Material->Copy_From(Figure->Type_Material());
  return N;
}

void TMesh::Finish_Skin(const TMesh_Skin_Figure& Figure, int32_t N) {
  Set_Err_Site(214014);
  // The outline takes the first N deformed points, leaving out the centre; UVs and triangles cover
  // all N + 1.
  Set_Outline(Deformed, N);
  Set_UV_Count(N + 1);
  Figure.Fill_UVs(UVs, N + 1);
  Set_Color(Figure.Skin_Color());
  Triangles = Skin_Triangles(Figure, N);
  Triangle_Count = static_cast<int32_t>(Triangles.size());
  Vertices_Dirty = Indices_Dirty = 1;
}

bool TMesh::Skin_To_Figure(const TMesh_Skin_Figure* Figure) {
  Set_Err_Site(214015);
  bool Result;
  const int32_t N = Begin_Skin(Figure, Result);
  if (N < 0) return Result;
  Set_Deformed_Count(N + 1);
  for (int32_t i = 0; i < N; ++i) Deformed[i] = Figure->Point(i);
  // The centre follows the N figure points, at the index Skin_Triangles maps -1 to.
  Deformed[N] = Figure->Centre();
  Finish_Skin(*Figure, N);
  Sorted_Triangles = Triangles;
  Sorted_Count = Triangle_Count;
  Update_Bounds();
  Build_Light_Fragments(500);
  return true;
}

bool TMesh::Skin_To_Rest_Shape(const TMesh_Skin_Figure* Figure) {
  Set_Err_Site(214016);
  bool Result;
  const int32_t N = Begin_Skin(Figure, Result);
  if (N < 0) return Result;
  Set_Vertex_Count(N + 1);
  for (int32_t i = 0; i < N; ++i) Vertices[i] = Figure->Rest_Point(i);
  // The rest points and the centre at the origin are rotated about the origin by minus the
  // figure's angle, then moved to the figure's centre; Deformed is then a copy of them.
  Vertices[N] = Make_Point(0, 0);
  Rotate_About(-Figure->Angle(), 0, 0);
  TFloatPoint C = Figure->Centre();
  Move_By(C.X, C.Y);
  Set_Deformed_Count(N + 1);
  std::copy(Vertices, Vertices + N + 1, Deformed);
  Finish_Skin(*Figure, N);
  Update_Bounds();
  Build_Light_Fragments(500);
  return true;
}
