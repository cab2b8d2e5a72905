#include <gtest/gtest.h>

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

}  // namespace
