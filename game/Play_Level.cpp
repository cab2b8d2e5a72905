/*
 * Implements the TPlay_Level members that do more than forward to the wrapped TLevel, and the
 * lookups from game-manager slots to that wrapper. Install_Play_Levels sets the manager's level
 * factory and texture preload hook. It also sets the current-level hook, which points the
 * process-wide Current_Level at the TLevel inside whatever level the manager reports as current.
 */
#include "game/Play_Level.h"

#include "core/Numbers.h"
#include "game/Frame_Timing.h"
#include "world/Vuxter_u.h"

void TPlay_Level::Get_View_Size(int32_t& Width, int32_t& Height) const {
  Set_Err_Site(532001);
  Width = Level.View_Width;
  Height = Level.View_Height;
}

bool TPlay_Level::Get_Player_Centre(TFloatPoint& Centre) const {
  Set_Err_Site(532002);
  TVuxter* P = Level.Player();
  if (!P) return false;
  Centre = P->Centre;
  return true;
}

void TPlay_Level::Restart(bool Play_Replay, bool From_Checkpoint) {
  Set_Err_Site(532003);
  Level.Restart(Play_Replay, From_Checkpoint);
  // Timing_Reset is raised after the level's own work, as Load_From_File, Begin_Play and the pause
  // key also do.
  Timing_Reset = true;
}

void TPlay_Level::Load_From_File(const std::string& File) {
  Set_Err_Site(532004);
  Level.Load_From_File(File);
  Timing_Reset = true;
}

bool TPlay_Level::Get_Player_Result(TFigure_Result& Result) const {
  Set_Err_Site(532005);
  TVuxter* P = Level.Player();
  // Without a player figure it returns false and leaves Result as it was.
  if (!P) return false;
  Result.Elapsed_Ticks = P->Elapsed_Ticks;
  Result.Total_Score = P->Total_Score();
  Result.Score = P->Score;
  Result.Secrets_Score = P->Secrets_Score();
  Result.Time_Bonus = P->Time_Bonus();
  return true;
}

void TPlay_Level::Auto_Save_Replay() {
  Set_Err_Site(532006);
  std::string Name;
  // The file name the level fills in is dropped.
  Level.Auto_Save_Replay(Name);
}

// dynamic_cast yields null both for a null level and for a level of another type.
TPlay_Level* Play_Level_Of(TFrame_Level* Level) { return dynamic_cast<TPlay_Level*>(Level); }

TPlay_Level* Play_Level_Holding(const TLevel& L) {
  Set_Err_Site(532007);
  if (!Game_Man) return nullptr;
  for (TGame_Level* G : {Game_Man->Level_A.get(), Game_Man->Level_B.get()})
    if (TPlay_Level* P = Play_Level_Of(G); P && &P->Level == &L) return P;
  return nullptr;
}

void Install_Play_Levels() {
  Set_Err_Site(532008);
  Level_Factory = [] { return std::make_unique<TPlay_Level>(); };
  Preload_Slot_Textures = Preload_Slot_Level_Textures;
  Current_Level_Changed = [](TGame_Level* L) {
    TPlay_Level* P = Play_Level_Of(L);
    // A current level that is not a TPlay_Level, or no level at all, clears Current_Level.
    Current_Level = P ? &P->Level : nullptr;
  };
}
