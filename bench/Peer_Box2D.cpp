// A peer for the figure tick: the same ring in Box2D (circle bodies, every pair joined by a soft
// distance joint, 8 velocity and 3 position iterations) resting on the same floor of 1000 zigzag
// segments, stepped at 100 steps a second.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/Figure_Peers.h"

// A namespace of its own: the peers compile in one batch with the figure benchmark.
namespace peer_box2d {
namespace {

// Level units are taken as centimetres; Box2D works in metres.
constexpr float Scale = 0.01f;

// This struct holds the world, the ring's bodies in creation order, and a snapshot of their
// settled state that each timed stretch restarts from.
struct TRing {
  std::unique_ptr<b2World> World;
  std::vector<b2Body*> Bodies;
  struct TState {
    b2Vec2 Position, Velocity;
    float Angle, Spin;
  };
  // Settled is indexed alongside Bodies, so Restore needs Save to have been called after every
  // body was added.
  std::vector<TState> Settled;

  void Save() {
    Settled.clear();
    for (b2Body* B : Bodies)
      Settled.push_back({B->GetPosition(), B->GetLinearVelocity(), B->GetAngle(), B->GetAngularVelocity()});
  }
  void Restore() {
    for (size_t i = 0; i < Bodies.size(); ++i) {
      Bodies[i]->SetTransform(Settled[i].Position, Settled[i].Angle);
      Bodies[i]->SetLinearVelocity(Settled[i].Velocity);
      Bodies[i]->SetAngularVelocity(Settled[i].Spin);
    }
  }
  // This is the share of bodies that Off_The_Floor judges off the floor, with positions divided by
  // Scale back into level units. A ring with no bodies gives 0 instead of dividing by zero.
  double Off_Floor_Share() const {
    int32_t Off = 0;
    for (const b2Body* B : Bodies) Off += bench::Off_The_Floor(B->GetPosition().x / Scale, B->GetPosition().y / Scale);
    return double(Off) / double(std::max<size_t>(1, Bodies.size()));
  }
  // Only touching contacts are counted; Box2D's list also holds pairs whose bounding boxes merely
  // overlap.
  int32_t Contacts() const {
    int32_t N = 0;
    for (const b2Contact* C = World->GetContactList(); C; C = C->GetNext()) N += C->IsTouching();
    return N;
  }
};

std::unique_ptr<TRing> Build(int32_t Points, float Gravity) {
  auto R = std::make_unique<TRing>();
  // Gravity points toward positive y, the direction from the ring (centre at y -45) down to the
  // floor (y 0 to 1).
  R->World = std::make_unique<b2World>(b2Vec2(0, 9.8f * Gravity));
  b2World* World = R->World.get();
  b2BodyDef Ground_Def;
  b2Body* Ground = World->CreateBody(&Ground_Def);
  std::vector<b2Vec2> Floor;
  // Top 997 gives 998 vertices from -2000 to 2000 level units, with y alternating 0 and 1, which
  // makes 997 segments. The end vertices double as the chain's outer neighbours.
  constexpr int32_t Top = 997;
  for (int32_t i = 0; i <= Top; ++i)
    Floor.emplace_back((-2000.0f + 4000.0f * i / Top) * Scale, ((i % 2) ? 1.0f : 0.0f) * Scale);
  b2ChainShape Chain;
  Chain.CreateChain(Floor.data(), int32_t(Floor.size()), Floor.front(), Floor.back());
  Ground->CreateFixture(&Chain, 0);

  // The ring has radius 40 around a centre 45 above the floor. Its lowest centre is at y -5, so
  // with 2-unit circles it starts just clear of the floor.
  const float Radius = 40 * Scale;
  for (int32_t i = 0; i < Points; ++i) {
    const float A = 2 * 3.14159265f * i / Points;
    b2BodyDef Def;
    Def.type = b2_dynamicBody;
    Def.position.Set(Radius * std::cos(A), -45 * Scale + Radius * std::sin(A));
    b2Body* B = World->CreateBody(&Def);
    b2CircleShape Circle;
    Circle.m_radius = 2 * Scale;
    b2FixtureDef Fix;
    Fix.shape = &Circle;
    Fix.density = 1;
    Fix.friction = 0.5f;
    Fix.filter.groupIndex = -1;  // the ring's points do not collide with one another
    B->CreateFixture(&Fix);
    R->Bodies.push_back(B);
  }
  // Every pair is joined, which makes n(n-1)/2 joints: 8128 for 128 points.
  for (int32_t i = 0; i < Points; ++i)
    for (int32_t k = i + 1; k < Points; ++k) {
      b2DistanceJointDef J;
      b2Body* A = R->Bodies[i];
      b2Body* B = R->Bodies[k];
      J.Initialize(A, B, A->GetPosition(), B->GetPosition());
      // A frequency of 5 Hz and damping ratio 0.3 are turned into stiffness and damping from the
      // two bodies' masses.
      b2LinearStiffness(J.stiffness, J.damping, 5, 0.3f, A, B);
      J.collideConnected = false;
      World->CreateJoint(&J);
    }
  // The ring settles before Save, so the timed steps start from a resting state.
  for (int32_t i = 0; i < bench::Settle_Steps; ++i) World->Step(0.01f, 8, 3);
  R->Save();
  return R;
}

void Run(benchmark::State& State, float Gravity) {
  auto R = Build(int32_t(State.range(0)), Gravity);
  double Contacts = 0, Airborne = 0, Off_Floor = 0;
  int32_t Steps = 0, Stretches = 0;
  for (auto _ : State) {
    // After Restart_Every steps, the off-floor share is sampled and the ring restored, with timing
    // paused. Steps restarts at 1 because this pass also steps.
    if (++Steps > bench::Restart_Every) {
      State.PauseTiming();
      Off_Floor += R->Off_Floor_Share(), ++Stretches;
      R->Restore();
      Steps = 1;
      State.ResumeTiming();
    }
    R->World->Step(0.01f, 8, 3);
    const int32_t Now = R->Contacts();
    Contacts += Now;
    // A step with no touching contact counts as airborne.
    Airborne += Now == 0;
  }
  // The final stretch is sampled after the loop, so Stretches is at least 1 and the division is
  // defined.
  Off_Floor += R->Off_Floor_Share(), ++Stretches;
  bench::Report(State, Contacts, Airborne, Off_Floor / Stretches);
}

void BM_Box2D_Points(benchmark::State& S) { Run(S, 1); }
BENCHMARK(BM_Box2D_Points)->ArgName("points")->Arg(32)->Arg(128);

void BM_Box2D_Squeezed(benchmark::State& S) { Run(S, bench::Squeeze_Gravity); }
BENCHMARK(BM_Box2D_Squeezed)->ArgName("points")->Arg(128);

}  // namespace
}  // namespace peer_box2d
