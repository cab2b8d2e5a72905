// Restarting a level: every object back to its start with the generator at a fixed seed, or
// only the figures with the player at the last check point taken; and the restart scheduled
// some ticks ahead.
#include "game/Frame_Timing.h"
#include "game/Level_Hooks.h"
#include "game/Level_u.h"
#include "sound/Sounds_u.h"
#include "world/Boosts_u.h"
#include "world/FrmAnim_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/SplineAnim_u.h"
#include "world/Vuxter_u.h"

namespace {

// The level's file name without folders.
std::string File_Part(const std::string& Path) {
  const size_t Slash = Path.find_last_of("\\/");
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

}  // namespace

void TLevel::Restart(bool Play_Replay, bool From_Checkpoint) {
  Set_Err_Site(7201);
  TLevel_Hooks& H = Level_Hooks();
  // A timed round's clock runs on through the restarts a death schedules: only a new round
  // (or a level started afresh) gets the whole time again.
  if (!From_Checkpoint) Time_Left = Time_Limit;
  Just_Restarted = 0;
  Start_Quests_Due = 0;
  H.Close_Menu_Page(*this);
  Menu_Page_Open = 0;
  Timing_Reset = true;
  Restart_Delay = 0;
  Restart_Pending = 0;
  if (!From_Checkpoint) Restart_From_Check_Point = 0;

  if (Restart_From_Check_Point) {
    int32_t Number = 0;
    float X = 0, Y = 0;
    if (H.Last_Checkpoint(*this, Number, X, Y) || Boosts_Last_Checkpoint(*this, Number, X, Y)) {
      // Only the figures start over; the clock, the counter, the generator and every other
      // object run on.
      Figures->Restart_All();
      if (TVuxter* P = Player()) {
        P->Set_Figure(Number);
        P->Morph_To_Figure(true);
        P->Place_At(false, X, Y);
      }
      return;
    }
  }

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
    H.Clear_Hints(*this);
    if (Sound_Man) Sound_Man->Free_Level_Sounds();
    H.Reset_Level_Sounds(*this);
    Start_Ambient_Sounds();
    Last_Input_Bits = 0;
    if (Play_Replay) {
      Playing_Replay = 1;
    } else {
      Replay_Events.clear();
      Playing_Replay = 0;
    }
    Hiccup_Jumps = Hiccup_Jumps_Stuck = 0;
    H.Reset_Key_Hints(*this);
    if (File_Part(File_Path) == "_Menu_.map") H.Menu_Level_Row(*this);

    int32_t K = 0;
    auto Draw = [&] { Reset_Randoms[K++] = Random(1000); };
    Draw();
    Figures->Restart_All();
    if (TVuxter* P = Player()) Camera = P->Centre;
    Draw();
    H.Boosts_Reset_All(*this);
    if (Boosts) Boosts->Reset_All();
    Draw();
    if (Particle_Manager) Particle_Manager->Reset_All(true);
    Draw();
    H.Layers_Reset(*this);
    Draw();
    H.Lights_Reset_All(*this);
    Draw();
    H.Waters_Reset(*this);
    Draw();
    H.Winds_Restart(*this);
    Draw();
    if (Weather_System) Weather_System->Reset(true);
    Draw();
    H.Spline_Anims_Restart_All(*this);
    if (Spline_Animations) Spline_Animations->Restart_All();
    Draw();
    if (Frame_Animations) Frame_Animations->Reset_All();
    H.Frame_Anims_Reset_All(*this);
    Draw();
    if (Quests) Quests->Reset_All();
    H.Quests_Reset_All(*this);
    Draw();
    Draw();
    H.Sky_Fog_Reset(*this);
  }
}

void TLevel::Schedule_Restart(int32_t Ticks, bool From_Checkpoint) {
  Restart_Delay = Ticks;
  Restart_Pending = 1;
  Restart_From_Check_Point = From_Checkpoint ? 1 : 0;
}

void TLevel::Do_Pending_Restart() {
  if (Restart_Pending && Restart_Delay <= 0) Restart(false, true);
}
