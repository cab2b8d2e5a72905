// Layers: parallax views, the light-colour blink, the restart, and the order in which a layer
// draws its objects.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "core/MassFile_u.h"
#include "game/Level_u.h"
#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "render/MDX_u.h"
#include "render/Materials_u.h"
#include "render/Sky_u.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Mdx_Fixture.h"
#include "tests/support/Record_Writer.h"
#include "world/SplineObj_u.h"
#include "world/Water_u.h"
#include "world/Wind_u.h"

namespace {

TEST(Layer_Views, Parallax) {
  struct {
    float Depth;
    TFloatRect View;
  } Cases[] = {
      {1.0f, {-300, -200, 500, 400}},
      {0.5f, {-750, -550, 850, 650}},  // twice as large, centre moving half as fast
      {2.0f, {0, 50, 400, 350}},
      {0.0f, {-300, -200, 500, 400}},  // no depth counts as 1
  };
  for (auto& C : Cases) {
    // Parallax_View centres the view on the point times the depth and divides the 800 by 600 size
    // by the depth. At depth 0.5 the centre is (50, 50) and the size 1600 by 1200, giving
    // -750..850 and -550..650. At depth 2 the centre is (200, 200) and the size 400 by 300, giving
    // 0..400 and 50..350.
    const TFloatRect R = Parallax_View({100, 100}, 800, 600, 1, C.Depth);
    EXPECT_FLOAT_EQ(R.X1, C.View.X1) << C.Depth;
    EXPECT_FLOAT_EQ(R.Y1, C.View.Y1) << C.Depth;
    EXPECT_FLOAT_EQ(R.X2, C.View.X2) << C.Depth;
    EXPECT_FLOAT_EQ(R.Y2, C.View.Y2) << C.Depth;
  }
}

TEST(Layer_Blink, PeriodAndColours) {
  struct {
    int32_t Time, Random_Range, Period;
  } Cases[] = {{25, 0, 25}, {0, 0, 1}, {-4, 0, 1},
               // A damaged time is held where the blink clock can still count.
               {INT32_MAX / 2 - 1, 0, INT32_MAX / 2 - 1}, {INT32_MAX / 2, 0, INT32_MAX / 2},
               {INT32_MAX, 0, INT32_MAX / 2}};
  for (auto& C : Cases) {
    TLayer L(0, nullptr, nullptr);
    L.Blink = 1;
    L.Light_Colour = {0, 0, 1, 1};
    L.Blink_Colour = {0, 0, 0, 1};
    L.Blink_Time = C.Time;
    L.Blink_Random = C.Random_Range;
    // Reset_Blink runs before the first tick, so the period is taken from Blink_Time and
    // Blink_Random. With a random range of 0 the period is Blink_Time itself, raised to at least 1
    // and capped at INT32_MAX / 2.
    L.Reset_Blink();
    L.Tick_Blink(1);
    EXPECT_EQ(L.Blink_Period, C.Period) << C.Time;
    // Current_Colour is taken between Light_Colour and Blink_Colour. In the field order that
    // Layers_Section also uses, red is 1 in one and 0 in the other, so red must stay within 0..1
    // on every tick.
    EXPECT_LE(L.Current_Colour.R, 1);
    EXPECT_GE(L.Current_Colour.R, 0);
  }
  TLayer Steady(0, nullptr, nullptr);
  Steady.Light_Colour = {0.2f, 0.4f, 0.6f, 1};
  // Blink is left at its default here. After a tick the current colour is still the light colour,
  // so G reads the 0.4 it was given.
  Steady.Tick_Blink(1);
  EXPECT_FLOAT_EQ(Steady.Current_Colour.G, 0.4f);
}

TEST(Layer_Blink, ReplaysFromTheSameSeed) {
  auto Run = [] {
    TLayer L(0, nullptr, nullptr);
    L.Blink = 1;
    L.Blink_Colour = {0, 0, 0, 0};
    L.Blink_Time = 3;
    L.Blink_Random = 5;
    // Setting the global RandSeed before each run makes both runs draw the same random periods.
    // The 40 red values of the two calls must match one for one.
    RandSeed = 42;
    std::vector<float> Out;
    for (int I = 0; I < 40; ++I) {
      L.Tick_Blink(1);
      Out.push_back(L.Current_Colour.R);
    }
    return Out;
  };
  EXPECT_EQ(Run(), Run());
}

TEST(Layers, RestartShowsTheStartLayersAgain) {
  TLevel Level;
  Build_Layers(Level, -1, {0.5f, 1.0f});
  TLayer* Back = Level.Layers->Get_Layer(-1);
  Back->Visible = 0;
  Back->Shown = 1;  // a menu showed it
  Back->Blink = 1;
  Level.Layers->Tick(3);
  // Reset must undo what a menu did (Shown) and what the ticks did (the blink clock and the
  // blinking colour). Visible, which the level set, is left out of these checks.
  Level.Layers->Reset();
  EXPECT_EQ(Back->Shown, 0);
  EXPECT_FLOAT_EQ(Back->Current_Colour.R, Back->Light_Colour.R);
  EXPECT_EQ(Back->Blink_Clock, 0);
}

// Writes every call of the layer into a list.
class TRecording_Scene : public TLayer_Scene {
 public:
  std::vector<std::string> Calls;
  bool Faces = false;
  bool Draw_Faces(int32_t Layer) override {
    Calls.push_back("faces " + std::to_string(Layer));
    // Returning false by default lets a test see which calls follow faces that were not drawn.
    return Faces;
  }
  void Draw_All_Figures() override { Calls.push_back("figures"); Note_Op("figures"); }
  void Draw_Water(TWater&) override { Calls.push_back("water"); Note_Op("water"); }
  bool Particles_Shown() const override { return true; }
  bool Drawn_By_Spline_Object(const TParticleSystem&) const override { return false; }
  void Draw_Particles(TParticleSystem&, const TFloatRect&) override { Calls.push_back("particles"); }
  void Draw_Weather() override { Calls.push_back("weather"); }
  void Draw_Spline_Object(TSplineObj&) override { Calls.push_back("object"); Note_Op("object"); }
  // The colour operation in effect for each kind, which tells the built-in material applied.
  std::map<std::string, int32_t> Ops;
  // MDX can be null, and then -1 is recorded. Otherwise the cached colour operation tells which
  // built-in material was applied at the time of the draw.
  void Note_Op(const std::string& Kind) { Ops[Kind] = MDX ? MDX->Color_Op_Cache : -1; }
  void Draw_Front_Figures() override { Calls.push_back("front"); }
};

class Layer_Render : public TMdx_Fake_Test {
 protected:
  void SetUp() override {
    TMdx_Fake_Test::SetUp();
    Level = std::make_unique<TLevel>();
    Build_Layers(*Level, -1, {0.5f, 1.0f});
    Add_Box_Water(*Level, 0, 0, 10, 10);
    Add_Outline_Object(*Level, {{0, 0}, {10, 0}, {10, 10}});
    // The water and the outline object are added before Assign_Objects. That is what puts them on
    // layer 0's lists for the render tests.
    Level->Layers->Assign_Objects();
    Level->Layers->Scene = &Scene;
    // The drawing log is cleared so that only calls made by the tests' own Render are counted.
    Log->Clear();
  }
  void TearDown() override {
    // The level is destroyed first, while the fake MDX set up by the base fixture still exists.
    Level.reset();
    TMdx_Fake_Test::TearDown();
  }
  std::unique_ptr<TLevel> Level;
  TRecording_Scene Scene;
};

TEST_F(Layer_Render, ObjectsInTheirOrder) {
  struct {
    int32_t Layer;
    std::vector<std::string> Calls;
  } Cases[] = {
      {0, {"faces 0", "figures", "water", "weather", "object", "front"}},
      {-1, {"faces -1"}},
  };
  for (auto& C : Cases) {
    Scene.Calls.clear();
    // Layer 0 holds the water and the object and draws them in a fixed order between figures and
    // front figures. Layer -1 holds neither and stops after its faces. Particles never appear
    // because the scene has no particle systems.
    Level->Layers->Get_Layer(C.Layer)->Render();
    EXPECT_EQ(Scene.Calls, C.Calls) << C.Layer;
    EXPECT_EQ(Level->Layers->Drawn_Layer, C.Layer);
  }
}

TEST_F(Layer_Render, FogOnItsLayerOutsideEditView) {
  TFog& Fog = *Level->Fog;
  Fog.Enabled = 1;
  Fog.Layer = -1;
  struct {
    int32_t Layer;
    uint8_t Edit_View;
    bool Drawn;
  } Cases[] = {{0, 0, false}, {-1, 1, false}, {-1, 0, true}};
  for (auto& C : Cases) {
    Level->Edit_View = C.Edit_View;
    Log->Clear();
    Level->Layers->Get_Layer(C.Layer)->Render();
    bool Strips = false;
    // Any logged primitive of type 5 counts as fog strips. The fog is drawn only when the rendered
    // layer is the fog's layer and Edit_View is 0.
    for (const std::string& L : Log->Matching("Draw_Primitive 5 ")) Strips = Strips || !L.empty();
    EXPECT_EQ(Strips, C.Drawn) << C.Layer << " " << int(C.Edit_View);
  }
}

// Each kind is drawn with the built-in material of its class: figures 6, waters 2, spline
// objects 5.
TEST_F(Layer_Render, BuiltinMaterialPerKind) {
  TMaterialMan& M = *Level->Materials;
  const std::pair<TMaterial*, int32_t> Ops[] = {
      {&M.Builtin_6, 7}, {&M.Builtin_2, 10}, {&M.Builtin_5, 13}};
  // The three operations differ, so each value recorded in Scene.Ops identifies exactly one
  // built-in material.
  for (auto& [Material, Op] : Ops) Material->Color_Op = Op;
  Level->Layers->Get_Layer(0)->Render();
  EXPECT_EQ(Scene.Ops, (std::map<std::string, int32_t>{{"figures", 7}, {"water", 10}, {"object", 13}}));
}

// The editor's layer panel as the layers fill it.
class TRecording_Panel : public TLayer_Panel {
 public:
  std::vector<std::u16string> Items;
  int32_t Item = -1;
  TLayer_Panel_Values Shown;
  // Depth_Of_Updates counts nested Begin_Update calls. Set_Items and Show must arrive inside an
  // update, and the count is back at 0 once the layers are done.
  int32_t Shows = 0, Depth_Of_Updates = 0;
  void Begin_Update() override { ++Depth_Of_Updates; }
  void End_Update() override { --Depth_Of_Updates; }
  void Set_Items(const std::vector<std::u16string>& I) override {
    EXPECT_GT(Depth_Of_Updates, 0);
    Items = I;
    // Set_Items drops any selection, as a refilled list has no selected item until Select_Item
    // runs.
    Item = -1;
  }
  int32_t Item_Count() const override { return static_cast<int32_t>(Items.size()); }
  // An index outside the item list selects nothing (-1) rather than being clamped.
  void Select_Item(int32_t I) override { Item = I >= 0 && I < Item_Count() ? I : -1; }
  void Show(const TLayer_Panel_Values& V) override {
    EXPECT_GT(Depth_Of_Updates, 0);
    Shown = V;
    ++Shows;
  }
};

// A layers section of Count records from Min: depth 0.5 behind, 1 at 0, 2 in front; layer 1
// blinks and is hidden.
TRecord_Writer Layers_Section(int32_t Min, int32_t Count) {
  TRecord_Writer W;
  W.Int(Min).Int(Count);
  for (int32_t I = Min; I < Min + Count; ++I) {
    // Each record begins with the depth: 0.5 for negative indices, 1 at 0 and 2 above.
    W.Single(I < 0 ? 0.5f : I == 0 ? 1.0f : 2.0f).Int(1);
    W.Float_Color({0.75f, 0.5f, 0.25f, 1});  // light colour: red 0.25
    W.Byte(I == 0).Byte(I == 1);
    W.Float_Color({0, 0, 1, 1});
    // The blink time is 30 + I, so layer 0 shows 30. The random range is 5 for every layer.
    W.Int(30 + I).Int(5).Byte(I == 1);
    // The 53 zero bytes fill out the rest of each record.
    W.Zeros(53);
  }
  return W;
}

class Layer_Panel_Fill : public ::testing::Test {
 protected:
  void SetUp() override { Layer_Panel = &Panel; }
  void TearDown() override { Layer_Panel = nullptr; }
  TRecording_Panel Panel;
};

TEST_F(Layer_Panel_Fill, ListAndSelectedLayer) {
  TLevel Level;
  TMassFileStream S("layers", Layers_Section(-2, 4).Data);
  Level.Layers->Load_From_Level(S);
  // Loading selects layer 0 even though the section starts at -2.
  EXPECT_EQ(Level.Layers->Selected_Index, 0);
  EXPECT_EQ(Level.Layers->Selected, Level.Layers->Get_Layer(0));
  Level.Layers->Assign_Objects();
  Level.Layers->Fill_Editor_List();
  Level.Layers->Show_In_Editor();
  EXPECT_EQ(Panel.Items, (std::vector<std::u16string>{u"-2    p: 0.500", u"-1    p: 0.500",
                                                      u"0    p: 1.000", u"1    p: 2.000"}));
  // An item's position is the layer index minus the lowest index: layer 0 with Min -2 is item 2.
  EXPECT_EQ(Panel.Item, 2);
  EXPECT_EQ(Panel.Shown.Caption, u"  Layer 0  ");
  EXPECT_DOUBLE_EQ(Panel.Shown.Depth, 1.0);
  EXPECT_TRUE(Panel.Shown.Vuxter_Light);
  EXPECT_FALSE(Panel.Shown.Blink);
  EXPECT_DOUBLE_EQ(Panel.Shown.Blink_Time, 30);
  EXPECT_FLOAT_EQ(Panel.Shown.Light_Colour.R, 0.25f);
  EXPECT_EQ(Panel.Depth_Of_Updates, 0);

  // Selecting clamps into the range; without the editor update the panel keeps its fields.
  struct {
    int32_t Asked, Selected;
    bool Update;
    int32_t Item;
    std::u16string Caption;
  } Cases[] = {{1, 1, true, 3, u"  Layer 1  "},
               {7, 1, true, 3, u"  Layer 1  "},
               {-9, -2, true, 0, u"  Layer -2  "},
               {-1, -1, false, 0, u"  Layer -2  "}};
  for (const auto& C : Cases) {
    // Asked 7 clamps to the highest layer, 1, which is item 3. Asked -9 clamps to -2, which is
    // item 0. With Update false only Selected_Index and Selected change, and the panel keeps the
    // previous item and caption.
    Level.Layers->Select_Layer(C.Asked, C.Update);
    EXPECT_EQ(Level.Layers->Selected_Index, C.Selected) << C.Asked;
    EXPECT_EQ(Level.Layers->Selected, Level.Layers->Get_Layer(C.Selected));
    EXPECT_EQ(Panel.Item, C.Item) << C.Asked;
    EXPECT_EQ(Panel.Shown.Caption, C.Caption) << C.Asked;
  }
  Level.Layers->Select_Layer(1, true);
  EXPECT_TRUE(Panel.Shown.Blink);
  EXPECT_FALSE(Panel.Shown.Visible);
  EXPECT_DOUBLE_EQ(Panel.Shown.Blink_Random, 5);
  // Objects assigned again keep the selection.
  Level.Layers->Assign_Objects();
  EXPECT_EQ(Level.Layers->Selected_Index, 1);
}

TEST(Layer_Item_Text, DepthWithThreeDecimals) {
  struct {
    int32_t Index;
    float Depth;
    std::u16string Text;
  } Cases[] = {{0, 1, u"0    p: 1.000"}, {-3, 0.25f, u"-3    p: 0.250"}, {2, 12.5f, u"2    p: 12.500"}};
  // The text is the index, four spaces, "p: " and the depth with three decimals: 12.5 gives
  // "12.500".
  for (const auto& C : Cases) EXPECT_EQ(Layer_Item_Text(C.Index, C.Depth), C.Text);
}

// Objects go onto the layers of their index; an index outside the range is clamped into it and
// the object keeps the clamped index.
TEST(Layers, ObjectsOnTheirLayersClamped) {
  struct {
    int32_t Stored, Kept;
  } Cases[] = {{5, 1}, {1, 1}, {0, 0}, {-1, -1}, {-7, -1}};
  for (const auto& C : Cases) {
    TLevel Level;
    Build_Layers(Level, -1, {0.5f, 1.0f, 2.0f});
    TWater* W = Add_Box_Water(Level, 0, 0, 10, 10);
    TSplineObj* O = Add_Outline_Object(Level, {{0, 0}, {10, 0}, {10, 10}});
    TWind* Wind = Level.Add_Wind();
    // All three objects get the same stored index. Layers run from -1 to 1 here, so 5 is expected
    // to become 1 and -7 to become -1.
    W->Layer = O->Layer = Wind->Layer = C.Stored;
    Level.Layers->Assign_Objects();
    EXPECT_EQ(W->Layer, C.Kept) << C.Stored;
    EXPECT_EQ(O->Layer, C.Kept);
    EXPECT_EQ(Wind->Layer, C.Kept);
    for (int32_t I = -1; I <= 1; ++I) {
      const TLayer& L = *Level.Layers->Get_Layer(I);
      // Exactly one layer, the one of the kept index, holds each object. Every other layer's lists
      // must be empty.
      const size_t Here = I == C.Kept ? 1 : 0;
      EXPECT_EQ(L.Waters.size(), Here) << C.Stored << " on " << I;
      EXPECT_EQ(L.Spline_Objects.size(), Here);
      EXPECT_EQ(L.Winds.size(), Here);
    }
    // A second Assign_Objects rebuilds the lists rather than appending to them, so each object
    // still appears once.
    Level.Layers->Assign_Objects();  // again: nothing doubles
    EXPECT_EQ(Level.Layers->Get_Layer(C.Kept)->Waters.size(), 1u);
  }
}

}  // namespace
