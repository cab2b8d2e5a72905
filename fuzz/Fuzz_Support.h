// What every reader harness shares. A harness is one file that defines its seeds, its setup and
// Fuzz_One_Input; it is linked either with libFuzzer (fuzzing) or with the plain driver in
// Fuzz_Driver.cpp (the regression pass over seeds and kept reproducers).
//
// LLVMFuzzerTestOneInput, here, starts every input as a fresh run does and hands it to the
// harness. Fuzzing with libFuzzer also counts a slow input as a finding: one that takes more
// processor time than Fuzz_Time_Budget allows aborts with a report, so that libFuzzer keeps it.
// The regression pass times nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

struct TFuzz_Seed {
  std::string Name;
  std::vector<uint8_t> Bytes;
};

// Defined by each harness.
std::vector<TFuzz_Seed> Fuzz_Seeds();
int Fuzz_One_Input(const uint8_t* Data, size_t Size);
// Defined by a harness with costly one-time work (data to build): done once before the first
// input, and not timed as part of it. Without a definition, nothing.
void Fuzz_Setup();

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

// The processor time (seconds) an input of Size bytes may take in the fuzzing build: a second
// in the optimised build, plus a second per megabyte for what reading more bytes costs, times
// what the sanitizers and the coverage counters add (Fuzz_Slowdown). On work that makes and
// fills large buffers the fuzzing build runs about seven times slower than the optimised one:
// the largest sky's first frame takes about 0.6 s there and 4 s here.
inline constexpr double Fuzz_Slowdown = 8.0;
double Fuzz_Time_Budget(size_t Size);

// Points the program folder at a private temporary folder (the error log goes there), quiets the
// trace, and installs the error hooks a harness needs: an error never ends the process.
void Fuzz_Common_Setup();
// The start of every input: the trace and the error count as a fresh run has them.
void Fuzz_Reset_Run();
// The private program folder, with a trailing '/'.
const std::string& Fuzz_Dir();
// Writes Bytes to Fuzz_Dir() + Name and returns the full path.
std::string Fuzz_Write_File(const std::string& Name, std::span<const uint8_t> Bytes);
// Installs one archive "Vuxter.msf" in Fuzz_Dir() holding the given entries (relative paths with
// backslashes) as the process-wide archive set.
void Fuzz_Install_Archive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& Entries);

// Decodes a kept reproducer: hex digits, blanks and '#' comments to the end of a line.
std::vector<uint8_t> Fuzz_Decode_Hex(const std::string& Text);

// A property every input must keep; a broken one is a finding like a sanitizer report.
#define FUZZ_CHECK(Cond)                                                            \
  do {                                                                              \
    if (!(Cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #Cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)
