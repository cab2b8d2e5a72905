/*
 * Runs and draws the pause menu that the Quandels edition shows in place of the end-screen menu.
 * Each step, Pause_Menu_Tick reads the menu keys and moves the selection. When a row is picked, it
 * acts on that row through Row_Action, which maps the row to an action according to whether the
 * level is a tutorial. Draw_Pause_Menu labels its rows through the same mapping, so each row's
 * text and its action cannot drift apart. While the end picture is up, it replaces the menu in
 * both routines, and any key then quits.
 */
#include "game/Level_Pause_Menu.h"

#include "core/Joystick_u.h"
#include "core/Texts_u.h"
#include "game/GameMan_u.h"
#include "game/Level_u.h"
#include "game/Menu_Actions.h"
#include "world/Vuxter_u.h"

namespace {

// The actions in the tutorial menu's row order; Row_Text depends on this order.
enum class TPause_Row { Continue, Skip_Tutorial, Restart, Help, Exit };

// Row must lie in 0..Pause_Menu_Rows(L)-1. For example, row 1 is Skip_Tutorial on a tutorial level
// and Restart elsewhere.
TPause_Row Row_Action(const TLevel& L, int32_t Row) {
  Set_Err_Site(514001);
  static constexpr TPause_Row Tutorial[5] = {TPause_Row::Continue, TPause_Row::Skip_Tutorial,
                                             TPause_Row::Restart, TPause_Row::Help,
                                             TPause_Row::Exit};
  static constexpr TPause_Row Other[4] = {TPause_Row::Continue, TPause_Row::Restart,
                                          TPause_Row::Help, TPause_Row::Exit};
  return L.Is_Tutorial() ? Tutorial[Row] : Other[Row];
}

// The text index follows the enum position: Continue 26, Skip_Tutorial 27, Restart 28, Help 29,
// Exit 30.
int32_t Row_Text(TPause_Row R) { return 26 + static_cast<int32_t>(R); }

// Leaves the level through a gate effect from the player's centre, at once.
void Leave_For(TLevel& L, const std::string& Next) {
  Set_Err_Site(514002);
  L.End_Screen_Open = 0;
  Clear_Keys();
  // Without a player figure, the gate effect starts from the origin.
  if (Joystick) Joystick->Reset();
  const TVuxter* P = L.Player();
  Menu_Start_Transition(L, P ? P->Centre : TFloatPoint{0, 0}, Next);
}

}  // namespace

int Pause_Menu_Rows(const TLevel& L) { return L.Is_Tutorial() ? 5 : 4; }

bool Level_Startable(const TLevel& L) {
  // False when there is no game manager or no current player.
  return Game_Man && Game_Man->Current_Player &&
         Game_Man->Current_Player->Is_Level_Unlocked(Map_Name_Of(L.File_Path));
}

void Pause_Menu_Tick(TLevel& L) {
  Set_Err_Site(514003);
  L.Read_Menu_Keys();
  ++L.Menu_Tick_Count;
  if (L.End_Picture) {
    if (Any_Key_Hit()) Quit_Requested = true;
    return;
  }
  // Navigate_Menu returns false on steps where no row is picked. End_Screen_Row carries the
  // selection from step to step.
  if (!L.Navigate_Menu(L.End_Screen_Row, Pause_Menu_Rows(L))) return;
  switch (Row_Action(L, L.End_Screen_Row)) {
    case TPause_Row::Continue: L.End_Screen_Open = 0; break;
    case TPause_Row::Skip_Tutorial: Leave_For(L, "MagicDust 01.map"); break;
    case TPause_Row::Restart:
      L.End_Screen_Open = 0;
      // A full restart that plays no replay and does not resume from a check point.
      L.Restart(false, false);
      break;
    case TPause_Row::Help:
      L.Open_Boost_Icons();
      // The keys are cleared after the help screen opens, so that screen does not read the press
      // that picked Help a second time.
      Clear_Keys();
      break;
    case TPause_Row::Exit: Leave_For(L, "_Menu_.map"); break;
  }
}

void Draw_Pause_Menu(TLevel& L) {
  Set_Err_Site(514004);
  TLevel_Draw_Hooks& H = Level_Draw_Hooks();
  L.Hud_Size[0] = 1024;
  // The HUD screen is 1024 units wide, and its height follows the view's shape: a 1280x720 view
  // gives 576. A view of zero width falls back to 768.
  L.Hud_Size[1] = L.View_Width > 0 ? 1024.0f * L.View_Height / L.View_Width : 768;
  const float Ht = L.Hud_Size[1];
  H.Set_View(0, 0, 1024, Ht);
  H.Set_Lighting(false);
  // The cover reaches one unit past every edge. Its alpha of 200 leaves the level faintly visible
  // behind the menu.
  H.Fill_Rect({-1, -1, 1025, Ht + 1}, Make_Color(0, 0, 10, 200));
  if (L.End_Picture) {
    // The picture is scaled by Ht/768, so at Ht 576 it is drawn at 0.75.
    const float S = Ht / 768;
    H.Picture(L, "Credits\\demo_endscreen.jpg", {512, Ht / 2}, S, S, Color_White, true, false);
    return;
  }
  const int32_t N = Pause_Menu_Rows(L);
  std::vector<std::u16string> Rows;
  std::vector<TColor> Colours;
  for (int32_t I = 0; I < N; ++I) {
    Rows.push_back(Texts[Row_Text(Row_Action(L, I))]);
    Colours.push_back(Make_Color(167, 220, 80, 255));
  }
  // Top restarts at 0 on every frame, because the pause list keeps no scroll position.
  int32_t Top = 0;
  L.Draw_Menu_List({512, Ht / 2 - 50}, Rows, Colours, N, Top, L.End_Screen_Row, 0.8f,
                   Make_Color(160, 170, 195, 255), true, true, 39, false);
  // The title sits 45 units above the list, which starts at Ht/2 - 50.
  H.Text(Texts[31], Make_Color(80, 167, 220, 255), 512, Ht / 2 - 95, 1, 1, true, 0, 0);
}
