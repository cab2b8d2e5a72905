// The whole game on the demo data, headless on the offscreen video driver at 1024 x 768: cold
// starts in fresh processes beside a bare SDL window's, program start to the start window and from
// play to the first frame within one process, each demo level's load, and each level's frame,
// drawn through OpenGL (waited for to the last pixel) and through a device that draws nothing
// (the game's own work of preparing the frame alone).
//
// Run with SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy (set here when unset).
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/Null_Device.h"
#include "core/Declars.h"
#include "editions/Edition.h"
#include "editions/Program.h"
#include "game/Frame_Timing.h"
#include "game/Game_Loop.h"
#include "game/GameMan_u.h"
#include "game/Game_Services.h"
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

// --- cold starts --------------------------------------------------------------------------------

struct TMoment {
  double Wall = 0, Cpu = 0, Main_Cpu = 0;
};

double Monotonic_Seconds() {
  timespec T{};
  clock_gettime(CLOCK_MONOTONIC, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

// Starts Program in a fresh process with the write end of a pipe (and Folder, when given) as its
// arguments, and reads the moments it reports: wall seconds since just before the exec, and the
// processor seconds of the child since its exec.
bool Cold_Start(const char* Program, const char* Folder,
                std::vector<std::pair<std::string, TMoment>>& Moments) {
  int Pipe[2];
  if (pipe(Pipe) != 0) return false;
  const std::string Fd = std::to_string(Pipe[1]);
  const double T0 = Monotonic_Seconds();
  const pid_t Pid = fork();
  if (Pid == 0) {
    close(Pipe[0]);
    execl(Program, Program, Fd.c_str(), Folder, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(Pipe[1]);
  std::string Text;
  char Buffer[512];
  for (ssize_t N; (N = read(Pipe[0], Buffer, sizeof Buffer)) > 0;) Text.append(Buffer, size_t(N));
  close(Pipe[0]);
  int Status = 0;
  if (Pid < 0 || waitpid(Pid, &Status, 0) != Pid) return false;
  Moments.clear();
  char Name[64];
  double Wall, Cpu, Main_Cpu;
  for (size_t At = 0; At < Text.size();) {
    const size_t End = Text.find('\n', At);
    if (std::sscanf(Text.c_str() + At, "%63s %lf %lf %lf", Name, &Wall, &Cpu, &Main_Cpu) == 4)
      Moments.push_back({Name, {Wall - T0, Cpu, Main_Cpu}});
    if (End == std::string::npos) break;
    At = End + 1;
  }
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0 && !Moments.empty();
}

// Cold starts of the game, each in a fresh process, beside the driver's floor in the same run:
// exec to the start window's first frame and exec to the first frame of the game, against exec
// to a bare SDL window's first frame. Medians of the starts: wall time, and the processor time of
// every thread of the process (cpu_*) and of its main thread (main_cpu_*), each since the exec;
// opened: the program's objects and windows, before the start window's first frame; playing: the
// device, sounds, game manager and start levels, before the game's first frame.
void Cold_Start_To_First_Frame(benchmark::State& State) {
  Session.reset();
  Data_Folder();
  const char* const Names[] = {"opened", "start_window", "playing", "first_frame"};
  constexpr int Count = 4;
  std::vector<double> Floor, Floor_Cpu, Wall[Count], Cpu[Count], Main_Cpu[Count];
  std::vector<std::pair<std::string, TMoment>> M;
  for (auto _ : State) {
    if (!Cold_Start(VUXTER_START_FLOOR, nullptr, M) || M[0].first != "window") {
      State.SkipWithError("the floor program did not show its window");
      return;
    }
    Floor.push_back(M[0].second.Wall);
    Floor_Cpu.push_back(M[0].second.Cpu);
    if (!Cold_Start(VUXTER_START_GAME, Data_Folder().c_str(), M) || M.size() != Count) {
      State.SkipWithError("the game did not start");
      return;
    }
    for (int I = 0; I < Count; ++I) {
      if (M[size_t(I)].first != Names[I]) {
        State.SkipWithError("the game reported its moments out of order");
        return;
      }
      Wall[I].push_back(M[size_t(I)].second.Wall);
      Cpu[I].push_back(M[size_t(I)].second.Cpu);
      Main_Cpu[I].push_back(M[size_t(I)].second.Main_Cpu);
    }
    State.SetIterationTime(M.back().second.Wall);
  }
  auto Median = [](std::vector<double> V) {
    std::sort(V.begin(), V.end());
    return V.empty() ? 0 : V[V.size() / 2] * 1e3;
  };
  State.counters["floor_ms"] = Median(Floor);
  State.counters["cpu_floor_ms"] = Median(Floor_Cpu);
  for (int I = 0; I < Count; ++I) {
    State.counters[std::string(Names[I]) + "_ms"] = Median(Wall[I]);
    State.counters[std::string("cpu_") + Names[I] + "_ms"] = Median(Cpu[I]);
    State.counters[std::string("main_cpu_") + Names[I] + "_ms"] = Median(Main_Cpu[I]);
  }
  State.counters["start_window_x_floor"] = Median(Wall[1]) / Median(Floor);
  State.counters["first_frame_x_floor"] = Median(Wall[3]) / Median(Floor);
  State.counters["cpu_start_window_x_floor"] = Median(Cpu[1]) / Median(Floor_Cpu);
  State.counters["cpu_first_frame_x_floor"] = Median(Cpu[3]) / Median(Floor_Cpu);
  double Load[1] = {0};
  if (getloadavg(Load, 1) == 1) State.counters["load"] = Load[0];
}
BENCHMARK(Cold_Start_To_First_Frame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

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

// One frame of the current level, timed (wall, as the iteration's time): its processor time.
double Timed_Frame(TSession& S, benchmark::State& State) {
  RandSeed = 100;
  const double C0 = Thread_Cpu_Seconds();
  const auto T0 = std::chrono::steady_clock::now();
  MDX->Render_Frame();
  S.Finish();
  State.SetIterationTime(Seconds_Since(T0));
  return Thread_Cpu_Seconds() - C0;
}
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
    Cpu += Timed_Frame(*S, State);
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

// One frame through OpenGL of a menu level with one of its pages open (0: none), after the
// level's 300 steps; the page's texts are drawn every frame it is open. cpu_ms as in Frame.
void Frame_Menu_Page(benchmark::State& State) {
  const int Index = static_cast<int>(State.range(0));
  const int Page = static_cast<int>(State.range(1));
  TSession* S = Playing(State, false);
  if (!S || !S->Enter_Level(Demo_Levels[Index], 300)) {
    if (S) State.SkipWithError("the level did not load");
    return;
  }
  TPlay_Level* P = Play_Level_Of(Game_Man->Current_Level);
  if (Page > 0) P->Level.Open_Menu_Page(Page);
  State.SetLabel(std::string(Demo_Levels[Index]) + " page " + std::to_string(Page));
  double Cpu = 0;
  for (auto _ : State) Cpu += Timed_Frame(*S, State);
  if (Page > 0) P->Level.Close_Menu_Page();
  State.counters["cpu_ms"] = Cpu / static_cast<double>(State.iterations()) * 1e3;
}
BENCHMARK(Frame_Menu_Page)->ArgsProduct({{2, 3}, {0, 1, 2, 3, 4, 5}})->UseManualTime()
    ->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The headless drivers, unless the caller chose others; set before anything opens SDL.
struct THeadless_Drivers {
  THeadless_Drivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
} Headless_Drivers;

// The console's report, keeping each run's counters by name and label.
class TCounter_Reporter : public benchmark::ConsoleReporter {
 public:
  struct TRow {
    std::string Name, Label;
    double Cpu_Ms;
  };
  std::vector<TRow> Rows;
  std::map<std::string, double> Cold;  // the cold starts' counters
  void ReportRuns(const std::vector<Run>& Runs) override {
    ConsoleReporter::ReportRuns(Runs);
    for (const Run& R : Runs) {
      if (R.error_occurred) continue;
      if (R.benchmark_name().rfind("Cold_Start_To_First_Frame", 0) == 0)
        for (const auto& [Name, C] : R.counters) Cold[Name] = C.value;
      auto It = R.counters.find("cpu_ms");
      if (It != R.counters.end()) Rows.push_back({R.benchmark_name(), R.report_label, It->second.value});
    }
  }
};

// The cold starts against the driver's floor: wall and processor time, and their ratios.
void Print_Cold_Start(std::map<std::string, double> C) {
  if (C.empty()) return;
  std::printf("\nCold start in a fresh process (load average %.1f), medians, wall / processor time of "
              "every thread:\n",
              C["load"]);
  std::printf("  a bare SDL window with an OpenGL context  %7.0f ms / %5.0f ms\n", C["floor_ms"],
              C["cpu_floor_ms"]);
  std::printf("  the start window                          %7.0f ms / %5.0f ms   %.2fx / %.2fx the "
              "floor (goal 1.3x)\n",
              C["start_window_ms"], C["cpu_start_window_ms"], C["start_window_x_floor"],
              C["cpu_start_window_x_floor"]);
  std::printf("  the first frame of the game               %7.0f ms / %5.0f ms   %.2fx / %.2fx the "
              "floor (goal 2x)\n",
              C["first_frame_ms"], C["cpu_first_frame_ms"], C["first_frame_x_floor"],
              C["cpu_first_frame_x_floor"]);
}

// Every menu page's frame set against the course's, both through OpenGL, processor time.
void Print_Menu_Ratios(const std::vector<TCounter_Reporter::TRow>& Rows) {
  double Course = -1;
  for (const auto& R : Rows)
    if (R.Name.rfind("Frame_GL/1/", 0) == 0) Course = R.Cpu_Ms;
  double Worst = -1;
  std::string Worst_Label;
  for (const auto& R : Rows)
    if (R.Name.rfind("Frame_Menu_Page/", 0) == 0 && R.Cpu_Ms > Worst) Worst = R.Cpu_Ms, Worst_Label = R.Label;
  if (Course <= 0 || Worst < 0) return;
  double L[1] = {0};
  getloadavg(L, 1);
  std::printf("\nProcessor time of a frame through OpenGL (load average %.1f): the course %.2f ms, the "
              "dearest menu page (%s) %.2f ms: %.2f of the course's (goal: at most 1)\n",
              L[0], Course, Worst_Label.c_str(), Worst, Worst / Course);
}

}  // namespace

// The game's services are in place first, as when a program starts; the program is closed
// before the process-wide objects it uses go at exit.
int main(int Argc, char** Argv) {
  Install_Game_Services();
  benchmark::Initialize(&Argc, Argv);
  if (benchmark::ReportUnrecognizedArguments(Argc, Argv)) return 1;
  TCounter_Reporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  Session.reset();
  Print_Cold_Start(Reporter.Cold);
  Print_Menu_Ratios(Reporter.Rows);
  benchmark::Shutdown();
  return 0;
}
