// Drawing rain and drops: one textured quad per live particle, all in one batch.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/Level_u.h"
#include "render/MDX_u.h"
#include "render/Materials_u.h"
#include "render/TexLib_u.h"
#include "world/Particles_u.h"
#include "render/Lights_u.h"
#include "world/SplineObj_u.h"

using LD = long double;

namespace {

// One vertex of the current batch format: x, y, colour and texture point; the batch buffer
// holds its fixed z and normals already.
uint8_t* Put(uint8_t* C, bool Lit, float X, float Y, uint32_t Colour, const TFloatPoint& UV) {
  Put_Textured_Vertex(C, Lit, X, Y, Colour, UV.X, UV.Y);
  return C;
}

}  // namespace

int32_t TParticleSystem::Render(TMDX& M, const TFloatRect& View) {
  if (!Texture && !Texture_Loaded) {
    Texture_Loaded = true;
    if (TexLib) Texture = Emiter->Is_Drops && Texture_Name.empty() ? TexLib->Drop_Texture
                                                                     : TexLib->Find_Exact(Texture_Name);
  }
  if (!Texture || !Live_List) return 0;
  const bool Lit = Draw_Material && Draw_Material->Is_Lit();
  uint8_t* C = nullptr;
  if (!M.Begin_Batch(Lit, true, true, C) || !C) return 0;
  const auto& UV = Texture->Corners;
  int32_t N = 0;
  for (const TParticle* P = Live_List; P && N < Quad_Count; P = P->Next) {
    if (!Emiter->Is_Drops) {
      const float DX = 55 * P->VX, DY = 55 * P->VY, S = P->Size;
      C = Put(C, Lit, P->X - DX, P->Y - DY, Color, UV[0]);
      C = Put(C, Lit, P->X + S - DX, P->Y - DY, Color, UV[1]);
      C = Put(C, Lit, P->X + S, P->Y + S, Color, UV[2]);
      C = Put(C, Lit, P->X, P->Y + S, Color, UV[3]);
      ++N;
      continue;
    }
    if (P->X < View.X1 - 50 || P->X > View.X2 + 50 || P->Y < View.Y1 - 50 || P->Y > View.Y2 + 50)
      continue;
    // A square turned along the velocity, half-diagonal Size.
    const LD V = std::sqrt(LD(P->VX) * P->VX + LD(P->VY) * P->VY);
    const float WX = V > 0 ? static_cast<float>(P->VX / V * P->Size) : 0;
    const float WY = V > 0 ? static_cast<float>(P->VY / V * P->Size) : 1;
    C = Put(C, Lit, P->X + WX, P->Y + WY, P->Color, UV[0]);
    C = Put(C, Lit, P->X - WY, P->Y + WX, P->Color, UV[1]);
    C = Put(C, Lit, P->X - WX, P->Y - WY, P->Color, UV[2]);
    C = Put(C, Lit, P->X + WY, P->Y - WX, P->Color, UV[3]);
    ++N;
  }
  M.Flush_Batch_Quads(N * 2, N * 4, gfx::TPrimitive::Triangle_List, Texture, Draw_Material, 0,
                      nullptr, Layer);
  return N;
}

int32_t Draw_Layer_Particles(TLevel& Level, TMDX& M, int32_t Layer_Index, const TFloatRect& View) {
  int32_t N = 0;
  for (TParticleSystem* P : Level.Particle_Systems) {
    if (P->Layer != Layer_Index) continue;
    const TSplineObj* Obj = P->Emiter->Spline_Obj;
    if (Obj && Obj->Layer == P->Layer) continue;
    N += P->Render(M, View);
  }
  if (Layer_Index == 0)
    for (TParticleSystem* P : {Level.Weather_System, Level.Drop_Systems[0], Level.Drop_Systems[1]})
      if (P) N += P->Render(M, View);
  return N;
}

int32_t Draw_Spline_Emiter(TSplineObj* Object, TParticleSystem_Emiter* E) {
  if (!Object || !E || !E->System || !MDX) return 0;
  if (E->Hud) {
    if (!Drawing_Hud) return 0;
  } else if (Drawing_Hud || E->System->Layer != Object->Layer) {
    return 0;
  }
  TLevel* L = Object->Level;
  if (L && L->Lights) L->Lights->Apply_To_Rect(View_Rect, Object->Layer);
  return E->System->Render(*MDX, View_Rect);
}
