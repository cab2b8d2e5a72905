// The second edition's in-level screens: the pause menu that Escape opens, its help screen with
// the level's quest text and hint, and the end picture shown before quitting.
#pragma once

class TLevel;

// One step of the open pause menu (the help screen closed).
void Pause_Menu_Tick(TLevel& L);
void Draw_Pause_Menu(TLevel& L);
// The pause menu's row count: five on a tutorial level (with "SKIP TUTORIAL"), four elsewhere.
int Pause_Menu_Rows(const TLevel& L);
// True when the level's file is one the demonstration can start.
bool Level_Startable(const TLevel& L);
