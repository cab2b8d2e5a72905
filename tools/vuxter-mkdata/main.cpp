// vuxter-mkdata OUT_DIR [--source DIR]: builds the demo data archive OUT_DIR/Vuxter.msf from the
// readable sources (data/ of the source tree by default). The archive is written beside its
// place under a temporary name and renamed over it, so a failed run leaves the old one whole.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "game/Game_Services.h"
#include "tools/common/Demo_Data.h"

#ifndef VUXTER_DATA_DIR
#define VUXTER_DATA_DIR "data"
#endif

int main(int Argc, char** Argv) {
  std::string Out_Dir, Source = VUXTER_DATA_DIR;
  for (int I = 1; I < Argc; ++I) {
    const std::string A = Argv[I];
    if (A == "--source" && I + 1 < Argc) Source = Argv[++I];
    else if (A == "--help" || A == "-h" || !Out_Dir.empty() || A.rfind("--", 0) == 0) {
      std::fprintf(stderr, "usage: vuxter-mkdata OUT_DIR [--source DIR]\n");
      return A == "--help" || A == "-h" ? 0 : 2;
    } else Out_Dir = A;
  }
  if (Out_Dir.empty()) {
    std::fprintf(stderr, "usage: vuxter-mkdata OUT_DIR [--source DIR]\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path Target = fs::path(Out_Dir) / "Vuxter.msf";
  const fs::path Temp = fs::path(Out_Dir) / (".Vuxter.msf." + std::to_string(getpid()));
  try {
    Install_Game_Services();  // the levels are built with the game's own meshes
    const std::vector<TMassFileEntry> Entries = Build_Demo_Data(Source);
    const std::vector<uint8_t> Bytes = Build_Mass_File(Entries);
    fs::create_directories(Out_Dir);
    {
      std::ofstream F(Temp, std::ios::binary | std::ios::trunc);
      F.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
      F.close();
      if (!F) throw std::runtime_error("cannot write " + Temp.string());
    }
    fs::rename(Temp, Target);
    std::printf("%s: %zu entries, %zu bytes\n", Target.string().c_str(), Entries.size(), Bytes.size());
  } catch (const std::exception& E) {
    std::error_code Ignored;
    fs::remove(Temp, Ignored);
    std::fprintf(stderr, "vuxter-mkdata: %s\n", E.what());
    return 1;
  }
  return 0;
}
