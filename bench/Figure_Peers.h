// The figure benchmark's scenes and its peers: the same ring (circle bodies, every pair joined by
// a spring of 5 Hz and damping ratio 0.3) in Box2D and in Chipmunk2D, on the same floor of 1000
// zigzag segments, 100 steps a second. Each peer registers its benchmarks when the build found
// its library.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench {

// Scene constants every program's version of a scene shares.
inline constexpr int32_t Settle_Steps = 200;  // steps before the timing starts
// Every Restart_Every timed steps the scene is put back as it was after settling (untimed),
// so that a long run times the same scene as a short one: without it a ring rolls slowly along
// the floor and, given long enough, off its end.
inline constexpr int32_t Restart_Every = 1000;
inline constexpr float Squeeze_Gravity = 20;

// Whether a ring's point (its centre, in level units, y down) has left the floor: under its top,
// pushed through it, or past one of its ends.
inline bool Off_The_Floor(double X, double Y) { return Y > 2 || X < -2000 || X > 2000; }

// The counters every figure scene reports: steps a second, the contacts of an average step, the
// share of steps without any contact (airborne), and the share of the ring's points off the floor
// (Off_The_Floor) at the end of each stretch of steps between restarts, on average. A scene
// times what it says only while the last two stay 0.
void Report(benchmark::State& State, double Contacts_Total, double Steps_Without_Contact,
            double Off_Floor_Share);

}  // namespace bench
