// The figure tick in the physics sandbox: world ticks per second (every figure ticked once) by
// point count, figure count with one shared group or a group each, segment count of the floor,
// and a figure squeezed against the floor by heavy gravity (many points in contact). The same
// ring in Box2D and Chipmunk2D runs in the same program when the build found them, and the run
// ends with the processor time of each scene set against the faster peer's.
//
// One core: taskset -c 2 build-bench/bench/Figure_Tick_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/Figure_Peers.h"
#include "game/Game_Services.h"
#include "tests/support/Figure_Sandbox.h"
#include "world/Vuxter_Arith.h"

namespace bench {

void Report(benchmark::State& State, double Contacts_Total, double Steps_Without_Contact,
            double Off_Floor_Share) {
  const double Steps = double(std::max<int64_t>(1, State.iterations()));
  State.counters["ticks/s"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
  State.counters["contacts"] = Contacts_Total / Steps;
  State.counters["airborne"] = Steps_Without_Contact / Steps;
  State.counters["off_floor"] = Off_Floor_Share;
}

}  // namespace bench

namespace {

// A floor 4000 wide whose top is Segments - 3 small zigzag segments, and its three other sides.
void Add_Zigzag_Floor(TSandbox& Box, int32_t Segments) {
  const int32_t Top = std::max(1, Segments - 3);
  std::vector<TFloatPoint> Outline;
  for (int32_t i = 0; i <= Top; ++i)
    Outline.push_back({-2000.0f + 4000.0f * i / Top, (i % 2) ? 1.0f : 0.0f});
  Outline.push_back({2000, 600});
  Outline.push_back({-2000, 600});
  Box.Add_Outline(Outline);
}

// What a figure's step changes, saved after settling and put back for each restart.
struct TSettled {
  std::vector<TVuxterVertex> Points;
  TFloatPoint Centre, Prev_Centre, Centre_Vel;
  TFloatRect Bounds;
  float Body_Angle, Prev_Body_Angle, Angle_Delta;
  int32_t Contacts, Prev_Contacts, Stuck_Count, Prev_Stuck_Count, Group;
  uint8_t Group_Parked;

  explicit TSettled(const TVuxter& F)
      : Points(F.Points), Centre(F.Centre), Prev_Centre(F.Prev_Centre), Centre_Vel(F.Centre_Vel),
        Bounds(F.Bounds), Body_Angle(F.Body_Angle), Prev_Body_Angle(F.Prev_Body_Angle),
        Angle_Delta(F.Angle_Delta), Contacts(F.Contacts), Prev_Contacts(F.Prev_Contacts),
        Stuck_Count(F.Stuck_Count), Prev_Stuck_Count(F.Prev_Stuck_Count), Group(F.Group),
        Group_Parked(F.Group_Parked) {}
  // The point records keep their ring links: they are copied over the same array.
  void Restore(TVuxter& F) const {
    F.Points = Points;
    F.Centre = Centre, F.Prev_Centre = Prev_Centre, F.Centre_Vel = Centre_Vel;
    F.Bounds = Bounds;
    F.Body_Angle = Body_Angle, F.Prev_Body_Angle = Prev_Body_Angle, F.Angle_Delta = Angle_Delta;
    F.Contacts = Contacts, F.Prev_Contacts = Prev_Contacts;
    F.Stuck_Count = Stuck_Count, F.Prev_Stuck_Count = Prev_Stuck_Count;
    F.Group = Group, F.Group_Parked = Group_Parked;
  }
};

// Figures of Points points in rows of 8, stacked upwards, settled on the floor.
void Build(TSandbox& Box, int32_t Points, int32_t Figures, bool One_Group, int32_t Segments,
           float Gravity) {
  RandSeed = 1;
  Add_Zigzag_Floor(Box, Segments);
  Box.Add_Shape(1, Ring_Shape(Points, 40));
  for (int32_t i = 0; i < Figures; ++i) {
    const float X = -700.0f + (i % 8) * 90.0f + (i / 8 % 2) * 45.0f;
    const float Y = -45.0f - (i / 8) * 90.0f;
    TVuxter* F = Box.Add_Figure(1, X, Y, One_Group ? 1 : i + 1);
    F->Is_Player = 0;
  }
  Box.Gravity = Gravity;
  Box.Step(bench::Settle_Steps);
}

void Run(benchmark::State& State, int32_t Points, int32_t Figures, bool One_Group,
         int32_t Segments, float Gravity) {
  TSandbox Box;
  Build(Box, Points, Figures, One_Group, Segments, Gravity);
  std::vector<TSettled> Settled;
  for (auto& F : Box.Figures.Items) Settled.emplace_back(*F);
  const uint32_t Seed = RandSeed;
  const int32_t Tick = Box.Tick;
  const TFigure_Arith_Counts C0 = Figure_Arith_Counts;
  double Contacts = 0, Airborne = 0, Off_Floor = 0;
  int32_t Steps = 0, Stretches = 0;
  const auto Count_Off_Floor = [&] {
    int32_t Off = 0, All = 0;
    for (auto& F : Box.Figures.Items)
      for (const TVuxterVertex& P : F->Points) Off += bench::Off_The_Floor(P.X, P.Y), ++All;
    Off_Floor += double(Off) / std::max(1, All);
    ++Stretches;
  };
  for (auto _ : State) {
    if (++Steps > bench::Restart_Every) {
      State.PauseTiming();
      Count_Off_Floor();
      for (size_t i = 0; i < Settled.size(); ++i) Settled[i].Restore(*Box.Figures.Items[i]);
      RandSeed = Seed;
      Box.Tick = Tick;
      Steps = 1;
      State.ResumeTiming();
    }
    Box.Step();
    int32_t Now = 0;
    for (auto& F : Box.Figures.Items) Now += F->Contacts;
    Contacts += Now;
    Airborne += Now == 0;
  }
  Count_Off_Floor();
  bench::Report(State, Contacts, Airborne, Off_Floor / Stretches);
  State.counters["figure_ticks/s"] =
      benchmark::Counter(double(State.iterations()) * Figures, benchmark::Counter::kIsRate);
  // How often the double arithmetic handed a value to long double.
  const TFigure_Arith_Counts& C = Figure_Arith_Counts;
  State.counters["pulls_extended"] =
      double(C.Pull_Fallbacks - C0.Pull_Fallbacks) / double(std::max<uint64_t>(1, C.Pulls - C0.Pulls));
  State.counters["eases_extended"] =
      double(C.Ease_Fallbacks - C0.Ease_Fallbacks) / double(std::max<uint64_t>(1, C.Eases - C0.Eases));
}

void BM_Points(benchmark::State& S) { Run(S, int32_t(S.range(0)), 1, true, 1000, 1); }
BENCHMARK(BM_Points)->ArgName("points")->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Arg(128);

void BM_Figures_One_Group(benchmark::State& S) { Run(S, 16, int32_t(S.range(0)), true, 1000, 1); }
BENCHMARK(BM_Figures_One_Group)->ArgName("figures")->Arg(1)->Arg(4)->Arg(16)->Arg(64);

void BM_Figures_Own_Groups(benchmark::State& S) { Run(S, 16, int32_t(S.range(0)), false, 1000, 1); }
BENCHMARK(BM_Figures_Own_Groups)->ArgName("figures")->Arg(1)->Arg(4)->Arg(16)->Arg(64);

void BM_Segments(benchmark::State& S) { Run(S, 32, 4, true, int32_t(S.range(0)), 1); }
BENCHMARK(BM_Segments)->ArgName("segments")->Arg(100)->Arg(1000)->Arg(10000);

void BM_Squeezed(benchmark::State& S) {
  Run(S, int32_t(S.range(0)), 1, true, 1000, bench::Squeeze_Gravity);
}
BENCHMARK(BM_Squeezed)->ArgName("points")->Arg(16)->Arg(64)->Arg(128);

// --- the ratios --------------------------------------------------------------------------------

// The console's report, keeping each scene's processor time per iteration and its counters: the
// median of its repetitions when it ran several, else its one run.
class TRatio_Reporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> Cpu;        // nanoseconds per iteration, by run name
  std::map<std::string, double> Off_Floor;  // the off_floor counter, by run name
  std::map<std::string, double> Airborne;   // the airborne counter, by run name
  void ReportRuns(const std::vector<Run>& Runs) override {
    ConsoleReporter::ReportRuns(Runs);
    for (const Run& R : Runs) {
      if (R.error_occurred) continue;
      const bool Median = R.run_type == Run::RT_Aggregate && R.aggregate_name == "median";
      if (!Median && (R.run_type != Run::RT_Iteration || Medians.count(R.run_name.str()))) continue;
      const std::string Name = R.run_name.str();
      if (Median) Medians.insert(Name);
      Cpu[Name] = R.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(R.time_unit);
      if (auto It = R.counters.find("off_floor"); It != R.counters.end()) Off_Floor[Name] = It->second.value;
      if (auto It = R.counters.find("airborne"); It != R.counters.end()) Airborne[Name] = It->second.value;
    }
  }

 private:
  std::set<std::string> Medians;
};

std::string Time_Text(double Ns) {
  char B[32];
  if (Ns >= 1e6) std::snprintf(B, sizeof B, "%.2f ms", Ns / 1e6);
  else std::snprintf(B, sizeof B, "%.1f us", Ns / 1e3);
  return B;
}

double Load_Now() {
  double L[1] = {0};
  return getloadavg(L, 1) == 1 ? L[0] : -1;
}

// Our scene against the faster peer: how many times less processor time a step takes here.
void Print_Ratios(const std::map<std::string, double>& Cpu,
                  const std::map<std::string, double>& Off_Floor,
                  const std::map<std::string, double>& Airborne, double Load_Before) {
  struct TRow {
    const char* Scene;
    const char* Ours;
    const char* Box2D;
    const char* Chipmunk;
    double Goal;  // at least this many times faster than the faster peer; 0: no goal
  };
  const TRow Rows[] = {
      {"32 points", "BM_Points/points:32", "BM_Box2D_Points/points:32", "BM_Chipmunk_Points/points:32", 15},
      {"128 points", "BM_Points/points:128", "BM_Box2D_Points/points:128", "BM_Chipmunk_Points/points:128", 25},
      {"128 points squeezed", "BM_Squeezed/points:128", "BM_Box2D_Squeezed/points:128",
       "BM_Chipmunk_Squeezed/points:128", 0},
  };
  auto Find_In = [](const std::map<std::string, double>& M, const char* Name) {
    auto It = M.find(Name);
    return It == M.end() ? -1.0 : It->second;
  };
  auto Find = [&](const char* Name) { return Find_In(Cpu, Name); };
  std::printf("\nProcessor time per step in this run (load average %.1f before, %.1f after):\n",
              Load_Before, Load_Now());
  std::printf("%-21s %10s %10s %10s   %s\n", "scene", "ours", "Box2D", "Chipmunk2D",
              "faster peer / ours");
  for (const TRow& R : Rows) {
    const double Ours = Find(R.Ours), B = Find(R.Box2D), C = Find(R.Chipmunk);
    if (Ours <= 0) continue;
    const double Peer = B > 0 && C > 0 ? std::min(B, C) : std::max(B, C);
    std::printf("%-21s %10s %10s %10s", R.Scene, Time_Text(Ours).c_str(),
                B > 0 ? Time_Text(B).c_str() : "-", C > 0 ? Time_Text(C).c_str() : "-");
    if (Peer > 0) {
      std::printf("   %.1fx", Peer / Ours);
      if (R.Goal > 0) std::printf(" (goal %.0fx: %s)", R.Goal, Peer / Ours >= R.Goal ? "met" : "missed");
      else std::printf(" (not comparable: see below)");
    } else {
      std::printf("   (no peer in this build)");
    }
    std::printf("\n");
  }
  // A scene is only comparable while every ring stays on the floor.
  std::printf("Steps without contact, and points off the floor (under its top or past its ends) at "
              "the end of each %d steps:\n", bench::Restart_Every);
  for (const TRow& R : Rows) {
    std::string Line;
    for (const auto& [Engine, Name] : {std::pair{"ours", R.Ours}, {"Box2D", R.Box2D}, {"Chipmunk2D", R.Chipmunk}}) {
      const double Off = Find_In(Off_Floor, Name), Air = Find_In(Airborne, Name);
      char B[80];
      std::snprintf(B, sizeof B, "  %s %.0f %% / %.0f %%", Engine, Air * 100, Off * 100);
      if (Off >= 0 && Air >= 0) Line += B;
    }
    if (!Line.empty()) std::printf("  %-19s%s\n", R.Scene, Line.c_str());
  }
}

}  // namespace

// Unless told otherwise, each scene runs five times, interleaved at random with the others, and
// its median counts: our scenes and the peers' then meet the same changes of load on a shared
// machine, and the ratios compare like with like.
int main(int Argc, char** Argv) {
  Install_Game_Services();  // as a program starts
  std::vector<char*> Args(Argv, Argv + Argc);
  bool Repetitions_Given = false;
  for (int I = 1; I < Argc; ++I)
    Repetitions_Given = Repetitions_Given || std::strncmp(Argv[I], "--benchmark_repetitions", 23) == 0;
  char Repetitions[] = "--benchmark_repetitions=5";
  char Interleaving[] = "--benchmark_enable_random_interleaving=true";
  if (!Repetitions_Given) Args.insert(Args.begin() + 1, {Repetitions, Interleaving});
  Argc = static_cast<int>(Args.size());
  Args.push_back(nullptr);
  Argv = Args.data();
  benchmark::Initialize(&Argc, Argv);
  if (benchmark::ReportUnrecognizedArguments(Argc, Argv)) return 1;
  const double Load_Before = Load_Now();
  TRatio_Reporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  Print_Ratios(Reporter.Cpu, Reporter.Off_Floor, Reporter.Airborne, Load_Before);
  benchmark::Shutdown();
  return 0;
}
