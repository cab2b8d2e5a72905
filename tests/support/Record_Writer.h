// An archive set installed in a temporary program folder. The record writers themselves live in
// tools/common/Record_Writer.h, shared with the demo data builder.
//
// Each module's test support adds free functions for its own record kinds on top of
// TRecord_Writer, e.g. `void Write_Boost(TRecord_Writer& W, const TBoost_Fixture& B)`.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Declars.h"
#include "core/MassFile_u.h"
#include "tools/common/Record_Writer.h"
#include "tests/support/Test_Dirs.h"

class THeadless_World;

// The bytes of a text, for records and archive entries written from it.
inline std::vector<uint8_t> Text_Bytes(const std::string& S) { return {S.begin(), S.end()}; }

// A temporary program folder holding archives. Install() points Exe_Dir at it and opens the
// archive set into Archives; the destructor puts both back.
class TArchive_Fixture {
 public:
  TArchive_Fixture();
  ~TArchive_Fixture();
  // Writes archive number N (1 gives "Vuxter.msf", N > 1 "VuxterN.msf").
  void Write_Archive(int N, const TArchive_Builder& B);
  void Write_Archive(int N, const std::vector<uint8_t>& Bytes);
  std::string Archive_Path(int N) const;
  // Shorthand: one archive "Vuxter.msf" with these entries, installed.
  void Install(std::initializer_list<std::pair<std::string, std::vector<uint8_t>>> Entries);
  void Install(const TArchive_Builder& B);
  // Opens whatever archives were written.
  void Install();
  // One archive "Vuxter.msf" of the demo data made from the sources in Source_Dir (made once
  // per test program), installed, and the headless world made over it (THeadless_World, until
  // the fixture goes): levels load and play as vuxter-sim loads and plays them.
  void Install_Demo(const std::string& Source_Dir);
  // Exe_Dir + Relative: the full path loaders are given.
  std::string Path(const std::string& Relative) const { return Dir.Path() + Relative; }

  TTemp_Dir Dir;

 private:
  std::string Old_Exe_Dir;
  std::unique_ptr<TMassFile> Old_Archives;
  std::unique_ptr<THeadless_World> World;
};
