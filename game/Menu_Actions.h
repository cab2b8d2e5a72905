// What the menus do outside the level: start a transition on the level's own game-manager slot,
// save the settings, open a web page with the game minimised, and stop the game timer around a
// blocking call. Tests swap the outside effects for recorders.
#pragma once

#include <functional>
#include <string>

#include "core/Declars.h"

class TLevel;

// A gate transition (kind 0) from this level to Next, with no delay. The level is found in the
// game manager's slots; a level outside them starts its own.
void Menu_Start_Transition(TLevel& L, const TFloatPoint& At, const std::string& Next);
void Menu_Save_Settings();
// Keys and joystick cleared, the game minimised, the page opened in the browser.
void Menu_Open_Web_Page(const std::string& Url);
// The game minimised, the page opened in the browser.
void Menu_Minimize_And_Open(const std::string& Url);

// The outside effects; each unset one does the real thing.
struct TMenu_Effects {
  std::function<void(const std::string&)> Open_Url;
  std::function<void()> Minimize;
  std::function<void(bool)> Game_Timer;  // on / off
  std::function<void()> Save_Settings;
};
TMenu_Effects& Menu_Effects();
