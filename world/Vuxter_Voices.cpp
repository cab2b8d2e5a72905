// A figure's voice lines with their face animations, the voices of the bean figures on contact
// and at speed, and the sounds of rolling, acid and glue letting go.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/My_Geometry.h"
#include "core/Numbers.h"
#include "render/TexLib_u.h"
#include "sound/LevelSound_u.h"
#include "sound/Sounds_u.h"
#include "world/Vuxter_Voices.h"
#include "world/Water_u.h"
#include "world/Vuxter_u.h"
#include "world/World_Level.h"

namespace {

// Texture names that mark a figure as a bean; Is_Bean compares each with the skin's upper-case
// file name by exact string equality, and a figure without a texture is never a bean.
const char* const Bean_Skins[3] = {"SKRITEK_FAZOLE1.PNG", "SKRITEK_FAZOLE2.PNG",
                                   "SKRITEK_FAZOLE3.PNG"};

bool Is_Bean(const TVuxter& F) {
  if (!F.Texture) return false;
  for (const char* N : Bean_Skins)
    if (F.Texture->Upper_File_Name == N) return true;
  return false;
}

// A draw of 0 gives 0.97 and a draw of 0.5 gives 0.5 * 0.08 + 0.97 = 1.01; each call takes one
// Next_Random value.
float Voice_Frequency() { return Next_Random() * 0.08f + 0.97f; }

}  // namespace

TMySound* TVuxter::Sound_At_Centre(const std::string& Name, float Range) const {
  TMySound* S = Sound_Man ? Sound_Man->Play_In_Range(Name, Centre, Range) : nullptr;
  if (S) S->Pos_X = Centre.X, S->Pos_Y = Centre.Y;
  return S;
}

// Non-players only: while Voice_Cooldown is positive the line is refused, and the first line let
// through restarts it at 300 + Random(300) ticks, which Tick_Voices counts down.
bool TVuxter::Voice_Blocked() {
  if (Is_Player) return false;
  if (Voice_Cooldown > 0) return true;
  Voice_Cooldown = Random(300) + 300;
  return false;
}

// True only when a face animation started; a plain sample yields false even when it is heard, and
// Contact_Voices answers only on true.
bool TVuxter::Say(const std::string& Name, bool Interrupt, int32_t Delay, bool Flag) {
  Set_Err_Site(21061);
  if (Dead || (Level && Level->Get_Voices_Off())) return false;
  // One queue slot per figure: a delayed call replaces whatever is waiting, Tick_Voices replays it
  // with delay 0, and an immediate call clears it.
  if (Delay > 0) {
    Queued_Delay = Delay;
    Queued_Name = Name;
    Queued_Anim = -1;
    Queued_Interrupt = Interrupt;
    Queued_Flag = Flag;
    return false;
  }
  Queued_Delay = 0;
  // The cooldown is taken before the name is checked, so an empty name or " no sound" still uses
  // up a non-player's turn; interrupting calls skip the cooldown altogether.
  if (!Interrupt && Voice_Blocked()) return false;
  if (Name.empty() || Name == " no sound") return false;
  // A face that cannot be interrupted, or a request that does not interrupt, drops the new line,
  // its sample included.
  if (Face && Face->Playing()) {
    if (!Face->Interruptible() || !Interrupt) return false;
    Face->Stop();
  }
  TFace_Anim* A = Man && Man->Face_Anims ? Man->Face_Anims->Find_By_Sound(Id, Name) : nullptr;
  if (A) {
    Face = A;
    A->Set_Looping(false);
    A->Start(Interrupt, Flag);
    if (TMySound* S = A->Sound()) {
      S->Follow = &Centre;
      S->Freq_Factor = Voice_Frequency();
      S->Start();
    } else {
      // Draws the pitch anyway, so a silent face consumes the same random value as a voiced one.
      Voice_Frequency();
    }
    return true;
  }
  // No face for this sample: it plays at range -1, the pitch being drawn even without a manager,
  // and the call reports false.
  const float F = Voice_Frequency();
  if (Sound_Man)
    if (TMySound* S = Sound_Man->Play_In_Range(Name, Centre, -1)) {
      S->Follow = &Centre;
      S->Freq_Factor = F;
      S->Start();
    }
  return false;
}

bool TVuxter::Play_Animation(int32_t Number, bool Interrupt, int32_t Delay, bool Flag) {
  Set_Err_Site(21062);
  if (Dead || (Level && Level->Get_Voices_Off())) return false;
  if (Delay > 0) {
    Queued_Delay = Delay;
    Queued_Name.clear();
    Queued_Anim = Number;
    Queued_Interrupt = Interrupt;
    Queued_Flag = Flag;
    return false;
  }
  Queued_Delay = 0;
  if (!Interrupt && Voice_Blocked()) return false;
  if (Face && Face->Playing()) {
    if (!Face->Interruptible() || !Interrupt) return false;
    Face->Stop();
  }
  char Name[40];
  // Number 7 gives "Animations\0007.vxs".
  std::snprintf(Name, sizeof Name, "Animations\\%04d.vxs", static_cast<int>(Number));
  TFace_Anim* A = Man && Man->Face_Anims ? Man->Face_Anims->Find(Name, Id) : nullptr;
  if (!A) return false;
  Face = A;
  A->Set_Looping(false);
  A->Start(Interrupt, Flag);
  const float F = Voice_Frequency();
  if (TMySound* S = A->Sound()) {
    S->Follow = &Centre;
    S->Freq_Factor = F;
    S->Start();
  }
  return true;
}

// None of Say's gates apply, looping is left as it is and the sound gets no follow point or pitch;
// a different face still playing is stopped first.
bool TVuxter::Play_Named_Animation(const std::string& Name, bool Interrupt, bool Flag) {
  Set_Err_Site(21063);
  TFace_Anim* A = Man && Man->Face_Anims ? Man->Face_Anims->Find(Name, Id) : nullptr;
  if (!A) return false;
  if (Face && Face != A && Face->Playing()) Face->Stop();
  Face = A;
  A->Start(Interrupt, Flag);
  return true;
}

void TVuxter::Stop_Animation() {
  if (!Face) return;
  Face->Stop_Sound();
  if (Face->Playing()) Face->Stop();
}

// A line queued with delay 10 fires on the tenth call and only then meets the cooldown and face
// checks.
void TVuxter::Tick_Voices() {
  if (Voice_Cooldown > 0) --Voice_Cooldown;
  Ouch_Cooldown = std::max(0, Ouch_Cooldown - 1);
  if (Queued_Delay > 0 && --Queued_Delay == 0) {
    if (!Queued_Name.empty())
      Say(Queued_Name, Queued_Interrupt, 0, Queued_Flag);
    else
      Play_Animation(Queued_Anim, Queued_Interrupt, 0, Queued_Flag);
  }
}

// A player greeted by a bean answers 75 to 94 ticks later if the greeting started a face and
// Random(6) is below 5; a non-player of the player's group makes the bean chat after 0 to 69
// ticks.
void TVuxter::Contact_Voices(TVuxter& Other) {
  Set_Err_Site(21064);
  if (!Is_Bean(Other)) return;
  static const char* const Greet[4] = {"Fazulky\\Fazulka tuk.ogg", "Fazulky\\Fazulka wini wini.ogg",
                                       "Fazulky\\Fazulka wini.ogg", "Fazulky\\Fazulka yep.ogg"};
  static const char* const Answer[6] = {"xVuxter\\chi je je.ogg", "xVuxter\\tuk tuk.ogg",
                                        "xVuxter\\ihiihihi.ogg",  "xVuxter\\sibi sibi sibi.ogg",
                                        "xVuxter\\tuki tuki.ogg", "xVuxter\\bmmmm.ogg"};
  static const char* const Chat[6] = {"Fazulky\\Fazulka ahoj.ogg",  "Fazulky\\Fazulka bum.ogg",
                                      "Fazulky\\Fazulka hwuii.ogg", "Fazulky\\Fazulka tuk.ogg",
                                      "Fazulky\\Fazulka wini.ogg",  "Fazulky\\Fazulka tip top.ogg"};
  TVuxter* Player = Level ? Level->Player() : nullptr;
  if (Is_Player) {
    if (Other.Say(Greet[Random(4)], false, 0) && Random(6) < 5) {
      const char* A = Answer[Random(6)];
      Say(A, false, Random(20) + 75);
    }
  } else if (!Other.Is_Player && Player && Group == Player->Group) {
    const char* C = Chat[Random(6)];
    Other.Say(C, false, Random(70));
  }
}

// Bean figures only. Velocity (12, 10) gives about 15.6: no fast line, but a landing line when
// Contacts is above 4 and Prev_Contacts is 0; both use delay 10, so when both apply the landing
// line replaces the fast one.
void TVuxter::Speed_Voices() {
  if (!Is_Bean(*this)) return;
  static const char* const Fast[4] = {"Fazulky\\Fazulka hwuii.ogg", "Fazulky\\Fazulka uiiiiiiii.ogg",
                                      "Fazulky\\Fazulka yeah.ogg", "Fazulky\\Fazulka tip top.ogg"};
  static const char* const Land[4] = {"Fazulky\\Fazulka bum.ogg", "Fazulky\\Fazulka pink.ogg",
                                      "Fazulky\\Fazulka uf.ogg", "Fazulky\\Fazulka yep.ogg"};
  const long double V = std::hypot(static_cast<long double>(Centre_Vel.X),
                                   static_cast<long double>(Centre_Vel.Y));
  if (V > 16) Say(Fast[Random(4)], false, 10);
  if (V > 14 && Contacts > 4 && Prev_Contacts == 0) Say(Land[Random(4)], false, 10);
}

void TVuxter::Update_Sounds() {
  Set_Err_Site(21065);
  // Acid rumble while the figure is in acid without protection.
  TMySound* Rumble = Sound_Man ? Sound_Man->Find_Sound(Acid_Sound) : nullptr;
  // The rumble stops while a kind-9 boost is held, the figure is acid-proof or its water is not
  // acid; otherwise one rumble is kept by its handle in Acid_Sound and made anew only when that
  // handle finds no sound.
  if (Boosts->Holds_Kind(9) || Acid_Proof || !Water || !Water->Acid) {
    if (Rumble && Rumble->Is_Playing()) Rumble->Stop();
  } else if (Sound_Man) {
    if (!Rumble) {
      Acid_Sound = Sound_Man->Play_At_Handle("Acid\\Acid Hukot vody.ogg", Centre);
      Rumble = Sound_Man->Find_Sound(Acid_Sound);
    }
    if (Rumble) {
      Rumble->Follow = &Centre;
      // Enabled_Ref keeps the rumble audible only while In_Acid is set, and its volume is the
      // share of points in water: 12 of 40 gives 0.3.
      Acid_Audible = In_Acid != 0;
      Rumble->Enabled_Ref = &Acid_Audible;
      if (!Rumble->Is_Playing()) Rumble->Start();
      Rumble->Volume_Factor = Point_Count > 0 ? float(Points_In_Water) / Point_Count : 0;
    }
  }

  // Glue letting go.
  ++Unstick_Sound_Ticks;
  // At most one glue sound per eight ticks, and only after more than one point let go: a sample
  // numbered 1 to 4 at pitch 0.95 to 1; both draws happen even without a manager, and both
  // counters restart.
  if (Unstick_Count > 1 && Unstick_Sound_Ticks > 7) {
    const std::string Name = "FX\\Lep " + std::to_string(Random_Below(4) + 1) + ".ogg";
    const float F = Next_Random() * 0.05f + 0.95f;
    if (Sound_Man) {
      Unstick_Sound = Sound_Man->Play_In_Range_Handle(Name, Centre, -1);
      if (TMySound* S = Sound_Man->Find_Sound(Unstick_Sound)) {
        S->Volume_Factor = 1;
        S->Freq_Factor = F;
        S->Follow = &Centre;
        S->Start();
      }
    }
    Unstick_Sound_Ticks = 0;
    Unstick_Count = 0;
  }

  // Rolling: faster turns play the material's roll sound more often, louder and higher.
  ++Roll_Sound_Ticks;
  const long double Turn = std::fabs(static_cast<long double>(Angle_Delta));
  // A turn below 0.01 restarts the count, so a still figure stays quiet; material types other than
  // 1 and 2 use row 0.
  if (Turn < 0.01L) Roll_Sound_Ticks = 0;
  const Roll_Sound& R = Roll_Sounds[Material_Type == 1 ? 1 : Material_Type == 2 ? 2 : 0];
  // Turn 0.1 with Speed_Min 10 and Speed_Max 40 gives (30 - 10) / 30 = 0.67, clamped to 0..1 with
  // NaN giving 0; Interval_Fast 5 and Interval_Slow 20 then give 5 + 0.33 * 15 = 10 ticks.
  long double T = (Turn * 300 - R.Speed_Min) / (static_cast<long double>(R.Speed_Max) - R.Speed_Min);
  if (!(T > 0)) T = 0;
  if (T > 1) T = 1;
  const int32_t Interval = Checked_Trunc(
      R.Interval_Fast + (1 - T) * (static_cast<long double>(R.Interval_Slow) - R.Interval_Fast),
      INT32_MIN, INT32_MAX);
  const long double Volume = R.Volume_Min + (static_cast<long double>(R.Volume_Max) - R.Volume_Min) * T;
  const long double Freq = R.Freq_Min + T * (static_cast<long double>(R.Freq_Max) - R.Freq_Min);
  if (Interval < Roll_Sound_Ticks) {
    Roll_Sound_Ticks = 0;
    TLevelSound* Emitter = nullptr;
    // The last level sound whose Id matches the row's Sound_Id supplies the sample; volume and
    // pitch are percentages, so 80 becomes 0.8.
    if (Level)
      for (auto& L : Level->Get_Level_Sounds())
        if (L->Id == R.Sound_Id) Emitter = L.get();
    if (Emitter && Sound_Man)
      if (TMySound* S = Sound_Man->Play(Emitter->Sample_Name)) {
        S->Follow = &Centre;
        TMySound::Apply_Level_Sound(S, Emitter);
        S->Volume_Factor = static_cast<float>(Volume / 100);
        S->Freq_Factor = static_cast<float>(Freq / 100);
        S->Start();
      }
  }
}
