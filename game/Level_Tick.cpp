// The level tick: one 10 ms step of every object in a fixed order. The generator is seeded with
// the tick counter at fixed places and one value is drawn and dropped at each check point, so
// that the same input from the same restart gives the same run; stored replays rely on the
// number and the places of both.
#include <algorithm>

#include "core/GlobalSys_u.h"
#include "game/Frame_Timing.h"
#include "game/Level_u.h"
#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "render/Sky_u.h"
#include "sound/LevelSound_u.h"
#include "sound/Sounds_u.h"
#include "world/Boosts_u.h"
#include "world/FrmAnim_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/SplineAnim_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"

namespace {

// Resets the generator to the low 32 bits of the tick counter, so draws after this point depend
// only on the tick.
inline void Seed(const TLevel& L) { RandSeed = static_cast<uint32_t>(L.Tick_Count); }
// Draws and drops one value, which moves the generator on by exactly one step.
inline void Check_Point() { (void)Random(); }

}  // namespace

// While a transition delay or countdown runs, only Transition_Tick advances. The tick counter and
// everything else move on only once that call has ended the transition.
void TLevel::Tick() {
  Set_Err_Site(524001);
  TStopwatch_Scope Timed(Tick_Seconds);
  // Each sub-step is run for exactly one step per call.
  Step_Count = 1;

  if (Transition_Countdown > 0 || Transition_Delay > 0) {
    Transition_Tick(Step_Count);
    if (Transition_Countdown > 0 || Transition_Delay > 0) return;
  }
  ++Tick_Count;
  Seed(*this);
  Fit_Viewport(Setup.Width, Setup.Height);
  // The viewport is fitted even while the level is not running.
  if (!Running) return;

  TVuxter* P = Player();
  // The player's clock stops when its exit into a gate starts.
  if (P && P->Exit_Ticks <= 0) P->Elapsed_Ticks = Tick_Count;
  Count_Play_Tick();

  if (Sky) Sky->Tick(Step_Count);
  if (Fog) Fog->Tick(Step_Count);
  Seed(*this);
  Check_Point();
  if (Quests) {
    Quests->Tick(Step_Count);
    if (Start_Quests_Due) Quests->Start_At_Level_Start();
  }
  Check_Point();
  Seed(*this);
  Odd_Tick = !Odd_Tick;
  Age_Hints(Step_Count);
  Seed(*this);
  if (Frame_Animations) Frame_Animations->Tick_All(Step_Count * 10);
  Check_Point();
  // Particles, weather and the first drop system update only on every other tick. The particle
  // manager gets 20 to make up for the skipped tick, and the other two get 10.
  if (Odd_Tick && Particle_Manager) {
    Particle_Manager->Update_All(20);
    if (Weather_System) Weather_System->Update(10);
    if (Drop_Systems[0]) Drop_Systems[0]->Update(10);
  }
  Check_Point();
  if (Layers) Layers->Tick(Step_Count);
  Check_Point();
  if (Boosts) Boosts->Tick(Step_Count);
  Check_Point();
  Update_Camera();
  Figures->Check_Deaths();
  Check_Point();
  Figures->Tick_All();
  Check_Point();
  if (Boosts && Player()) Boosts->Check_Pickups(*Player());
  Check_Point();
  if (Boosts && Player()) Boosts->Drop_Carried(*Player());
  Check_Point();
  Boost_Particle_Pickups(*this);
  Check_Point();
  if (Spline_Animations) Spline_Animations->Tick(10);
  Check_Point();
  // Quest completion is not checked on the first tick after a restart.
  if (!Just_Restarted && Quests) Quests->Check_Finished();
  Check_Point();
  Winds_Tick(Odd_Tick != 0);
  Check_Point();
  for (auto& W : Waters) W->Tick();
  Check_Point();
  if (Lights) Lights->Tick_All(10);
  Check_Point();
  if (Collect_Pulse_Direction != 0) {
    Collect_Pulse_Value += Step_Count * Collect_Pulse_Direction;
    // The pulse climbs one step per tick, clamps at 55 and turns back, then stops at 0. For
    // example, starting at 0 going up: 1, 2 … 55, then 56 clamps to 55 with direction -1, and the
    // fall to 0 sets the direction to 0.
    if (Collect_Pulse_Value > 55) {
      Collect_Pulse_Value = 55;
      Collect_Pulse_Direction = -1;
    } else if (Collect_Pulse_Value <= 0) {
      Collect_Pulse_Value = 0;
      Collect_Pulse_Direction = 0;
    }
  }
  // One step is 0.01 seconds of camera effect.
  if (Camera_Effects) Camera_Effects->Advance(Step_Count * 0.01f);
  Check_Point();
  Restart_Countdown();
  Check_Point();
  Menu_Tick();
  Check_Point();
  // The restart flag carries into the next tick, so Start_At_Level_Start runs one tick after a
  // restart.
  Start_Quests_Due = Just_Restarted;
  Just_Restarted = 0;

  if (Time_Left > 0) {
    --Time_Left;
    // A menu tick sounds every 100 ticks over the last 1000, at 1000, 900 … 100. The time-out is
    // set once, because the count only falls while it is above 0.
    if (Time_Left > 0 && Time_Left <= 1000 && Time_Left % 100 == 0) Play_Menu_Tick();
    if (Time_Left == 0) Set_Time_Out();
  }
}

void TLevel::Restart_Countdown() {
  Set_Err_Site(524002);
  Seed(*this);
  // The delay only shrinks while a restart is pending. The reseed keeps later draws tied to the
  // tick.
  if (Restart_Pending) Restart_Delay -= Step_Count;
}

void TLevel::Transition_Tick(int32_t Steps) {
  Set_Err_Site(524003);
  // The delay phase comes first and ends by arming the captures. The countdown does not run in
  // that same call.
  if (Transition_Delay > 0) {
    Transition_Delay -= Steps;
    if (Transition_Delay <= 0) Begin_Capture();
    return;
  }
  // The sound plays only on the first countdown tick, while the countdown still equals its full
  // length.
  if (Transition_Countdown == Transition_Length && Transition_Countdown > 0)
    Play_Transition_Sound();
  if (Transition_Countdown > 0) {
    Transition_Countdown -= Steps;
    // The level starts only when the count lands exactly on 0, which single steps always do. An
    // overshoot is clamped to 0 without starting.
    if (Transition_Countdown == 0) Level_Started();
  }
  if (Transition_Countdown < 0) Transition_Countdown = 0;
}

TFloatPoint TLevel::Place_Sound_Listener() {
  Set_Err_Site(524005);
  TVuxter* P = Player();
  // The listener is the player's centre, or the camera when there is no player.
  const TFloatPoint Listener = P ? P->Centre : Camera;
  if (Sound_Man) {
    Sound_Man->Listener_X = Listener.X;
    Sound_Man->Listener_Y = Listener.Y;
  }
  return Listener;
}

void TLevel::Update_Sounds(int32_t Steps) {
  Set_Err_Site(524004);
  const TFloatPoint Listener = Place_Sound_Listener();
  for (auto& S : Level_Sounds) S->Update();
  if (Sound_Man && Rain_Sound != 0) {
    if (TMySound* Rain = Sound_Man->Find_Sound(Rain_Sound)) {
      // Rain volume follows the weather intensity, with a negative intensity taken as 0. The rain
      // sits on the listener, starts when the intensity turns positive and stops when it falls to
      // 0.
      const float Intensity = Weather_System ? std::max(0.0f, Weather_System->Intensity) : 0.0f;
      Rain->Volume_Factor = Intensity;
      Rain->Pos_X = Listener.X;
      Rain->Pos_Y = Listener.Y;
      if (Intensity > 0) {
        if (!Rain->Is_Playing()) Rain->Start();
      } else if (Rain->Is_Playing()) {
        Rain->Stop();
      }
    }
  }
  if (Sound_Man) Sound_Man->Update(Listener, Steps);
}
