// msfls: lists a data archive, or extracts one entry.
//
//   msfls ARCHIVE.msf                      one line per entry: FOLDER\NAME<TAB>size
//   msfls ARCHIVE.msf -x NAME OUT_FILE     writes entry NAME ("Levels\Zendrils.map", any case)
//
// Names are listed as the game looks them up: upper-cased folder path and file name.
#include <cstdio>
#include <string>
#include <vector>

#include "core/MassFile_u.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: msfls ARCHIVE.msf [-x NAME OUT_FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> Args(argv + 1, argv + argc);
  if (Args.size() != 1 && !(Args.size() == 4 && Args[1] == "-x")) return Usage();
  try {
    TMassFileFile Archive(Args[0]);
    if (Args.size() == 1) {
      for (const TMassDirHeader& Dir : Archive.Dirs)
        for (const TMassFileHeader& F : Dir.Files)
          std::printf("%s%s\t%d\n", Dir.Name.c_str(), F.Name.c_str(), F.Size);
      return 0;
    }
    Exe_Dir.clear();  // NAME is relative to the program folder
    std::vector<uint8_t> Data;
    int32_t Size = 0;
    if (!Archive.Read_File(Args[2], Data, Size)) {
      std::fprintf(stderr, "msfls: %s: no such entry\n", Args[2].c_str());
      return 1;
    }
    if (!Write_File_Atomic(Args[3], Data.data(), Data.size()))
      throw std::runtime_error("cannot write " + Args[3]);
    return 0;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "msfls: %s: %s\n", Args[0].c_str(), E.what());
    return 1;
  }
}
