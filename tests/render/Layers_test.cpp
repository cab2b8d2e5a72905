// Layers: parallax views, the light-colour blink, the restart, and the order in which a layer
// draws its objects.
#include <gtest/gtest.h>

#include "game/Level_u.h"
#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "render/Sky_u.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Mdx_Fixture.h"
#include "world/SplineObj_u.h"
#include "world/Water_u.h"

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
  } Cases[] = {{25, 0, 25}, {0, 0, 1}, {-4, 0, 1}};
  for (auto& C : Cases) {
    TLayer L(0, nullptr, nullptr);
    L.Blink = 1;
    L.Light_Colour = {0, 0, 1, 1};
    L.Blink_Colour = {0, 0, 0, 1};
    L.Blink_Time = C.Time;
    L.Blink_Random = C.Random_Range;
    L.Reset_Blink();
    L.Tick_Blink(1);
    EXPECT_EQ(L.Blink_Period, C.Period) << C.Time;
    EXPECT_LE(L.Current_Colour.R, 1);
    EXPECT_GE(L.Current_Colour.R, 0);
  }
  TLayer Steady(0, nullptr, nullptr);
  Steady.Light_Colour = {0.2f, 0.4f, 0.6f, 1};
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
    return Faces;
  }
  void Draw_All_Figures() override { Calls.push_back("figures"); }
  void Draw_Water(TWater&) override { Calls.push_back("water"); }
  bool Particles_Shown() const override { return true; }
  bool Drawn_By_Spline_Object(const TParticleSystem&) const override { return false; }
  void Draw_Particles(TParticleSystem&, const TFloatRect&) override { Calls.push_back("particles"); }
  void Draw_Weather() override { Calls.push_back("weather"); }
  void Draw_Spline_Object(TSplineObj&) override { Calls.push_back("object"); }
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
    Level->Layers->Assign_Objects();
    Level->Layers->Scene = &Scene;
    Log->Clear();
  }
  void TearDown() override {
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
    for (const std::string& L : Log->Matching("Draw_Primitive 5 ")) Strips = Strips || !L.empty();
    EXPECT_EQ(Strips, C.Drawn) << C.Layer << " " << int(C.Edit_View);
  }
}

}  // namespace
