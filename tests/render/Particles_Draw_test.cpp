#include <gtest/gtest.h>

#include <cmath>

#include "game/Level_u.h"
#include "render/Materials_u.h"
#include "render/TexLib_u.h"
#include "tests/support/Mdx_Fixture.h"
#include "world/Particles_u.h"

namespace {

using S = std::vector<std::string>;

class ParticlesDraw : public TMdx_Fake_Test {};

TEST_F(ParticlesDraw, OneBatchOfQuadsForTheParticlesInView) {
  TMyTexture Texture("Drop", nullptr, 0);
  TMaterial Unlit;
  Unlit.Lighting = 0;
  struct Case {
    bool Drops;
    int32_t Count;
    int32_t Drawn;
  } Cases[] = {{true, 0, 0}, {true, 3, 2}, {false, 3, 3}};
  for (const Case& C : Cases) {
    TParticleSystem P(nullptr, 8, C.Drops);
    P.Texture = &Texture;
    P.Draw_Material = &Unlit;
    for (int32_t I = 0; I < C.Count; ++I) {
      TParticle* Q = P.Alloc();
      Q->X = I == 2 ? 5000.0f : 10.0f * I;  // the third lies far outside the view
      Q->Size = 4;
      Q->VY = 1;
    }
    Log->Clear();
    EXPECT_EQ(P.Render(*MDX, {0, 0, 800, 600}), C.Drawn);
    const S Draws = Log->Matching("Draw_Indexed_Primitive");
    ASSERT_EQ(Draws.size(), C.Drawn ? 1u : 0u);
    if (C.Drawn == 2) {
      EXPECT_EQ(Draws[0], "Draw_Indexed_Primitive 4 0 0 8 0 4");
    }
  }
  // Without a texture nothing is drawn.
  TParticleSystem P(nullptr, 8, true);
  P.Texture_Loaded = true;
  P.Alloc();
  EXPECT_EQ(P.Render(*MDX, {0, 0, 800, 600}), 0);
}

TEST_F(ParticlesDraw, ALayerDrawsItsSystemsAndLayerZeroTheLevels) {
  TMyTexture Texture("Drop", nullptr, 0);
  TLevel L;
  TParticleSystem* Placed = L.Add_Particle_System();
  for (TParticleSystem* P : {Placed, L.Weather_System, L.Drop_Systems[0], L.Drop_Systems[1]}) {
    P->Texture = &Texture;
    P->Alloc()->Size = 2;
  }
  Placed->Layer = 3;
  EXPECT_EQ(Draw_Layer_Particles(L, *MDX, 3, {-100, -100, 100, 100}), 1);
  EXPECT_EQ(Draw_Layer_Particles(L, *MDX, 0, {-100, -100, 100, 100}), 3);
  EXPECT_EQ(Draw_Layer_Particles(L, *MDX, 1, {-100, -100, 100, 100}), 0);
}

// The corners of a drop's quad by quad mode, for a square texture (diagonal at 45 degrees).
TEST(DropQuad, CornersByMode) {
  const long double Diagonal = std::atan2(1.0L, 1.0L);
  const float R = std::sqrt(0.5f);
  const float T = 1.57f * 3.14159265f / 180, C1 = std::cos(0.785398163f - T),
              S1 = std::sin(0.785398163f - T);
  const float C3 = std::cos(3.14159265f / 8), S3 = std::sin(3.14159265f / 8);
  struct Case {
    uint8_t Mode;
    float X, Y, VX, VY, Size;
    TFloatPoint Q[4];
    bool Mirror;
  } Cases[] = {
      // Along the velocity (3, 4) with half-diagonal 5.
      {0, 0, 0, 3, 4, 5, {{3, 4}, {-4, 3}, {-3, -4}, {4, -3}}, false},
      // Standing still: (0, 1) unscaled.
      {0, 10, 10, 0, 0, 5, {{10, 11}, {9, 10}, {10, 9}, {11, 10}}, false},
      // A square texture along the velocity is a square with its sides along it.
      {2, 0, 0, 2, 0, std::sqrt(2.0f), {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}, false},
      // Direction (0, |VY| + 1), the diagonal halved and negated: -22.5 and -67.5 degrees.
      {3, 0, 0, 0, -1, 1, {{S3, C3}, {C3, S3}, {-S3, -C3}, {-C3, -S3}}, false},
      // The spin is (Size - 0.1 x) = 0 at x = 10 for size 1, then the diagonal.
      {4, 10, 0, 0, 0, 1, {{10 + R, R}, {10 - R, R}, {10 - R, -R}, {10 + R, -R}}, false},
      // Flying right: (VX + 10, -VY) turned by -1.57 degrees, then the diagonal; raised by
      // 0.35 x Size.
      {1, 0, 0, 0, 0, 1, {{C1, S1 - 0.35f}, {-S1, C1 - 0.35f}, {-C1, -S1 - 0.35f}, {S1, -C1 - 0.35f}},
       false},
      // Flying left: mirrored, not turned.
      {1, 0, 0, -1, 0, 1, {{-R, -R - 0.35f}, {R, -R - 0.35f}, {R, R - 0.35f}, {-R, R - 0.35f}}, true},
  };
  for (const Case& C : Cases) {
    TParticle P;
    P.X = C.X, P.Y = C.Y, P.VX = C.VX, P.VY = C.VY, P.Size = C.Size;
    TFloatPoint Q[4];
    bool Mirror = !C.Mirror;
    Drop_Quad(P, C.Mode, Diagonal, Q, Mirror);
    EXPECT_EQ(Mirror, C.Mirror) << int(C.Mode);
    for (int I = 0; I < 4; ++I) {
      EXPECT_NEAR(Q[I].X, C.Q[I].X, 1e-4f) << int(C.Mode) << " corner " << I;
      EXPECT_NEAR(Q[I].Y, C.Q[I].Y, 1e-4f) << int(C.Mode) << " corner " << I;
    }
  }
}

// A burst's floating text is drawn with the system and forgotten once the level lets it go.
TEST_F(ParticlesDraw, BurstTextDrawnUntilItIsGone) {
  TLevel L;
  TParticleSystem* P = L.Add_Particle_System();
  P->Texture_Loaded = true;  // no texture: only the text
  P->Text_Id = L.Add_Text_Hint(u"Go", {0, 0}, 0, 0xFFFFFFFFu, 0);
  P->Render(*MDX, {0, 0, 800, 600});
  EXPECT_NE(P->Text_Id, 0);
  L.Tick_Text_Hints(1000);
  P->Render(*MDX, {0, 0, 800, 600});
  EXPECT_EQ(P->Text_Id, 0);
}

}  // namespace
