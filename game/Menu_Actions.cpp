/*
 * Holds one process-wide set of window effects that the menu actions call instead of reaching the
 * start, main and options windows themselves; Install_Menu_Effects fills it with lambdas that look
 * up each window pointer at call time. Menu_Start_Transition goes through the game manager's slot
 * wrapper when a slot holds the level.
 */
#include "game/Menu_Actions.h"

#include "core/Joystick_u.h"
#include "game/GameMan_u.h"
#include "game/Level_u.h"
#include "game/Play_Level.h"
#include "game/Unit1.h"
#include "platform/app/App.h"
#include "windows/Options_u.h"
#include "windows/Start_u.h"

TMenu_Effects& Menu_Effects() {
  Set_Err_Site(531001);
  // Built on first use with empty members; until Install_Menu_Effects or a test fills them,
  // calling one throws std::bad_function_call.
  static TMenu_Effects E;
  return E;
}

void Menu_Start_Transition(TLevel& L, const TFloatPoint& At, const std::string& Next) {
  Set_Err_Site(531002);
  if (Game_Man)
    for (TGame_Level* G : {Game_Man->Level_A.get(), Game_Man->Level_B.get()})
      if (TPlay_Level* P = Play_Level_Of(G); P && &P->Level == &L) {
        // The wrapper's Start_Transition is used when a slot holds this exact level (compared by
        // address).
        P->Start_Transition(0, At, Next, 0);
        return;
      }
  L.Start_Transition(0, At, Next, 0);
}

void Install_Menu_Effects() {
  Set_Err_Site(531006);
  TMenu_Effects& E = Menu_Effects();
  E.Open_Url = [](const std::string& Url) { return StartForm && StartForm->Open_Url(Url); };
  E.Minimize = [] {
    if (Form1) Form1->Minimize_App();
  };
  E.Game_Timer = [](bool On) { App.Set_Timer_Enabled(On); };
  E.Save_Settings = [] {
    if (OptionsForm) OptionsForm->Save_Settings();
  };
}

void Menu_Save_Settings() { Menu_Effects().Save_Settings(); }

void Menu_Open_Web_Page(const std::string& Url) {
  Set_Err_Site(531004);
  Clear_Keys();
  if (Joystick) Joystick->Reset();
  Menu_Minimize_And_Open(Url);
}

void Menu_Minimize_And_Open(const std::string& Url) {
  Set_Err_Site(531005);
  TMenu_Effects& E = Menu_Effects();
  // The game is minimised only when the opener reports that it started.
  if (E.Open_Url(Url)) E.Minimize();
}
