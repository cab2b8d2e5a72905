// Wind and magnet zones as the level file stores them: a cone or radial zone from an origin
// towards a target, switched by scanners, quests, animations or boosts. The forces come with the
// wind's own behaviour.
#pragma once

#include <cstdint>
#include <string>

#include "core/Declars.h"

class TLevel;
class TSplineObj;
class TMultiSelection;
class TMassFileStream;

class TWind {
 public:
  explicit TWind(TLevel* Level);
  // Origin (350, 700), target (590, 440), power 0.3, spread 70 degrees.
  static TWind* Create_Default(TLevel* Level);
  ~TWind();

  TLevel* Level = nullptr;
  uint8_t Follows_Player = 0, Carry_Switch = 0;
  TFloatPoint Start_Origin, Start_Target, Origin, Target;
  float Range = 0, Min_Distance = 0, Friction = 0, Spread = 0, Half_Spread = 0, Power = 0;
  uint8_t Radial = 0, Starts_On = 1, Active = 1;
  std::string Quest_Name;
  uint8_t Quest_Switch = 0;
  uint8_t Pushes_Particles = 0, Pushes_Figures = 1;
  uint8_t Scanner = 0, Whole_Figure = 0;
  int32_t On_Delay = 0, Off_Delay = 0;
  int32_t Layer = 0;
  float Direction = 0, Low_Limit = 0, High_Limit = 0;
  TFloatRect Box;
  TSplineObj* Spline_Obj = nullptr;
  uint8_t Anim_Switch = 0;
  std::string Anim_Name;
  int32_t Anim_From = 0, Anim_To = 0;
  uint8_t Boost_Switch = 0;

  // One wind record; Group is the object group being filled from a library file, or nullptr
  // (a link index then names a spline object of the level).
  void Load_From_Stream(TMassFileStream& S, TMultiSelection* Group);
  // Range, direction and the cone limits from origin, target and spread.
  void Recalculate();
  // Two-way link with a spline object.
  void Set_Spline_Obj(TSplineObj* Obj);
  void Clear_Spline_Obj();
  void Clear_Refs() { Spline_Obj = nullptr; }
};
