// What a figure asks of the world around it: the level's collision queries, waters, weather and
// drop particles, the level's boosts and sounds. The level implements it; the physics sandbox of
// the tests implements it with segments built in code. Every operation here that draws random
// values does so inside the callee; the figure's own draws stay in the figure's code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/Declars.h"

class TVuxter;
class TWater;
class TSplineObj;

// One edge of a solid outline as the figures read it. The level builds these from its solid
// spline objects; the collision grid indexes them.
struct TCollisionSegment {
  TFloatPoint A, B;
  float Max_X = 0, Min_X = 0, Max_Y = 0, Min_Y = 0;
  TFloatPoint Normal;   // unit normal, pointing out of the solid
  TFloatPoint Tangent;  // the normal turned by 90 degrees: (Normal.Y, -Normal.X)
  float Angle = 0;
  TCollisionSegment* Prev = nullptr;
  TCollisionSegment* Next = nullptr;
  float Inv_DX = 0, Inv_DY = 0;  // 1 / extent, 0 where the extent is 0
  TSplineObj* Owner = nullptr;
  float Friction_A = 0, Friction_B = 0;  // 1: a full slide
  float Stick_A = 0, Stick_B = 0;
  uint8_t Has_Friction = 0, Has_Stick = 0;
  uint8_t Sharp_A = 0, Sharp_B = 0;
  TFloatPoint Normal_A, Normal_B;
  int32_t Border_Index = 0;
  uint8_t Vuxters_Fly_Through = 0;
  uint8_t Particles_Fly_Through = 0;
};

// A drop or splash particle as the figure sets it up.
struct TFigure_Particle {
  float X = 0, Y = 0, VX = 0, VY = 0, Size = 0;
  TColor Color = 0;
  int32_t Lifetime = 0;
  int32_t Kind = 0;  // drop kind of a burst's splash
};

// A drop particle as it meets a figure: its motion and how it acts on what it hits.
struct TFigure_Drop {
  float X = 0, Y = 0, VX = 0, VY = 0;
  float Impact = 0, Carry = 0, Rebound = 0, Damage = 0;
};

// A sound started in range of a point; the figure fills the settings after the sound exists.
struct TFigure_Sound {
  float X = 0, Y = 0;
  float Freq_Factor = 1, Volume_Factor = 1;
  float Min_Distance = 0, Max_Distance = 0, Freq_At_Min = 100, Freq_At_Max = 100;
};

class TVuxter_World {
 public:
  virtual ~TVuxter_World() = default;

  // Level state.
  virtual int32_t Tick_Count() const = 0;
  virtual float Gravity_Factor() const = 0;
  virtual bool Turbo_Allowed() const { return true; }

  // Nearest crossing of A-B with the collision segments, figure-passable ones skipped. On true,
  // (HX, HY) and Segment hold the crossing; HX, HY may change on false as well.
  virtual bool Grid_Segment_Hit(float& HX, float& HY, float AX, float AY, float BX, float BY,
                                TCollisionSegment*& Segment) = 0;
  // Border test of the ray cast for the player; reports no hit in this release.
  virtual bool Border_Hit(float& /*HX*/, float& /*HY*/, TCollisionSegment*& /*Segment*/, float,
                          float, float, float) {
    return false;
  }
  // Bounds of the collision grid (the leave-the-level test).
  virtual TFloatRect Grid_Bounds() const { return {}; }

  // Waters. Water_At writes Water only on a hit.
  virtual bool Water_At(TWater*& /*Water*/, float /*X*/, float /*Y*/) { return false; }
  virtual float Water_Surface_Y(const TWater*) const { return 0; }
  virtual bool Water_Is_Acid(const TWater*) const { return false; }
  virtual float Water_Acid_Strength(const TWater*) const { return 0; }
  virtual void Water_Splash(TWater*, float /*X*/, float /*Strength*/) {}
  virtual void Water_Add_Bubble(TWater*, int32_t /*Kind*/, float /*X*/, float /*Y*/, float /*MX*/,
                                float /*MY*/) {}
  virtual void Water_Add_Bubble_Scaled(TWater*, int32_t /*Kind*/, float /*X*/, float /*Y*/,
                                       float /*MX*/, float /*MY*/, float /*Scale*/) {}
  // N splash particles from the water's splash system (its emitter coloured with the water's
  // line colours first); for each one spawned, Init sets the particle up after the emitter's own
  // draws.
  virtual void Water_Splash_Particles(TWater*, int32_t /*N*/,
                                      const std::function<void(TFigure_Particle&)>& /*Init*/) {}

  // Weather and the level's two drop systems (0: the first, 1: the second).
  virtual float Weather_Intensity() const { return 0; }
  virtual float Weather_Wetness() const { return 0; }
  virtual TColor Weather_Color() const { return Color_White; }
  virtual void Add_Drop(int32_t /*System*/, const TFigure_Particle&) {}

  // The level's boosts.
  virtual float Nearest_Boost_Of_Type(TFloatPoint, int32_t /*Kind*/) { return -1; }
  virtual void Trigger_Notice_Arrow() {}
  // A player point touched a segment of Owner: the owner's boost reacts.
  virtual void Touch_Owner(TVuxter&, TSplineObj*) {}

  // Sounds. Play_In_Range starts Name at (X, Y) when it is in range; Setup runs only when the
  // sound plays. Returns whether it played.
  virtual bool Play_In_Range(const std::string& /*Name*/, float /*Range*/, float /*X*/,
                             float /*Y*/, const std::function<void(TFigure_Sound&)>& /*Setup*/) {
    return false;
  }
};
