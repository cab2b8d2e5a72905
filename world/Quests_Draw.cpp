// The quests' sparkles on the in-game display: each started quest's sparkle system is drawn in
// the frame of the arrow to its first target, as that arrow would show on the display.
#include <cmath>

#include "core/My_Geometry.h"
#include "render/MDX_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/Vuxter_u.h"
#include "world/World_Level.h"

namespace {

// World units to display units, and back for the arrow's distance along its direction.
constexpr double Display_Per_World = 0.7145847871598046;
constexpr double World_Per_Display = 1.3994140625;

}  // namespace

void TQuests::Draw_Sparkles() {
  Set_Err_Site(417001);
  if (!Level || !MDX) return;
  const TVuxter* P = Level->Player();
  if (!P) return;
  const TFloatRect V = View_Rect;  // the display's view
  const double CX = (static_cast<double>(V.X1) + V.X2) / 2, CY = (static_cast<double>(V.Y1) + V.Y2) / 2;
  for (auto& Q : Items) {
    if (!Q->Started || !Q->Sparkles) continue;
    const std::vector<TQuest_Target> T = Q->Targets();
    if (T.empty()) continue;
    const TQuest_Arrow A = Q->Arrow_Geometry(T[0].From, T[0].To, false);
    if (!A.Visible || A.Alpha <= 60) continue;
    const double DX = static_cast<double>(T[0].To.X) - T[0].From.X;
    const double DY = static_cast<double>(T[0].To.Y) - T[0].From.Y;
    const double D = std::sqrt(DX * DX + DY * DY);
    if (!(D > 0)) continue;
    const double Half = A.Offset * 0.5 * World_Per_Display;
    // The shift, turned back by the arrow's angle so that it stays put once the frame turns.
    float SX = static_cast<float>((static_cast<double>(Level->Get_Camera().X) - P->Centre.X) *
                                  Display_Per_World);
    float SY = static_cast<float>((static_cast<double>(Level->Get_Camera().Y) - P->Centre.Y) *
                                  Display_Per_World);
    Rotate_XY(SX, SY, A.Angle);
    MDX->Push_Matrix();
    MDX->Translate(SX, SY, 0);
    MDX->Rotate(A.Angle);
    MDX->Translate(static_cast<float>(CX + DX / D * Half), static_cast<float>(CY + DY / D * Half), 0);
    // Its particles live in the arrow's frame, around its origin.
    const float R = (V.X2 - V.X1) + (V.Y2 - V.Y1);
    Q->Sparkles->Render(*MDX, TFloatRect{-R, -R, R, R});
    MDX->Pop_Matrix();
  }
}
