// The collision grid: a uniform grid of cells about 20 units wide laid over the level's
// collision segments and waters. It answers which segment a moving point crosses first and
// which water holds a point. Built once per level load; refers to segments and waters the level
// owns.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Declars.h"

struct TCollisionSegment;
class TWater;

struct TFragment {
  std::vector<TCollisionSegment*> Segments;
  std::vector<TWater*> Waters;
  int32_t Segment_Count() const { return static_cast<int32_t>(Segments.size()); }
  int32_t Water_Count() const { return static_cast<int32_t>(Waters.size()); }
};

class TFragments {
 public:
  // Upper bound of Cols x Rows. A level larger than that many 20-unit cells gets wider cells
  // (the same factor on both axes), so a file cannot ask for unbounded memory.
  static constexpr int64_t Max_Cells = 1 << 20;
  static constexpr float Cell_Size = 20.0f;

  std::vector<TFragment> Cells;  // column-major: column c, row r at c * Rows + r
  int32_t Cols = 0, Rows = 0;
  float Inv_Cols = 0, Inv_Rows = 0;
  // Cells per level unit; 0 on an axis of zero extent (every point maps to the one cell).
  float Cells_Per_X = 0, Cells_Per_Y = 0;
  std::vector<float> Col_Borders, Row_Borders;
  float Min_X = 0, Min_Y = 0, Max_X = 0, Max_Y = 0;

  TFragment& Cell(int32_t Col, int32_t Row) { return Cells[static_cast<size_t>(Col) * Rows + Row]; }
  const TFragment& Cell(int32_t Col, int32_t Row) const {
    return Cells[static_cast<size_t>(Col) * Rows + Row];
  }
  // Column and row of a point (truncated toward zero; may lie outside the grid).
  int32_t Col_Of(float X) const;
  int32_t Row_Of(float Y) const;

  // Bounds over every segment's end points and every water's bounds, then the cells with the
  // segments that touch each and the waters whose bounds cover it.
  void Build(TCollisionSegment* Segments, int32_t Segment_Count, TWater* const* Waters,
             int32_t Water_Count);
  // Nearest crossing of A-B with the segments of the cells it spans (per-axis nearest rule).
  bool Segment_Hit_At(const TFloatPoint& A, const TFloatPoint& B, float& HX, float& HY,
                      TCollisionSegment*& Segment, bool Skip_Figure_Passable,
                      bool Skip_Particle_Passable) const;
  bool Segment_Hit(float& HX, float& HY, float AX, float AY, float BX, float BY,
                   TCollisionSegment*& Segment, bool Skip_Figure_Passable,
                   bool Skip_Particle_Passable) const;
  // The first water of P's cell whose mesh contains P; false outside the grid.
  bool Water_At(const TFloatPoint& P, TWater*& Water) const;
};
