// Boosts as plain data: the level's pick-ups (kinds 0..25) with their record and the level's
// boosts section. Taking, holding, dropping and their effects come with the boosts' behaviour.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Declars.h"
#include "sound/LevelSound_u.h"

class TLevel;
class TSplineObj;
class TLight;
class TParticleSystem_Emiter;
class TMassFileStream;
class TBoosts;

using TBoostType = int32_t;  // 0..25
inline constexpr int32_t Boost_Type_Count = 26;
extern const char* const Boost_Type_Names[28];

// 68 bytes of kind parameters; byte 0 is the kind.
struct TBoostParams {
  uint8_t Bytes[68] = {};
};

class TBoost : public TEmitter_Boost {
 public:
  explicit TBoost(TBoosts* Owner);
  ~TBoost() override;

  TBoosts* Owner = nullptr;
  std::string Sound_Name;
  std::string Type_Name;
  TBoostType Boost_Type = 0;
  int32_t Score = 50;
  int32_t Respawn_Time = 2200;
  int32_t Duration = 2000;
  int32_t Uses = 0, Uses_Left = 0;
  uint8_t Starts_Invisible = 0;
  uint8_t Visible = 1;
  int32_t Respawn_Clock = 0;
  int32_t Remaining = 0;
  int32_t Show_Mode = 0;
  uint8_t Carried = 0;
  TColor Carry_Light_Color = 0;
  uint8_t Auto_Carry = 0;
  int32_t Takes_Needed = 0, Takes_Left = 0;
  TColor Tint_Color = 0;
  float Tint_Amount = 0;
  int32_t Required_Carried = 0;
  int32_t Min_Score = 0;
  TSplineObj* Spline_Obj = nullptr;
  TLight* Light = nullptr;
  TParticleSystem_Emiter* Emitter = nullptr;
  TBoost* Paired = nullptr;
  std::string Appear_Sound;
  std::string Voice_Line;
  int32_t Appear_Sound_Id = 0, Take_Sound_Id = 0;
  TBoost* Source = nullptr;
  int32_t Age = 0;
  uint8_t Just_Dropped = 0;
  TBoostParams Params;
  std::string Gate_Target;
  int32_t Fresh = 0;
  std::vector<int32_t> Links;  // indexes of level boosts that appear when this one is taken

  virtual void Reset() {}

  // What a level sound emitter that follows the boost reads of it.
  bool Emitter_Boost_Visible() const override { return Visible != 0; }
  int32_t Emitter_Boost_Type() const override { return Boost_Type; }
  bool Emitter_Boost_Open() const override { return Params.Bytes[1] != 0; }  // a gate's open flag
  bool Emitter_Boost_Centre(TFloatPoint& Centre) const override;
  // One boost record. Objects: the spline objects the record's object indexes name (the
  // level's, or a library file's own).
  void Load_From_Stream(TMassFileStream& S, const std::vector<TSplineObj*>& Objects);
  // Two-way link with a spline object; a boost shown in mode 0 makes its object not solid.
  void Link_Spline_Obj(TSplineObj* Obj);
  void Unlink_Spline_Obj();
};

class TBoosts {
 public:
  // Owner_Is_Level: the level's list (default sounds set), else a figure's held copies.
  TBoosts(TLevel* Level, bool Owner_Is_Level);
  ~TBoosts();
  TLevel* Level = nullptr;
  uint8_t Owner_Is_Level = 0, Owner_Is_Figure = 0;
  std::vector<std::unique_ptr<TBoost>> Items;
  TBoost* Selected = nullptr;
  int32_t Selected_Index = -1;
  std::string Default_Sounds[25];
  std::string Sound_Overrides[26];

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TBoost* Add();
  void Clear();
  int32_t Index_Of(const TBoost* B) const;
  // The boosts section: u32 word (bit 27: sound names follow; low 27 bits: the count), the
  // records, then with the bit the sound names and 32 reserved bytes.
  void Load_From_Stream(TMassFileStream& S, const std::vector<TSplineObj*>& Objects);
  // Other boosts drop their links to B (paired and source references).
  void Remove_Links_To(const TBoost* B);
  void Forget_Links();
  void Init_Default_Sounds();
};
