// Spline animations as the level file stores them: keyframes of four boundary splines that
// move one spline object's shape. Interpolation and ticking come with the animations' behaviour.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/Spline_u.h"

class TLevel;
class TSplineObj;
class TSplineAnimMan;
class TMassFileStream;

struct TSplineAnim_Frame {
  TSpline Shape[4];
  TSpline Path[4];
  std::string Name;
};

class TSplineAnim {
 public:
  explicit TSplineAnim(TSplineAnimMan* Manager);
  ~TSplineAnim();
  TSplineAnimMan* Manager = nullptr;
  std::vector<TSplineAnim_Frame> Keyframes;
  std::vector<TSplineAnim_Frame> Backup;
  uint8_t Keep_Paths = 0;
  int32_t Elapsed = 0, Frame_Time = 0, From_Frame = 0, To_Frame = 0;
  uint8_t Paused = 0, Wait_For_Quest = 0;
  std::string Quest_Name;
  int32_t Base_Time = 1000, Random_Extra = 1000, Order = 0, Linear = 0;
  TSplineObj* Spline_Obj = nullptr;

  void Load_From_Stream(TMassFileStream& S, const std::vector<TSplineObj*>& Objects);
  // Links the object (it stops being solid); nullptr does nothing.
  void Link_Spline_Obj(TSplineObj* Obj);
  // The object becomes solid again and forgets the animation.
  void Unlink_Spline_Obj();
  void Clear_Ref() { Spline_Obj = nullptr; }
};

class TSplineAnimMan {
 public:
  explicit TSplineAnimMan(TLevel* Level);
  ~TSplineAnimMan();
  TLevel* Level = nullptr;
  std::vector<std::unique_ptr<TSplineAnim>> Animations;
  TSplineAnim* Selected = nullptr;
  int32_t Selected_Index = -1;

  int32_t Count() const { return static_cast<int32_t>(Animations.size()); }
  TSplineAnim* Add(const TSplineAnim* Template);
  void Clear();
  // i32 count, 16 reserved bytes, count records linked to the level's spline objects.
  void Load_From_Stream(TMassFileStream& S);
  void Forget_Objects();
};
