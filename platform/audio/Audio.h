// The audio layer: output devices, shared sample data and playing copies of it, mixed by our own
// mixer on SDL's audio thread. It keeps the rules the sound manager was written against: volume
// and pan in hundredths of a decibel, a frequency of 0 meaning the sample's own rate, copies of
// one sample each with their own cursor. Every call is safe against the mixing thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Limits of the settings a voice accepts; values outside them are refused and change nothing.
inline constexpr int32_t Audio_Volume_Min = -10000;  // silence
inline constexpr int32_t Audio_Volume_Max = 0;
inline constexpr int32_t Audio_Pan_Left = -10000;    // right side silent
inline constexpr int32_t Audio_Pan_Right = 10000;    // left side silent
inline constexpr int32_t Audio_Freq_Min = 100;
inline constexpr int32_t Audio_Freq_Max = 200000;
inline constexpr int32_t Audio_Output_Rate = 44100;  // the output: 44100 Hz, 16-bit, stereo

// Linear gain of an attenuation in hundredths of a decibel (-10000 and below: exactly 0).
double Audio_Gain(int32_t Millibel);

// One output device as the device list shows it.
struct TAudio_Device_Entry {
  std::string Name;         // what Open takes; empty for the default device
  std::string Description;  // shown to the player
  std::string Module;       // the audio driver behind it
};

// The output devices, the default device first; empty when there is no audio at all.
std::vector<TAudio_Device_Entry> Audio_Device_List();

// Why the last TAudio_Output::Open failed, as the audio system put it; empty after one that
// worked.
std::string Audio_Output_Error();

// Shuts the audio subsystem down, so that the next use starts it again under the driver the
// environment names then. Every output must be closed first.
void Audio_Shutdown();

// Mono 16-bit sample data at its own rate, immutable, shared by every voice that plays it.
class TAudio_Sample {
 public:
  // Nullptr when the data cannot be a sound buffer: fewer than 2 frames, or a rate outside
  // Audio_Freq_Min..Audio_Freq_Max.
  static std::shared_ptr<const TAudio_Sample> Create(std::vector<int16_t> Pcm, int32_t Rate);
  int32_t Frames() const { return static_cast<int32_t>(Data.size()); }
  int32_t Rate() const { return Sample_Rate; }
  const std::vector<int16_t>& Pcm() const { return Data; }

  TAudio_Sample(std::vector<int16_t> Pcm, int32_t Rate) : Data(std::move(Pcm)), Sample_Rate(Rate) {}

 private:
  std::vector<int16_t> Data;
  int32_t Sample_Rate;
};

struct TAudio_Mixer;
struct TAudio_Voice_State;

// One playing copy of a sample: its own cursor, volume, pan, frequency and looping. Created
// stopped at position 0, volume 0, pan 0, at the sample's rate. Destroying it stops it, unless
// Finish_On_Release was called while it plays once through: then it is heard to its end.
class TAudio_Voice {
 public:
  TAudio_Voice(std::shared_ptr<TAudio_Mixer> Mixer, std::shared_ptr<const TAudio_Sample> Sample);
  ~TAudio_Voice();
  TAudio_Voice(const TAudio_Voice&) = delete;
  TAudio_Voice& operator=(const TAudio_Voice&) = delete;

  bool Set_Volume(int32_t Millibel);  // Audio_Volume_Min..Audio_Volume_Max, else refused
  bool Set_Pan(int32_t Millibel);     // positive attenuates the left side by that much
  bool Set_Frequency(int32_t Hz);     // 0: the sample's own rate; else Audio_Freq_Min..Max
  void Set_Position(int32_t Frame);   // clamped to the sample
  int32_t Position() const;           // frame of the cursor
  int32_t Frequency() const;          // the rate in effect, in Hz
  void Play(bool Looping);            // from the cursor
  void Stop();                        // the cursor stays where it is
  bool Is_Playing() const;
  void Finish_On_Release();

 private:
  std::shared_ptr<TAudio_Mixer> Mixer;
  std::shared_ptr<TAudio_Voice_State> State;
  bool Finish = false;
};

// An opened output device at 44100 Hz, 16-bit stereo with its mixer.
class TAudio_Output {
 public:
  // Opens the named device (empty: the default one); nullptr when there is none or it fails
  // (Audio_Output_Error then says why).
  static std::unique_ptr<TAudio_Output> Open(const std::string& Name);
  ~TAudio_Output();
  TAudio_Output(const TAudio_Output&) = delete;
  TAudio_Output& operator=(const TAudio_Output&) = delete;

  void Set_Master_Volume(int32_t Millibel);  // clamped to Audio_Volume_Min..Audio_Volume_Max
  std::unique_ptr<TAudio_Voice> Create_Voice(std::shared_ptr<const TAudio_Sample> Sample);
  int64_t Frames_Mixed() const;  // output frames produced so far

  explicit TAudio_Output(std::shared_ptr<TAudio_Mixer> M, uint32_t Device_Id);

 private:
  std::shared_ptr<TAudio_Mixer> Mixer;
  uint32_t Device = 0;
};
