/*
 * Makes a unique temporary folder with mkdtemp, reads and writes files relative to it, and removes
 * the whole tree on destruction.
 */
#include "tests/support/Test_Dirs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TTemp_Dir::TTemp_Dir(const std::string& Root) {
  const char* Base = std::getenv("VUXTER_TEST_TMP");
  // Chooses the parent folder in order: Root if it is not empty, then $VUXTER_TEST_TMP if it is
  // set, then the system temporary folder.
  const std::filesystem::path In = !Root.empty() ? std::filesystem::path(Root)
                                   : Base        ? std::filesystem::path(Base)
                                                 : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(In);
  std::string Pattern = (In / "vuxter-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX part in place, so Pattern must be a writable buffer. If it fails,
  // construction throws.
  if (!mkdtemp(Pattern.data())) throw std::runtime_error("mkdtemp failed");
  // The trailing '/' lets callers form paths as Dir + Name.
  Dir = Pattern + "/";
}

TTemp_Dir::~TTemp_Dir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code Ec;
  std::filesystem::remove_all(Dir, Ec);
}

// A file that cannot be opened yields an empty string.
std::string TTemp_Dir::Read_File(const std::string& Name) const {
  std::ifstream F(Dir + Name, std::ios::binary);
  std::ostringstream S;
  S << F.rdbuf();
  return S.str();
}

void TTemp_Dir::Write_File(const std::string& Name, const std::string& Bytes) const {
  std::filesystem::path P = Dir + Name;
  // Missing parent folders are created, so Name may include subfolders.
  std::filesystem::create_directories(P.parent_path());
  std::ofstream F(P, std::ios::binary);
  F.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}
