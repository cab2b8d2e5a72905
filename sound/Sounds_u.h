// The sound manager: the sample list "Sounds\Vuxter.SoundLib", samples decoded on demand, and
// the sounds playing copies of them: one-shots, which end by themselves, and placed sounds, which
// loop at a world position. Once per simulation step the level hands it the listener position;
// it pans, sets volume and frequency from the distance, and frees what has ended.
//
// Whether a sound is playing, as game logic sees it, comes from the sound's own clock, which the
// manager's update advances by 10 ms per step at the sound's playback rate. The audio device, when
// there is one, only makes the sounds heard; with or without it the manager does the same
// bookkeeping and draws the same random numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Declars.h"
#include "platform/audio/Audio.h"

class TLevel;
class TLevelSound;
class TSoundMan;

// Playing parameters, 32 bytes as the sample list and level sound records store them.
struct TSound_Params {
  float Min_Distance = 0;  // full volume up to here; also scales the panning
  float Max_Distance = 0;  // hearing range
  float Volume = 0;        // percent
  float Frequency = 0;     // playback rate in percent of the sample's rate
  float Freq_At_Min = 0;   // frequency percent at Min_Distance
  float Freq_At_Max = 0;   // frequency percent at Max_Distance
  float Z_Distance = 0;    // fixed depth added to the distance
  uint8_t Looping = 0;     // level emitters: a placed, looping sound
  uint8_t Wobble = 0;      // the frequency wobbles
  uint8_t Reserved[2] = {0, 0};
};
static_assert(sizeof(TSound_Params) == 32);
inline constexpr int32_t Sound_Params_Size = 32;

// The parameters from their stored little-endian bytes, and back.
TSound_Params Sound_Params_From_Bytes(const uint8_t (&Bytes)[Sound_Params_Size]);
void Sound_Params_To_Bytes(const TSound_Params& P, uint8_t (&Bytes)[Sound_Params_Size]);

// One entry of the sample list.
struct TMySample {
  std::string Name;  // path below "Sounds\", e.g. "FX\Menu tick.ogg"
  std::shared_ptr<const TAudio_Sample> Buffer;  // the decoded mono data while loaded
  int32_t Buffer_Volume = 0;
  uint8_t Loaded = 0;
  uint8_t Needed = 0;  // set whenever it is loaded
  int32_t Index = 0;   // its place in Samples
  TSound_Params Params;
  int32_t Channels = 0, Rate = 0, Frames = 0;  // from decoding (channels of the file)
  uint8_t Load_Failed = 0;  // not tried again until unloaded
  uint8_t Used = 0;         // loaded at least once in this run
  int64_t Starts = 0;       // copies started in this run (the headless runner's sound log)
};

// One copy of a sample being played: what a duplicated sound buffer was. It keeps volume, pan and
// frequency as last accepted, and the clock by which the game sees it playing; with an audio
// device it also drives a voice that is heard.
class TSound_Buffer {
 public:
  TSound_Buffer(std::shared_ptr<const TAudio_Sample> Sample, TAudio_Output* Output);
  ~TSound_Buffer();
  TSound_Buffer(const TSound_Buffer&) = delete;
  TSound_Buffer& operator=(const TSound_Buffer&) = delete;

  // The same limits as the voices: a refused value changes nothing.
  bool Set_Volume(int32_t Millibel);
  bool Set_Pan(int32_t Millibel);
  bool Set_Frequency(int32_t Hz);  // 0: the sample's own rate
  void Rewind();
  void Play(bool Looping);  // from the clock's position
  void Stop();  // the clock keeps its position
  bool Is_Playing() const { return Playing; }
  // Advances the clock by Steps times 10 ms at the rate in effect; a one-shot ends at its end.
  void Advance(int32_t Steps);

  int32_t Rate_In_Effect() const { return Frequency ? Frequency : Sample->Rate(); }
  int32_t Volume = 0, Pan = 0, Frequency = 0;
  bool Playing = false, Looping = false;
  int64_t Clock = 0;  // hundredths of a frame
  std::shared_ptr<const TAudio_Sample> Sample;
  std::unique_ptr<TAudio_Voice> Voice;  // none without a device
};

class TMySound {
 public:
  TMySound(TSoundMan* Man, TMySample* Sample);
  ~TMySound();
  TMySound(const TMySound&) = delete;
  TMySound& operator=(const TMySound&) = delete;

  void Create_Buffer();
  void Start();
  void Stop();
  bool Is_Playing() const;
  void Set_Volume(long double V);     // V: 0..1 (more is full volume)
  void Set_Frequency(long double F);  // F: factor of the parameters' frequency
  // Gives the sound an emitter's settings (position, parameters, wobble, frequency spread).
  static void Apply_Level_Sound(TMySound* Sound, TLevelSound* Emitter);

  TSoundMan* Man;
  TLevel* Level = nullptr;  // the level current at creation (Current_Level)
  int32_t Handle = 0;
  std::unique_ptr<TSound_Buffer> Buffer;
  TMySample* Sample;
  float Pos_X = 0, Pos_Y = 0;
  const TFloatPoint* Follow = nullptr;  // when set, replaces the position
  uint8_t Follows_Listener = 0;         // the position is the listener's (before Follow)
  const bool* Enabled_Ref = nullptr;    // when set and false, silences the sound
  float Volume_Factor = 1, Freq_Factor = 1;
  uint8_t Wobble = 0;
  int32_t Wobble_Index = 0;
  int32_t Last_Volume = -1000000, Last_Freq = -1000000;
  TSound_Params Params;
  uint8_t Started = 0;
  uint8_t Placed_Flag = 0;
};

// What one level needs preloaded besides the fixed list: its file name and, in order, the sound
// names of its boosts, particle systems, animations and level sound emitters.
struct TLevel_Sound_List {
  std::string File_Name;
  std::vector<std::string> Names;
};

class TSoundMan {
 public:
  // Reads the sample list from the archives and, With_Device, opens the chosen output device
  // (none there, or one that fails, leaves the game silent and changes nothing else).
  explicit TSoundMan(bool With_Device = true);
  ~TSoundMan();
  TSoundMan(const TSoundMan&) = delete;
  TSoundMan& operator=(const TSoundMan&) = delete;

  void Load_Sound_Lib();
  // Opens the device of Sound_Devices whose description is Setup.Sound_Device, else the default.
  // When none opens, standard error is told once per run that the game plays without sound.
  void Init_Device();
  void Release_Device();
  void Set_Master_Volume(int32_t V);  // 0..100
  bool Has_Device() const { return Output != nullptr; }

  TMySample* Find_Sample(const std::string& Name);  // ASCII case ignored; none for ""
  int32_t Find_Sample_Index(const std::string& Name);  // -1 when none
  void Load_Sample(int32_t Index);
  void Preload(const std::string& Name);
  void Unload_Sample(int32_t Index);
  void Unload_All();
  void Unload_Unneeded();
  void Preload_Levels(const std::vector<TLevel_Sound_List>& Levels);
  void Rescan_Sound_Folder() { Set_Err_Site(304036); }
  void Delete_Unused_Sample_Files();

  // Each answers none when not Enabled, for an unknown name or an index outside Samples. The
  // sound is created, not started: set its position and fields, then Start.
  TMySound* Play_Index(int32_t Index);
  TMySound* Play(const std::string& Name);
  int32_t Play_Handle(const std::string& Name);
  TMySound* Play_Index_At(int32_t Index, TFloatPoint Pos);
  TMySound* Play_At(const std::string& Name, TFloatPoint Pos);
  int32_t Play_At_Handle(const std::string& Name, TFloatPoint Pos);
  // Range below 0: the sample's Max_Distance. None when Pos is outside the hearing range.
  TMySound* Play_In_Range(const std::string& Name, TFloatPoint Pos, float Range);
  int32_t Play_In_Range_Handle(const std::string& Name, TFloatPoint Pos, float Range);

  int32_t Next_Handle_Value();
  TMySound* Find_Sound(int32_t Handle);
  bool Free_Sound(int32_t Handle);
  void Stop_Sounds_Of(TLevel* Level);
  // A level is going away: every sound made while it was current is stopped and freed, so none
  // outlives it (nor follows or listens to what it owned).
  void Free_Sounds_Of(TLevel* Level);
  // An object that sounds follow or listen to is going away: each sound that follows a point
  // inside [Begin, Begin + Size) stays where that point is now, and one that listens to a flag
  // there no longer does.
  void Release_References(const void* Begin, size_t Size);
  void Free_Level_Sounds();

  // Once per simulation step.
  void Update(TFloatPoint Listener, int32_t Steps);
  void Update_Pan();
  bool Update_Sound(TMySound* S, int32_t Steps);

  float Distance_To_Listener(const TMySound* S) const;  // -1 out of range
  bool In_Hearing_Range(TFloatPoint Pos, float Z, float Range) const;
  static float Distance_Volume(float D, float Min, float Max);
  static float Distance_Frequency(const TSound_Params& Params, float D);

  int32_t Next_Handle = 1;
  std::unique_ptr<TAudio_Output> Output;  // the device; none when silent
  uint8_t Enabled = 1;
  std::string Music_Dir, Sounds_Dir;
  std::vector<std::unique_ptr<TMySample>> Samples;
  std::vector<std::unique_ptr<TMySound>> One_Shots;
  std::vector<std::unique_ptr<TMySound>> Placed;
  int32_t One_Shot_Count() const { return static_cast<int32_t>(One_Shots.size()); }
  int32_t Placed_Count() const { return static_cast<int32_t>(Placed.size()); }
  float Listener_X = 0, Listener_Y = 0;

 private:
  bool Remove_Sound(std::vector<std::unique_ptr<TMySound>>& List, size_t Index);
};

// The one manager, made when play starts and freed when it ends.
extern std::unique_ptr<TSoundMan> Sound_Man;

// Attenuation in hundredths of a decibel of a volume factor V: log2(V) * 602, within -10000..0;
// V <= 0 gives -10000.
long double Volume_To_Attenuation(long double V);

// The output devices as the options window lists them.
struct TSound_Device {
  bool Has_Guid = false;       // the default device has none
  std::string Device_Name;     // what the audio layer opens
  std::string Description;
  std::string Module;
};
extern std::vector<TSound_Device> Sound_Devices;
void Enumerate_Sound_Devices();
// The notice of a game without sound is given again (a new run; tests).
void Reset_No_Sound_Notice();

// Frequency factors: eased segments between random levels within 1 +- 0.125, built from seed 100
// at start-up.
extern float Wobble_Table[1024];
void Build_Wobble_Table();
