// The pictures the world's objects draw on the in-game display.
#include "game/Level_Draw.h"
#include "game/Level_u.h"

// Forwards unchanged to the Picture hook of Level_Draw_Hooks, passing this level first.
void TLevel::Draw_Picture(const std::string& Name, const TFloatPoint& Position, float Scale_X,
                          float Scale_Y, TColor Colour, bool Centred, bool Lit) {
  Level_Draw_Hooks().Picture(*this, Name, Position, Scale_X, Scale_Y, Colour, Centred, Lit);
}

// Forwards unchanged to the Sprite hook, the same way as pictures, adding angle, blend index and
// colour op.
void TLevel::Draw_Sprite(const std::string& Name, const TFloatPoint& Position, float Scale_X,
                         float Scale_Y, float Angle, TColor Colour, int32_t Blend_Index,
                         int32_t Color_Op, bool Lit) {
  Level_Draw_Hooks().Sprite(*this, Name, Position, Scale_X, Scale_Y, Angle, Colour, Blend_Index,
                            Color_Op, Lit);
}
