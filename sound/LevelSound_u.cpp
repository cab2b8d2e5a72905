/*
 * Implements a level sound emitter's life. Load_From_Level reads a record, with Boost_At resolving
 * the boost index. Update runs once per step: it follows the boost's centre, counts down, and
 * frees the sound when it is out of hearing. When Trigger_Due allows it, Update restarts or plays
 * the sample and copies the emitter's settings into it through Apply_Level_Sound.
 */
#include "sound/LevelSound_u.h"

#include <algorithm>
#include <climits>

#include "core/MassFile_u.h"

TLevelSound::TLevelSound(TLevel* L, int32_t I) : Level(L), Id(I) { Set_Err_Site(301001); }

TLevelSound::~TLevelSound() {
  Set_Err_Site(301002);
  if (Sound_Man && Handle) Sound_Man->Free_Sound(Handle);
}

void TLevelSound::Load_From_Level(TMassFileStream& S, const std::function<TEmitter_Boost*(int32_t)>& Boost_At) {
  Set_Err_Site(301003);
  S.Read_String(Sample_Name);
  TFloatPoint P;
  S.Read_Vector(P);
  Start_X = Pos_X = P.X;
  Start_Y = Pos_Y = P.Y;
  Wobble = S.Read_Byte();
  // A negative length counts as 0. Up to Sound_Params_Size bytes are read and the rest skipped.
  int32_t K = std::max(S.Read_Int(), 0);
  uint8_t Bytes[Sound_Params_Size] = {};  // a shorter block leaves the rest zero
  S.Read(Bytes, std::min(K, Sound_Params_Size));
  if (K > Sound_Params_Size) S.Skip(K - Sound_Params_Size);
  Params = Sound_Params_From_Bytes(Bytes);
  if (S.Read_Int() != Level_Sound_Tag) return;
  int32_t Boost_Index = S.Read_Int();
  if (Boost_Index >= 0 && Boost_At)
    if (TEmitter_Boost* B = Boost_At(Boost_Index)) Set_Boost(B);
  int32_t New_Id = S.Read_Int();
  // An id of 0 in the file keeps the one given to the constructor.
  if (New_Id != 0) Id = New_Id;
  Disabled = S.Read_Byte();
  Own_Position = S.Read_Byte();
  Only_With_Boost = S.Read_Byte();
  Freq_Spread = S.Read_Single();
  if (S.Read_Byte() == Level_Sound_Delay_Tag) {
    Min_Delay = S.Read_Int();
    Max_Delay = S.Read_Int();
  }
  // The four bytes after the optional delays are skipped unread.
  S.Skip(4);
}

void TLevelSound::Set_Boost(TEmitter_Boost* B) {
  Set_Err_Site(301004);
  Clear_Boost();
  Boost = B;
}

void TLevelSound::Clear_Boost() { Boost = nullptr; }

void TLevelSound::Reset_Position() {
  Set_Err_Site(301005);
  Pos_X = Start_X;
  Pos_Y = Start_Y;
  Countdown = 0;
}

bool TLevelSound::Trigger_Due() {
  Set_Err_Site(301006);
  if (Countdown >= 1) return false;
  if (Min_Delay != 0 || Max_Delay != 0) {
    // Delays come from files: the sum is kept within 32 bits.
    long double Span = static_cast<long double>(Max_Delay) - Min_Delay;
    // With Min 10, Max 30 and a draw of 0.5, Span is 20 and Wait is 10 + 10 = 20 steps.
    int64_t Wait = Trunc(static_cast<long double>(Next_Random()) * Span) + Min_Delay;
    Countdown = static_cast<int32_t>(std::clamp<int64_t>(Wait, INT32_MIN, INT32_MAX));
  } else {
    Countdown = 0;
  }
  return true;
}

void TLevelSound::Update() {
  Set_Err_Site(301007);
  TFloatPoint Centre;
  if (Only_With_Boost && Boost && Boost->Emitter_Boost_Centre(Centre)) {
    Pos_X = Centre.X;
    Pos_Y = Centre.Y;
  }
  // The countdown runs even while the emitter is disabled or there is no sound manager.
  Countdown = std::max(Countdown - 1, 0);
  if (Disabled || !Sound_Man) return;
  TMySound* S = Sound_Man->Find_Sound(Handle);
  bool Audible = true;
  if (Boost) {
    Audible = Boost->Emitter_Boost_Visible();
    if (Audible && Boost->Emitter_Boost_Type() == Boost_Type_Magic_Gate) Audible = Boost->Emitter_Boost_Open();
  }
  const TFloatPoint Pos{Pos_X, Pos_Y};
  if (Audible) Audible = Sound_Man->In_Hearing_Range(Pos, Params.Z_Distance, Params.Max_Distance);
  if (!Audible) {
    if (S) {
      Sound_Man->Free_Sound(Handle);
      Handle = 0;
    }
    return;
  }
  if (S) {
    // A sound still playing is left alone; a finished one is replayed only when its delay is due.
    if (S->Is_Playing()) return;
    S->Started = 0;
    if (!Trigger_Due()) return;
  } else {
    if (!Trigger_Due()) return;
    S = Params.Looping ? Sound_Man->Play_At(Sample_Name, Pos)
                       : Sound_Man->Play_In_Range(Sample_Name, Pos, Params.Max_Distance);
    if (!S) return;
  }
  S->Pos_X = Pos_X;
  S->Pos_Y = Pos_Y;
  Handle = S->Handle;
  TMySound::Apply_Level_Sound(S, this);
  S->Start();
}

void TMySound::Apply_Level_Sound(TMySound* Sound, TLevelSound* E) {
  Set_Err_Site(301008);
  Sound->Params = E->Params;
  Sound->Wobble = E->Wobble;
  Sound->Last_Volume = 0;
  Sound->Last_Freq = 0;
  Sound->Started = 0;
  if (E->Freq_Spread != 0) {
    const float F = Sound->Params.Frequency;
    // For example, frequency 100, spread 120 and a draw of 0.25 give 105.
    Sound->Params.Frequency =
        static_cast<float>(F + static_cast<long double>(Next_Random()) * (static_cast<long double>(E->Freq_Spread) - F));
  }
  if (E->Own_Position) {
    Sound->Pos_X = E->Pos_X;
    Sound->Pos_Y = E->Pos_Y;
    Sound->Follow = nullptr;
  } else {
    // The emitter takes over the sound's position, including its start, so Reset_Position later
    // returns to it.
    E->Pos_X = E->Start_X = Sound->Pos_X;
    E->Pos_Y = E->Start_Y = Sound->Pos_Y;
  }
}
