// The renderer's states and their caches against the recording fake.
#include <gtest/gtest.h>

#include "render/Materials_u.h"
#include "tests/support/Mdx_Fixture.h"

namespace {

using S = std::vector<std::string>;

class MDX_States : public TMdx_Fake_Test {};

// The caches start at wrong values to show that Set_Default_States overwrites them instead of
// comparing. Afterwards they hold the values just sent: lighting 1 (state 137), blends 5 and 6
// (states 19 and 20), colour op 4 (stage 0 state 1).
TEST_F(MDX_States, DefaultStatesInOrderAndCachesReset) {
  MDX->Lighting_Cache = 0;
  MDX->Src_Blend_Cache = MDX->Dest_Blend_Cache = MDX->Color_Op_Cache = 99;
  MDX->Set_Default_States();
  EXPECT_EQ(Log->Calls,
            (S{"Set_Render_State 22 1", "Set_Render_State 137 1",
               "Set_Render_State 7 0", "Set_Render_State 14 0", "Set_Render_State 23 8",
               "Set_Render_State 24 0", "Set_Render_State 15 1", "Set_Render_State 25 5",
               "Set_Render_State 26 0", "Set_Render_State 139 4278255873",
               "Set_Texture_Stage_State 0 1 4", "Set_Texture_Stage_State 0 2 0",
               "Set_Texture_Stage_State 0 3 2", "Set_Texture_Stage_State 0 4 4",
               "Set_Texture_Stage_State 0 5 0", "Set_Texture_Stage_State 0 6 2",
               "Set_Render_State 27 1", "Set_Render_State 171 1", "Set_Render_State 19 5",
               "Set_Render_State 20 6", "Set_Render_State 206 1", "Set_Render_State 209 1",
               "Set_Render_State 207 5", "Set_Render_State 208 6", "Clear 3 0x00000000 0 0"}));
  EXPECT_EQ(MDX->Lighting_Cache, 1);
  EXPECT_EQ(MDX->Src_Blend_Cache, 5);
  EXPECT_EQ(MDX->Dest_Blend_Cache, 6);
  EXPECT_EQ(MDX->Color_Op_Cache, 4);
}

TEST_F(MDX_States, ClearAndSkyDependOnTheLevel) {
  struct TCase {
    int32_t Countdown;
    bool Loading;
    bool Clear, Sky;
  } Cases[] = {{0, false, true, true}, {-3, false, true, true}, {0, true, true, false},
               {5, false, false, false}};
  TFake_Frame_Level* L = With_Level();
  for (const TCase& C : Cases) {
    L->Countdown = C.Countdown;
    L->Loading = C.Loading;
    Log->Clear();
    Events.clear();
    MDX->Set_Default_States();
    EXPECT_EQ(Log->Matching("Clear").size(), C.Clear ? 1u : 0u) << C.Countdown << C.Loading;
    EXPECT_EQ(Events, C.Sky ? S{"A:sky"} : S{}) << C.Countdown << C.Loading;
  }
}

TEST_F(MDX_States, EachCachedStateIsSentOncePerChange) {
  MDX->Set_Default_States();
  Log->Clear();
  // These calls repeat what the defaults already sent, so the caches suppress every device call.
  MDX->Set_Lighting(true);           // as the defaults left it
  MDX->Set_Blend(5, 6);
  MDX->Set_Color_Op(4);
  EXPECT_TRUE(Log->Calls.empty());
  MDX->Set_Lighting(false);
  MDX->Set_Lighting(false);
  MDX->Set_Blend(2, 6);              // only the source changes
  MDX->Set_Blend(2, 6);
  MDX->Set_Color_Op(1);
  MDX->Set_Color_Op(1);
  // Only the first of each repeated pair goes out, and Set_Blend(2, 6) sends state 19 alone
  // because the destination 6 is already cached.
  EXPECT_EQ(Log->Calls, (S{"Set_Render_State 137 0", "Set_Render_State 19 2",
                           "Set_Texture_Stage_State 0 1 1"}));
  // The next frame sends everything again.
  Log->Clear();
  MDX->Set_Default_States();
  MDX->Set_Blend(2, 6);
  // One state 19 comes from the defaults and one from Set_Blend, because Set_Default_States reset
  // the source cache to 5.
  EXPECT_EQ(Log->Matching("Set_Render_State 19 ").size(), 2u);
}

TEST_F(MDX_States, CachesTakeValuesOfFailedCalls) {
  MDX->Set_Default_States();
  Log->Clear();
  Log->Fail("Set_Render_State 19 ");
  // A failed source blend returns false at once, yet its value still enters the cache.
  EXPECT_FALSE(MDX->Set_Blend(9, 2));  // the source fails, the destination is not tried
  EXPECT_EQ(Log->Matching("Set_Render_State 20 ").size(), 0u);
  EXPECT_EQ(MDX->Src_Blend_Cache, 9);
  // The same source is now cached and the destination 6 was already cached, so nothing is sent and
  // the call reports success.
  EXPECT_TRUE(MDX->Set_Blend(9, 6));  // source cached: nothing sent
  Log->Fail("Set_Texture_Stage_State 0 1");
  EXPECT_FALSE(MDX->Set_Color_Op(7));
  // The colour op cache also keeps the failed 7, so the retry sends nothing and returns true.
  EXPECT_EQ(MDX->Color_Op_Cache, 7);
  EXPECT_TRUE(MDX->Set_Color_Op(7));
}

TEST_F(MDX_States, EditViewMakesEveryBlendNormal) {
  MDX->Set_Default_States();
  With_Level()->Edit_View = true;
  Log->Clear();
  // In edit view the requested 2, 2 is replaced by the normal pair already cached from the
  // defaults, so nothing is sent.
  EXPECT_TRUE(MDX->Set_Blend(2, 2));
  EXPECT_TRUE(Log->Calls.empty());
  EXPECT_EQ(MDX->Src_Blend_Cache, 5);
}

TEST_F(MDX_States, AlphaTestTable) {
  struct TCase {
    float Ref;
    const char* Enable;
    const char* Value;
  } Cases[] = {{-1, "Set_Render_State 15 0", "Set_Render_State 24 0"},
               {0, "Set_Render_State 15 1", "Set_Render_State 24 0"},
               {0.5f, "Set_Render_State 15 1", "Set_Render_State 24 127"},
               {1, "Set_Render_State 15 1", "Set_Render_State 24 255"},
               {1e30f, "Set_Render_State 15 1", "Set_Render_State 24 255"}};
  for (const TCase& C : Cases) {
    Log->Clear();
    MDX->Set_Alpha_Test(C.Ref);
    MDX->Set_Alpha_Test(C.Ref);  // never cached
    EXPECT_EQ(Log->Calls, (S{C.Enable, C.Value, C.Enable, C.Value})) << C.Ref;
  }
}

TEST_F(MDX_States, DepthWithoutWBufferIsAlwaysOff) {
  MDX->Set_Depth(true, gfx::Cmp_Equal);
  // Without the W-buffer cap depth is turned off and the compare state gets 8, whatever was asked.
  EXPECT_EQ(Log->Calls,
            (S{"Set_Render_State 7 0", "Set_Render_State 14 0", "Set_Render_State 23 8"}));
  MDX->Caps.Raster_Caps = gfx::Raster_Caps_W_Buffer;
  Log->Clear();
  MDX->Set_Depth(true, gfx::Cmp_Equal);
  MDX->Set_Depth(false, gfx::Cmp_Not_Equal);
  // With the cap, state 7 is 2 when enabled. Cmp_Equal is sent as 3 and Cmp_Not_Equal as 6.
  EXPECT_EQ(Log->Calls,
            (S{"Set_Render_State 7 2", "Set_Render_State 14 1", "Set_Render_State 23 3",
               "Set_Render_State 7 0", "Set_Render_State 14 0", "Set_Render_State 23 6"}));
  MDX->Caps.Raster_Caps = 0;
}

TEST_F(MDX_States, TextureSwitchesTheColourOp) {
  MDX->Set_Default_States();
  std::unique_ptr<gfx::TTexture> T;
  bool Compressed = false;
  ASSERT_TRUE(MDX->Create_Texture(4, 4, gfx::TFormat::A8R8G8B8, T, 0, false, Compressed));
  std::string Name = dynamic_cast<gfx::TFake_Texture*>(T.get())->Name;
  Log->Clear();
  MDX->Set_Texture_Raw(nullptr);
  MDX->Set_Texture_Raw(T.get());
  MDX->Set_Texture_Raw(T.get());
  // A null texture sets colour op 1 and a real one sets 4. The repeat still resends Set_Texture,
  // but the op is cached and is not sent again.
  EXPECT_EQ(Log->Calls, (S{"Set_Texture 0 null", "Set_Texture_Stage_State 0 1 1",
                           "Set_Texture 0 " + Name, "Set_Texture_Stage_State 0 1 4",
                           "Set_Texture 0 " + Name}));
}

TEST_F(MDX_States, LightGoesWithAWhiteMaterial) {
  gfx::TLight L;
  L.Type = gfx::TLight_Type::Directional;
  EXPECT_TRUE(MDX->Set_Light(3, L));
  // The white material is set before the light is set and enabled.
  EXPECT_EQ(Log->Calls, (S{"Set_Material", "Set_Light 3", "Light_Enable 3 1"}));
  EXPECT_EQ(Fake()->Material.Diffuse.R, 1.0f);
  EXPECT_EQ(Fake()->Material.Diffuse.A, 1.0f);
  EXPECT_EQ(Fake()->Material.Ambient.R, 0.0f);
  Log->Clear();
  Log->Fail("Set_Light");
  // A failed Set_Light returns false and the light is not enabled.
  EXPECT_FALSE(MDX->Set_Light(4, L));
  EXPECT_TRUE(Log->Matching("Light_Enable").empty());
  EXPECT_TRUE(MDX->Disable_Light(3));
  EXPECT_FALSE(Fake()->Light_Enabled[3]);
}

}  // namespace
