/*
 * TArchive_Fixture saves Exe_Dir and takes over the open archive set when it is constructed.
 * Install points both at its temporary folder, and the destructor puts the saved ones back.
 * Install_Demo builds demo archive bytes once per source folder for the whole test program and
 * then installs them.
 */
#include "tests/support/Record_Writer.h"

#include "game/Headless_Run.h"
#include "tools/common/Demo_Data.h"

#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

// Moving Archives out leaves the global set empty until Install runs.
TArchive_Fixture::TArchive_Fixture() : Old_Exe_Dir(Exe_Dir), Old_Archives(std::move(Archives)) {}

TArchive_Fixture::~TArchive_Fixture() {
  // The world is destroyed first, while the fixture's archives are still the installed ones.
  World.reset();
  Archives = std::move(Old_Archives);
  Exe_Dir = Old_Exe_Dir;
}

std::string TArchive_Fixture::Archive_Path(int N) const {
  // N 1 gives "Vuxter.msf"; N 3 gives "Vuxter3.msf".
  return Dir.Path() + (N == 1 ? std::string("Vuxter.msf") : "Vuxter" + std::to_string(N) + ".msf");
}

void TArchive_Fixture::Write_Archive(int N, const TArchive_Builder& B) { B.Write_To(Archive_Path(N)); }

void TArchive_Fixture::Write_Archive(int N, const std::vector<uint8_t>& Bytes) {
  std::ofstream F(Archive_Path(N), std::ios::binary);
  F.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  if (!F) throw std::runtime_error("cannot write " + Archive_Path(N));
}

void TArchive_Fixture::Install(
    std::initializer_list<std::pair<std::string, std::vector<uint8_t>>> Entries) {
  TArchive_Builder B;
  for (const auto& [Path, Bytes] : Entries) B.Add(Path, Bytes);
  Install(B);
}

void TArchive_Fixture::Install(const TArchive_Builder& B) {
  Write_Archive(1, B);
  Install();
}

void TArchive_Fixture::Install() {
  Exe_Dir = Dir.Path();
  Archives = std::make_unique<TMassFile>(Dir.Path());
}

void TArchive_Fixture::Install_Demo(const std::string& Source_Dir) {
  // This cache is static, so it lives across fixtures and tests in one test program and is keyed
  // on Source_Dir.
  static std::map<std::string, std::vector<uint8_t>> Made;
  auto It = Made.find(Source_Dir);
  if (It == Made.end())
    It = Made.emplace(Source_Dir, Build_Mass_File(Build_Demo_Data(Source_Dir))).first;
  Write_Archive(1, It->second);
  Install();
  // The previous world is destroyed before the new one is made, so two never exist at once.
  World.reset();
  World = std::make_unique<THeadless_World>();
}
