// What the menus do outside the level: start a transition on the level's own game-manager slot,
// save the settings, open a web page with the game minimised, and stop the game timer around a
// blocking call. The outside effects are the main window's, the start window's and the options
// window's, installed with the game's services; tests wrap them to watch.
#pragma once

#include <functional>
#include <string>

#include "core/Declars.h"

class TLevel;

// A gate transition (kind 0) from this level to Next, with no delay. The level is found in the
// game manager's slots; a level outside them starts its own.
void Menu_Start_Transition(TLevel& L, const TFloatPoint& At, const std::string& Next);
void Menu_Save_Settings();
// Keys and joystick cleared, the page opened in the browser and the game minimised.
void Menu_Open_Web_Page(const std::string& Url);
// The page opened in the browser and the game minimised. A page whose opener could not start
// leaves the game where it is, with the message that says so over it; one that fails later
// restores the game when its message closes.
void Menu_Minimize_And_Open(const std::string& Url);

// The outside effects.
struct TMenu_Effects {
  std::function<bool(const std::string&)> Open_Url;  // the start window's opener: started
  std::function<void()> Minimize;                    // the main window
  std::function<void(bool)> Game_Timer;              // on / off
  std::function<void()> Save_Settings;               // the options window's settings file
};
TMenu_Effects& Menu_Effects();
// The windows' own effects (nothing where a window is missing).
void Install_Menu_Effects();
