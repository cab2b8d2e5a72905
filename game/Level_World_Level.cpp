// The steps the world's objects report to the game, sent on to the level's hooks.
#include "game/Level_Draw.h"
#include "game/Level_Hooks.h"
#include "game/Level_u.h"

void TLevel::Hook_Collect_Burst() { Level_Hooks().Collect_Burst(*this); }

void TLevel::Hook_Fire_For_Vuxter(TVuxter& Figure) { Level_Hooks().Fire_For_Vuxter(*this, Figure); }

void TLevel::Hook_Start_On_Figure_Death(int32_t Id) {
  Level_Hooks().Start_On_Figure_Death(*this, Id);
}

void TLevel::Draw_Picture(const std::string& Name, const TFloatPoint& Position, float Scale_X,
                          float Scale_Y, TColor Colour, bool Centred, bool Lit) {
  Level_Draw_Hooks().Picture(*this, Name, Position, Scale_X, Scale_Y, Colour, Centred, Lit);
}

void TLevel::Draw_Sprite(const std::string& Name, const TFloatPoint& Position, float Scale_X,
                         float Scale_Y, float Angle, TColor Colour, int32_t Blend_Index,
                         int32_t Color_Op, bool Lit) {
  Level_Draw_Hooks().Sprite(*this, Name, Position, Scale_X, Scale_Y, Angle, Colour, Blend_Index,
                            Color_Op, Lit);
}
