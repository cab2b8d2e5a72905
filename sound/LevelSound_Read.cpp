/*
 * Reads one level-sound record from a mass file into the emitter: sample name, start position,
 * wobble, a length-prefixed parameter block copied raw into Params, then an optional tagged part.
 * The boost index is looked up directly in the owning level's boosts.
 */
#include <algorithm>
#include <cstring>

#include "core/MassFile_u.h"
#include "core/Record_Count.h"
#include "game/Level_u.h"
#include "sound/LevelSound_u.h"
#include "world/Boosts_u.h"

void TLevelSound::Load_From_Level(TMassFileStream& S) {
  S.Read_String(Sample_Name);
  Start_X = Pos_X = S.Read_Single();
  Start_Y = Pos_Y = S.Read_Single();
  Wobble = S.Read_Byte();
  const int32_t K = Checked_Count(S, S.Read_Int(), 1, "sound parameter byte");
  std::memset(Params, 0, sizeof Params);
  // Only as many bytes as Params holds are copied; bytes past that are skipped so the stream stays
  // aligned.
  const int32_t Keep = std::min<int32_t>(K, sizeof Params);
  if (Keep > 0) S.Read(Params, Keep);
  S.Skip(K - Keep);
  // Without the tag, the rest of the fields keep their current values.
  if (S.Read_Int() != 110011) return;
  const int32_t B = S.Read_Int();
  if (Level && Level->Boosts && B >= 0 && B < Level->Boosts->Count())
    Set_Boost(Level->Boosts->Items[B].get());
  const int32_t New_Id = S.Read_Int();
  if (New_Id != 0) Id = New_Id;
  Disabled = S.Read_Byte();
  Own_Position = S.Read_Byte();
  Only_With_Boost = S.Read_Byte();
  Freq_Spread = S.Read_Single();
  if (S.Read_Byte() == 222) {
    Min_Delay = S.Read_Int();
    Max_Delay = S.Read_Int();
  }
  S.Skip(4);
}
