// Spline animations: keyframes of four boundary splines that move one spline object's shape, one
// transition after another. The level ticks them by 10 ms, re-warping the object on every second
// tick; an animated object is not solid.
//
// Section: i32 count, 16 reserved bytes, count records. Record: i32 object index, base time,
// random extra, linear, order; byte paths tag (0xCA: path splines follow), keep paths, wait for
// quest; string quest name; 25 reserved bytes; i32 keyframe count n; n x 4 shape spline records;
// with the paths tag n x 4 path spline records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/Spline_u.h"

class TWorld_Level;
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
  // Unlinks the object, which takes its static shape back.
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
  TSpline Output[4];  // the interpolated ring

  void Load_From_Stream(TMassFileStream& S, const std::vector<TSplineObj*>& Objects);
  // Links the object (it stops being solid); nullptr does nothing.
  void Link_Spline_Obj(TSplineObj* Obj);
  // The object becomes solid again and forgets the animation.
  void Unlink_Spline_Obj();
  void Clear_Ref() { Spline_Obj = nullptr; }

  // The ring between From_Frame and To_Frame at Elapsed; nil without keyframes.
  const TSpline* Interpolate();
  void Tick(int32_t Ms);
  void Start() { Paused = 0; }
  // Back to the first transition with the loaded keyframes; re-warps the object.
  void Restart();
  // False only when the player is far from an object on a layer without parallax and does not
  // carry the object's boost.
  bool Needs_Warp() const;
  // Moves the selected keyframe's shape (Selected_Only; nothing when none is selected) or every
  // keyframe's, rebuilds the paths and, unless Keep_Backup, saves the keyframes for restarts.
  void Move_By(bool Selected_Only, bool Keep_Backup, float DX, float DY);
  // Path j of each keyframe from First on (all when First < 0) runs from its shape j's start to
  // the next keyframe's; Straight gives it third-of-the-way handles.
  void Make_Paths(int32_t First, bool Straight);
  void Save_Keyframes() { Backup = Keyframes; }
  void Restore_Keyframes();
  // A new keyframe at Index (limited to 0..count), shaped as the object's ring when it is the
  // only one, else as the keyframe before it (the second for index 0), else the default ring.
  TSplineAnim_Frame& Insert_Keyframe(int32_t Index);
  // N keyframes (new ones as Insert_Keyframe makes them at the end), paths rebuilt, Select
  // selected, the keyframes saved as the restart's.
  void Set_Keyframe_Count(int32_t N, int32_t Select);
  // Index < 0 selects the last, index >= count the first; nothing without keyframes.
  void Select_Keyframe(int32_t Index);
  int32_t Selected_Keyframe = -1;
};

class TSplineAnimMan {
 public:
  explicit TSplineAnimMan(TWorld_Level* Level);
  ~TSplineAnimMan();
  TWorld_Level* Level = nullptr;
  std::vector<std::unique_ptr<TSplineAnim>> Animations;
  TSplineAnim* Selected = nullptr;
  int32_t Selected_Index = -1;

  int32_t Count() const { return static_cast<int32_t>(Animations.size()); }
  // A new animation at the end, linked to Obj (when given), with one keyframe, selected.
  TSplineAnim* Add(TSplineObj* Obj);
  void Clear();
  // i32 count, 16 reserved bytes, count records linked to the level's spline objects.
  void Load_From_Stream(TMassFileStream& S);
  void Forget_Objects();
  void Tick(int32_t Ms);
  void Restart_All();
  // Starts every animation waiting for the quest of this name (exact comparison).
  void Start_For_Quest(const std::string& Quest_Name);
  bool Delete(TSplineAnim* Anim);  // false when it is not listed
  int32_t Index_Of(const TSplineAnim* Anim) const;
  bool Select(int32_t Index);      // out of range: none selected, false
};
