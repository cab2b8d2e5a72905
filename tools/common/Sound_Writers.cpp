/*
 * Builds the byte forms of the sound library and the level sound record with TRecord_Writer. Both
 * go through Write_Params, which serialises a TSound_Params with Sound_Params_To_Bytes and then
 * cuts it short or pads it with zeros to the size the record asks for.
 */
#include "tools/common/Sound_Writers.h"

#include <algorithm>

TSound_Params Make_Sound_Params(float Min_Distance, float Max_Distance, float Volume, float Frequency,
                                float Freq_At_Min, float Freq_At_Max, float Z_Distance, uint8_t Looping,
                                uint8_t Wobble) {
  TSound_Params P;
  P.Min_Distance = Min_Distance;
  P.Max_Distance = Max_Distance;
  P.Volume = Volume;
  P.Frequency = Frequency;
  P.Freq_At_Min = Freq_At_Min;
  P.Freq_At_Max = Freq_At_Max;
  P.Z_Distance = Z_Distance;
  P.Looping = Looping;
  P.Wobble = Wobble;
  return P;
}

// A Count below Sound_Params_Size writes only the first Count bytes; a larger Count adds zeros, so
// a Count 8 above the size writes every parameter byte and then 8 zeros.
static void Write_Params(TRecord_Writer& W, const TSound_Params& P, size_t Count) {
  uint8_t Bytes[Sound_Params_Size];
  Sound_Params_To_Bytes(P, Bytes);
  W.Raw(Bytes, std::min<size_t>(Count, Sound_Params_Size));
  if (Count > Sound_Params_Size) W.Zeros(Count - Sound_Params_Size);
}

std::vector<uint8_t> Write_Sound_Lib(const std::vector<TSample_Entry>& Entries) {
  TRecord_Writer W;
  W.Int(static_cast<int32_t>(Entries.size()));
  for (const TSample_Entry& E : Entries) {
    // The length goes through uint16_t, so only its low 16 bits are stored; the name bytes follow
    // with no terminator.
    W.Small_Int(static_cast<int16_t>(static_cast<uint16_t>(E.Name.size())));
    W.Raw(E.Name.data(), E.Name.size());
    Write_Params(W, E.Params, Sound_Params_Size);
  }
  return W.Data;
}

void Write_Level_Sound(TRecord_Writer& W, const TLevel_Sound_Fixture& F) {
  W.String(F.Sample_Name).Single(F.X).Single(F.Y).Byte(F.Wobble).Int(F.Param_Size);
  // A Param_Size of zero or below writes no parameter bytes, though the size field itself is still
  // stored.
  if (F.Param_Size > 0) Write_Params(W, F.Params, static_cast<size_t>(F.Param_Size));
  if (!F.Tagged) {
    W.Int(0);
    return;
  }
  W.Int(110011).Int(F.Boost_Index).Int(F.Id).Byte(F.Disabled).Byte(F.Own_Position).Byte(F.Only_With_Boost);
  W.Single(F.Freq_Spread).Byte(F.Delay_Tag);
  // Only tag 222 carries the two delays; every tagged record then ends with four zero bytes.
  if (F.Delay_Tag == 222) W.Int(F.Min_Delay).Int(F.Max_Delay);
  W.Zeros(4);
}
