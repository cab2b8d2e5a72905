// Restarting a level: every object back to its start with the generator at a fixed seed, or
// only the figures with the player at the last check point taken; and the restart scheduled
// some ticks ahead.
#include "game/Frame_Timing.h"
#include "game/Level_u.h"
#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "render/Sky_u.h"
#include "sound/Sounds_u.h"
#include "world/Boosts_u.h"
#include "world/FrmAnim_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/SplineAnim_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"
#include "world/Wind_u.h"

namespace {

// The level's file name without folders.
std::string File_Part(const std::string& Path) {
  Set_Err_Site(517001);
  const size_t Slash = Path.find_last_of("\\/");
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

}  // namespace

void TLevel::Restart(bool Play_Replay, bool From_Checkpoint) {
  Set_Err_Site(517002);
  // Every restart gives a timed round its whole time again.
  Time_Left = Time_Limit;
  Just_Restarted = 0;
  Start_Quests_Due = 0;
  Close_Menu_Page();
  Menu_Page_Open = 0;
  Timing_Reset = true;
  Restart_Delay = 0;
  Restart_Pending = 0;
  if (!From_Checkpoint) Restart_From_Check_Point = 0;

  if (Restart_From_Check_Point) {
    int32_t Number = 0;
    float X = 0, Y = 0;
    if (Boosts_Last_Checkpoint(*this, Number, X, Y)) {
      // Only the figures start over, with the round's whole time given above; the tick
      // counter, the generator and every other object run on.
      Figures->Restart_All();
      if (TVuxter* P = Player()) {
        P->Set_Figure(Number);
        P->Morph_To_Figure(true);
        P->Place_At(false, X, Y);
      }
      return;
    }
  }

  // A transition still waiting out its start delay (a gate just taken) belonged to the run that
  // is given up: the restarted level stays and plays.
  Transition_Delay = 0;

  // The whole sequence runs twice from the same seed, so every reset step sees the same
  // generator state whatever state the objects were in before.
  for (int Pass = 0; Pass < 2; ++Pass) {
    Just_Restarted = 1;
    Start_Quests_Due = 0;
    Odd_Tick = 0;
    Tick_Count = 0;
    Reset_Random_Table();
    RandSeed = 100;
    Collect_Pulse_Direction = Collect_Pulse_Value = 0;
    Score_Hints.clear();
    Clear_Text_Hints();
    if (Sound_Man) Sound_Man->Free_Level_Sounds();
    Reset_Level_Sounds();
    Start_Ambient_Sounds();
    Last_Input_Bits = 0;
    if (Play_Replay) {
      Playing_Replay = 1;
    } else {
      Replay_Events.clear();
      Playing_Replay = 0;
    }
    Hiccup_Jumps = Hiccup_Jumps_Stuck = 0;  // the tutorial key hints' counters
    if (File_Part(File_Path) == "_Menu_.map") Set_Menu_Level_Row();

    int32_t K = 0;
    auto Draw = [&] { Reset_Randoms[K++] = Random(1000); };
    Draw();
    Figures->Restart_All();
    if (TVuxter* P = Player()) Camera = P->Centre;
    // The listener where the next step puts it: a sound that the first step plays, and the
    // table draw it makes, must not depend on where the player was before the restart.
    Place_Sound_Listener();
    Draw();
    if (Boosts) Boosts->Reset_All();
    Draw();
    if (Particle_Manager) Particle_Manager->Reset_All(true);
    Draw();
    if (Layers) Layers->Reset();
    Draw();
    if (Lights) Lights->Reset_All();
    Draw();
    for (auto& W : Waters) W->Reset();
    Draw();
    for (auto& W : Winds) W->Restart();
    Draw();
    if (Weather_System) Weather_System->Reset(true);
    Draw();
    if (Spline_Animations) Spline_Animations->Restart_All();
    Draw();
    if (Frame_Animations) Frame_Animations->Reset_All();
    Draw();
    if (Quests) Quests->Reset_All();
    Draw();
    Draw();
    if (Sky) Sky->Reset();
    if (Fog) Fog->Reset();
  }
}

void TLevel::Schedule_Restart(int32_t Ticks, bool From_Checkpoint) {
  Set_Err_Site(517003);
  Restart_Delay = Ticks;
  Restart_Pending = 1;
  Restart_From_Check_Point = From_Checkpoint ? 1 : 0;
}

void TLevel::Do_Pending_Restart() {
  Set_Err_Site(517004);
  if (Restart_Pending && Restart_Delay <= 0) Restart(false, true);
}
