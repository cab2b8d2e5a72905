/*
 * Parses vuxter-sim's command line and runs one level headless with the game's own services.
 * Sim_Main fills a TOptions and rejects missing or clashing options with exit code 2. It then
 * calls Run inside a try block, so any exception becomes exit code 1. Run reads the key script and
 * replay file, installs the services, swaps in the data folder's archives under a TData_Scope, and
 * loads and restarts the level. It steps the level with THeadless_Run, then writes the hash,
 * track, sound, replay and picture outputs in that order. The globals Exe_Dir, Archives and
 * Current_Level are shared with the game code and are restored when Run returns or throws.
 */
#include "tools/common/Sim_Main.h"

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <set>
#include <sstream>

#include "core/Declars.h"
#include "core/MassFile_u.h"
#include "game/Game_Services.h"
#include "game/Headless_Run.h"
#include "game/Level_u.h"
#include "game/Play_Level.h"
#include "render/TexLib_u.h"
#include "render/VuxFont_u.h"

const char* const Sim_Usage =
    "usage: vuxter-sim --data DIR --level NAME [options]\n"
    "\n"
    "Runs a level headless: the game loop's own steps with a manual clock (one 10 ms step per\n"
    "event), nothing drawn and no sound device, the texture list read as the game reads it, and\n"
    "prints one line per step:\n"
    "  STEP TICK HASH\n"
    "HASH folds the tick count, the random seed and table index, every figure point's position\n"
    "and velocity bits and the time left.\n"
    "\n"
    "  --data DIR         program folder holding Vuxter.msf (the archives)\n"
    "  --level NAME       level file in the archives (\"Test.map\" reads Levels\\Test.map)\n"
    "  --ticks N          steps to run (default 1000)\n"
    "  --keys FILE        key script: lines \"STEP down|up KEY\", KEY a virtual-key code or\n"
    "                     left, right, up, down, ctrl, enter, space, escape; '#' comments\n"
    "  --record FILE      write the run's replay to FILE when done\n"
    "  --replay NAME      play the replay Vxvs\\NAME from the archives\n"
    "  --replay-file FILE play a replay file from disk\n"
    "  --restart-at STEP  restart the level after STEP steps; a replay given then starts there\n"
    "                     (the keys drive the steps before it)\n"
    "  --hashes FILE      write the hash lines to FILE instead of the standard output\n"
    "  --missing FILE     write every archive name the run looked for and did not find to FILE,\n"
    "                     one a line, sorted (relative to the data folder)\n"
    "  --track FILE       write the player figure's way to FILE, one line per step:\n"
    "                     STEP TICK X Y SCORE TIME_LEFT (its centre and collected score)\n"
    "  --sounds FILE      write every sample start to FILE, one a line: \"STEP NAME\", STEP 0 for\n"
    "                     the sounds the level started before the first step\n"
    "  --pictures FILE    write the pictures the game loads to play the level (its own and the\n"
    "                     display's), one name below Textures\\ a line, sorted\n"
    "  --help             this text\n";

namespace {

// An empty string means the option was not given; a Restart_At of -1 means no restart.
struct TOptions {
  std::string Data, Level, Keys, Record, Replay, Replay_File, Hashes, Missing, Track, Sounds,
      Pictures;
  int32_t Ticks = 1000, Restart_At = -1;
};

// The 9-character cap keeps std::stoi inside int32: the largest text accepted, 999999999, is below
// 2147483647.
bool Parse_Int(const std::string& S, int32_t& V) {
  if (S.empty() || S.size() > 9 || !Is_All_Digits(S)) return false;
  V = std::stoi(S);
  return true;
}

// Reads the whole file as bytes; a file that cannot be opened throws, which Sim_Main turns into
// exit code 1.
std::string Read_Disk_File(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) throw std::runtime_error("cannot read " + Path);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

// Puts the program folder, archives and current level back as they were when the run ends.
struct TData_Scope {
  // Members are initialised in order, so constructing the scope moves the game's archives out into
  // Old_Archives and leaves Archives null until Run sets it.
  std::string Old_Exe_Dir = Exe_Dir;
  std::unique_ptr<TMassFile> Old_Archives = std::move(Archives);
  TLevel* Old_Level = Current_Level;
  ~TData_Scope() {
    // Runs however Run ends, so a throw during loading still puts back all three globals.
    Archives = std::move(Old_Archives);
    Exe_Dir = Old_Exe_Dir;
    Current_Level = Old_Level;
  }
};

// The pictures the game loads to play the level, as it preloads them for a level slot: the
// level is loaded once more into a level slot's kind of level, and the run's texture library
// marks what that slot needs.
bool Write_Pictures(const std::string& Level_Name, const std::string& File, std::ostream& Err) {
  {
    // The extra level lives only in this block and is destroyed before TexLib is scanned; the scan
    // reads what Preload_Slot_Level_Textures left in the library.
    TPlay_Level Play;
    Play.Level.Load_From_File(Level_Name);
    Preload_Slot_Level_Textures(&Play, nullptr);
  }
  std::set<std::string> Names;
  for (const auto& T : TexLib->Items)
    if (T->Needed && !T->Render_Target) Names.insert(T->Name);
  std::ofstream F(File);
  for (const std::string& N : Names) F << N << '\n';
  // The stream state is checked once after all lines, so a failed open and a failed write both end
  // in the same error.
  if (F) return true;
  Err << "vuxter-sim: cannot write " << File << "\n";
  return false;
}

int Run(const TOptions& O, std::ostream& Out, std::ostream& Err) {
  std::vector<TKey_Event> Script;
  if (!O.Keys.empty()) {
    // Both input files are read before any global is touched, so an unreadable file fails before
    // the services and archives change.
    std::istringstream In(Read_Disk_File(O.Keys));
    Script = Read_Key_Script(In);
  }
  std::vector<TReplayEvent> Replay_File_Events;
  if (!O.Replay_File.empty()) {
    const std::string Bytes = Read_Disk_File(O.Replay_File);
    TMemoryStream S(std::vector<uint8_t>(Bytes.begin(), Bytes.end()));
    std::string Level_File;
    // Only the events are kept here, for Start_Replay below.
    Read_Replay(S, Level_File, Replay_File_Events);
  }

  // The game's services, as a program has them; a hook left empty is a fault of the build.
  Install_Game_Services();
  if (const std::vector<std::string> Empty = Empty_Game_Services(); !Empty.empty()) {
    Err << "vuxter-sim: the game left these services empty:";
    for (const std::string& N : Empty) Err << ' ' << N;
    Err << "\n";
    return 1;
  }

  TData_Scope Scope;
  // Made absolute and given a trailing slash so TMissing_Writer can cut this prefix off: with
  // Exe_Dir "/d/", "/d/Sounds\A.wav" is written as "Sounds\A.wav", and a name without the prefix
  // is written unchanged.
  Exe_Dir = std::filesystem::absolute(O.Data).string();
  if (Exe_Dir.back() != '/') Exe_Dir += '/';
  Archives = std::make_unique<TMassFile>(Exe_Dir);
  // Written however the run ends, so a level that fails to load still reports what it lacked.
  struct TMissing_Writer {
    const std::string& File;
    // Declared after Scope, so it is destroyed first and still reads this run's Archives before
    // Scope restores the old ones.
    ~TMissing_Writer() {
      if (File.empty() || !Archives) return;
      std::set<std::string> Names;
      for (const std::string& Path : Archives->Missing_Names)
        Names.insert(Path.rfind(Exe_Dir, 0) == 0 ? Path.substr(Exe_Dir.size()) : Path);
      std::ofstream F(File);
      for (const std::string& N : Names) F << N << '\n';
    }
  } Missing_Writer{O.Missing};
  // The settings, texture library and sound manager the game plays the level with.
  THeadless_World World;

  const std::string Level_Name = O.Level;
  auto Level = std::make_unique<TLevel>();
  Level->Load_From_File(Level_Name);
  // An empty File_Path after loading is taken to mean the level was not found.
  if (Level->File_Path.empty()) {
    Err << "vuxter-sim: no level " << Level_Name << " in the archives of " << O.Data << "\n";
    return 1;
  }
  if (Level->Auto_Play_Replay) Level->Load_Replay(Level->Auto_Replay_Name);

  const bool Has_Replay = !O.Replay.empty() || !O.Replay_File.empty();
  // Takes the events from the archives for --replay or from the file read above, then restarts
  // with the first Restart argument true, as the level's own auto-replay restart does.
  auto Start_Replay = [&] {
    if (!O.Replay.empty()) Level->Load_Replay(O.Replay);
    else Level->Replay_Events = Replay_File_Events;
    Level->Restart(true, false);
  };
  // With --restart-at the replay waits for the restart; until then the level starts as usual, with
  // its own auto-replay if it has one.
  if (Has_Replay && O.Restart_At < 0) Start_Replay();
  else Level->Restart(Level->Auto_Play_Replay != 0, false);

  // File owns the hash stream when --hashes is given; otherwise the hashes go to Out.
  std::unique_ptr<std::ofstream> File;
  std::ostream* Hashes = &Out;
  if (!O.Hashes.empty()) {
    File = std::make_unique<std::ofstream>(O.Hashes);
    if (!*File) {
      Err << "vuxter-sim: cannot write " << O.Hashes << "\n";
      return 1;
    }
    Hashes = File.get();
  }

  THeadless_Run Run;
  // A restart at or beyond --ticks is ignored and the run is one piece. For example, --ticks 1000
  // --restart-at 300 gives 300 steps, a restart, then 700 steps.
  if (O.Restart_At >= 0 && O.Restart_At < O.Ticks) {
    Run.Run(O.Restart_At, Script);
    if (Has_Replay) Start_Replay();
    else Level->Restart(false, false);
    Clear_Keys();
    Run.Run(O.Ticks - O.Restart_At, Script);
  } else {
    Run.Run(O.Ticks, Script);
  }
  // Each line holds the 1-based step number, the tick in decimal and the hash as 16 zero-padded
  // hex digits; std::dec switches the stream back to decimal for the next line's numbers.
  for (size_t I = 0; I < Run.Host.Steps.size(); ++I)
    *Hashes << (I + 1) << ' ' << Run.Host.Steps[I].Tick << ' ' << std::hex << std::setw(16)
            << std::setfill('0') << Run.Host.Steps[I].Hash << std::dec << '\n';
  Hashes->flush();

  if (!O.Track.empty()) {
    std::ofstream T(O.Track);
    for (size_t I = 0; I < Run.Host.Steps.size(); ++I) {
      const THeadless_Host::TStep& S = Run.Host.Steps[I];
      T << (I + 1) << ' ' << S.Tick << ' ' << S.Centre.X << ' ' << S.Centre.Y << ' ' << S.Score << ' '
        << S.Time_Left << '\n';
    }
    if (!T) {
      Err << "vuxter-sim: cannot write " << O.Track << "\n";
      return 1;
    }
  }

  if (!O.Sounds.empty()) {
    std::ofstream F(O.Sounds);
    // Sounds started before the first step are written as step 0, ahead of the per-step ones.
    for (const std::string& N : Run.Started_Before) F << 0 << ' ' << N << '\n';
    for (size_t I = 0; I < Run.Host.Steps.size(); ++I)
      for (const std::string& N : Run.Host.Steps[I].Sounds) F << (I + 1) << ' ' << N << '\n';
    if (!F) {
      Err << "vuxter-sim: cannot write " << O.Sounds << "\n";
      return 1;
    }
  }

  if (!O.Record.empty()) {
    TMemoryStream S;
    const std::string& Path = Level->File_Path;
    // The replay stores only the part of File_Path after its last backslash or slash; with
    // neither, npos + 1 wraps to 0 and the whole path is kept.
    Write_Replay(S, Path.substr(Path.find_last_of("\\/") + 1), Level->Replay_Events);
    if (!Write_File_Atomic(O.Record, S.Data.data(), S.Data.size())) {
      Err << "vuxter-sim: cannot write " << O.Record << "\n";
      return 1;
    }
  }
  // The level is destroyed before Write_Pictures loads the same level again into its own
  // TPlay_Level.
  Level.reset();
  if (!O.Pictures.empty() && !Write_Pictures(Level_Name, O.Pictures, Err)) return 1;
  return 0;
}

}  // namespace

// Arguments are read left to right, and a repeated option keeps its last value. The first unknown
// or incomplete argument returns 2, and --help anywhere before such an argument prints the usage
// and returns 0.
int Sim_Main(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
  TOptions O;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    if (A == "--help" || A == "-h") {
      Out << Sim_Usage;
      return 0;
    }
    auto Value = [&](std::string& V) {
      if (I + 1 >= Args.size()) return false;
      V = Args[++I];
      return true;
    };
    // N holds a numeric option's raw text so the message below can tell a missing value from a bad
    // one: a trailing "--ticks" needs "a value", while "--ticks abc" needs "a whole number, not
    // abc".
    std::string N;
    bool Ok = true;
    if (A == "--data") Ok = Value(O.Data);
    else if (A == "--level") Ok = Value(O.Level);
    else if (A == "--keys") Ok = Value(O.Keys);
    else if (A == "--record") Ok = Value(O.Record);
    else if (A == "--replay") Ok = Value(O.Replay);
    else if (A == "--replay-file") Ok = Value(O.Replay_File);
    else if (A == "--hashes") Ok = Value(O.Hashes);
    else if (A == "--missing") Ok = Value(O.Missing);
    else if (A == "--track") Ok = Value(O.Track);
    else if (A == "--sounds") Ok = Value(O.Sounds);
    else if (A == "--pictures") Ok = Value(O.Pictures);
    else if (A == "--ticks") Ok = Value(N) && Parse_Int(N, O.Ticks);
    else if (A == "--restart-at") Ok = Value(N) && Parse_Int(N, O.Restart_At);
    else {
      Err << "vuxter-sim: unknown argument " << A << "\n" << Sim_Usage;
      return 2;
    }
    if (!Ok) {
      Err << "vuxter-sim: " << A << " needs "
          << (N.empty() ? std::string("a value") : "a whole number, not " + N) << "\n";
      return 2;
    }
  }
  if (O.Data.empty() || O.Level.empty()) {
    Err << "vuxter-sim: --data and --level are needed\n" << Sim_Usage;
    return 2;
  }
  if (!O.Replay.empty() && !O.Replay_File.empty()) {
    Err << "vuxter-sim: give --replay or --replay-file, not both\n";
    return 2;
  }
  // Exceptions from reading files or loading data end with their message and exit code 1.
  try {
    return Run(O, Out, Err);
  } catch (const std::exception& E) {
    Err << "vuxter-sim: " << E.what() << "\n";
    return 1;
  }
}
