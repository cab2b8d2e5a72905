// What mesh building asks of a texture's picture: which grid triangles are fully transparent,
// and the outline of its opaque area.

#include <algorithm>

#include "render/TexLib_u.h"

namespace {

// Reads the fourth byte of a four-byte pixel, rows of Width pixels from the top; nothing checks
// the range, so callers keep X and Y inside the picture.
uint8_t Alpha_At(const TPicture& P, int32_t X, int32_t Y) {
  return P.Data[(size_t(Y) * P.Width + size_t(X)) * 4 + 3];
}

}  // namespace

// A grid already made for the same Cols and Rows is returned as it is; the deque keeps earlier
// grids in place when later ones are added, so returned pointers stay valid.
TClear_Tex_Fragments* TMyTexture::Clear_Cells(int32_t Cols, int32_t Rows) {
  Set_Err_Site(231001);
  if (!Load_Picture()) return nullptr;
  const TPicture& P = *Picture();
  if (P.Bytes_Per_Pixel != 4 || Cols < 1 || Rows < 1 || int64_t(Cols) * Rows > (1 << 24))
    return nullptr;
  for (TClear_Tex_Fragments& G : Clear_Cells_List)
    if (G.Cols == Cols && G.Rows == Rows) return &G;

  TClear_Tex_Fragments G;
  G.Cols = Cols;
  G.Rows = Rows;
  G.Cells.assign(size_t(Cols) * Rows * 2, 0);
  // Pixels per cell. With Width 100 and Cols 3, F is about 33.33: cell 1 scans X0 = 33 to X1 =
  // Trunc(66.67) + 1 = 67, so neighbouring cells share their boundary columns.
  const long double F = (long double)P.Width / Cols, Gh = (long double)P.Height / Rows;
  auto Cx = [&](int64_t V) { return int32_t(std::clamp<int64_t>(V, 0, P.Width - 1)); };
  auto Cy = [&](int64_t V) { return int32_t(std::clamp<int64_t>(V, 0, P.Height - 1)); };
  for (int32_t J = 0; J < Rows; ++J)
    for (int32_t M = 0; M < Cols; ++M) {
      const int32_t X0 = Cx(Trunc(M * F)), X1 = Cx(Trunc((M + 1) * F) + 1);
      const int32_t Y0 = Cy(Trunc(J * Gh)), Y1 = Cy(Trunc((J + 1) * Gh) + 1);
      // The diagonal runs from the cell's top-right corner to its bottom-left one.
      auto Diagonal = [&](int32_t Y) {
        // At Y = Y0 this gives X1 and at Y = Y1 it gives X0; with X 0..10 and Y 0..10, row 5
        // splits at X 5.
        return int32_t(Round(X1 - (long double)(Y - Y0) / (Y1 - Y0) * (X1 - X0)));
      };
      // The upper triangle scans X0 to the diagonal, the lower one the diagonal to X1, both
      // inclusive, so diagonal pixels count for both; a one-row cell scans the whole row for each.
      bool Upper_Clear = true, Lower_Clear = true;
      for (int32_t Y = Y0; Y <= Y1 && Upper_Clear; ++Y) {
        const int32_t Xr = Y1 == Y0 ? X1 : Diagonal(Y);
        for (int32_t X = X0; X <= Xr; ++X)
          if (Alpha_At(P, X, Y) > 0) { Upper_Clear = false; break; }
      }
      for (int32_t Y = Y0; Y <= Y1 && Lower_Clear; ++Y) {
        const int32_t Xl = Y1 == Y0 ? X0 : Diagonal(Y);
        for (int32_t X = Xl; X <= X1; ++X)
          if (Alpha_At(P, X, Y) > 0) { Lower_Clear = false; break; }
      }
      const size_t Cell = (size_t(J) * Cols + M) * 2;
      G.Cells[Cell] = Upper_Clear;
      G.Cells[Cell + 1] = Lower_Clear;
    }
  Clear_Cells_List.push_back(std::move(G));
  return &Clear_Cells_List.back();
}

// Idx counts triangles, not cells: the upper triangle of cell (M, J) is 2 * (J * Cols + M), the
// lower one follows.
bool TMyTexture::Cell_Is_Clear(int32_t Cols, int32_t Rows, int32_t Idx) {
  Set_Err_Site(231002);
  TClear_Tex_Fragments* G = Clear_Cells(Cols, Rows);
  if (!G || Idx < 0 || size_t(Idx) >= G->Cells.size()) return false;
  return G->Cells[size_t(Idx)] != 0;
}

// Walks the pixel edges from the top-left corner of the first solid pixel, keeping the solid
// area on the right, until it is back at the start.
bool TMyTexture::Trace_Anew(int32_t Max_Points, int32_t Threshold) {
  Set_Err_Site(231003);
  const TPicture& P = *Picture();
  const int32_t W = P.Width, H = P.Height;
  Outline.clear();
  // A failed walk leaves -1, so Trace_Outline tries again on its next call.
  Outline_Count = -1;
  Outline_Threshold = Threshold;
  auto Solid = [&](int32_t X, int32_t Y) {
    return X >= 0 && Y >= 0 && X < W && Y < H && Alpha_At(P, X, Y) > Threshold;
  };
  int32_t Sx = -1, Sy = -1;
  // The topmost, then leftmost, solid pixel has nothing solid above it, so the walk can start
  // along its top edge.
  for (int32_t Y = 0; Y < H && Sx < 0; ++Y)
    for (int32_t X = 0; X < W; ++X)
      if (Solid(X, Y)) { Sx = X; Sy = Y; break; }
  if (Sx < 0) return false;

  // Used edges: horizontal (x, y)-(x + 1, y) and vertical (x, y)-(x, y + 1).
  std::vector<bool> H_Used(size_t(W) * (H + 1)), V_Used(size_t(W + 1) * H);
  auto H_Edge = [&](int32_t X, int32_t Y) { return H_Used[size_t(Y) * W + X]; };
  auto V_Edge = [&](int32_t X, int32_t Y) { return V_Used[size_t(Y) * (W + 1) + X]; };

  std::vector<TFloatPoint> Pts;
  Pts.reserve(500);
  Pts.push_back({float(Sx), float(Sy)});
  int32_t X = Sx, Y = Sy;
  for (int32_t Steps = 0; Steps < 100001; ++Steps) {
    // Each case moves one unit along an unused pixel edge with a solid pixel on the walker's right
    // (y grows downwards); when no case applies, the walk fails.
    if (X + 1 <= W && Solid(X, Y) && !Solid(X, Y - 1) && !H_Edge(X, Y)) {
      H_Edge(X, Y) = 1;
      ++X;
    } else if (X - 1 >= 0 && Solid(X - 1, Y - 1) && !Solid(X - 1, Y) && !H_Edge(X - 1, Y)) {
      H_Edge(X - 1, Y) = 1;
      --X;
    } else if (Y + 1 <= H && Solid(X - 1, Y) && !Solid(X, Y) && !V_Edge(X, Y)) {
      V_Edge(X, Y) = 1;
      ++Y;
    } else if (Y - 1 >= 0 && Solid(X, Y - 1) && !Solid(X - 1, Y - 1) && !V_Edge(X, Y - 1)) {
      V_Edge(X, Y - 1) = 1;
      --Y;
    } else {
      return false;
    }
    // The start point is already the first one, so closing the loop adds nothing.
    if (X == Sx && Y == Sy) break;
    if (Pts.size() == Pts.capacity()) Pts.reserve(Pts.size() + 500);
    Pts.push_back({float(X), float(Y)});
    // Every unit move adds a point, so Max_Points limits edge steps, not turns.
    if (int32_t(Pts.size()) >= Max_Points) return false;  // reaching the limit fails
  }
  Outline = std::move(Pts);
  Outline_Count = int32_t(Outline.size());
  return true;
}

bool TMyTexture::Trace_Outline(std::vector<TFloatPoint>& Points, int32_t Max_Index,
                               int32_t& Count, int32_t Max_Points, int32_t Step,
                               int32_t Threshold) {
  Set_Err_Site(231004);
  Count = 0;
  if (!Load_Picture() || Picture()->Bytes_Per_Pixel != 4) return false;
  // The outline is traced again only when none is held or Threshold changed; a different
  // Max_Points reuses the stored outline.
  if (Outline_Count < 1 || Outline_Threshold != Threshold) Trace_Anew(Max_Points, Threshold);
  if (Outline_Count < 1 || Step <= 0) return false;
  // With 400 points, Step 3, Max_Points 100 and Max_Index 49, N is 50: points 0, 3, ... 147.
  int32_t N = std::min(Outline_Count / Step, Max_Points);
  if (Max_Index >= 0) N = std::min(N, Max_Index + 1);
  // Fewer than three corners make no shape: an outline too short for the step is no outline.
  if (N < 3) return false;
  Points.resize(size_t(N));
  for (int32_t I = 0; I < N; ++I) Points[size_t(I)] = Outline[size_t(I) * Step];
  Count = N;
  return true;
}
