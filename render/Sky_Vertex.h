// What the sky's star field and its sheets share: the vertex of their textured batches, and the
// wrap of a tile or cell index onto the six frames of a sheet row.
#pragma once

#include <cstdint>

struct TSky_Vertex {
  float X, Y, Z;
  uint32_t Colour;
  float U, V;
};

inline int32_t Wrap6(int64_t I) { return static_cast<int32_t>(((I % 6) + 6) % 6); }
