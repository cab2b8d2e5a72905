// Drawing rain and drops: one textured quad per live particle, all in one batch.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/MDX_u.h"
#include "render/Materials_u.h"
#include "render/TexLib_u.h"
#include "world/Particles_u.h"
#include "render/Lights_u.h"
#include "world/SplineObj_u.h"
#include "world/World_Level.h"

using LD = long double;

namespace {

// One vertex of the current batch format: x, y, colour and texture point; the batch buffer
// holds its fixed z and normals already.
uint8_t* Put(uint8_t* C, bool Lit, float X, float Y, uint32_t Colour, const TFloatPoint& UV) {
  Set_Err_Site(410001);
  Put_Textured_Vertex(C, Lit, X, Y, Colour, UV.X, UV.Y);
  return C;
}

// The angle of the texture's diagonal against its width.
LD Texture_Diagonal(const TMyTexture& T) {
  Set_Err_Site(410002);
  // A zero or negative width or height counts as 1, so atan2 never gets (0, 0); a 64 by 32 picture
  // gives atan2(32, 64), about 0.4636 radian.
  const LD W = T.Pic_Width > 0 ? T.Pic_Width : 1, H = T.Pic_Height > 0 ? T.Pic_Height : 1;
  return std::atan2(H, W);
}

// Rotates (X, Y) by A radians, counter-clockwise in maths axes, and narrows the result to float;
// (1, 0) turned by pi/2 gives about (0, 1).
TFloatPoint Turned(LD X, LD Y, LD A) {
  Set_Err_Site(410003);
  const LD C = std::cos(A), S = std::sin(A);
  return {static_cast<float>(X * C - Y * S), static_cast<float>(X * S + Y * C)};
}

}  // namespace

// The four corners of a drop's quad by its quad mode; Mirror swaps the texture left for right.
void Drop_Quad(const TParticle& P, uint8_t Mode, long double Diagonal, TFloatPoint (&Q)[4],
               bool& Mirror) {
  Set_Err_Site(410004);
  Mirror = false;
  LD CX = P.X, CY = P.Y;
  TFloatPoint W1, W2;  // two half-diagonals; the corners are +W1, +W2, -W1, -W2
  // Scales (X, Y) to length Len; a zero vector falls back to (0, 1) without scaling, so that quad
  // is one unit across whatever the particle's size.
  auto Unit = [](LD X, LD Y, LD Len, LD& UX, LD& UY) {
    const LD V = std::sqrt(X * X + Y * Y);
    if (V > 0) UX = X / V * Len, UY = Y / V * Len;
    else UX = 0, UY = 1;
  };
  switch (Mode) {
    case 1: {
      // Pushes the horizontal speed 10 further from zero in its own direction, so a nearly still
      // drop still leans: VX 0 becomes 10, VX -2 becomes -12. VY is negated before the direction
      // is taken.
      const LD VX = P.VX >= 0 ? LD(P.VX) + 10 : LD(P.VX) - 10;
      LD X, Y;
      Unit(VX, -LD(P.VY), P.Size, X, Y);
      if (P.VX >= 0) {
        // Drops moving right or standing are turned a further -1.57 degrees, about -0.0274 radian.
        const TFloatPoint R = Turned(X, Y, -1.57L * 3.14159265358979323846L / 180);
        X = R.X, Y = R.Y;
      }
      W1 = Turned(X, Y, Diagonal);
      // W2 is W1 turned a quarter turn; two equal, perpendicular half-diagonals make a square.
      W2 = {-W1.Y, W1.X};
      // The centre moves toward smaller Y by 0.35 of the size, e.g. 3.5 units for Size 10.
      CY -= 0.35L * P.Size;
      Mirror = P.VX < 0;
      break;
    }
    case 2:
    case 3: {
      LD X, Y;
      if (Mode == 2) Unit(P.VX, P.VY, P.Size, X, Y);
      else Unit(-0.3L * P.VX, std::fabs(LD(P.VY)) + 1, P.Size, X, Y);
      // In mode 2 the half-diagonals lie at Diagonal and pi - Diagonal from the motion. That gives
      // a rectangle whose long side runs along the motion, with the texture's height-to-width
      // ratio. Mode 3 halves and negates both angles about a direction whose Y part is always at
      // least 1.
      const LD First = Mode == 2 ? Diagonal : -Diagonal / 2;
      const LD Second = Mode == 2 ? 3.14159265358979323846L - Diagonal
                                  : -(3.14159265358979323846L - Diagonal) / 2;
      W1 = Turned(X, Y, First);
      W2 = Turned(X, Y, Second);
      break;
    }
    case 4: {
      // A vector of length Size is turned by Size - 0.1 * X radians, so the drop spins as it
      // crosses X: Size 5 at X 20 turns by 3 radians.
      const TFloatPoint R = Turned(P.Size, 0, LD(P.Size) - 0.1L * P.X);
      W1 = Turned(R.X, R.Y, Diagonal);
      W2 = {-W1.Y, W1.X};
      break;
    }
    default: {
      LD X, Y;
      const LD V = std::sqrt(LD(P.VX) * P.VX + LD(P.VY) * P.VY);
      if (V > 0) X = P.VX / V * P.Size, Y = P.VY / V * P.Size;
      else X = 0, Y = 1;  // standing still: unscaled
      // W1 points along the motion, so the square stands on a corner that points the way the drop
      // travels.
      W1 = {static_cast<float>(X), static_cast<float>(Y)};
      W2 = {-W1.Y, W1.X};
      break;
    }
  }
  const float X0 = static_cast<float>(CX), Y0 = static_cast<float>(CY);
  // The corners go round as +W1, +W2, -W1, -W2 and are paired with texture corners 0 to 3 by the
  // caller.
  Q[0] = {X0 + W1.X, Y0 + W1.Y};
  Q[1] = {X0 + W2.X, Y0 + W2.Y};
  Q[2] = {X0 - W1.X, Y0 - W1.Y};
  Q[3] = {X0 - W2.X, Y0 - W2.Y};
}

int32_t TParticleSystem::Render(TMDX& M, const TFloatRect& View) {
  Set_Err_Site(410005);
  // The lookup runs once. Texture_Loaded stays set even when nothing is found, so a missing
  // texture is not searched for again and the system then draws no quads.
  if (!Texture && !Texture_Loaded) {
    Texture_Loaded = true;
    // A drop system with no texture name takes the library's shared drop texture; every other
    // system looks up its exact name.
    if (TexLib) Texture = Emiter->Is_Drops && Texture_Name.empty() ? TexLib->Drop_Texture
                                                                     : TexLib->Find_Exact(Texture_Name);
  }
  // A burst's text hint is drawn with lighting off even when there is no texture. Once
  // Draw_Text_Hint returns false, Text_Id is cleared and the hint is not asked for again.
  if (Text_Id != 0 && Level) {
    M.Set_Lighting(false);
    if (!Level->Draw_Text_Hint(Text_Id)) Text_Id = 0;
  }
  if (!Texture || !Live_List) return 0;
  const LD Diagonal = Texture_Diagonal(*Texture);
  const bool Lit = Draw_Material && Draw_Material->Is_Lit();
  uint8_t* C = nullptr;
  // Begin_Batch hands back the write pointer C; with no batch or no pointer nothing is drawn and 0
  // is returned.
  if (!M.Begin_Batch(Lit, true, true, C) || !C) return 0;
  const auto& UV = Texture->Corners;
  int32_t N = 0;
  // Quad_Count caps the quads written, whatever the live count.
  for (const TParticle* P = Live_List; P && N < Quad_Count; P = P->Next) {
    if (!Emiter->Is_Drops) {
      // Rain quads are axis-aligned, Size wide and tall, with the top corners dragged back by 55
      // times the velocity, so falling drops become streaks: VY 2 lifts the top edge 110 units.
      const float DX = 55 * P->VX, DY = 55 * P->VY, S = P->Size;
      C = Put(C, Lit, P->X - DX, P->Y - DY, Color, UV[0]);
      C = Put(C, Lit, P->X + S - DX, P->Y - DY, Color, UV[1]);
      C = Put(C, Lit, P->X + S, P->Y + S, Color, UV[2]);
      C = Put(C, Lit, P->X, P->Y + S, Color, UV[3]);
      ++N;
      continue;
    }
    // Drops more than 50 units outside the view are skipped and not counted; rain is never culled.
    if (P->X < View.X1 - 50 || P->X > View.X2 + 50 || P->Y < View.Y1 - 50 || P->Y > View.Y2 + 50)
      continue;
    TFloatPoint Q[4];
    bool Mirror = false;
    Drop_Quad(*P, Emiter->Quad_Mode, Diagonal, Q, Mirror);
    // Mirroring swaps texture corners 0 with 1 and 2 with 3, which flips the picture left for
    // right.
    const int I0 = Mirror ? 1 : 0, I1 = Mirror ? 0 : 1, I2 = Mirror ? 3 : 2, I3 = Mirror ? 2 : 3;
    C = Put(C, Lit, Q[0].X, Q[0].Y, P->Color, UV[I0]);
    C = Put(C, Lit, Q[1].X, Q[1].Y, P->Color, UV[I1]);
    C = Put(C, Lit, Q[2].X, Q[2].Y, P->Color, UV[I2]);
    C = Put(C, Lit, Q[3].X, Q[3].Y, P->Color, UV[I3]);
    ++N;
  }
  // Two triangles and four vertices for each quad written.
  M.Flush_Batch_Quads(N * 2, N * 4, gfx::TPrimitive::Triangle_List, Texture, Draw_Material, 0,
                      nullptr, Layer);
  return N;
}

int32_t Draw_Layer_Particles(TWorld_Level& Level, TMDX& M, int32_t Layer_Index,
                             const TFloatRect& View) {
  Set_Err_Site(410006);
  int32_t N = 0;
  for (TParticleSystem* P : Level.Get_Particle_Systems()) {
    if (P->Layer != Layer_Index) continue;
    const TSplineObj* Obj = P->Emiter->Spline_Obj;
    // A system whose emitter is tied to a spline object on its own layer is left to
    // Draw_Spline_Emiter, which draws only systems on their object's layer.
    if (Obj && Obj->Layer == P->Layer) continue;
    N += P->Render(M, View);
  }
  // Weather and the two drop systems are drawn only in the layer 0 pass, after that layer's own
  // systems; any of them may be null.
  if (Layer_Index == 0)
    for (TParticleSystem* P :
         {Level.Get_Weather_System(), Level.Get_Drop_System(0), Level.Get_Drop_System(1)})
      if (P) N += P->Render(M, View);
  return N;
}

int32_t Draw_Spline_Emiter(TSplineObj* Object, TParticleSystem_Emiter* E) {
  Set_Err_Site(410007);
  if (!Object || !E || !E->System || !MDX) return 0;
  // HUD emitters draw only while Drawing_Hud is set; all others draw only outside it and only on
  // their object's layer.
  if (E->Hud) {
    if (!Drawing_Hud) return 0;
  } else if (Drawing_Hud || E->System->Layer != Object->Layer) {
    return 0;
  }
  TWorld_Level* L = Object->Level;
  // When the level has lights, they are applied to the view rectangle for the object's layer
  // before rendering.
  if (L && L->Get_Lights()) L->Get_Lights()->Apply_To_Rect(View_Rect, Object->Layer);
  return E->System->Render(*MDX, View_Rect);
}
