/*
 * Defines the scene's three UTF-16 strings and draws them with the given font. The title is drawn
 * plainly and the line with Draw_Fx_No_Fade using TText_Scene's amplitude and phase. The block is
 * word-wrapped to Block_Width, and its height is returned.
 */
#include "tools/common/Text_Scene.h"

const char16_t* const TText_Scene::Title = u"Žluťoučký kůň úpěl ďábelské ódy";
const char16_t* const TText_Scene::Line = u"Zażółć gęślą jaźń! Grün, Äpfel, Köln.";
const char16_t* const TText_Scene::Block =
    u"Príliš žltučký kôň úpel ďábelské ódy, ľúbostná báseň. Pchnąć w tę łódź jeża lub ośm skrzyń "
    u"fig.~Zwölf Boxkämpfer jagen Viktor quer über den Sylter Deich.";

float Draw_Text_Scene(TVuxFont& Font) {
  using S = TText_Scene;
  Font.Draw_Text(S::Title, S::Title_Colour, S::Title_X, S::Title_Y, S::Title_Scale, true);
  Font.Draw_Fx_No_Fade(S::Line, S::Line_Colour, S::Line_X, S::Line_Y, S::Line_Scale, S::Line_Amp,
                       S::Line_Phase, true, false);
  return Font.Draw_Wrapped(S::Block, S::Block_Colour, S::Block_X, S::Block_Y, S::Block_Scale, 0, 0,
                           false, false, S::Block_Width);
}
