// The plain driver: runs a harness over its seeds and over every file named on the command line
// (folders are walked; ".hex" files are kept reproducers in hex text). Built without libFuzzer,
// for the regression pass of ./test.sh.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "fuzz/Fuzz_Support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***);

namespace {

std::vector<uint8_t> Read_Input(const std::filesystem::path& P) {
  std::ifstream F(P, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  const std::string Text = S.str();
  if (P.extension() == ".hex") return Fuzz_Decode_Hex(Text);
  return std::vector<uint8_t>(Text.begin(), Text.end());
}

void Run(const std::string& What, const std::vector<uint8_t>& Bytes) {
  std::cerr << "  " << What << " (" << Bytes.size() << " bytes)\n";
  LLVMFuzzerTestOneInput(Bytes.data(), Bytes.size());
}

}  // namespace

int main(int Argc, char** Argv) {
  LLVMFuzzerInitialize(&Argc, &Argv);
  int Count = 0;
  for (const TFuzz_Seed& S : Fuzz_Seeds()) {
    Run("seed " + S.Name, S.Bytes);
    ++Count;
  }
  for (int I = 1; I < Argc; ++I) {
    std::vector<std::filesystem::path> Files;
    const std::filesystem::path P = Argv[I];
    if (std::filesystem::is_directory(P)) {
      for (const auto& E : std::filesystem::recursive_directory_iterator(P))
        if (E.is_regular_file()) Files.push_back(E.path());
      std::sort(Files.begin(), Files.end());
    } else if (std::filesystem::exists(P)) {
      Files.push_back(P);
    }
    for (const auto& F : Files) {
      Run(F.string(), Read_Input(F));
      ++Count;
    }
  }
  std::cerr << Argv[0] << ": " << Count << " inputs, no finding\n";
  return 0;
}
