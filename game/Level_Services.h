// What the level does for the world's objects that is not theirs: the boosts' services (goals,
// transitions, finishing, menu pages, score texts, quest events, the rain target, light fades,
// sounds with a level sound's settings), the frame animations meshes show, library meshes, and
// the frame animations and particles winds act on. The level installs them when it is created.
#pragma once

#include <cstdint>
#include <string>

#include "core/Declars.h"

class TLevel;

// Installs the level's services where nothing else (a test's own) is installed.
void Install_Level_Services();

// Collectibles and quests: false when Check_Collectibles and the player has fewer than the
// level requires, or when Check_Quests and not every quest is done.
bool Level_Goals_Met(TLevel& L, bool Check_Collectibles, bool Check_Quests);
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
