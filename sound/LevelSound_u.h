// Sound emitters placed in a level: a named sample at a position, optionally following a boost,
// played again after a random delay while the listener is within its range. The level owns them,
// reads them from its level-sounds section, calls Update once per step before the sound manager's
// update, calls Reset_Position at a restart and frees them with itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/Declars.h"
#include "sound/Sounds_u.h"

class TMassFileStream;

// Tag of the level-sounds section and of the optional part of each record.
inline constexpr int32_t Level_Sound_Tag = 110011;
inline constexpr uint8_t Level_Sound_Delay_Tag = 222;
inline constexpr int32_t Boost_Type_Magic_Gate = 19;

// What an emitter needs of the boost it belongs to.
class TEmitter_Boost {
 public:
  virtual ~TEmitter_Boost() = default;
  virtual bool Emitter_Boost_Visible() const = 0;
  virtual int32_t Emitter_Boost_Type() const = 0;  // Boost_Type_Magic_Gate: audible only when open
  virtual bool Emitter_Boost_Open() const = 0;
  // The centre of the boost's spline object's meshes; false when it has no spline object.
  virtual bool Emitter_Boost_Centre(TFloatPoint& Centre) const = 0;
};

class TLevelSound {
 public:
  TLevelSound(TLevel* Level, int32_t Id);
  ~TLevelSound();  // frees its current sound
  TLevelSound(const TLevelSound&) = delete;
  TLevelSound& operator=(const TLevelSound&) = delete;

  // Reads one record. Boost_At answers the level's boost of an index, none outside its boosts
  // (without it the boost index is skipped). A record cut short throws EDataError.
  void Load_From_Level(TMassFileStream& Stream, const std::function<TEmitter_Boost*(int32_t)>& Boost_At = {});
  void Set_Boost(TEmitter_Boost* B);
  void Clear_Boost();  // the level calls it when the boost is deleted
  void Reset_Position();
  bool Trigger_Due();  // may draw one value from the random table
  void Update();       // once per simulation step

  TLevel* Level;
  int32_t Id;
  std::string Sample_Name;
  float Pos_X = 0, Pos_Y = 0;
  float Start_X = 0, Start_Y = 0;
  uint8_t Wobble = 0;
  float Freq_Spread = 0;  // when not 0, each playing gets a frequency percent between Frequency and this
  TSound_Params Params;
  int32_t Handle = 0;
  TEmitter_Boost* Boost = nullptr;
  uint8_t Only_With_Boost = 0;
  int32_t Min_Delay = 0, Max_Delay = 0;  // steps: from Min_Delay up to, not including, Max_Delay
  int32_t Countdown = 0;
  uint8_t Disabled = 0;
  uint8_t Own_Position = 0;  // the sound takes the emitter's position (else the other way round)
};
