// The collision grid: a uniform grid of cells about 20 units wide laid over the level's
// collision segments and waters. It answers which segment a moving point crosses first and
// which water holds a point. Built once per level load; refers to segments and waters the level
// owns. Building costs what the level holds: a segment is tested against the cells along it,
// not every cell of its box, and only cells holding something take room.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "core/Declars.h"

struct TCollisionSegment;
class TWater;

class TFragments {
 public:
  // Upper bound of Cols x Rows. A level larger than that many 20-unit cells gets wider cells
  // (the same factor on both axes), so a file cannot ask for unbounded memory.
  static constexpr int64_t Max_Cells = 1 << 20;
  static constexpr float Cell_Size = 20.0f;

  int32_t Cols = 0, Rows = 0;
  float Inv_Cols = 0, Inv_Rows = 0;
  // Cells per level unit; 0 on an axis of zero extent (every point maps to the one cell).
  float Cells_Per_X = 0, Cells_Per_Y = 0;
  std::vector<float> Col_Borders, Row_Borders;
  float Min_X = 0, Min_Y = 0, Max_X = 0, Max_Y = 0;

  // The segments and the waters of a cell (column-major cells), in level order.
  std::span<TCollisionSegment* const> Cell_Segments(int32_t Col, int32_t Row) const;
  std::vector<TWater*> Cell_Waters(int32_t Col, int32_t Row) const;
  int64_t Cell_Count() const { return Segment_First.empty() ? 0 : int64_t(Cols) * Rows; }
  // Whether the segment touches the cell's rectangle, as the build decides it for the cells of
  // the segment's range: an end inside it, or a crossing of one of its edges.
  bool Segment_Touches_Cell(const TCollisionSegment& S, int32_t Col, int32_t Row) const;
  // Column and row of a point (truncated toward zero; may lie outside the grid).
  int32_t Col_Of(float X) const;
  int32_t Row_Of(float Y) const;

  // Bounds over every segment's end points and every water's bounds, then the cells with the
  // segments that touch each and the waters whose bounds cover it.
  void Build(TCollisionSegment* Segments, int32_t Segment_Count, TWater* const* Waters,
             int32_t Water_Count);
  // Nearest crossing of A-B with the segments of the cells it spans (per-axis nearest rule).
  // Inline up to the bounds test: most queries of a figure step lie off every segment.
  bool Segment_Hit_At(const TFloatPoint& A, const TFloatPoint& B, float& HX, float& HY,
                      TCollisionSegment*& Segment, bool Skip_Figure_Passable,
                      bool Skip_Particle_Passable) const {
    Set_Err_Site(405013);
    HX = A.X + 100000;
    HY = A.Y + 100000;
    if (Cols < 1 || Rows < 1 || Segment_First.empty()) return false;
    // Every segment lies inside the bounds: a query wholly outside them meets none.
    if (std::max(A.X, B.X) < Min_X || std::min(A.X, B.X) > Max_X || std::max(A.Y, B.Y) < Min_Y ||
        std::min(A.Y, B.Y) > Max_Y)
      return false;
    return Segment_Hit_In_Cells(A, B, HX, HY, Segment, Skip_Figure_Passable,
                                Skip_Particle_Passable);
  }
  bool Segment_Hit(float& HX, float& HY, float AX, float AY, float BX, float BY,
                   TCollisionSegment*& Segment, bool Skip_Figure_Passable,
                   bool Skip_Particle_Passable) const {
    return Segment_Hit_At({AX, AY}, {BX, BY}, HX, HY, Segment, Skip_Figure_Passable,
                          Skip_Particle_Passable);
  }
  // The first water of P's cell whose mesh contains P; false outside the grid. A grid without
  // waters answers without a call.
  bool Water_At(const TFloatPoint& P, TWater*& Water) const {
    return !Water_Cells.empty() && Water_In_Cell(P, Water);
  }

 private:
  // Water_At past its test for waters.
  bool Water_In_Cell(const TFloatPoint& P, TWater*& Water) const;
  // Segment_Hit_At past its bounds test.
  bool Segment_Hit_In_Cells(const TFloatPoint& A, const TFloatPoint& B, float& HX, float& HY,
                            TCollisionSegment*& Segment, bool Skip_Figure_Passable,
                            bool Skip_Particle_Passable) const;
  // A grid of at most Dense_Cells cells, or Dense_Factor cells per entry it holds, keeps a start
  // for every cell; a wider one keeps only the cells holding something, so that what it costs
  // follows what the level holds rather than how far it reaches (a damaged level's far point).
  static constexpr int64_t Dense_Cells = 1 << 16;
  static constexpr int64_t Dense_Factor = 4;

  int32_t Cell_Key(int32_t Col, int32_t Row) const { return Col * Rows + Row; }
  bool Dense = true;
  std::vector<TCollisionSegment*> Segment_List;  // every cell's segments, one cell after another
  std::vector<int32_t> Segment_First;  // dense: per cell; wide: per kept cell; one more at the end
  std::vector<int32_t> Segment_Keys;   // wide: the cells kept, in order
  // Each water with the cells its bounds cover.
  struct TWater_Cells {
    TWater* Water;
    int32_t C0, C1, R0, R1;
    bool Covers(int32_t C, int32_t R) const { return C >= C0 && C <= C1 && R >= R0 && R <= R1; }
  };
  std::vector<TWater_Cells> Water_Cells;
};
