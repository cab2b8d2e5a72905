// The level as the renderer's frame routine sees it: its view, the transition state, and the
// steps of other kinds (sky, lights, transitions) it reaches through the drawing hooks.
#include "game/Level_u.h"
#include "world/Vuxter_u.h"

void TLevel::Get_View_Size(int32_t& Width, int32_t& Height) const {
  Set_Err_Site(509001);
  Width = View_Width;
  Height = View_Height;
}

void TLevel::Draw_Sky_Background() { Level_Draw_Hooks().Sky_Background(*this); }

void TLevel::Apply_Lights(const TFloatRect& Bounds, int32_t Layer) {
  Level_Draw_Hooks().Apply_Lights(*this, Bounds, Layer);
}

bool TLevel::Get_Player_Centre(TFloatPoint& Centre) const {
  Set_Err_Site(509002);
  const TVuxter* P = Player();
  if (!P) return false;
  Centre = P->Centre;
  return true;
}

void TLevel::Draw_Loading_Text() { Level_Draw_Hooks().Loading_Text(*this); }
