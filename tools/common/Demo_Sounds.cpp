/*
 * Turns one sample-table line into mono float samples, then into Ogg bytes. Synthesise_Demo_Sound
 * reads the keyed options first, then the positional values its kind needs, and checks every range
 * through L.Fail, which throws. It then renders Repeat identical passes, each with its phase and
 * filter restarted, shapes each pass with a linear attack and release, and finally rescales the
 * whole buffer so its largest magnitude equals Amplitude. Encode_Demo_Sound hands those samples to
 * Encode_Ogg as a single channel at Demo_Sound_Rate.
 */
#include "tools/common/Demo_Sounds.h"

#include <algorithm>
#include <cmath>

#include "tools/common/Ogg_Writer.h"

namespace {

// A small deterministic generator for the noises (the game's own generator stays untouched).
struct TNoise {
  uint32_t State;
  double Next() {
    // A linear congruential step; (State >> 8) keeps 24 bits, so dividing by 2^24 gives 0..1 and
    // "* 2 - 1" maps it to -1..1, e.g. a top value of 2^23 gives 0.
    State = State * 1664525u + 1013904223u;
    return (State >> 8) / double(1u << 24) * 2 - 1;
  }
};

}  // namespace

std::vector<float> Synthesise_Demo_Sound(TSource_Line& L, const std::string& Kind) {
  // Keyed options are taken before Next_Text because Next_Text returns the first untaken word;
  // options written before the values would otherwise be read as frequencies.
  const double Amplitude = L.Number("amp", 0.35f);
  const double Attack = L.Number("attack", 0.01f);
  const double Release = L.Number("release", 0.05f);
  const double Vibrato = L.Number("vibrato", 0);
  const int32_t Repeat = L.Integer("repeat", 1);
  if (Amplitude <= 0 || Amplitude > 0.9) L.Fail("amp is above 0 and at most 0.9");
  if (Attack < 0 || Release < 0) L.Fail("attack and release are not negative");
  if (Repeat < 1 || Repeat > 16) L.Fail("repeat is 1 to 16");
  double F0 = 0, F1 = 0, Dur = 0;
  if (Kind == "tone" || Kind == "square") {
    F0 = F1 = L.To_Number(L.Next_Text());
    Dur = L.To_Number(L.Next_Text());
  } else if (Kind == "chirp" || Kind == "bubble") {
    F0 = L.To_Number(L.Next_Text());
    F1 = L.To_Number(L.Next_Text());
    Dur = L.To_Number(L.Next_Text());
  } else if (Kind == "noise") {
    Dur = L.To_Number(L.Next_Text());
    F0 = F1 = L.Number("low", 2000);  // one-pole low-pass corner
  } else {
    L.Fail("unknown sound kind '" + Kind + "'");
  }
  if (Dur <= 0 || Dur * Repeat > 4) L.Fail("a sound lasts more than 0 and at most 4 seconds");
  if (F0 < 0 || F1 < 0 || F0 > 10000 || F1 > 10000) L.Fail("frequencies are 0 to 10000 Hz");
  // Samples per pass, truncated: 0.5 s at 22050 Hz gives 11025.
  const int32_t N = static_cast<int32_t>(Dur * Demo_Sound_Rate);
  std::vector<float> Out;
  Out.reserve(size_t(N) * Repeat);
  // Seeding from F0 keeps output repeatable for the same line while noises with different "low"
  // corners differ.
  TNoise Noise{12345u + static_cast<uint32_t>(F0)};
  for (int32_t R = 0; R < Repeat; ++R) {
    double Phase = 0, Low = 0;
    for (int32_t I = 0; I < N; ++I) {
      const double T = double(I) / Demo_Sound_Rate, U = double(I) / N;
      double F = F0 + (F1 - F0) * U;
      // An exponential sweep: F0 200, F1 800 at U 0.5 gives 200 * 4^0.5 = 400 Hz; max(1, F0)
      // avoids dividing by zero, and F0 0 then yields silence.
      if (Kind == "bubble") F = F0 * std::pow(F1 / std::max(1.0, F0), U);
      F *= 1 + Vibrato * std::sin(2 * M_PI * 6 * T);
      Phase += 2 * M_PI * F / Demo_Sound_Rate;
      double V;
      if (Kind == "noise") {
        // One-pole low-pass coefficient from F0 alone, so vibrato does not move the corner; 2000
        // Hz gives about 0.43.
        const double K = 1 - std::exp(-2 * M_PI * F0 / Demo_Sound_Rate);
        Low += (Noise.Next() - Low) * K;
        V = Low * 1.8;
      } else if (Kind == "square") {
        V = (std::sin(Phase) >= 0 ? 0.6 : -0.6) + 0.3 * std::sin(Phase);
      } else {
        V = std::sin(Phase) + 0.25 * std::sin(2 * Phase);
      }
      double Env = 1;
      // Attack 0 never divides, since T is never below 0; Release 0 likewise never divides, since
      // Left stays above 0.
      if (T < Attack) Env = T / Attack;
      const double Left = Dur - T;
      if (Left < Release) Env = std::min(Env, Left / Release);
      Out.push_back(static_cast<float>(std::clamp(V * Env, -1.0, 1.0)));
    }
  }
  double Peak = 0;
  for (float S : Out) Peak = std::max(Peak, double(std::fabs(S)));
  // An all-zero buffer has no peak and stays silent instead of dividing by zero.
  if (Peak > 0)
    for (float& S : Out) S = static_cast<float>(S / Peak * Amplitude);
  return Out;
}

std::vector<uint8_t> Encode_Demo_Sound(const std::vector<float>& Samples) {
  return Encode_Ogg({Samples}, Demo_Sound_Rate, 0.2f);
}
