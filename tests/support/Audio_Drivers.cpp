/*
 * Lets tests swap SDL's audio driver through the environment and read back what the disk driver
 * recorded. TAudio_Driver_Scope shuts audio down and records each variable it overrides in Saved.
 * On destruction it shuts audio down again, then restores them. Read_Disk_Audio, Audio_Spans and
 * Side_Rms treat samples as interleaved 16-bit stereo: index 2F is the left side of frame F and
 * 2F+1 the right.
 */
#include "tests/support/Audio_Drivers.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/audio/Audio.h"

void TAudio_Driver_Scope::Set(const char* Name, const std::string& Value) {
  const char* Old = std::getenv(Name);
  // Keeps whether the variable existed, so the destructor can unset it instead of setting it to an
  // empty string.
  Saved.push_back({Name, Old ? Old : "", Old != nullptr});
  setenv(Name, Value.c_str(), 1);
}

TAudio_Driver_Scope::TAudio_Driver_Scope(const std::string& Driver, const std::string& Disk_File,
                                         bool Real_Time) {
  // Shuts audio down first, so the next start reads the new driver variables.
  Audio_Shutdown();
  Set("SDL_AUDIODRIVER", Driver);
  if (!Disk_File.empty()) {
    Set("SDL_DISKAUDIOFILE", Disk_File);
    if (!Real_Time) Set("SDL_DISKAUDIODELAY", "0");
  }
}

TAudio_Driver_Scope::~TAudio_Driver_Scope() {
  Audio_Shutdown();
  // Restores in reverse order, so a variable set twice ends with the value it had before the
  // scope.
  for (auto It = Saved.rbegin(); It != Saved.rend(); ++It) {
    if (It->Was_Set)
      setenv(It->Name.c_str(), It->Value.c_str(), 1);
    else
      unsetenv(It->Name.c_str());
  }
}

std::vector<int16_t> Read_Disk_Audio(const std::string& File) {
  std::ifstream F(File, std::ios::binary);
  std::vector<char> Bytes((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
  // Only whole 4-byte frames count: a 10-byte file gives 2 frames, 4 samples, and the last 2 bytes
  // are dropped.
  std::vector<int16_t> S(Bytes.size() / 4 * 2);
  // Each sample is read little-endian: low byte first, high byte shifted up 8.
  for (size_t I = 0; I < S.size(); I++)
    S[I] = static_cast<int16_t>(static_cast<uint8_t>(Bytes[2 * I]) |
                                (static_cast<uint8_t>(Bytes[2 * I + 1]) << 8));
  // First and Last are frame indices. Trimming stops at the first frame with either side nonzero,
  // so all-silent input gives an empty vector.
  size_t First = 0, Last = S.size() / 2;
  while (First < Last && S[2 * First] == 0 && S[2 * First + 1] == 0) First++;
  while (Last > First && S[2 * Last - 2] == 0 && S[2 * Last - 1] == 0) Last--;
  return std::vector<int16_t>(S.begin() + 2 * First, S.begin() + 2 * Last);
}

std::vector<TAudio_Span> Audio_Spans(const std::vector<int16_t>& S) {
  std::vector<TAudio_Span> Spans;
  int64_t Frames = static_cast<int64_t>(S.size() / 2);
  // F advances inside the body, either by one on a silent frame or past a whole run of sound.
  for (int64_t F = 0; F < Frames;) {
    if (S[2 * F] == 0 && S[2 * F + 1] == 0) {
      F++;
      continue;
    }
    int64_t Start = F;
    while (F < Frames && (S[2 * F] != 0 || S[2 * F + 1] != 0)) F++;
    Spans.push_back({Start, F - Start});
  }
  return Spans;
}

double Side_Rms(const std::vector<int16_t>& S, int Side) {
  double Sum = 0;
  size_t N = S.size() / 2;
  for (size_t F = 0; F < N; F++) Sum += double(S[2 * F + Side]) * S[2 * F + Side];
  // An empty input gives 0 rather than dividing by zero.
  return N ? std::sqrt(Sum / N) : 0;
}

bool Wait_Until(bool (*Done)(void*), void* Arg, double Seconds) {
  auto End = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
  while (!Done(Arg)) {
    // Checks Done once more after the deadline, so a condition that became true while sleeping
    // still counts.
    if (std::chrono::steady_clock::now() > End) return Done(Arg);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
