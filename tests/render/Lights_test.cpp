// Lights: height, reach on a rectangle, choice per mesh cell, binding to device lights,
// animation, and the light record.
#include <gtest/gtest.h>

#include <climits>

#include "core/MassFile_u.h"
#include "core/My_Geometry.h"
#include "game/Level_u.h"
#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "render/Mesh_u.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Mdx_Fixture.h"
#include "tests/support/Record_Writer.h"
#include "world/Boosts_u.h"
#include "world/SplineObj_u.h"

namespace {

TEST(Lights, HeightFromParameterAndRadius) {
  struct {
    float Param, Radius, Z;
  } Cases[] = {{128, 200, -900}, {0, 200, 0}, {0, 77, 0}, {128, -200, -900}, {64, 100, -131.8019f}};
  for (auto C : Cases) EXPECT_NEAR(Light_Height(C.Param, C.Radius), C.Z, 0.01f) << C.Param << " " << C.Radius;
}

TEST(Lights, TouchesRect) {
  TLight L(nullptr, nullptr);
  L.X = 0;
  L.Y = 0;
  L.Set_Radius(100);
  struct {
    TFloatRect R;
    bool Touches;
    const char* What;
  } Cases[] = {
      {{-10, -10, 10, 10}, true, "centre inside"},
      {{95, -5, 120, 5}, true, "axis point inside"},
      {{100, 100, 200, 200}, false, "meets the bounds at their corner only"},
      {{101, -5, 150, 5}, false, "outside the bounds"},
      {{-150, 20, 150, 30}, true, "thin band across the circle"},
      {{75, 75, 99, 99}, false, "corner of the bounds outside the circle"},
      {{60, 60, 99, 99}, true, "a corner inside the circle"},
      {{20, -150, 30, 150}, false, "thin vertical band off the centre"},
  };
  for (auto& C : Cases) EXPECT_EQ(L.Touches_Rect(C.R, 0), C.Touches) << C.What;
}

class Light_Choice : public ::testing::Test {
 protected:
  void SetUp() override { Build_Layers(Level, -1, {0.5f, 1.0f, 1.0f}); }
  TLight* Add(float X, float Y, float R, int32_t From = 0, int32_t To = 0) {
    TLight* L = Level.Lights->Add_Light(nullptr);
    L->X = X;
    L->Y = Y;
    L->Set_Radius(R);
    L->Layer_From = From;
    L->Layer_To = To;
    return L;
  }
  TLevel Level;
};

TEST_F(Light_Choice, PerMeshCellWithSameLights) {
  TMesh M(nullptr, &Level);
  M.Light_Cells.resize(4);
  M.Light_Cells[0].Bounds = {0, 0, 10, 10};
  M.Light_Cells[1].Bounds = {10, 0, 20, 10};
  M.Light_Cells[2].Bounds = {1000, 0, 1010, 10};
  M.Light_Cells[3].Bounds = {1010, 0, 1020, 10};
  TLight* Near = Add(5, 5, 50);
  Add(5, 5, 50, 1, 1);  // shines on layer 1 only
  TLight* Far = Add(1015, 5, 50);
  Level.Lights->Pick_Lights_For_Mesh(M, 0);
  struct {
    int32_t Count;
    TLight* First;
    uint8_t Same;
  } Want[] = {{1, Near, 0}, {1, Near, 1}, {1, Far, 0}, {1, Far, 1}};
  for (size_t I = 0; I < 4; ++I) {
    EXPECT_EQ(M.Light_Cells[I].Light_Count, Want[I].Count) << I;
    EXPECT_EQ(M.Light_Cells[I].Lights[0], Want[I].First) << I;
    EXPECT_EQ(M.Light_Cells[I].Same_Lights, Want[I].Same) << I;
  }
  // The hook the meshes call reaches the same choice.
  M.Light_Cells[0].Light_Count = 0;
  M.Light_Cells[1].Same_Lights = 0;
  Mesh_Hooks.Pick_Lights_For_Mesh(&Level, &M, 0);
  EXPECT_EQ(M.Light_Cells[0].Light_Count, 1);
  EXPECT_EQ(M.Light_Cells[1].Same_Lights, 1);
}

TEST_F(Light_Choice, AtMostSixInListOrder) {
  std::vector<TLight*> All;
  for (int I = 0; I < 7; ++I) All.push_back(Add(0, 0, 100));
  TFragment_Of_Triangles Cell;
  Cell.Bounds = {-5, -5, 5, 5};
  Level.Lights->Pick_Lights_For_Cell(Cell, 0);
  ASSERT_EQ(Cell.Light_Count, 6);
  for (int I = 0; I < 6; ++I) EXPECT_EQ(Cell.Lights[I], All[I]);
  Level.Lights->Pick_Lights_For_Cell(Cell, 1);
  EXPECT_EQ(Cell.Light_Count, 0);
}

class Light_Binding : public TMdx_Fake_Test {
 protected:
  void SetUp() override {
    TMdx_Fake_Test::SetUp();
    Level = std::make_unique<TLevel>();
    Build_Layers(*Level, -1, {0.5f, 1.0f});
    Log->Clear();
  }
  void TearDown() override {
    Level.reset();
    TMdx_Fake_Test::TearDown();
  }
  std::unique_ptr<TLevel> Level;
};

TEST_F(Light_Binding, SameSetTwiceIsUploadedTwice) {
  TLight* A = Level->Lights->Add_Light(nullptr);
  TLight* B = Level->Lights->Add_Light(nullptr);
  TLight* Set[2] = {A, B};
  Level->Lights->Bind_Lights(Set, 2);
  Level->Lights->Bind_Lights(Set, 2);
  EXPECT_EQ(Log->Matching("Set_Light"),
            (std::vector<std::string>{"Set_Light 2", "Set_Light 3", "Set_Light 2", "Set_Light 3"}));
  EXPECT_EQ(Log->Matching("Light_Enable 2 0").size(), 1u);
  EXPECT_EQ(Level->Lights->Slots[1], B);
  EXPECT_TRUE(A->Uploaded && A->Wanted);
  Level->Lights->Update_Enabled();
  EXPECT_EQ(Level->Lights->Slots[0], nullptr);
  EXPECT_FALSE(A->Uploaded || A->Wanted);
}

TEST_F(Light_Binding, DefaultLightsFollowTheLayer) {
  Level->Layers->Get_Layer(-1)->Current_Colour = {0.1f, 0.2f, 0.3f, 1};
  Level->Lights->Setup_Default_Lights(-1);  // no player light behind the base layer
  Level->Lights->Setup_Default_Lights(0);
  EXPECT_EQ(Log->Matching("Light_Enable 0"),
            (std::vector<std::string>{"Light_Enable 0 0", "Light_Enable 0 1"}));
  EXPECT_EQ(Log->Matching("Set_Light"), (std::vector<std::string>{"Set_Light 1", "Set_Light 0", "Set_Light 1"}));
  const gfx::TLight P = Level->Lights->Defaults[1]->Device_Params(0);
  EXPECT_EQ(P.Type, gfx::TLight_Type::Directional);
  EXPECT_FLOAT_EQ(P.Direction.Z, 1);  // from the lights onto the world plane
  TLight Spot(Level.get(), Level->Lights.get());
  Spot.X = 100;
  Spot.Y = 40;
  const gfx::TLight S = Spot.Device_Params(-1);
  EXPECT_EQ(S.Type, gfx::TLight_Type::Spot);
  EXPECT_FLOAT_EQ(S.Position.X, 50);  // scaled by the layer's depth
  EXPECT_FLOAT_EQ(S.Attenuation0, 1.28f);
}

TEST(Light_Animation, OneKeyNeverAnimates) {
  TLight L(nullptr, nullptr);
  L.Has_Keys = 1;
  L.Keys = {{0, 0, 1, 1}};
  L.Current_Colour = {0.5f, 0.5f, 0.5f, 1};
  for (int I = 0; I < 50; ++I) L.Tick(10);
  EXPECT_FLOAT_EQ(L.Current_Colour.R, 0.5f);
}

TEST(Light_Animation, BlinkProgramCycles) {
  TLight L(nullptr, nullptr);
  L.Blink = 1;
  L.Keys = {{0, 0, 1, 1}, {1, 0, 0, 1}};  // red, then blue
  for (int P = 0; P < 4; ++P) {
    L.Blink_Program[2 * P] = 10;
    L.Blink_Program[2 * P + 1] = 0;
  }
  L.Current_Colour = {0, 0, 0, 1};
  std::vector<int> Phases;
  for (int T = 0; T < 40; ++T) {
    L.Tick(10);
    if (T % 10 == 9) Phases.push_back(L.Blink_Phase);
    if (T == 9) {
      EXPECT_FLOAT_EQ(L.Current_Colour.R, 1);  // faded to key 0 over 100 ms
    }
  }
  EXPECT_EQ(Phases, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FLOAT_EQ(L.Current_Colour.B, 1);
  EXPECT_FLOAT_EQ(L.Current_Colour.R, 0);
}

// How long each blink phase lasts, in ticks, for a program whose phases all take Wait ticks,
// and the phase after Ticks ticks. A wait of 0 keeps the program in phase 0, drawing it again
// every tick; a phase of n ticks advances on the n-th tick of the phase.
TEST(Light_Animation, BlinkWaitsAsDrawn) {
  struct {
    int32_t Wait, Ticks, Phase, Start;
  } Cases[] = {{0, 1, 0, 0}, {0, 25, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 5, 0, 0},
               {3, 3, 0, 0}, {3, 4, 1, 0}, {3, 13, 0, 0}, {5, 1, 2, 2}, {5, 6, 3, 2}};
  for (const auto& C : Cases) {
    TLight L(nullptr, nullptr);
    L.Blink = 1;
    L.Keys = {{0, 0, 1, 1}, {1, 0, 0, 1}};
    for (int P = 0; P < 4; ++P) L.Blink_Program[2 * P] = C.Wait;
    L.Blink_Program[8] = C.Start;
    L.Reset();
    for (int T = 0; T < C.Ticks; ++T) L.Tick(10);
    EXPECT_EQ(L.Blink_Phase, C.Phase) << C.Wait << " ticks a phase, after " << C.Ticks;
    EXPECT_EQ(L.Blink_Wait, C.Wait);
  }
}

// A fade runs over the phase's wait: halfway through a 4-tick phase 0 the colour is halfway.
TEST(Light_Animation, BlinkFadeTakesThePhaseWait) {
  TLight L(nullptr, nullptr);
  L.Blink = 1;
  L.Keys = {{0, 0, 1, 1}, {1, 0, 0, 1}};
  for (int P = 0; P < 4; ++P) L.Blink_Program[2 * P] = 4;
  L.Current_Colour = {0, 0, 0, 1};
  L.Tick(10);  // phase 0 starts: a fade to red over 40 ms, of which this tick is the first
  EXPECT_EQ(L.Fade_Total, 40);
  EXPECT_FLOAT_EQ(L.Current_Colour.R, 0.25f);
  L.Tick(10);
  EXPECT_FLOAT_EQ(L.Current_Colour.R, 0.5f);
}

// A light carried by a boost stands at the centre of the boost's object, and moves with it.
TEST(Light_Boost, FollowsTheBoostObject) {
  TLevel L;
  Build_Layers(L, 0, {1.0f});
  TSplineObj* O = Add_Outline_Object(L, {{100, 100}, {140, 100}, {140, 160}, {100, 160}});
  O->Meshes.Meshes[0]->Update_Bounds();
  O->Meshes.Update_Bounds();
  TBoost& B = *L.Boosts->Add();
  B.Link_Spline_Obj(O);
  TLight* Light = L.Lights->Add_Light(nullptr);
  Light->Set_Radius(50);
  Light->Attach_To_Boost(&B, false);
  EXPECT_EQ(B.Light, Light);
  EXPECT_FLOAT_EQ(Light->X, 120);
  EXPECT_FLOAT_EQ(Light->Y, 130);
  O->Move_By(true, 200, -30);
  EXPECT_FLOAT_EQ(Light->X, 320);
  EXPECT_FLOAT_EQ(Light->Y, 100);
  EXPECT_FLOAT_EQ(Light->Bounds.X1, 270);
  O->Restore_Home_Splines();
  EXPECT_FLOAT_EQ(Light->X, 120);
  Light->Detach_From_Boost();
  EXPECT_EQ(B.Light, nullptr);
  O->Move_By(true, 50, 0);
  EXPECT_FLOAT_EQ(Light->X, 120) << "a detached light stays";
}

// A boost used up lets go of every light it carries, a level's default lights too (a level file
// may tie them to a boost): none keeps pointing at the freed boost.
TEST(Light_Boost, ABoostRemovedLeavesNoLightPointingAtIt) {
  TLevel L;
  TBoost* Carrying_Default = L.Boosts->Add();
  TBoost* Carrying_Level = L.Boosts->Add();
  TLight* Default = L.Lights->Defaults[0].get();
  TLight* Level_Light = L.Lights->Add_Light(nullptr);
  Default->Attach_To_Boost(Carrying_Default, false);
  Level_Light->Attach_To_Boost(Carrying_Level, false);
  L.Boosts->Remove(Carrying_Default, false, false);
  L.Boosts->Remove(Carrying_Level, false, false);
  EXPECT_EQ(Default->Boost, nullptr);
  EXPECT_EQ(Level_Light->Boost, nullptr);
  L.Lights->Tick_All(10);  // reads no freed boost (the sanitizers would stop here)
}

// What a light reads of its carrier, with a carrier that is no boost: it stands at the centre of
// the carrier's shape, rests while the shape is hidden, is dark after a reset while the carrier
// is hidden, and forgets the carrier when that is removed.
class TStand_In_Carrier : public TLight_Carrier {
 public:
  bool Visible = true, Has_Shape = true, Shape_Visible = true;
  TFloatRect Shape{0, 0, 0, 0};
  bool Carrier_Visible() const override { return Visible; }
  bool Has_Carrier_Shape() const override { return Has_Shape; }
  bool Carrier_Shape_Visible() const override { return Shape_Visible; }
  TFloatRect Carrier_Shape_Bounds() const override { return Shape; }
};

TEST(Light_Boost, AnyCarrierServes) {
  TLights Lights(nullptr);
  TLight* Light = Lights.Add_Light(nullptr);
  Light->X = 7;
  Light->Y = 9;
  TStand_In_Carrier C;
  C.Shape = {10, 20, 30, 60};
  Light->Attach_To_Boost(&C, false);
  EXPECT_EQ(C.Light, Light);
  EXPECT_FLOAT_EQ(Light->X, 20);
  EXPECT_FLOAT_EQ(Light->Y, 40);
  C.Has_Shape = false;
  C.Shape = {100, 100, 200, 200};
  Light->Follow_Boost(false);
  EXPECT_FLOAT_EQ(Light->X, 20) << "a carrier without a shape leaves the light where it is";

  Light->Has_Keys = 1;
  Light->Keys_In_Order = 1;
  Light->Keys = {{0, 0, 0, 1}, {0, 0, 1, 1}};
  Light->Key_Time_Min = 100;
  C.Has_Shape = true;
  C.Shape_Visible = false;
  Light->Tick(10);
  EXPECT_EQ(Light->Key_Index, 0) << "a light on a hidden shape rests";
  C.Shape_Visible = true;
  Light->Tick(10);
  EXPECT_EQ(Light->Key_Index, 1);

  C.Visible = false;
  Light->Reset();
  EXPECT_FLOAT_EQ(Light->Current_Colour.R, 0);
  EXPECT_FLOAT_EQ(Light->Current_Colour.A, 1);

  Lights.Boost_Removed(&C);
  EXPECT_EQ(Light->Boost, nullptr);
}

TEST(Light_Animation, KeysInOrderEaseBetweenKeys) {
  TLight L(nullptr, nullptr);
  L.Has_Keys = 1;
  L.Keys_In_Order = 1;
  L.Keys = {{0, 0, 0, 1}, {0, 0, 1, 1}};
  L.Key_Time_Min = 100;
  L.Current_Colour = {0, 0, 0, 1};
  L.Tick(0);  // the very first step starts from the current colour towards key 1
  EXPECT_EQ(L.Key_Index, 1);
  for (int I = 0; I < 5; ++I) L.Tick(10);
  EXPECT_NEAR(L.Current_Colour.R, Ease_In_Out(0.5f), 1e-6f);
}

// Key times as read from a level: a period past what the key clock can count is held, so a
// clock run up to the end of its period still steps to the next key.
TEST(Light_Animation, KeyPeriodsFromDamagedTimes) {
  struct {
    int32_t Min, Range, Period;
    const char* What;
  } Cases[] = {
      {100, 0, 100, "as read"},
      {-5, 0, 1, "negative time takes one millisecond"},
      {INT32_MAX / 2, 0, INT32_MAX / 2, "the largest time kept"},
      {INT32_MAX, 0, INT32_MAX / 2, "the largest time"},
      {INT32_MAX / 2 + 1, INT32_MAX, INT32_MAX / 2, "time and spread past 32 bits"},
  };
  for (auto& C : Cases) {
    TLight L(nullptr, nullptr);
    L.Has_Keys = 1;
    L.Keys_In_Order = 1;
    L.Keys = {{0, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}};
    L.Key_Time_Min = C.Min;
    L.Key_Time_Range = C.Range;
    RandSeed = 5;
    L.Reset();
    L.Tick(10);
    EXPECT_EQ(L.Key_Period, C.Period) << C.What;
    const int32_t Index = L.Key_Index;
    L.Key_Clock = L.Key_Period - 1;  // the clock after a very long run
    L.Tick(10);
    EXPECT_EQ(L.Key_Index, (Index + 1) % 3) << C.What;
    EXPECT_EQ(L.Key_Clock, 0) << C.What;
    EXPECT_EQ(L.Key_Period, C.Period) << C.What;
  }
}

TEST(Light_Animation, DefaultsRestartInTheirOwnColours) {
  TLights Lights(nullptr);
  Lights.Reset_All();
  EXPECT_FLOAT_EQ(Lights.Defaults[0]->Current_Colour.R, 1);
  EXPECT_FLOAT_EQ(Lights.Defaults[1]->Current_Colour.R, 0.3f);
}

// A light record: radius 120, red, keys and blink block as asked.
TRecord_Writer Light_Record(int32_t Key_Count, bool Blink) {
  TRecord_Writer W;
  W.Single(120).Float_Color({0, 0, 1, 1}).Single(128).Single(10).Single(20).Single(0).Single(1);
  W.Int(-1).Int(2).Byte(1).Int(100).Int(50).Int(Key_Count);
  for (int I = 0; I < Key_Count && I < 4; ++I) W.Color(0xFF00FF00u);
  W.Byte(0).Byte(1);
  if (Blink) {
    W.Byte(0xDE).Byte(1);
    for (int I = 0; I < 9; ++I) W.Int(I);
  } else {
    W.Byte(0);
  }
  W.Zeros(4);
  return W;
}

TEST(Light_Record, ReadsEveryField) {
  TMassFileStream S("light", Light_Record(2, true).Data);
  TLight L(nullptr, nullptr);
  L.Load_From_Stream(S, false);
  EXPECT_EQ(S.Remaining(), 0);
  EXPECT_FLOAT_EQ(L.Radius, 120);
  EXPECT_FLOAT_EQ(L.Z, -540);
  EXPECT_FLOAT_EQ(L.Current_Colour.R, 1);
  EXPECT_EQ(L.Layer_From, -1);
  EXPECT_EQ(L.Layer_To, 2);
  ASSERT_EQ(L.Keys.size(), 2u);
  EXPECT_FLOAT_EQ(L.Keys[1].G, 1);
  EXPECT_EQ(L.Keys_In_Order, 1);
  EXPECT_EQ(L.Blink, 1);
  EXPECT_EQ(L.Blink_Program[8], 8);
  EXPECT_FLOAT_EQ(L.Bounds.X1, -110);
}

// A level's lights section with N default lights (each a Light_Record) and no level lights.
std::vector<uint8_t> Lights_Section(int32_t N) {
  TRecord_Writer W;
  W.Byte(1).Int(0).Zeros(20).Int(N);
  for (int32_t I = 0; I < N; ++I) W.Raw(Light_Record(0, false).Data);
  W.Zeros(28).Zeros(32);
  return W.Data;
}

// The section's default lights are the level's default lights: as many as it lists, read from
// it; a section that lists none keeps the player light and the sun or moon light.
TEST_F(Light_Binding, TheSectionsDefaultLightsReplaceTheBuiltInOnes) {
  struct {
    int32_t N;
    size_t Defaults;
    std::vector<std::string> Uploads;  // by Setup_Default_Lights on the base layer
  } Cases[] = {
      {0, 2, {"Set_Light 0", "Set_Light 1"}},
      {1, 1, {"Set_Light 0"}},
      {2, 2, {"Set_Light 0", "Set_Light 1"}},
      {3, 3, {"Set_Light 0", "Set_Light 1"}},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.N);
    TLevel L;
    Build_Layers(L, 0, {1.0f});
    TMassFileStream S("lights", Lights_Section(C.N));
    L.Lights->Load_From_Level(S);
    EXPECT_EQ(S.Remaining(), 0);
    ASSERT_EQ(L.Lights->Defaults.size(), C.Defaults);
    // The file's lights, or the built-in player light of radius 300.
    EXPECT_FLOAT_EQ(L.Lights->Defaults[0]->Radius, C.N ? 120 : 300);
    if (C.N >= 2) {
      EXPECT_EQ(L.Lights->Defaults[1]->Layer_To, 2);
    }
    Log->Clear();
    L.Lights->Setup_Default_Lights(0);
    EXPECT_EQ(Log->Matching("Set_Light"), C.Uploads);
  }
}

TEST(Light_Record, DamagedRecordsAreRefused) {
  struct {
    std::vector<uint8_t> Bytes;
    const char* What;
  } Cases[] = {
      {[] { auto D = Light_Record(2, true).Data; D.resize(D.size() - 3); return D; }(), "truncated"},
      {Light_Record(-1, false).Data, "negative key count"},
      {Light_Record(1 << 30, false).Data, "key count beyond the data"},
      {{}, "empty"},
  };
  for (auto& C : Cases) {
    TMassFileStream S("light", C.Bytes);
    TLight L(nullptr, nullptr);
    EXPECT_THROW(L.Load_From_Stream(S, false), EDataError) << C.What;
  }
}

}  // namespace
