// Sound objects, their buffers and clocks, and the manager's per-step update: distance, volume,
// pan and frequency.
#include <algorithm>
#include <climits>
#include <cmath>

#include "sound/Sounds_u.h"

// A rounded value that may be out of range or not a number (file parameters): anything that is
// no 32-bit number becomes INT32_MIN, which every buffer setting refuses.
static int32_t Round_To_I32(long double X) {
  Set_Err_Site(303001);
  if (!(X >= INT32_MIN && X <= INT32_MAX)) return INT32_MIN;
  return static_cast<int32_t>(Round(X));
}

// ---------------------------------------------------------------------------------------------
// Buffers

TSound_Buffer::TSound_Buffer(std::shared_ptr<const TAudio_Sample> S, TAudio_Output* Output) : Sample(std::move(S)) {
  Set_Err_Site(303002);
  if (Output) Voice = Output->Create_Voice(Sample);
}

TSound_Buffer::~TSound_Buffer() {
  // A copy whose clock has run out may still be heard for a moment: let it finish.
  if (Voice && !Playing) Voice->Finish_On_Release();
}

bool TSound_Buffer::Set_Volume(int32_t Millibel) {
  Set_Err_Site(303003);
  if (Millibel < Audio_Volume_Min || Millibel > Audio_Volume_Max) return false;
  // The voice hears of a setting only when it changes.
  if (Voice && Millibel != Volume) Voice->Set_Volume(Millibel);
  Volume = Millibel;
  return true;
}

bool TSound_Buffer::Set_Pan(int32_t Millibel) {
  Set_Err_Site(303004);
  if (Millibel < Audio_Pan_Left || Millibel > Audio_Pan_Right) return false;
  if (Voice && Millibel != Pan) Voice->Set_Pan(Millibel);
  Pan = Millibel;
  return true;
}

bool TSound_Buffer::Set_Frequency(int32_t Hz) {
  Set_Err_Site(303005);
  if (Hz != 0 && (Hz < Audio_Freq_Min || Hz > Audio_Freq_Max)) return false;
  if (Voice && Hz != Frequency) Voice->Set_Frequency(Hz);
  Frequency = Hz;
  return true;
}

void TSound_Buffer::Rewind() {
  Set_Err_Site(303006);
  Clock = 0;
  if (Voice) Voice->Set_Position(0);
}

void TSound_Buffer::Play(bool Loop) {
  Set_Err_Site(303007);
  Playing = true;
  Looping = Loop;
  if (Voice) Voice->Play(Loop);
}

void TSound_Buffer::Stop() {
  Set_Err_Site(303008);
  if (!Playing) return;  // ended by its clock: the voice plays out its last moment
  Playing = false;
  if (Voice) Voice->Stop();
}

void TSound_Buffer::Advance(int32_t Steps) {
  Set_Err_Site(303009);
  if (!Playing || Steps <= 0) return;
  // 10 ms at R Hz are R hundredths of a frame.
  const int64_t End = static_cast<int64_t>(Sample->Frames()) * 100;
  Clock += static_cast<int64_t>(Steps) * Rate_In_Effect();
  if (Clock < End) return;
  if (Looping) {
    Clock %= End;
  } else {
    Clock = 0;
    Playing = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Sound objects

TMySound::TMySound(TSoundMan* M, TMySample* S) : Man(M), Sample(S) {
  Set_Err_Site(303010);
  Level = Current_Level;
  Handle = Man->Next_Handle_Value();
  Wobble = S->Params.Wobble;
  Wobble_Index = Random_Below(1024);
  Params = S->Params;
}

TMySound::~TMySound() = default;

void TMySound::Create_Buffer() {
  Set_Err_Site(303011);
  if (!Sample || Buffer) return;
  if (!Sample->Loaded) Man->Load_Sample(Sample->Index);
  if (!Sample->Loaded) return;
  Buffer = std::make_unique<TSound_Buffer>(Sample->Buffer, Man->Output.get());
  Buffer->Set_Volume(0);
  Buffer->Set_Frequency(Sample->Rate);
}

void TMySound::Start() {
  Set_Err_Site(303012);
  bool Audible = Man->Update_Sound(this, 0);
  if (!Buffer) return;
  Buffer->Rewind();
  // A sound started out of range or silenced keeps quiet until an update finds it audible and
  // sets its volume; its buffer still has the full volume it was created with.
  if (!Audible) Buffer->Set_Volume(Audio_Volume_Min);
  Buffer->Play(Placed_Flag != 0);
  Started = 1;
  ++Sample->Starts;
}

void TMySound::Stop() {
  Set_Err_Site(303013);
  if (!Buffer) return;
  Buffer->Stop();
  Started = 0;
}

bool TMySound::Is_Playing() const { return Buffer && Buffer->Is_Playing(); }

void TMySound::Set_Volume(long double V) {
  Set_Err_Site(303014);
  if (!Buffer) return;
  Last_Volume = static_cast<int32_t>(Round(Volume_To_Attenuation(V * Volume_Factor * Params.Volume / 100)));
  Buffer->Set_Volume(Last_Volume);
}

void TMySound::Set_Frequency(long double F) {
  Set_Err_Site(303015);
  if (!Buffer) return;
  int32_t Hz = Round_To_I32(F * Freq_Factor * Params.Frequency * 0.01L * Sample->Rate);
  if (Hz == Last_Freq) return;
  Last_Freq = Hz;
  Buffer->Set_Frequency(Hz);
}

// ---------------------------------------------------------------------------------------------
// Distance

static TFloatPoint Sound_Position(const TMySound* S) {
  Set_Err_Site(303016);
  if (S->Follows_Listener) return TFloatPoint{S->Man->Listener_X, S->Man->Listener_Y};
  return S->Follow ? *S->Follow : TFloatPoint{S->Pos_X, S->Pos_Y};
}

// The cheap square test both range checks start with.
static bool In_Square(TFloatPoint P, long double R, long double LX, long double LY) {
  return !(P.X + R < LX || P.X - R > LX || P.Y + R < LY || P.Y - R > LY);
}

float TSoundMan::Distance_To_Listener(const TMySound* S) const {
  Set_Err_Site(303017);
  TFloatPoint P = Sound_Position(S);
  const float R = S->Params.Max_Distance;
  if (!In_Square(P, R, Listener_X, Listener_Y)) return -1;
  long double DX = static_cast<long double>(P.X) - Listener_X, DY = static_cast<long double>(P.Y) - Listener_Y;
  long double Z = S->Params.Z_Distance;
  float D = static_cast<float>(std::sqrt(DX * DX + DY * DY + Z * Z));
  if (D > R) return -1;
  return D;
}

bool TSoundMan::In_Hearing_Range(TFloatPoint Pos, float Z, float Range) const {
  Set_Err_Site(303018);
  if (!In_Square(Pos, Range, Listener_X, Listener_Y)) return false;
  long double DX = static_cast<long double>(Pos.X) - Listener_X, DY = static_cast<long double>(Pos.Y) - Listener_Y;
  long double ZZ = Z;
  return std::sqrt(DX * DX + DY * DY + ZZ * ZZ) < Range;
}

float TSoundMan::Distance_Volume(float D, float Min, float Max) {
  Set_Err_Site(303019);
  if (D <= Min) return 1;
  if (D >= Max) return 0;
  if (Min == Max) return 1;
  float G = static_cast<float>(1 - (static_cast<long double>(D) - Min) / (static_cast<long double>(Max) - Min));
  float H = static_cast<float>(static_cast<long double>(D) / (Min > 1 ? Min : 1.0f));
  long double K = std::max<long double>(H, 1) - 1;
  K = K * K;
  if (K == 0) return 1;  // within the near range: full volume
  return static_cast<float>(G * (1 / K));
}

float TSoundMan::Distance_Frequency(const TSound_Params& P, float D) {
  Set_Err_Site(303020);
  if (D > P.Max_Distance) return P.Freq_At_Max;
  if (D >= P.Min_Distance && P.Max_Distance != P.Min_Distance) {
    float Q = static_cast<float>((static_cast<long double>(D) - P.Min_Distance) /
                                 (static_cast<long double>(P.Max_Distance) - P.Min_Distance));
    return static_cast<float>(P.Freq_At_Min + (static_cast<long double>(P.Freq_At_Max) - P.Freq_At_Min) * Q);
  }
  return P.Freq_At_Min;
}

// ---------------------------------------------------------------------------------------------
// The per-step update

void TSoundMan::Update(TFloatPoint Listener, int32_t Steps) {
  Set_Err_Site(303021);
  Listener_X = Listener.X;
  Listener_Y = Listener.Y;
  // The sounds' clocks run with or without a device, so what the game sees is the same.
  for (auto* List : {&Placed, &One_Shots})
    for (auto& S : *List)
      if (S->Buffer) S->Buffer->Advance(Steps);
  if (Output) Output->Set_Master_Volume(Round_To_I32(Volume_To_Attenuation(Setup.Master_Volume / 100.0L)));
  Update_Pan();
  for (auto& S : Placed) Update_Sound(S.get(), Steps);
  for (size_t I = 0; I < One_Shots.size();) {
    if (Update_Sound(One_Shots[I].get(), Steps))
      I++;
    else
      Remove_Sound(One_Shots, I);  // the next one moves into its place
  }
}

void TSoundMan::Update_Pan() {
  Set_Err_Site(303022);
  for (auto* List : {&Placed, &One_Shots}) {
    const bool Is_Placed = List == &Placed;
    for (auto& S : *List) {
      if (!S->Buffer || !S->Is_Playing()) continue;
      long double DX = static_cast<long double>(Sound_Position(S.get()).X) - Listener_X;
      long double F = 1;
      if (std::fabs(DX) > 1) {
        if (Is_Placed)
          F = 0.1L + 0.9L * std::min<long double>(std::fabs(S->Params.Min_Distance * 0.25L / DX), 1);
        else
          F = 0.3L + 0.7L * std::min<long double>(std::fabs(S->Params.Min_Distance / DX), 1);
      }
      long double A = Volume_To_Attenuation(F);
      // A sound to the right attenuates the left side.
      S->Buffer->Set_Pan(static_cast<int32_t>(Trunc(DX >= 0 ? -A : A)));
    }
  }
}

bool TSoundMan::Update_Sound(TMySound* S, int32_t Steps) {
  Set_Err_Site(303023);
  if ((S->Enabled_Ref && !*S->Enabled_Ref) || !(S->Volume_Factor > 0)) {
    if (S->Is_Playing()) S->Stop();
    return false;
  }
  const float D = Distance_To_Listener(S);
  const bool P = S->Is_Playing();
  if (!P && S->Started) return false;  // started and ended
  if (D == -1) {
    if (P) S->Stop();
    return false;
  }
  if (!P) S->Create_Buffer();
  S->Set_Volume(Distance_Volume(D, S->Params.Min_Distance, S->Params.Max_Distance));
  const TSound_Params& Pr = S->Params;
  long double E;
  if ((Pr.Freq_At_Min == 0 && Pr.Freq_At_Max == 0) || (Pr.Freq_At_Min == 100 && Pr.Freq_At_Max == 100)) {
    E = S->Freq_Factor;
  } else {
    long double G = Distance_Frequency(Pr, D) * 0.01L;
    E = G * S->Freq_Factor;
  }
  if (S->Wobble) {
    S->Wobble_Index += Steps;
    if (S->Wobble_Index >= 1024 || S->Wobble_Index < 0) S->Wobble_Index = 0;
    S->Set_Frequency(Wobble_Table[S->Wobble_Index] * E);
  } else {
    S->Set_Frequency(E);
  }
  return true;
}
