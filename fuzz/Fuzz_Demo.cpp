/*
 * Sets up, once per process, the demo archive and a headless world, then serves the harnesses:
 * entries and listings of the demo archive, an overlay archive per input, level loading, steps
 * with keys held and a frame drawn on the fake graphics layer. Fuzz_Demo_Entry, Fuzz_Demo_List and
 * Fuzz_Overlay each start by calling Fuzz_Install_Demo, which does its work only on the first
 * call. The demo archive stays the first archive of the set; Fuzz_Overlay trims the set back to it
 * before it adds Vuxter2.msf.
 */
#include "fuzz/Fuzz_Demo.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/MassFile_u.h"
#include "fuzz/Fuzz_Support.h"
#include "game/Headless_Run.h"
#include "platform/gfx/Gfx_Fake.h"
#include "render/MDX_u.h"
#include "tools/common/Demo_Data.h"

#ifndef VUXTER_DATA_DIR
// The folder Build_Demo_Data reads its sources from when the build names none.
#define VUXTER_DATA_DIR "data"
#endif

namespace {

// Set once by Fuzz_Install_Demo and never deleted.
THeadless_World* Demo_World = nullptr;

// Reads a whole file; one that is missing or can't be opened gives an empty vector.
std::vector<uint8_t> Read_Disk_File(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  const std::string Text = S.str();
  return std::vector<uint8_t>(Text.begin(), Text.end());
}

}  // namespace

const std::vector<std::string>& Fuzz_Demo_Levels() {
  static const std::vector<std::string> Levels = {
      "Tremora 1.map",   "Zendrils.map",    "_Menu_.map",       "_MainMenu_.map",  "testing.map",
      "Tutorial 01.map", "Tutorial 02.map", "MagicDust 01.map", "MagicDust 02.map"};
  return Levels;
}

void Fuzz_Install_Demo() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  Fuzz_Common_Setup();
  const char* Given = std::getenv("VUXTER_DEMO_ARCHIVE");
  std::vector<uint8_t> Bytes;
  // The environment's archive is used only when it names a regular file; otherwise one is built
  // from the sources.
  if (Given && std::filesystem::is_regular_file(Given)) Bytes = Read_Disk_File(Given);
  else Bytes = Build_Mass_File(Build_Demo_Data(VUXTER_DATA_DIR));
  Fuzz_Write_File("Vuxter.msf", Bytes);
  Archives = std::make_unique<TMassFile>(Fuzz_Dir());
  // Kept for the whole run, as the program keeps its texture library and sound manager (never
  // freed: no order of the process's end matters).
  Demo_World = new THeadless_World;
}

std::vector<uint8_t> Fuzz_Demo_Entry(const std::string& Path) {
  Fuzz_Install_Demo();
  std::vector<uint8_t> Data;
  int32_t Size = 0;
  // Reads from the first archive (the demo archive) directly, so an overlay entry never hides it;
  // empty when the entry is absent or no archive is open.
  if (Archives && !Archives->Archive_List.empty())
    Archives->Archive_List.front()->Read_File(Fuzz_Dir() + Path, Data, Size);
  return Data;
}

std::vector<std::string> Fuzz_Demo_List(const std::string& Folder, const std::string& Ext) {
  Fuzz_Install_Demo();
  // Drops any overlay first, so the listing is of the demo archive alone.
  Fuzz_Overlay({});
  Archives->List_Files(Folder, Ext);
  return Archives->List;
}

void Fuzz_Overlay(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& Entries) {
  Fuzz_Install_Demo();
  // Keeps only the demo archive; with empty Entries no overlay is left at all.
  Archives->Archive_List.resize(1);
  if (Entries.empty()) return;
  std::vector<TMassFileEntry> List;
  for (const auto& [Path, Bytes] : Entries) List.push_back({Path, Bytes});
  Fuzz_Write_File("Vuxter2.msf", Build_Mass_File(List));
  // Added after the demo archive, so its entries win over the demo's entries of the same name.
  Archives->Add_Archive(Fuzz_Dir() + "Vuxter2.msf");
}

std::unique_ptr<TLevel> Fuzz_Load_Level(const std::string& Name) {
  auto L = std::make_unique<TLevel>();
  L->Load_From_File(Name);
  return L;
}

void Fuzz_Draw_Frame(TLevel& Level) {
  // The fake system and the device are made on the first call only; a device that can't be made
  // aborts, as no frame could be drawn.
  static std::shared_ptr<gfx::TFake_Log> Log;
  if (!Log) {
    Log = gfx::Install_Fake_System();
    if (MDX->Init_Device(1024, 768, nullptr, nullptr) != 0) std::abort();
  }
  MDX->Begin_Frame();
  Level.Render_Begin();
  Level.Render();
  MDX->End_Scene();
  MDX->Present_Frame();
  Level.Render_End();
  // The recorded calls are dropped after each frame, so the log holds one frame's calls at most.
  Log->Clear();
}

void Fuzz_Run_Steps(int32_t Steps, uint8_t Keys) {
  // Nothing runs without a current level or with zero or negative Steps.
  if (!Current_Level || Steps <= 0) return;
  THeadless_Run Run;  // its own manual clock; every key up
  const int32_t Codes[4] = {37, 39, 17, 38};  // the headless keys: left, right, turbo, jump
  for (int I = 0; I < 4; ++I)
    if (Keys & (1 << I)) Set_Key_State(Codes[I], true);
  Run.Run(Steps);
  // Released after the run, so the next call starts with every key up.
  Clear_Keys();
}
