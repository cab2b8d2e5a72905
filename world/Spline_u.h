// One cubic curve segment between two points with a handle at each end. Four of them, linked
// into a ring, bound a spline object and each keyframe of a spline animation.
#pragma once

#include <cstdint>

#include "core/Declars.h"

class TMassFileStream;

struct TSpline {
  TFloatPoint P0, P1;  // start and end point
  TFloatPoint T0, T1;  // handles (tangents) at the start and the end
  float Value_A = 0, Value_B = 0;
  int32_t Subdivisions = 10;
  uint8_t Flag_A = 0, Flag_B = 0;

  // The 78-byte spline record.
  void Load_From_Stream(TMassFileStream& S);
};
