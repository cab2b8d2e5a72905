/*
 * Holds what a harness run shares: a private temporary program folder, made on the first setup and
 * removed at exit; the per-input entry point, which resets the trace and, in the libFuzzer build,
 * times the harness on the thread's processor time; and helpers that write files and archives into
 * that folder and decode hex reproducers. LLVMFuzzerInitialize runs the common setup, then the
 * harness's Fuzz_Setup, and then either writes the seeds and exits or returns. Every path the
 * helpers write is Fuzz_Dir() + name, so Fuzz_Common_Setup has to run first.
 */
#include "fuzz/Fuzz_Support.h"

#include <time.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "core/Declars.h"
#include "core/MassFile_u.h"
#include "game/Game_Services.h"

namespace {

// Empty until Fuzz_Common_Setup runs; a non-empty value marks the setup as done.
std::string Dir;

}  // namespace

const std::string& Fuzz_Dir() { return Dir; }

void Fuzz_Common_Setup() {
  if (!Dir.empty()) return;
  // /dev/shm keeps the files a harness writes per input off the disk.
  const std::string Base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  // mkdtemp replaces the six X in place with a unique suffix and makes the folder; a failure ends
  // the process, since every file goes there.
  std::string Pattern = Base + "/vuxter-fuzz-XXXXXX";
  if (!mkdtemp(Pattern.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  Dir = Pattern + "/";
  // Exe_Dir and Program_Dir both point into the private folder, so archive paths and the error log
  // resolve there.
  Exe_Dir = Dir;
  Program_Dir = Dir;
  // The tenth error ends the game; a harness only counts.
  Error_Hooks = {};
  Install_Game_Services();
  // The folder is removed at normal exit; an error while removing it is ignored.
  std::atexit([] {
    std::error_code E;
    std::filesystem::remove_all(Dir, E);
  });
}

void Fuzz_Reset_Run() { Reset_Trace_For_Tests(); }

double Fuzz_Time_Budget(size_t Size) {
  // With Fuzz_Slowdown 8, a 512 KiB input gets 8 × (1 + 524288 / 1048576) = 8 × 1.5 = 12 s.
  return Fuzz_Slowdown * (1.0 + static_cast<double>(Size) / (1 << 20));
}

#ifdef VUXTER_LIBFUZZER
namespace {

double Thread_Cpu_Seconds() {
  timespec T{};
  // The calling thread's processor time only, so time spent waiting or in other threads doesn't
  // count.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

}  // namespace
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Fuzz_Reset_Run();
#ifdef VUXTER_LIBFUZZER
  const double Start = Thread_Cpu_Seconds();
  const int Result = Fuzz_One_Input(Data, Size);
  const double Spent = Thread_Cpu_Seconds() - Start, Budget = Fuzz_Time_Budget(Size);
  if (Spent > Budget) {
    std::fprintf(stderr, "slow input: %.2f s of processor time for %zu bytes (at most %.2f s)\n",
                 Spent, Size, Budget);
    std::abort();
  }
  return Result;
#else
  return Fuzz_One_Input(Data, Size);
#endif
}

std::string Fuzz_Write_File(const std::string& Name, std::span<const uint8_t> Bytes) {
  const std::string Path = Dir + Name;
  // trunc: a shorter input never leaves bytes of the one before behind.
  std::ofstream F(Path, std::ios::binary | std::ios::trunc);
  F.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  return Path;
}

void Fuzz_Install_Archive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& Entries) {
  std::vector<TMassFileEntry> List;
  for (const auto& [Path, Bytes] : Entries) List.push_back({Path, Bytes});
  const std::vector<uint8_t> File = Build_Mass_File(List);
  Fuzz_Write_File("Vuxter.msf", File);
  // A new archive set, read from the file just written, replaces the old one.
  Archives = std::make_unique<TMassFile>(Dir);
}

std::vector<uint8_t> Fuzz_Decode_Hex(const std::string& Text) {
  std::vector<uint8_t> Out;
  // High is -1 between bytes and holds the first digit's value midway through one; "4A # x\n0 f"
  // gives {0x4A, 0x0F}, and a lone trailing digit is dropped.
  int High = -1;
  for (size_t I = 0; I < Text.size(); ++I) {
    const char C = Text[I];
    if (C == '#') {
      while (I < Text.size() && Text[I] != '\n') ++I;
      continue;
    }
    // Any other character is skipped, so blanks may even split the two digits of a byte.
    if (!std::isxdigit(static_cast<unsigned char>(C))) continue;
    const int V = std::isdigit(static_cast<unsigned char>(C)) ? C - '0' : (std::tolower(C) - 'a' + 10);
    if (High < 0) {
      High = V;
    } else {
      Out.push_back(static_cast<uint8_t>(High * 16 + V));
      High = -1;
    }
  }
  return Out;
}

// Weak: a harness that defines its own Fuzz_Setup replaces this empty one at link time.
__attribute__((weak)) void Fuzz_Setup() {}

// libFuzzer calls this once before the first input. With VUXTER_FUZZ_SEEDS set to a folder it
// writes the harness's seeds there and ends: that is how the fuzzing script makes its corpus.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz_Common_Setup();
  Fuzz_Setup();
  if (const char* Out = std::getenv("VUXTER_FUZZ_SEEDS")) {
    std::filesystem::create_directories(Out);
    // Each seed goes to a file named after it, overwriting any file of that name.
    for (const TFuzz_Seed& S : Fuzz_Seeds()) {
      std::ofstream F(std::string(Out) + "/" + S.Name, std::ios::binary | std::ios::trunc);
      F.write(reinterpret_cast<const char*>(S.Bytes.data()), static_cast<std::streamsize>(S.Bytes.size()));
    }
    std::exit(0);
  }
  return 0;
}
