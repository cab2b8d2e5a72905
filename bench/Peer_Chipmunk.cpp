// A second peer for the figure tick: the same ring in Chipmunk2D (circle bodies, every pair joined
// by a damped spring of 5 Hz and damping ratio 0.3, as the Box2D peer's joints, default 10
// solver iterations) resting on the same floor of 1000 zigzag segments, 100 steps a second.
#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/Figure_Peers.h"

// A namespace of its own: the peers compile in one batch with the figure benchmark.
namespace peer_chipmunk {
namespace {

// Level units are centimetres here: gravity 980 units a second squared.
// The space and everything added to it, freed together.
struct TSpace {
  cpSpace* Space = cpSpaceNew();
  std::vector<cpShape*> Shapes;
  std::vector<cpBody*> Bodies, Ring;
  std::vector<cpConstraint*> Constraints;
  struct TState {
    cpVect Position, Velocity;
    cpFloat Angle, Spin;
  };
  std::vector<TState> Settled;

  ~TSpace() {
    cpSpaceFree(Space);
    for (cpConstraint* C : Constraints) cpConstraintFree(C);
    for (cpShape* S : Shapes) cpShapeFree(S);
    for (cpBody* B : Bodies) cpBodyFree(B);
  }
  cpShape* Add(cpShape* S) { return Shapes.push_back(S), cpSpaceAddShape(Space, S); }
  cpBody* Add(cpBody* B) { return Bodies.push_back(B), cpSpaceAddBody(Space, B); }
  void Add(cpConstraint* C) { Constraints.push_back(C), cpSpaceAddConstraint(Space, C); }

  void Save() {
    Settled.clear();
    for (cpBody* B : Ring)
      Settled.push_back({cpBodyGetPosition(B), cpBodyGetVelocity(B), cpBodyGetAngle(B),
                         cpBodyGetAngularVelocity(B)});
  }
  void Restore() {
    for (size_t i = 0; i < Ring.size(); ++i) {
      cpBodySetPosition(Ring[i], Settled[i].Position);
      cpBodySetVelocity(Ring[i], Settled[i].Velocity);
      cpBodySetAngle(Ring[i], Settled[i].Angle);
      cpBodySetAngularVelocity(Ring[i], Settled[i].Spin);
    }
  }
  double Off_Floor_Share() const {
    int32_t Off = 0;
    for (cpBody* B : Ring) Off += bench::Off_The_Floor(cpBodyGetPosition(B).x, cpBodyGetPosition(B).y);
    return double(Off) / double(std::max<size_t>(1, Ring.size()));
  }
  // Contacts of the ring with the floor: the arbiters of its bodies.
  int32_t Contacts() const {
    int32_t N = 0;
    for (cpBody* B : Ring)
      cpBodyEachArbiter(B, [](cpBody*, cpArbiter*, void* Count) { ++*static_cast<int32_t*>(Count); }, &N);
    return N;
  }
};

std::unique_ptr<TSpace> Build(int32_t Points, float Gravity) {
  auto S = std::make_unique<TSpace>();
  cpSpace* Space = S->Space;
  cpSpaceSetGravity(Space, cpv(0, 980.0 * Gravity));
  cpBody* Ground = cpSpaceGetStaticBody(Space);
  constexpr int32_t Top = 997;
  cpVect Prev = cpv(-2000, 0);
  for (int32_t i = 1; i <= Top; ++i) {
    const cpVect P = cpv(-2000.0 + 4000.0 * i / Top, (i % 2) ? 1.0 : 0.0);
    cpShape* Seg = S->Add(cpSegmentShapeNew(Ground, Prev, P, 0));
    cpShapeSetFriction(Seg, 0.5);
    Prev = P;
  }
  const double R = 40, Mass = 1, Radius = 2;
  for (int32_t i = 0; i < Points; ++i) {
    const double A = 2 * 3.14159265358979 * i / Points;
    cpBody* B = S->Add(cpBodyNew(Mass, cpMomentForCircle(Mass, 0, Radius, cpvzero)));
    cpBodySetPosition(B, cpv(R * std::cos(A), -45 + R * std::sin(A)));
    cpShape* C = S->Add(cpCircleShapeNew(B, Radius, cpvzero));
    cpShapeSetFriction(C, 0.5);
    // The ring's points do not collide with one another.
    cpShapeSetFilter(C, cpShapeFilterNew(1, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES));
    S->Ring.push_back(B);
  }
  const double Omega = 2 * 3.14159265358979 * 5, Reduced = Mass / 2;
  for (int32_t i = 0; i < Points; ++i)
    for (int32_t k = i + 1; k < Points; ++k) {
      const double Rest = cpvdist(cpBodyGetPosition(S->Ring[i]), cpBodyGetPosition(S->Ring[k]));
      S->Add(cpDampedSpringNew(S->Ring[i], S->Ring[k], cpvzero, cpvzero, Rest,
                               Reduced * Omega * Omega, 2 * Reduced * 0.3 * Omega));
    }
  for (int32_t i = 0; i < bench::Settle_Steps; ++i) cpSpaceStep(Space, 0.01);
  S->Save();
  return S;
}

void Run(benchmark::State& State, float Gravity) {
  auto S = Build(int32_t(State.range(0)), Gravity);
  double Contacts = 0, Airborne = 0, Off_Floor = 0;
  int32_t Steps = 0, Stretches = 0;
  for (auto _ : State) {
    if (++Steps > bench::Restart_Every) {
      State.PauseTiming();
      Off_Floor += S->Off_Floor_Share(), ++Stretches;
      S->Restore();
      Steps = 1;
      State.ResumeTiming();
    }
    cpSpaceStep(S->Space, 0.01);
    const int32_t Now = S->Contacts();
    Contacts += Now;
    Airborne += Now == 0;
  }
  Off_Floor += S->Off_Floor_Share(), ++Stretches;
  bench::Report(State, Contacts, Airborne, Off_Floor / Stretches);
}

void BM_Chipmunk_Points(benchmark::State& S) { Run(S, 1); }
BENCHMARK(BM_Chipmunk_Points)->ArgName("points")->Arg(32)->Arg(128);

void BM_Chipmunk_Squeezed(benchmark::State& S) { Run(S, bench::Squeeze_Gravity); }
BENCHMARK(BM_Chipmunk_Squeezed)->ArgName("points")->Arg(128);

}  // namespace
}  // namespace peer_chipmunk
