// What a figure asks of the level around it: the collision queries, waters, weather and drop
// particles, and the level's boosts. The level implements every member (game/Level_World.cpp).
// Every operation here that draws random values does so inside the callee; the figure's own
// draws stay in the figure's code. Sounds the figure plays go to the sound manager directly.
#pragma once

#include <cstdint>
#include <functional>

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

// A drop or splash particle as the figure sets it up. A particle of the pool has no lifetime or
// kind of its own: it lives until its system's rules end it.
struct TFigure_Particle {
  float X = 0, Y = 0, VX = 0, VY = 0, Size = 0;
  TColor Color = 0;
};

// A drop particle as it meets a figure: its motion and how it acts on what it hits.
struct TFigure_Drop {
  float X = 0, Y = 0, VX = 0, VY = 0;
  float Impact = 0, Carry = 0, Rebound = 0, Damage = 0;
};

class TVuxter_World {
 public:
  virtual ~TVuxter_World() = default;

  // Level state.
  virtual int32_t Tick_Count() const = 0;
  virtual float Gravity_Factor() const = 0;

  // Nearest crossing of A-B with the collision segments, figure-passable ones skipped. On true,
  // (HX, HY) and Segment hold the crossing; HX, HY may change on false as well.
  virtual bool Grid_Segment_Hit(float& HX, float& HY, float AX, float AY, float BX, float BY,
                                TCollisionSegment*& Segment) = 0;
  // Border test of the ray cast for the player.
  virtual bool Border_Hit(float& HX, float& HY, TCollisionSegment*& Segment, float X0, float Y0,
                          float X1, float Y1) = 0;
  // Bounds of the collision grid (the leave-the-level test).
  virtual TFloatRect Grid_Bounds() const = 0;

  // Waters. Water_At writes Water only on a hit.
  virtual bool Water_At(TWater*& Water, float X, float Y) = 0;
  virtual float Water_Surface_Y(const TWater* Water) const = 0;
  virtual bool Water_Is_Acid(const TWater* Water) const = 0;
  virtual float Water_Acid_Strength(const TWater* Water) const = 0;
  virtual void Water_Splash(TWater* Water, float X, float Strength) = 0;
  virtual void Water_Add_Bubble(TWater* Water, int32_t Kind, float X, float Y, float MX,
                                float MY) = 0;
  virtual void Water_Add_Bubble_Scaled(TWater* Water, int32_t Kind, float X, float Y, float MX,
                                       float MY, float Scale) = 0;
  // N splash particles from the water's splash system, its emitter coloured with the water's
  // two line colours first; for each one spawned, Init sets the particle up after the emitter's
  // own draws. Fewer when the system's pool runs out.
  virtual void Water_Splash_Particles(TWater* Water, int32_t N,
                                      const std::function<void(TFigure_Particle&)>& Init) = 0;

  // Weather and the level's two drop systems (0: the first, 1: the second).
  virtual float Weather_Intensity() const = 0;
  virtual float Weather_Wetness() const = 0;
  virtual TColor Weather_Color() const = 0;
  virtual void Add_Drop(int32_t System, const TFigure_Particle& Particle) = 0;

  // The level's boosts: the distance to the nearest of a kind that has an object (-1: none).
  virtual float Nearest_Boost_Of_Type(TFloatPoint P, int32_t Kind) = 0;
  virtual void Trigger_Notice_Arrow() = 0;
  // The player touched a segment of Owner: the boost of that object reacts. False when Owner
  // has nothing to react (nothing was called).
  virtual bool Touch_Owner(TVuxter& Figure, TSplineObj* Owner) = 0;
};
