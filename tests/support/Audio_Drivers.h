// Choosing SDL's audio driver for a test, and reading back what the disk driver wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Restarts the audio subsystem under Driver ("disk", "dummy", or a name no driver has, which
// leaves the game without a device) and puts the environment back afterwards. With "disk" the
// output goes to Disk_File as fast as the mixer can fill it, or at the pace of a real device
// when Real_Time is set (for a run that must hear sounds while they play).
class TAudio_Driver_Scope {
 public:
  explicit TAudio_Driver_Scope(const std::string& Driver, const std::string& Disk_File = "",
                               bool Real_Time = false);
  ~TAudio_Driver_Scope();
  TAudio_Driver_Scope(const TAudio_Driver_Scope&) = delete;
  TAudio_Driver_Scope& operator=(const TAudio_Driver_Scope&) = delete;

 private:
  struct TSaved {
    std::string Name, Value;
    bool Was_Set;
  };
  std::vector<TSaved> Saved;
  void Set(const char* Name, const std::string& Value);
};

// The interleaved stereo frames the disk driver wrote to File, without the silent frames at
// both ends (the driver writes silence while the device is paused, at open and at close).
std::vector<int16_t> Read_Disk_Audio(const std::string& File);

// Stretches of consecutive frames in which either side is not 0: (first frame, frame count).
struct TAudio_Span {
  int64_t First, Count;
};
std::vector<TAudio_Span> Audio_Spans(const std::vector<int16_t>& Stereo);

// Root mean square of one side (0 left, 1 right) of interleaved stereo frames.
double Side_Rms(const std::vector<int16_t>& Stereo, int Side);

// Waits (polling) until Done answers true or Seconds have passed; answers Done's last value.
bool Wait_Until(bool (*Done)(void*), void* Arg, double Seconds);
template <class F>
bool Wait_For(F Done, double Seconds = 10) {
  return Wait_Until([](void* A) { return (*static_cast<F*>(A))(); }, &Done, Seconds);
}
