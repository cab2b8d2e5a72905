// Writers for the sound side: the sample list and the level sound record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sound/Sounds_u.h"
#include "tools/common/Record_Writer.h"

TSound_Params Make_Sound_Params(float Min_Distance, float Max_Distance, float Volume = 100, float Frequency = 100,
                                float Freq_At_Min = 0, float Freq_At_Max = 0, float Z_Distance = 0,
                                uint8_t Looping = 0, uint8_t Wobble = 0);

struct TSample_Entry {
  std::string Name;  // path below "Sounds\"
  TSound_Params Params;
};

// "Sounds\Vuxter.SoundLib": i32 count, then per entry a u16 name length, the name and the
// 32 parameter bytes.
std::vector<uint8_t> Write_Sound_Lib(const std::vector<TSample_Entry>& Entries);

// One level sound record. Param_Size other than 32 writes that many bytes of the parameters
// (zeros past the 32 stored ones); Tagged false ends the record after the parameters; a delay
// tag other than 222 writes no delays.
struct TLevel_Sound_Fixture {
  std::string Sample_Name;
  float X = 0, Y = 0;
  uint8_t Wobble = 0;
  int32_t Param_Size = 32;
  TSound_Params Params;
  bool Tagged = true;
  int32_t Boost_Index = -1;
  int32_t Id = 0;
  uint8_t Disabled = 0, Own_Position = 0, Only_With_Boost = 0;
  float Freq_Spread = 0;
  uint8_t Delay_Tag = 0;
  int32_t Min_Delay = 0, Max_Delay = 0;
};
void Write_Level_Sound(TRecord_Writer& W, const TLevel_Sound_Fixture& F);
