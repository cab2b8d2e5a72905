// What the level does for the world's objects that is not theirs: the boosts' services (goals,
// transitions, finishing, menu pages, score texts, quest events, the rain target, light fades,
// sounds with a level sound's settings), the frame animations meshes show, library meshes, and
// the frame animations and particles winds act on. The game installs them when it starts.
#pragma once

#include <cstdint>
#include <string>

#include "core/Declars.h"

class TLevel;

class TBoost_Level_Services;

// Installs the level's services: the boosts', the meshes' level, animation and library hooks,
// the winds'. Part of the game's services (Game_Services.h).
void Install_Level_Services();
// The game's services for the boosts, which Install_Level_Services installs (tests wrap them to
// watch the calls).
TBoost_Level_Services& Game_Boost_Services();

// A won level reaches the game manager (the current player's records); nothing when Failed.
void Level_Finish_Level(TLevel& L, bool Failed);
// A timed round ends at a gate as it does when its time runs out: the time-out screen opens, and
// leaving it records the round's score. False (nothing done) when the level plays no timed round.
bool Level_End_Timed_Round(TLevel& L);
// Starts a transition on the level (through the game's slot level when the level is one).
void Level_Start_Transition(TLevel& L, int32_t Kind, const TFloatPoint& At,
                            const std::string& Next_Level, int32_t Delay);
// Opens a page of the level's menu: the page takes the player's keys. The menu's own page state
// and drawing belong to the menus.
void Level_Open_Menu_Page(TLevel& L, int32_t Page);
