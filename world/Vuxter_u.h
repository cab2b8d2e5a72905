// The soft-body figures: a closed ring of mass points joined by springs. This header holds the
// figure's state as the level and the other world objects read it, the figure record of the
// level file, and the level's figure list. The physics step, control and drawing extend it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Declars.h"

class TLevel;
class TWater;
class TVuxtersMan;
class TMaterial;
class TMassFileStream;
struct TCollisionSegment;

// An eased parameter that boosts drive.
struct TTween {
  float Current = 0, Start = 0, Target = 0;
  int32_t Remaining = 0, Total = 0;
};

struct TVuxterVertex {
  float X = 0, Y = 0, Old_X = 0, Old_Y = 0;
  float Force_X = 0, Force_Y = 0, Vel_X = 0, Vel_Y = 0;
  float U = 0, V = 0;
  uint8_t In_Water = 0, Was_In_Water = 0;
  TWater* Water = nullptr;
  int32_t Index = 0;
};

struct TRoll_Sound {
  int32_t Sound_Id = 0;
  float Speed_Min = 0, Speed_Max = 0, Volume_Min = 0, Volume_Max = 0, Freq_Min = 0,
        Freq_Max = 0;
  int32_t Interval_Fast = 0, Interval_Slow = 0;
};

class TVuxter {
 public:
  TVuxter(TLevel* Level, TVuxtersMan* Man, int32_t Id);
  ~TVuxter();
  TVuxter(const TVuxter&) = delete;
  TVuxter& operator=(const TVuxter&) = delete;

  int32_t Id = 0;
  int32_t Score = 0;
  TLevel* Level = nullptr;
  TVuxtersMan* Man = nullptr;
  std::vector<TVuxterVertex> Points;
  TWater* Water = nullptr;
  uint8_t Is_Player = 0;
  uint8_t Dead = 0, Visible = 1;
  int32_t Respawn_Delay = 0;
  uint8_t Respawn_Small = 0;
  uint8_t Original = 0;
  int32_t Start_Group = 0, Start_Team = 0, Group = 0, Team = 0;
  float Base_Skid = 0, Base_Stick = 0;
  uint8_t Record_Byte_A = 0, Record_Byte_B = 0;
  uint8_t Ignores_Winds = 0;
  TColor Color = Color_White;
  uint16_t Key_Left = 0, Key_Right = 0, Key_Turbo = 0, Key_Action = 0, Key_Jump = 0;
  TFloatPoint Centre;
  TFloatRect Bounds;
  TTween Screen_Angle_Tween;
  uint8_t Acid_Proof = 0, Start_Acid_Proof = 0;
  int32_t Material_Type = 0;
  int32_t Figure_Number = 1;
  uint8_t Skin_Mode = 0;
  int32_t Start_Figure = 1;
  TFloatPoint Start_Pos;
  std::unique_ptr<TMaterial> Material;  // the record's material, when it has one
  TRoll_Sound Roll_Sounds[3];

  int32_t Point_Count() const { return static_cast<int32_t>(Points.size()); }
  // The figure record of a level file.
  void Load_From_Stream(TMassFileStream& S);
  // A moving point of another figure against this figure's outline.
  bool Segment_Hit(const TFloatPoint& Start, const TFloatPoint& End, TFloatPoint& Hit);
  // Whether segment A-B crosses this figure's outline.
  bool Edge_Crosses(const TFloatPoint& A, const TFloatPoint& B, TVuxterVertex* Mover, bool Push);
  // The figure forgets a water that is going away (its own and its points' references).
  void Forget_Water(const TWater* W);
};

class TVuxtersMan {
 public:
  explicit TVuxtersMan(TLevel* Level);
  ~TVuxtersMan();
  TLevel* Level = nullptr;
  std::vector<std::unique_ptr<TVuxter>> Items;  // originals first, then the burst pieces
  TVuxter* Selected = nullptr;
  int32_t Selected_Index = -1;

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  int32_t Original_Count() const;
  // Frees from the last figure down.
  void Clear();
  // A new original at index Original_Count, figure number 1; selected when none is.
  TVuxter* Add_Original();
  void Set_Selected(int32_t Index);
  // i32 n, then n figure records, each into a new original.
  void Load_From_Stream(TMassFileStream& S);
};
