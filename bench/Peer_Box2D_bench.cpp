// A peer for the figure tick: the same ring in Box2D (circle bodies, every pair joined by a soft
// distance joint) resting on a floor of 1000 zigzag segments, stepped at 100 steps a second. Its
// time per step set against BM_Points and BM_Squeezed of Figure_Tick_bench gives the ratio.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Level units are taken as centimetres; Box2D works in metres.
constexpr float Scale = 0.01f;

std::unique_ptr<b2World> Build(int32_t Points, float Gravity) {
  auto World = std::make_unique<b2World>(b2Vec2(0, 9.8f * Gravity));
  b2BodyDef Ground_Def;
  b2Body* Ground = World->CreateBody(&Ground_Def);
  std::vector<b2Vec2> Floor;
  constexpr int32_t Top = 997;
  for (int32_t i = 0; i <= Top; ++i)
    Floor.emplace_back((-2000.0f + 4000.0f * i / Top) * Scale, ((i % 2) ? 1.0f : 0.0f) * Scale);
  b2ChainShape Chain;
  Chain.CreateChain(Floor.data(), int32_t(Floor.size()), Floor.front(), Floor.back());
  Ground->CreateFixture(&Chain, 0);

  std::vector<b2Body*> Ring;
  const float R = 40 * Scale;
  for (int32_t i = 0; i < Points; ++i) {
    const float A = 2 * 3.14159265f * i / Points;
    b2BodyDef Def;
    Def.type = b2_dynamicBody;
    Def.position.Set(R * std::cos(A), -45 * Scale + R * std::sin(A));
    b2Body* B = World->CreateBody(&Def);
    b2CircleShape Circle;
    Circle.m_radius = 2 * Scale;
    b2FixtureDef Fix;
    Fix.shape = &Circle;
    Fix.density = 1;
    Fix.friction = 0.5f;
    Fix.filter.groupIndex = -1;  // the ring's points do not collide with one another
    B->CreateFixture(&Fix);
    Ring.push_back(B);
  }
  for (int32_t i = 0; i < Points; ++i)
    for (int32_t k = i + 1; k < Points; ++k) {
      b2DistanceJointDef J;
      J.Initialize(Ring[i], Ring[k], Ring[i]->GetPosition(), Ring[k]->GetPosition());
      b2LinearStiffness(J.stiffness, J.damping, 5, 0.3f, Ring[i], Ring[k]);
      J.collideConnected = false;
      World->CreateJoint(&J);
    }
  for (int32_t i = 0; i < 200; ++i) World->Step(0.01f, 8, 3);
  return World;
}

void Run(benchmark::State& State, float Gravity) {
  auto World = Build(int32_t(State.range(0)), Gravity);
  for (auto _ : State) World->Step(0.01f, 8, 3);
  State.counters["ticks/s"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}

void BM_Box2D_Points(benchmark::State& S) { Run(S, 1); }
BENCHMARK(BM_Box2D_Points)->ArgName("points")->Arg(32)->Arg(128);

void BM_Box2D_Squeezed(benchmark::State& S) { Run(S, 20); }
BENCHMARK(BM_Box2D_Squeezed)->ArgName("points")->Arg(128);

}  // namespace
