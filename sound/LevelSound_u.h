// Level sound emitters as the level file stores them: a named sample at a position, optionally
// following a boost, triggered again after a random delay while the listener is in range. The
// playing comes with the sound manager.
#pragma once

#include <cstdint>
#include <string>

class TLevel;
class TBoost;
class TMassFileStream;

class TLevelSound {
 public:
  TLevelSound(TLevel* Level, int32_t Id);
  TLevel* Level = nullptr;
  int32_t Id = 0;
  std::string Sample_Name;
  float Pos_X = 0, Pos_Y = 0, Start_X = 0, Start_Y = 0;
  uint8_t Wobble = 0;
  float Freq_Spread = 0;
  uint8_t Params[32] = {};  // the playing parameters as stored (the sound manager's record)
  int32_t Handle = 0;
  TBoost* Boost = nullptr;
  uint8_t Only_With_Boost = 0;
  int32_t Min_Delay = 0, Max_Delay = 0, Countdown = 0;
  uint8_t Disabled = 0, Own_Position = 0;

  // One level-sound record; a boost index names a boost of the level.
  void Load_From_Level(TMassFileStream& S);
  void Set_Boost(TBoost* B) { Boost = B; }
  void Clear_Refs() { Boost = nullptr; }
};
