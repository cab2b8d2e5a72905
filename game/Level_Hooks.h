// The steps of the level's objects that the level tick and the restart call at fixed places.
// Each object kind that has its own tick or reset fills in its step here; a step that is not
// filled does nothing and draws nothing. The sky, fog, layers, lights and camera effects are
// the level's own, so their steps act by default (Level_Scenery.cpp); so do the menus, the
// screens and the text hints (Level_Hints.cpp). The quests, frame animations, boosts, particle
// systems and particle pick-ups are called by the tick and the restart directly; their hooks here
// only observe (tests use a recording hook to see the order).
#pragma once

#include <cstdint>

class TLevel;
class TVuxter;

class TLevel_Hooks {
 public:
  virtual ~TLevel_Hooks() = default;

  // --- the tick, in its order ----------------------------------------------------------------
  // The game manager's current player plays on a listed level: its play ticks grow.
  virtual void Count_Play_Tick(TLevel&) {}  // observer; the level counts (Count_Play_Tick)
  virtual void Sky_Fog_Tick(TLevel&, int32_t Steps);  // sky, then fog
  virtual void Quests_Tick(TLevel&, int32_t /*Steps*/) {}
  virtual void Quests_Start_At_Level_Start(TLevel&) {}
  virtual void Hints_Age(TLevel&, int32_t Steps);
  virtual void Frame_Anims_Tick(TLevel&, int32_t /*Ms*/) {}
  // Observer, odd ticks: the level then updates every particle system by 20 ms, and the weather
  // and the first drop system by 10 ms more.
  virtual void Particles_Update(TLevel&) {}
  virtual void Layers_Tick(TLevel&, int32_t Steps);
  virtual void Boosts_Tick(TLevel&, int32_t /*Steps*/) {}
  virtual void Check_Pickups(TLevel&, TVuxter* /*Player*/) {}
  virtual void Drop_Carried(TLevel&, TVuxter* /*Player*/) {}
  virtual void Boost_Particle_Pickups(TLevel&) {}
  virtual void Spline_Anims_Tick(TLevel&, int32_t /*Ms*/) {}
  virtual void Quests_Check_Finished(TLevel&) {}
  // Every quest of the level is done (the goals of gates and the notice arrows).
  virtual bool Quests_All_Done(TLevel&) { return true; }
  // Every wind in list order: following the player, waters, figures, particles, its state.
  virtual void Winds_Tick(TLevel&, bool Odd_Tick);
  virtual void Waters_Tick(TLevel&);
  virtual void Lights_Tick(TLevel&, int32_t Ms);
  virtual void Camera_Effects_Advance(TLevel&, float Seconds);
  virtual void Menu_Tick(TLevel&);
  virtual void Play_Menu_Tick(TLevel&);
  virtual void Set_Time_Out(TLevel&);
  // The transition countdown: the start delay ran out, or the effect ended on this level.
  // Observers: the level does the work itself (Level_Transition.cpp) and then tells these.
  virtual void Begin_Capture(TLevel&) {}
  virtual void Level_Started(TLevel&) {}
  virtual void Play_Transition_Sound(TLevel&) {}
  // The screens a level opens when its entry effect has ended (outside the self-test): the
  // boost-icon screen for a tutorial entered through a gate (unless the end-screen menu is
  // open), then the end-screen menu when the game manager has no players.
  virtual void Open_Start_Screens(TLevel&, bool Tutorial_Help, bool No_Players);

  // --- the restart ---------------------------------------------------------------------------
  virtual void Close_Menu_Page(TLevel&);
  virtual void Clear_Hints(TLevel&);            // score hints, text hints, hint id counter
  virtual void Reset_Level_Sounds(TLevel&);     // the level's sound emitters back to start
  virtual void Reset_Key_Hints(TLevel&) {}
  virtual void Menu_Level_Row(TLevel&);         // "_Menu_.map": the level-choice row
  virtual void Boosts_Reset_All(TLevel&) {}
  virtual void Layers_Reset(TLevel&);
  virtual void Lights_Reset_All(TLevel&);
  virtual void Waters_Reset(TLevel&);
  virtual void Winds_Restart(TLevel&);
  virtual void Spline_Anims_Restart_All(TLevel&) {}
  virtual void Frame_Anims_Reset_All(TLevel&) {}
  virtual void Quests_Reset_All(TLevel&) {}
  virtual void Sky_Fog_Reset(TLevel&);
  // The check point last taken: its stored figure number and the centre of its object's meshes.
  // False when none was taken or it has no object.
  virtual bool Last_Checkpoint(TLevel&, int32_t& /*Figure_Number*/, float& /*X*/, float& /*Y*/) {
    return false;
  }

  // --- figures -------------------------------------------------------------------------------
  virtual void Collect_Burst(TLevel&);
  virtual void Fire_For_Vuxter(TLevel&, TVuxter&) {}          // emitters bursting on a death
  virtual void Start_On_Figure_Death(TLevel&, int32_t /*Id*/) {}
  virtual void Stop_Sounds_Of_Level(TLevel&) {}  // observer; the sound manager stops them

};

// The hooks every level uses; never null (the default does nothing). The caller keeps a hook
// set alive while it is installed; null puts the default back.
TLevel_Hooks& Level_Hooks();
void Set_Level_Hooks(TLevel_Hooks* Hooks);
