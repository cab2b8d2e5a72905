#include "platform/audio/Audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <mutex>

// A voice's state lives with the mixer: the audio thread reads it under the mixer's lock.
struct TAudio_Voice_State {
  std::shared_ptr<const TAudio_Sample> Sample;
  uint64_t Cursor = 0;  // frames, 32.32 fixed point
  int32_t Freq = 0;     // 0: the sample's own rate
  int32_t Volume = 0, Pan = 0;
  float Gain_L = 1, Gain_R = 1;
  bool Playing = false, Looping = false;
};

struct TAudio_Mixer {
  std::mutex Lock;
  std::vector<std::shared_ptr<TAudio_Voice_State>> Active;  // exactly the playing voices
  float Master_Gain = 1;
  int64_t Frames_Mixed = 0;
  std::vector<float> Accum;
};

double Audio_Gain(int32_t Millibel) {
  if (Millibel <= Audio_Volume_Min) return 0;
  if (Millibel >= 0) return 1;
  return std::pow(10.0, Millibel / 2000.0);
}

// ---------------------------------------------------------------------------------------------
// The audio subsystem

// ALSA writes a line to standard error for every card it looks for and does not find: eight on
// each start of a machine without sound. SDL's ALSA driver loads the library by name at run time;
// the same library, loaded here first, gets an error handler that says nothing. Whether there is
// sound the game says itself, once (Audio_Output_Error).
static void Quiet_Alsa_Error(const char*, int, const char*, int, const char*, ...) {}

static void Quiet_Alsa() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  void* Lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!Lib) return;  // no ALSA: nothing to quieten
  using THandler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto Set = reinterpret_cast<int (*)(THandler)>(dlsym(Lib, "snd_lib_error_set_handler")))
    Set(Quiet_Alsa_Error);
  // The library stays loaded: SDL's driver uses this same copy, with the handler set.
}

static bool Ensure_Audio() {
  if (SDL_WasInit(SDL_INIT_AUDIO)) return true;
  Quiet_Alsa();
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

static std::string Last_Open_Error;

std::string Audio_Output_Error() { return Last_Open_Error; }

void Audio_Shutdown() {
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::vector<TAudio_Device_Entry> Audio_Device_List() {
  std::vector<TAudio_Device_Entry> List;
  if (!Ensure_Audio()) return List;
  const char* Driver = SDL_GetCurrentAudioDriver();
  std::string Module = Driver ? Driver : "";
  int N = SDL_GetNumAudioDevices(0);
  if (N == 0) return List;  // a driver without any output: no sound at all
  List.push_back({"", "Default device", Module});
  for (int I = 0; I < N; I++) {
    const char* Name = SDL_GetAudioDeviceName(I, 0);
    if (Name && *Name) List.push_back({Name, Name, Module});
  }
  return List;
}

// ---------------------------------------------------------------------------------------------
// Samples and voices

std::shared_ptr<const TAudio_Sample> TAudio_Sample::Create(std::vector<int16_t> Pcm, int32_t Rate) {
  if (Pcm.size() < 2 || Pcm.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
  if (Rate < Audio_Freq_Min || Rate > Audio_Freq_Max) return nullptr;
  return std::make_shared<const TAudio_Sample>(std::move(Pcm), Rate);
}

static void Update_Gains(TAudio_Voice_State& S) {
  S.Gain_L = static_cast<float>(Audio_Gain(S.Volume - std::max(S.Pan, 0)));
  S.Gain_R = static_cast<float>(Audio_Gain(S.Volume + std::min(S.Pan, 0)));
}

static void Remove_Active(TAudio_Mixer& M, const TAudio_Voice_State* S) {
  auto It = std::find_if(M.Active.begin(), M.Active.end(),
                         [S](const std::shared_ptr<TAudio_Voice_State>& V) { return V.get() == S; });
  if (It != M.Active.end()) M.Active.erase(It);
}

TAudio_Voice::TAudio_Voice(std::shared_ptr<TAudio_Mixer> M, std::shared_ptr<const TAudio_Sample> Sample)
    : Mixer(std::move(M)), State(std::make_shared<TAudio_Voice_State>()) {
  State->Sample = std::move(Sample);
}

TAudio_Voice::~TAudio_Voice() {
  std::lock_guard<std::mutex> G(Mixer->Lock);
  if (Finish && State->Playing && !State->Looping) return;  // the mixer drops it at its end
  State->Playing = false;
  Remove_Active(*Mixer, State.get());
}

bool TAudio_Voice::Set_Volume(int32_t Millibel) {
  if (Millibel < Audio_Volume_Min || Millibel > Audio_Volume_Max) return false;
  std::lock_guard<std::mutex> G(Mixer->Lock);
  State->Volume = Millibel;
  Update_Gains(*State);
  return true;
}

bool TAudio_Voice::Set_Pan(int32_t Millibel) {
  if (Millibel < Audio_Pan_Left || Millibel > Audio_Pan_Right) return false;
  std::lock_guard<std::mutex> G(Mixer->Lock);
  State->Pan = Millibel;
  Update_Gains(*State);
  return true;
}

bool TAudio_Voice::Set_Frequency(int32_t Hz) {
  if (Hz != 0 && (Hz < Audio_Freq_Min || Hz > Audio_Freq_Max)) return false;
  std::lock_guard<std::mutex> G(Mixer->Lock);
  State->Freq = Hz;
  return true;
}

void TAudio_Voice::Set_Position(int32_t Frame) {
  std::lock_guard<std::mutex> G(Mixer->Lock);
  Frame = std::clamp(Frame, 0, State->Sample->Frames() - 1);
  State->Cursor = static_cast<uint64_t>(Frame) << 32;
}

int32_t TAudio_Voice::Position() const {
  std::lock_guard<std::mutex> G(Mixer->Lock);
  return static_cast<int32_t>(std::min<uint64_t>(State->Cursor >> 32, State->Sample->Frames()));
}

int32_t TAudio_Voice::Frequency() const {
  std::lock_guard<std::mutex> G(Mixer->Lock);
  return State->Freq ? State->Freq : State->Sample->Rate();
}

void TAudio_Voice::Play(bool Looping) {
  std::lock_guard<std::mutex> G(Mixer->Lock);
  State->Looping = Looping;
  if (State->Playing) return;
  State->Playing = true;
  Mixer->Active.push_back(State);
}

void TAudio_Voice::Stop() {
  std::lock_guard<std::mutex> G(Mixer->Lock);
  if (!State->Playing) return;
  State->Playing = false;
  Remove_Active(*Mixer, State.get());
}

bool TAudio_Voice::Is_Playing() const {
  std::lock_guard<std::mutex> G(Mixer->Lock);
  return State->Playing;
}

void TAudio_Voice::Finish_On_Release() { Finish = true; }

// ---------------------------------------------------------------------------------------------
// Mixing

// Adds one voice to the accumulator with linear interpolation; false when it has ended.
static bool Mix_Voice(TAudio_Voice_State& V, float* Accum, int32_t Frames) {
  const std::vector<int16_t>& Pcm = V.Sample->Pcm();
  const uint64_t N = Pcm.size();
  const uint64_t End = N << 32;
  const int32_t Hz = V.Freq ? V.Freq : V.Sample->Rate();
  const uint64_t Step = (static_cast<uint64_t>(Hz) << 32) / Audio_Output_Rate;
  for (int32_t F = 0; F < Frames; F++) {
    if (V.Cursor >= End) {
      if (!V.Looping) {
        V.Cursor = 0;  // an ended copy plays from the start when played again
        return false;
      }
      V.Cursor %= End;
    }
    uint64_t I = V.Cursor >> 32;
    float Frac = static_cast<float>(V.Cursor & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    float A = Pcm[I];
    float B = I + 1 < N ? Pcm[I + 1] : (V.Looping ? Pcm[0] : Pcm[I]);
    float S = A + (B - A) * Frac;
    Accum[2 * F] += S * V.Gain_L;
    Accum[2 * F + 1] += S * V.Gain_R;
    V.Cursor += Step;
  }
  if (V.Cursor >= End && !V.Looping) {
    V.Cursor = 0;
    return false;
  }
  return true;
}

// Mixes Frames stereo frames of every playing voice into Out (interleaved left, right).
static void Audio_Mix(TAudio_Mixer& M, int16_t* Out, int32_t Frames) {
  std::lock_guard<std::mutex> G(M.Lock);
  M.Accum.assign(static_cast<size_t>(Frames) * 2, 0.0f);
  for (size_t I = 0; I < M.Active.size();) {
    TAudio_Voice_State& V = *M.Active[I];
    if (Mix_Voice(V, M.Accum.data(), Frames)) {
      I++;
    } else {
      V.Playing = false;
      M.Active.erase(M.Active.begin() + static_cast<std::ptrdiff_t>(I));
    }
  }
  for (size_t I = 0; I < M.Accum.size(); I++) {
    float X = M.Accum[I] * M.Master_Gain;
    X = std::clamp(X, -32768.0f, 32767.0f);  // saturate instead of wrapping
    Out[I] = static_cast<int16_t>(std::lrint(X));
  }
  M.Frames_Mixed += Frames;
}

static void SDLCALL Audio_Callback(void* User, Uint8* Stream, int Len) {
  auto* M = static_cast<TAudio_Mixer*>(User);
  Audio_Mix(*M, reinterpret_cast<int16_t*>(Stream), Len / 4);
}

// ---------------------------------------------------------------------------------------------
// Output

TAudio_Output::TAudio_Output(std::shared_ptr<TAudio_Mixer> M, uint32_t Device_Id)
    : Mixer(std::move(M)), Device(Device_Id) {}

std::unique_ptr<TAudio_Output> TAudio_Output::Open(const std::string& Name) {
  Last_Open_Error.clear();
  if (!Ensure_Audio()) {
    Last_Open_Error = SDL_GetError();
    return nullptr;
  }
  auto M = std::make_shared<TAudio_Mixer>();
  SDL_AudioSpec Want{}, Have{};
  Want.freq = Audio_Output_Rate;
  Want.format = AUDIO_S16SYS;
  Want.channels = 2;
  Want.samples = 1024;
  Want.callback = Audio_Callback;
  Want.userdata = M.get();
  // No changes allowed: SDL converts to whatever the hardware wants behind the callback.
  SDL_AudioDeviceID Id = SDL_OpenAudioDevice(Name.empty() ? nullptr : Name.c_str(), 0, &Want, &Have, 0);
  if (Id == 0) {
    Last_Open_Error = SDL_GetError();
    return nullptr;
  }
  auto Out = std::make_unique<TAudio_Output>(M, Id);
  SDL_PauseAudioDevice(Id, 0);
  return Out;
}

TAudio_Output::~TAudio_Output() {
  // Closing waits for a running callback, after which the mixer is no longer touched by it.
  SDL_CloseAudioDevice(Device);
}

void TAudio_Output::Set_Master_Volume(int32_t Millibel) {
  Millibel = std::clamp(Millibel, Audio_Volume_Min, Audio_Volume_Max);
  std::lock_guard<std::mutex> G(Mixer->Lock);
  Mixer->Master_Gain = static_cast<float>(Audio_Gain(Millibel));
}

std::unique_ptr<TAudio_Voice> TAudio_Output::Create_Voice(std::shared_ptr<const TAudio_Sample> Sample) {
  if (!Sample) return nullptr;
  return std::make_unique<TAudio_Voice>(Mixer, std::move(Sample));
}

int64_t TAudio_Output::Frames_Mixed() const {
  std::lock_guard<std::mutex> G(Mixer->Lock);
  return Mixer->Frames_Mixed;
}
