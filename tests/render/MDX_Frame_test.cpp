// The frame routine: which level is drawn, captured, swapped in, loaded or restarted, with the
// recording fake as device and with no device at all.
#include <gtest/gtest.h>

#include "game/Frame_Timing.h"
#include "game/Game_Services.h"
#include "render/TexLib_u.h"
#include "tests/support/Mdx_Fixture.h"

namespace {

using S = std::vector<std::string>;

// Fixture for frame tests; Pending builds the pending-transition setups that most cases share.
class MDX_Frame : public TMdx_Fake_Test {
 protected:
  // Level A current with a transition of Kind towards Next pending; B in the other slot when
  // Other_Path is not empty. "Nowhere.map" cannot be loaded.
  TFake_Frame_Level* Pending(int Kind, const std::string& Next, const std::string& Other_Path) {
    // Any attempt to load this name fails, which drives the missing-file cases.
    Slots.Missing = {"Nowhere.map"};
    TFake_Frame_Level* A = With_Level();
    A->Kind = Kind;
    A->Next_File = Next;
    // Both flags together make the frame draw A and then run the transition. New_Pending alone
    // only captures, as OnlyNewCapturePresentsNothing shows.
    A->Old_Pending = A->New_Pending = true;
    // Slot 1 is filled only for a non-empty path, so a case with "" exercises an empty other slot.
    if (!Other_Path.empty()) Slots.Make(1, "B", Other_Path);
    return A;
  }
};

// With no current level, Render_Frame makes no device call of any kind, not even Begin_Scene.
TEST_F(MDX_Frame, NoLevelDrawsNothing) {
  MDX->Render_Frame();
  EXPECT_TRUE(Log->Calls.empty());
}

// A normal frame draws the sky and the three render phases of A inside one Begin_Scene/End_Scene
// pair, and presents once.
TEST_F(MDX_Frame, PlainFrame) {
  With_Level();
  MDX->Render_Frame();
  EXPECT_EQ(Events, (S{"A:sky", "A:render_begin", "A:render", "A:render_end"}));
  EXPECT_EQ(Log->Calls.front(), "Begin_Scene");
  EXPECT_EQ(Log->Matching("Present").size(), 1u);
  EXPECT_EQ(Log->Matching("End_Scene").size(), 1u);
  // The unit camera of a new frame.
  EXPECT_EQ(MDX->Projection._11, 1.0f);
  EXPECT_EQ(MDX->View._43, 0.5f);
}

// Only the capture runs: the level is not drawn and nothing is presented.
TEST_F(MDX_Frame, OnlyNewCapturePresentsNothing) {
  TFake_Frame_Level* A = With_Level();
  A->New_Pending = true;
  MDX->Render_Frame();
  EXPECT_EQ(Events, S{"A:capture"});
  EXPECT_TRUE(Log->Matching("Present").empty());
}

// The fake reports a lost device on the next Present; Render_Frame must answer with a Reset rather
// than carry on.
TEST_F(MDX_Frame, LostDeviceAtPresentIsRecovered) {
  With_Level();
  Log->Lose_Next_Present = true;
  MDX->Render_Frame();
  EXPECT_FALSE(Log->Matching("Reset").empty());
}

// One transition case: Kind and Next go to Pending, Other_Path fills slot 1 when non-empty, and
// Auto_Replay is set on both levels. Expected is the full event list of the transition frame.
struct TTransition_Case {
  const char* Name;
  int Kind;
  std::string Next, Other_Path;
  bool Auto_Replay;
  S Expected;
};
// Names the case in test lists instead of dumping its bytes.
void PrintTo(const TTransition_Case& C, std::ostream* Os) { *Os << C.Name; }

// Parameterised over TTransition_Case. Each case also inherits Pending and the fake-device setup
// from MDX_Frame.
class MDX_Frame_Transitions : public MDX_Frame,
                              public ::testing::WithParamInterface<TTransition_Case> {};

// The level-side events of one transition frame are the same on the fake device and with no
// device at all.
TEST_P(MDX_Frame_Transitions, LevelSide) {
  const TTransition_Case& C = GetParam();
  // The device pass must come first, because Free_Device is not undone for the second pass.
  for (bool With_Device : {true, false}) {
    if (!With_Device) MDX->Free_Device();
    Events.clear();
    // Both slots, the current index and the timing flag are cleared so that the device-less pass
    // starts from the same state as the first.
    Slots.Slot[0].reset();
    Slots.Slot[1].reset();
    Slots.Current = 0;
    Timing_Reset = false;
    // Auto_Replay shows up as the first digit of a restart event. With true the case expects
    // "restart 10", with false "restart 00".
    Pending(C.Kind, C.Next, C.Other_Path)->Auto_Replay = C.Auto_Replay;
    if (Slots.Slot[1]) Slots.Slot[1]->Auto_Replay = C.Auto_Replay;
    MDX->Render_Frame();
    EXPECT_EQ(Events, C.Expected) << C.Name << (With_Device ? "" : " without a device");
    // Every case resets the frame timing, teleport included.
    EXPECT_TRUE(Timing_Reset);
    auto* Cur = dynamic_cast<TFake_Frame_Level*>(Frame_Slots->Get_Current_Level());
    ASSERT_NE(Cur, nullptr);
    // Kind 1 (teleport) keeps A current with its capture still pending. Every other kind leaves
    // the now-current level with Old_Pending cleared and New_Pending set.
    if (C.Kind == 1) {
      EXPECT_EQ(Cur->Name, "A");
      EXPECT_TRUE(Cur->New_Pending);
    } else {
      EXPECT_FALSE(Cur->Old_Pending);
      EXPECT_TRUE(Cur->New_Pending);
    }
    // The next frame takes the second picture, of the level the transition ended in.
    Events.clear();
    // Only the capture runs here; nothing is drawn again.
    MDX->Render_Frame();
    EXPECT_EQ(Events, S{Cur->Name + ":capture"}) << C.Name;
  }
}

// The normal draw of A, which every transition frame performs before its transition events.
const S Draw_A = {"A:sky", "A:render_begin", "A:render", "A:render_end"};
// Concatenates the parts in order into one expected list.
S Join(std::initializer_list<S> Parts) {
  S Out;
  for (const S& P : Parts) Out.insert(Out.end(), P.begin(), P.end());
  return Out;
}

// Loading a file first draws sky, render and loading text, then captures, swaps and loads.
// Restarting a level already held skips that picture. On a failed load the slots are swapped back
// and A restarts, keeping the case's Kind in start_transition. A gets reset_transition only when
// another level takes over, not when it restarts itself. Cases are named by index because the
// names contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, MDX_Frame_Transitions,
    ::testing::Values(
        TTransition_Case{"gate to a new file", 0, "C.map", "Levels\\B.map", false,
                         Join({Draw_A,
                               {"A:sky", "A:render", "A:loading_text", "A:capture", "swap",
                                "load C.map", "C.map:start_transition 0 10 20 '' 0",
                                "A:reset_transition"}})},
        TTransition_Case{"gate to the level in the other slot", 2, "B.map", "Levels\\B.map", true,
                         Join({Draw_A,
                               {"A:capture", "swap", "B:restart 10",
                                "B:start_transition 2 10 20 '' 0", "A:reset_transition"}})},
        TTransition_Case{"no next file: the other level restarts", 0, "", "Levels\\B.map", false,
                         Join({Draw_A,
                               {"A:capture", "swap", "B:restart 00",
                                "B:start_transition 0 10 20 '' 0", "A:reset_transition"}})},
        TTransition_Case{"teleport stays", 1, "", "Levels\\B.map", false,
                         Join({Draw_A, {"A:capture"}})},
        TTransition_Case{"empty other slot: load", 0, "C.map", "", false,
                         Join({Draw_A,
                               {"A:sky", "A:render", "A:loading_text", "A:capture", "swap",
                                "load C.map", "C.map:start_transition 0 10 20 '' 0",
                                "A:reset_transition"}})},
        TTransition_Case{"empty other slot, no next file: the level restarts", 0, "", "", false,
                         Join({Draw_A,
                               {"A:capture", "A:restart 00", "A:start_transition 0 10 20 '' 0"}})},
        // A next file that cannot be loaded: the level left is entered again, never the older
        // level of the other slot (nor nothing).
        TTransition_Case{"gate to a missing file", 0, "Nowhere.map", "Levels\\B.map", true,
                         Join({Draw_A,
                               {"A:sky", "A:render", "A:loading_text", "A:capture", "swap",
                                "load Nowhere.map", "swap", "A:restart 10",
                                "A:start_transition 0 10 20 '' 0"}})},
        TTransition_Case{"rotation to a missing file", 2, "Nowhere.map", "Levels\\B.map", false,
                         Join({Draw_A,
                               {"A:sky", "A:render", "A:loading_text", "A:capture", "swap",
                                "load Nowhere.map", "swap", "A:restart 00",
                                "A:start_transition 2 10 20 '' 0"}})},
        TTransition_Case{"empty other slot, a missing file", 0, "Nowhere.map", "", false,
                         Join({Draw_A,
                               {"A:sky", "A:render", "A:loading_text", "A:capture", "swap",
                                "load Nowhere.map", "swap", "A:restart 00",
                                "A:start_transition 0 10 20 '' 0"}})}),
    [](const auto& Info) { return "Case" + std::to_string(Info.index); });

TEST_F(MDX_Frame, EditionRuleReplacesTheProgression) {
  Pending(0, "C.map", "Levels\\B.map");
  // The installed rule ignores the level left and the requested C.map, and always loads D.map.
  Set_Next_Level_Rule([](TFrame_Slots& Slots, TFrame_Level& Left, const std::string& Next) {
    (void)Left;
    (void)Next;
    return Slots.Load_Next_Level("D.map");
  });
  MDX->Render_Frame();
  Install_Game_Services();  // the game's rule again, for the tests after this one
  // The current level is D.map, so the rule fully replaced the game's own choice of C.map.
  EXPECT_EQ(dynamic_cast<TFake_Frame_Level*>(Frame_Slots->Get_Current_Level())->Name, "D.map");
}

// Render_To_Texture saves the current target and binds surface level 0 of the texture. It sets a
// 512 x 512 viewport, draws A, then restores the back buffer and the level's 640 x 480 viewport.
TEST_F(MDX_Frame, RenderToTextureDrawsIntoTheTargetAndComesBack) {
  TFake_Frame_Level* A = With_Level();
  A->View_W = 640;
  A->View_H = 480;
  TMyTexture Target("extra1", nullptr, 0);
  bool Compressed = false;
  ASSERT_TRUE(MDX->Create_Texture(512, 512, gfx::TFormat::A8R8G8B8, Target.Texture,
                                  gfx::Usage_Render_Target, false, Compressed));
  std::string Name = dynamic_cast<gfx::TFake_Texture*>(Target.Texture.get())->Name;
  Log->Clear();
  MDX->Render_To_Texture(&Target);
  S Targets;
  // rfind(prefix, 0) == 0 is a prefix test, which keeps only the target, viewport, scene and
  // present calls.
  for (const std::string& L : Log->Calls)
    if (L.rfind("Set_Render_Target", 0) == 0 || L.rfind("Set_Viewport", 0) == 0 ||
        L.rfind("Present", 0) == 0 || L.rfind("Get_", 0) == 0 || L.rfind("Begin", 0) == 0 ||
        L.rfind("End", 0) == 0)
      Targets.push_back(L);
  // No Present appears anywhere in the sequence, so a texture pass never shows on screen.
  EXPECT_EQ(Targets, (S{"Get_Render_Target 0", "Get_Surface_Level " + Name + " 0",
                        "Set_Render_Target 0 " + Name + ".0", "Set_Viewport 0 0 512 512 -200 200",
                        "Begin_Scene", "End_Scene", "Set_Render_Target 0 back",
                        "Set_Viewport 0 0 640 480 -200 200"}));
  // render_end is not part of a texture pass.
  EXPECT_EQ(Events, (S{"A:sky", "A:render_begin", "A:render"}));
  // The saved target is released once the back buffer is bound again.
  EXPECT_EQ(MDX->Saved_Target, nullptr);
  EXPECT_EQ(Fake()->Target, &Fake()->Back_Buffer);

  // A target without a texture, or a failed step, draws nothing and leaves the target.
  Log->Clear();
  Events.clear();
  TMyTexture Empty("x", nullptr, 0);
  // Empty holds no texture, so this call must draw nothing.
  MDX->Render_To_Texture(&Empty);
  // Set_Render_Target is made to fail for the next call, so the texture pass stops before
  // Begin_Scene.
  Log->Fail("Set_Render_Target", 1);
  MDX->Render_To_Texture(&Target);
  EXPECT_TRUE(Events.empty());
  EXPECT_TRUE(Log->Matching("Begin_Scene").empty());
  EXPECT_EQ(Fake()->Target, &Fake()->Back_Buffer);
}

}  // namespace
