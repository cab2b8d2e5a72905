// The whole game on the demo data, headless on the offscreen video driver at 1024 x 768: program
// start to the start window and from play to the first frame, each demo level's load, and each
// level's frame, drawn through OpenGL (waited for to the last pixel) and through a device that
// draws nothing (the game's own work of preparing the frame alone).
//
// Run with SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy (set here when unset).
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/Null_Device.h"
#include "core/Declars.h"
#include "editions/Edition.h"
#include "editions/Program.h"
#include "game/Frame_Timing.h"
#include "game/Game_Loop.h"
#include "game/GameMan_u.h"
#include "game/Play_Level.h"
#include "game/Unit1.h"
#include "platform/app/App.h"
#include "platform/app/Clock.h"
#include "tests/support/Program_Test.h"
#include "platform/forms/Form_Window.h"
#include "render/MDX_u.h"
#include "tools/common/Demo_Data.h"
#include "tools/common/Demo_Source.h"
#include "tools/common/Level_Writer.h"
#include "windows/Options_u.h"
#include "windows/Start_u.h"

#ifndef VUXTER_DATA_DIR
#define VUXTER_DATA_DIR "data"
#endif

namespace {

const char* const Demo_Levels[] = {"Tremora 1.map",   "Zendrils.map",     "_Menu_.map",
                                   "_MainMenu_.map",  "testing.map",      "Tutorial 01.map",
                                   "Tutorial 02.map", "MagicDust 01.map", "MagicDust 02.map"};
constexpr int Level_Count = sizeof Demo_Levels / sizeof Demo_Levels[0];

double Seconds_Since(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

double Thread_Cpu_Seconds() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

// The time-attack course under the largest sky a level may have: 8,191 stars a tile, as many
// as a tile's mesh can index.
constexpr const char* Largest_Sky_Map = "Largest Sky.map";
TMassFileEntry Largest_Sky_Level() {
  const std::string Dir = VUXTER_DATA_DIR;
  TDemo_Level Level = Parse_Demo_Level(Read_Source(Dir + "/levels/zendrils.txt", "zendrils.txt"));
  Level.Level.Sky.Star_Count = 8191;
  return {std::string("Levels\\") + Largest_Sky_Map, Level_File_Bytes(Level.Level)};
}

// The demo data archive in a folder of its own, made once per run and removed at exit.
const std::string& Data_Folder() {
  static const std::string Folder = [] {
    namespace fs = std::filesystem;
    const fs::path Dir = fs::temp_directory_path() / ("vuxter-bench-" + std::to_string(getpid()));
    fs::create_directories(Dir);
    std::vector<TMassFileEntry> Entries = Build_Demo_Data(VUXTER_DATA_DIR);
    Entries.push_back(Largest_Sky_Level());
    const std::vector<uint8_t> Bytes = Build_Mass_File(Entries);
    std::ofstream F(Dir / "Vuxter.msf", std::ios::binary);
    F.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    std::atexit([] {
      std::error_code Ignored;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                      ("vuxter-bench-" + std::to_string(getpid())),
                                  Ignored);
    });
    return Dir.string() + "/";
  }();
  return Folder;
}

// One run of the program from the demo data folder with a manual clock, as the timer of the
// main window would drive it; each event one 10 ms step.
class TSession {
 public:
  explicit TSession(bool Draw_Nothing) : Null(Draw_Nothing) {
    if (Null) gfx::Set_System_Maker([] { return std::make_unique<bench::TNull_System>(); });
    Reset_Program_State(Clock, "Vuxter Bench");
  }
  ~TSession() {
    Program.Close();
    Set_Clock(nullptr);
    gfx::Set_System_Maker(nullptr);
  }

  // The program opens and its first timer event shows the start window.
  bool Open(std::string& Error) {
    if (!Program.Open(Data_Folder(), Error)) return false;
    Event(1);
    Draw_Form_Windows();
    return StartForm && StartForm->Visible();
  }
  // Play, windowed at 1024 x 768: the device, the sounds, the game manager and the start levels.
  bool Play(std::string& Error) {
    OptionsForm->CheckBox1.Set_Checked(false);
    if (!StartForm->Start_Play(false)) {
      Error = "play did not start";
      return false;
    }
    ::Setup.Width = 1024;
    ::Setup.Height = 768;
    Event(1);
    if (!Game_Man || !MDX) {
      Error = "no game after play";
      return false;
    }
    return true;
  }
  // One loop event of the main window without its pause: steps and the frame.
  void Frame() {
    Clock.Now += 10;
    Run_Loop_Event(Form1->Loop);
    Finish();
  }
  void Event(uint32_t Ms) {
    Clock.Now += Ms;
    Form1->Timer1Timer(static_cast<int32_t>(Ms));
  }
  // Waits until the device has drawn everything asked of it.
  void Finish() const {
    if (!Null) glFinish();
  }
  // Loads a level into the current slot with a player, lets it settle for Steps steps.
  bool Enter_Level(const char* Name, int32_t Steps) {
    if (Game_Man->Players.empty()) Game_Man->Add_Player(u"Bench");
    Game_Man->Load_Level(Name, false);
    TPlay_Level* P = Play_Level_Of(Game_Man->Current_Level);
    if (!P) return false;
    P->Level.Restart(false, false);
    for (int32_t I = 0; I < Steps; ++I) Frame();
    return true;
  }

  TProgram Program;
  TManual_Clock Clock;
  bool Null;
};

std::unique_ptr<TSession> Session;

// The session of the given kind, opened and playing; the other kind is closed first.
TSession* Playing(benchmark::State& State, bool Draw_Nothing) {
  if (Session && Session->Null != Draw_Nothing) Session.reset();
  if (!Session) {
    Session = std::make_unique<TSession>(Draw_Nothing);
    std::string Error;
    if (!Session->Open(Error) || !Session->Play(Error)) {
      State.SkipWithError(("the game did not start: " + Error).c_str());
      Session.reset();
      return nullptr;
    }
  }
  return Session.get();
}

// Program start to the start window, and from play to the first frame drawn. The phases are
// counted apart (wall time, and the main thread's processor time as cpu_*): the program's
// objects and windows, the start window's first event, the start of play (device, sounds, game
// manager and both start levels), and the first loop event with its frame.
void Start_To_First_Frame(benchmark::State& State) {
  Session.reset();
  Data_Folder();
  const char* const Names[] = {"open", "start_window", "play", "first_frame"};
  double Wall[4] = {}, Cpu[4] = {};
  for (auto _ : State) {
    auto T = std::chrono::steady_clock::now();
    double C = Thread_Cpu_Seconds();
    double Total = 0;
    auto Lap = [&](int Phase) {
      const double W = Seconds_Since(T), P = Thread_Cpu_Seconds() - C;
      Wall[Phase] += W;
      Cpu[Phase] += P;
      Total += W;
      T = std::chrono::steady_clock::now();
      C = Thread_Cpu_Seconds();
    };
    TSession S(false);
    std::string Error;
    if (!S.Program.Open(Data_Folder(), Error)) {
      State.SkipWithError(("the program did not open: " + Error).c_str());
      return;
    }
    Lap(0);
    S.Event(1);
    Draw_Form_Windows();
    Lap(1);
    if (!S.Play(Error)) {
      State.SkipWithError(Error.c_str());
      return;
    }
    Lap(2);
    S.Frame();
    Lap(3);
    State.SetIterationTime(Total);
  }
  const double N = static_cast<double>(State.iterations());
  for (int I = 0; I < 4; ++I) {
    State.counters[std::string(Names[I]) + "_ms"] = Wall[I] / N * 1e3;
    State.counters[std::string("cpu_") + Names[I] + "_ms"] = Cpu[I] / N * 1e3;
  }
}
BENCHMARK(Start_To_First_Frame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A level's first load after the start of play: the program is started afresh for each load, so
// only what the two start levels brought in is already there (the pictures and sounds the level
// shares with them).
void Level_Load_First(benchmark::State& State) {
  const int Index = static_cast<int>(State.range(0));
  Session.reset();
  Data_Folder();
  State.SetLabel(Demo_Levels[Index]);
  double Cpu = 0;
  for (auto _ : State) {
    TSession S(false);
    std::string Error;
    if (!S.Program.Open(Data_Folder(), Error) || (S.Event(1), !S.Play(Error))) {
      State.SkipWithError(("the game did not start: " + Error).c_str());
      return;
    }
    const double C0 = Thread_Cpu_Seconds();
    const auto T0 = std::chrono::steady_clock::now();
    Game_Man->Load_Level(Demo_Levels[Index], false);
    S.Finish();
    State.SetIterationTime(Seconds_Since(T0));
    Cpu += Thread_Cpu_Seconds() - C0;
    if (!Play_Level_Of(Game_Man->Current_Level)) {
      State.SkipWithError("the level did not load");
      return;
    }
  }
  State.counters["cpu_ms"] = Cpu / static_cast<double>(State.iterations()) * 1e3;
}
BENCHMARK(Level_Load_First)->DenseRange(0, Level_Count - 1)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(3);

// One level's load into the current slot, textures and meshes on the device included, in a game
// that has run a while. Between two loads another level is loaded untimed, so no load finds its
// own level still in place (the pictures it shares with levels loaded before may still be).
void Level_Load(benchmark::State& State) {
  const int Index = static_cast<int>(State.range(0));
  TSession* S = Playing(State, false);
  if (!S) return;
  State.SetLabel(Demo_Levels[Index]);
  for (auto _ : State) {
    Game_Man->Load_Level(Demo_Levels[(Index + 1) % Level_Count], false);
    S->Finish();
    const auto T0 = std::chrono::steady_clock::now();
    Game_Man->Load_Level(Demo_Levels[Index], false);
    S->Finish();
    State.SetIterationTime(Seconds_Since(T0));
    if (!Play_Level_Of(Game_Man->Current_Level)) {
      State.SkipWithError("the level did not load");
      return;
    }
  }
}
BENCHMARK(Level_Load)->DenseRange(0, Level_Count - 1)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The largest sky a valid level may have (the course with 8,191 stars a tile) loaded as above;
// cpu_ms: the main thread's processor time per load. The sky's star tiles are made as they are
// first shown: first_frame_ms and cpu_first_frame_ms give the first frame after the load, which
// makes every tile it shows, the whole star field in this view (not timed as the load), and
// cpu_next_frame_ms the frame after it, which draws the same stars with every tile made.
void Level_Load_Largest_Sky(benchmark::State& State) {
  TSession* S = Playing(State, false);
  if (!S) return;
  State.SetLabel(Largest_Sky_Map);
  double Cpu = 0, Frame = 0, Frame_Cpu = 0, Next_Cpu = 0;
  for (auto _ : State) {
    Game_Man->Load_Level(Demo_Levels[1], false);
    S->Finish();
    const double C0 = Thread_Cpu_Seconds();
    const auto T0 = std::chrono::steady_clock::now();
    Game_Man->Load_Level(Largest_Sky_Map, false);
    S->Finish();
    State.SetIterationTime(Seconds_Since(T0));
    Cpu += Thread_Cpu_Seconds() - C0;
    if (!Play_Level_Of(Game_Man->Current_Level)) {
      State.SkipWithError("the level did not load");
      return;
    }
    RandSeed = 100;
    const double C1 = Thread_Cpu_Seconds();
    const auto T1 = std::chrono::steady_clock::now();
    MDX->Render_Frame();
    S->Finish();
    Frame += Seconds_Since(T1);
    Frame_Cpu += Thread_Cpu_Seconds() - C1;
    const double C2 = Thread_Cpu_Seconds();
    MDX->Render_Frame();
    S->Finish();
    Next_Cpu += Thread_Cpu_Seconds() - C2;
  }
  const double N = static_cast<double>(State.iterations());
  State.counters["cpu_ms"] = Cpu / N * 1e3;
  State.counters["first_frame_ms"] = Frame / N * 1e3;
  State.counters["cpu_first_frame_ms"] = Frame_Cpu / N * 1e3;
  State.counters["cpu_next_frame_ms"] = Next_Cpu / N * 1e3;
}
BENCHMARK(Level_Load_Largest_Sky)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One frame of a level after 300 steps of play: drawn through Draw_Nothing's device or OpenGL.
// The steps between frames are not timed. cpu_ms: the main thread's processor time per frame.
void Frame(benchmark::State& State, bool Draw_Nothing) {
  const int Index = static_cast<int>(State.range(0));
  TSession* S = Playing(State, Draw_Nothing);
  if (!S || !S->Enter_Level(Demo_Levels[Index], 300)) {
    if (S) State.SkipWithError("the level did not load");
    return;
  }
  State.SetLabel(Demo_Levels[Index]);
  double Cpu = 0;
  const uint64_t Draws = bench::Null_Draws, Primitives = bench::Null_Primitives;
  for (auto _ : State) {
    S->Clock.Now += 10;
    Run_Steps(Form1->Loop, 1);
    RandSeed = 100;
    const double C0 = Thread_Cpu_Seconds();
    const auto T0 = std::chrono::steady_clock::now();
    MDX->Render_Frame();
    S->Finish();
    State.SetIterationTime(Seconds_Since(T0));
    Cpu += Thread_Cpu_Seconds() - C0;
  }
  State.counters["cpu_ms"] = Cpu / static_cast<double>(State.iterations()) * 1e3;
  if (Draw_Nothing) {
    const double N = static_cast<double>(State.iterations());
    State.counters["draws"] = static_cast<double>(bench::Null_Draws - Draws) / N;
    State.counters["primitives"] = static_cast<double>(bench::Null_Primitives - Primitives) / N;
  }
  State.counters["width"] = MDX->Present_Params.Back_Buffer_Width;
  State.counters["height"] = MDX->Present_Params.Back_Buffer_Height;
}
void Frame_GL(benchmark::State& State) { Frame(State, false); }
void Frame_Cpu(benchmark::State& State) { Frame(State, true); }
BENCHMARK(Frame_GL)->DenseRange(0, Level_Count - 1)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(Frame_Cpu)->DenseRange(0, Level_Count - 1)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The headless drivers, unless the caller chose others; set before anything opens SDL.
struct THeadless_Drivers {
  THeadless_Drivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
} Headless_Drivers;

}  // namespace

// The program is closed before the process-wide objects it uses go at exit.
int main(int Argc, char** Argv) {
  benchmark::Initialize(&Argc, Argv);
  if (benchmark::ReportUnrecognizedArguments(Argc, Argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  Session.reset();
  benchmark::Shutdown();
  return 0;
}
