// Sky, fog and camera effects: sheet parameters, the wobble curve, the scroll, the fog's alpha
// range, the strips sent to the device, the sky's drawing order and its section.
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

#include <cmath>

#include "core/MassFile_u.h"
#include "core/My_Geometry.h"
#include "game/Level_u.h"
#include "render/Mesh_u.h"
#include "render/Sky_u.h"
#include "render/TexLib_u.h"
#include "tests/support/Mdx_Fixture.h"
#include "tests/support/Record_Writer.h"

namespace {

TEST(Sky_Sheet, Parameters) {
  struct {
    TSheet_Params Given;
    int32_t Cell_W, Cell_H, Wobble_Period;
    float Vel_X, Scale;
    const char* What;
  } Cases[] = {
      // Extended precision: 0.4f lies just above 0.4 and 0.006 just below, so 150 / 0.4f and
      // 60 * 0.006 * 300 each fall short of the whole number.
      {{0, 400, 0.85f, 0.4f, 250, 80, 1.1f}, 409, 130, 374, 400 / 1.1f * 0.0006f, 1.1f, "fog defaults"},
      {{0, 100, 0, 0, 0, 0, 1}, 107, 107, 0, 0.06f, 1, "sizes below 1 become 60"},
      {{0, 1, 0, 1, 60, 60, 0}, 107999, 107999, 150, 1.0f / 0.001f * 0.0006f, 0.001f, "scale 0"},
      {{0, 1, 0, 1, 60, 60, 500}, 1, 1, 150, 0.0006f / 500, 500, "huge scale keeps a cell"},
  };
  for (auto& C : Cases) {
    TSheet S;
    S.Set_Params(C.Given, true);
    EXPECT_EQ(S.Cell_W, C.Cell_W) << C.What;
    EXPECT_EQ(S.Cell_H, C.Cell_H) << C.What;
    EXPECT_EQ(S.Span_X, 6 * C.Cell_W) << C.What;
    EXPECT_EQ(S.Wobble_Period, C.Wobble_Period) << C.What;
    EXPECT_NEAR(S.Vel_X, C.Vel_X, std::fabs(C.Vel_X) * 1e-5f) << C.What;
    EXPECT_FLOAT_EQ(S.P.Scale, C.Scale) << C.What;
  }
}

float Keep(const void*) { return 0; }

TEST(Sky_Sheet, WobbleFollowsTheEaseTable) {
  Build_Ease_Tables();
  TSheet S;
  S.Set_Params({0, 0, 0, 1, 100, 100, 1}, true);
  for (auto& Column : S.Cells)
    for (TSheet_Cell& C : Column) {
      C.Wobble_Start = {0, 0};
      C.Wobble_Target = {100, -40};
      C.Wobble_Period = 10;
      C.Period = 1000;
    }
  const TSheet_Cell& C = S.Cells[2][3];
  for (int32_t Clock = 0; Clock < 9; ++Clock) {
    S.Tick(1, Keep, nullptr);
    const float F = Ease_Table[Clock * 255 / 10];
    EXPECT_NEAR(C.Offset.X, 100 * F, 1e-4f) << Clock;
    EXPECT_NEAR(C.Offset.Y, -40 * F, 1e-4f) << Clock;
  }
}

TEST(Sky_Sheet, NoWobbleSpeedKeepsTheOffsets) {
  RandSeed = 7;
  TFog Fog(nullptr);
  Fog.Sheet.Wobble_Speed = 0;
  Fog.Rebuild();
  const TFloatPoint Before = Fog.Cells.Cells[1][4].Offset;
  for (int I = 0; I < 30; ++I) Fog.Tick(1);
  EXPECT_EQ(Fog.Cells.Cells[1][4].Offset.X, Before.X);
  EXPECT_EQ(Fog.Cells.Cells[1][4].Offset.Y, Before.Y);
}

TEST(Sky_Sheet, ScrollStaysWithinTheSpan) {
  TSheet S;
  S.Set_Params({3.14159265f, 1e5f, 0, 0, 60, 60, 1}, true);  // leftwards, 60 units a tick
  for (int I = 0; I < 20; ++I) {
    S.Tick(1, Keep, nullptr);
    EXPECT_GE(S.Offset_X, 0);
    EXPECT_LE(S.Offset_X, S.Span_X);
  }
}

TEST(Sky_Sheet, FogWithoutSecondColourFlickersToZero) {
  TRecord_Writer W;
  W.Byte(1);
  for (float F : {0.0f, 400.0f, 0.85f, 0.4f, 250.0f, 80.0f, 1.1f}) W.Single(F);
  W.Float_Color({1, 1, 1, 0.9f}).Int(0).String("").Zeros(24).Byte(0).Zeros(15);
  TMassFileStream S("fog", W.Data);
  RandSeed = 3;
  TFog Fog(nullptr);
  Fog.Load_From_Level(S);
  EXPECT_EQ(S.Remaining(), 0);
  EXPECT_FLOAT_EQ(Fog.Second_Colour.A, 0);
  float Low = 1, High = 0;
  for (int T = 0; T < 3000; ++T) {
    Fog.Tick(1);
    for (auto& Column : Fog.Cells.Cells)
      for (const TSheet_Cell& C : Column) {
        Low = std::min(Low, C.Target);
        High = std::max(High, C.Target);
      }
  }
  EXPECT_GE(Low, 0);
  EXPECT_LT(Low, 0.1f);
  EXPECT_LE(High, 0.9f);
  EXPECT_GT(High, 0.8f);
}

TEST(Camera_Effects, PulseCurve) {
  TCameraEffects E;
  float U = 3;
  E.Apply(U);
  EXPECT_EQ(U, 3);  // nothing starts it
  E.Amplitude = 2;
  struct {
    float Progress, Units;
  } Cases[] = {{0, 1}, {0.205f, 1 + std::sin(3.14159265f / 4)}, {0.41f, 3}};
  for (auto C : Cases) {
    E.Progress = C.Progress;
    U = 3;
    E.Apply(U);
    EXPECT_NEAR(U, C.Units, 1e-5f) << C.Progress;
  }
  E.Progress = 0.4f;
  E.Advance(0.05f);
  E.Advance(0.05f);
  EXPECT_FLOAT_EQ(E.Progress, E.Duration);
}

class Sky_Device : public TMdx_Fake_Test {
 protected:
  void SetUp() override {
    TMdx_Fake_Test::SetUp();
    Lib = std::make_unique<TTexLib>();
    TexLib = Lib.get();
    for (int I = 0; I < 4; ++I) Lib->Register(std::string("t").append(std::to_string(I)));
    Level = std::make_unique<TLevel>();
    Level->Camera = {500, 250};
    Level->View_Width = 1000;
    Level->View_Height = 500;
    Level->Units_Per_Pixel = 1;
    Log->Clear();
  }
  void TearDown() override {
    Level.reset();
    TexLib = nullptr;
    Lib.reset();
    TMdx_Fake_Test::TearDown();
  }
  // What was drawn, in order: "moon" (a fan of 30), "glow" (a fan of 2), "clouds" (strips).
  std::vector<std::string> Drawn() const {
    std::vector<std::string> Out;
    for (const std::string& L : Log->Matching("Draw_Primitive ")) {
      const std::string What = L == "Draw_Primitive 6 0 30" ? "moon"
                               : L == "Draw_Primitive 6 0 2" ? "glow"
                               : L.rfind("Draw_Primitive 5 ", 0) == 0 ? "clouds" : L;
      if (Out.empty() || Out.back() != What) Out.push_back(What);
    }
    return Out;
  }
  std::unique_ptr<TTexLib> Lib;
  std::unique_ptr<TLevel> Level;
};

TEST_F(Sky_Device, SheetStripsCoverTheView) {
  TSheet S;
  S.Set_Params({0, 0, 0, 0, 100 / 1.8f, 100 / 1.8f, 1}, true);  // cells of 100 units
  ASSERT_EQ(S.Cell_W, 100);
  std::vector<std::vector<TSheet::TVertex>> Strips;
  S.Strips({50, 20, 1050, 520}, Strips);
  ASSERT_EQ(Strips.size(), 9u);                  // 500 / 100 + 3 + 1
  EXPECT_EQ(Strips[0].size(), 2u * (14 + 1));    // 1000 / 100 + 4 columns, both rows
  EXPECT_FLOAT_EQ(Strips[0][0].X, -100);         // one cell left of the view
  EXPECT_FLOAT_EQ(Strips[0][0].Y, 100);          // strip 1 joins rows 1 and 0
  EXPECT_FLOAT_EQ(Strips[0][1].Y, 0);
  // A view beyond every cell index has none.
  for (const TFloatRect& Far : {TFloatRect{-3.6e19f, 20, -3.6e19f + 1000, 520},
                                TFloatRect{50, 3e38f, 1050, 3e38f}}) {
    S.Strips(Far, Strips);
    EXPECT_TRUE(Strips.empty());
  }
  Draw_Sheet(S, {50, 20, 1050, 520}, nullptr, nullptr,
             [](const TSheet::TVertex&, const void*) { return TColor(0xFFFFFFFFu); }, nullptr);
  const auto Draws = Log->Matching("Draw_Primitive");
  ASSERT_EQ(Draws.size(), 9u);
  EXPECT_EQ(Draws[0], "Draw_Primitive 5 0 26");
}

TEST_F(Sky_Device, GlowOverOrBehindTheClouds) {
  TMSky& Sky = *Level->Sky;
  Sky.Stars_On = 0;
  Sky.Moon_Texture = 1;
  Sky.Glow_Texture = 2;
  Sky.Cloud_Texture = 3;
  Sky.Clouds = {0, 0, 0, 0, 100, 100, 1};
  RandSeed = 1;
  Sky.Rebuild();
  struct {
    uint8_t Behind;
    std::vector<std::string> Order;
  } Cases[] = {{0, {"moon", "clouds", "glow"}}, {1, {"glow", "moon", "clouds"}}};
  for (auto& C : Cases) {
    Sky.Glow_Behind = C.Behind;
    Log->Clear();
    int32_t Triangles = 0;
    Sky.Draw(Triangles, false);
    EXPECT_EQ(Drawn(), C.Order) << int(C.Behind);
    Log->Clear();
    Sky.Draw(Triangles, true);
    EXPECT_TRUE(Drawn().empty());
  }
}

TEST_F(Sky_Device, StarsFarBelowAUnitApartAreNotDrawn) {
  TMSky& Sky = *Level->Sky;
  Sky.Moon_On = 0;
  Sky.Clouds_On = 0;
  Sky.Star_Count = 3;
  Sky.Star_Texture = 1;
  RandSeed = 1;
  Sky.Rebuild();
  struct {
    float Spacing;
    bool Drawn;
  } Cases[] = {{200, true}, {1e-30f, false}, {std::numeric_limits<float>::denorm_min(), false}};
  for (auto& C : Cases) {
    Sky.Star_Spacing = C.Spacing;
    Log->Clear();
    int32_t Triangles = 0;
    Sky.Draw(Triangles, false);
    EXPECT_EQ(!Log->Matching("Draw_Indexed_Primitive").empty(), C.Drawn) << C.Spacing;
  }
}

TEST_F(Sky_Device, BackgroundIsTwoTriangles) {
  Level->Sky->Draw_Background();
  EXPECT_EQ(Log->Matching("Draw_Primitive"), (std::vector<std::string>{"Draw_Primitive 4 0 2"}));
}

// A sky section with the given marker after the material block; cut short by Cut bytes.
std::vector<uint8_t> Sky_Section(uint8_t Marker, size_t Cut = 0) {
  TRecord_Writer W;
  W.Color(0xFF000010u).Byte(1).Int(5);
  for (float F : {0.5f, 300.0f, 0.5f, 0.5f, 100.0f, 100.0f, 1.0f}) W.Single(F);
  W.Color(0xFFFFFFFFu).Byte(1).Int(6).Vector(400, 300).Single(1.5f).Single(0.3f).Color(0xFFC8C8C8u);
  W.Byte(1).Int(7).Single(1).Color(0x9BFFFFFFu);
  W.Byte(1).Int(8).Int(20).Single(1).Single(2).Color(0xFFFFFFFFu).Color(0x80FFFFFFu);
  W.String("").String("").String("").String("");
  W.Color(0xFF200000u).Color(0xFF808080u).Int(0).Byte(Marker);
  if (Marker == 0xDE) {
    W.Byte(1).Single(10).Single(20);
    for (int I = 0; I < 5; ++I) W.String("");
    W.Color(0xFFFFFFFFu).Color(0xFFFFFFFFu).Int(30).Zeros(16);
  }
  W.Byte(1).Zeros(2);
  auto D = W.Data;
  D.resize(D.size() - Cut);
  return D;
}

TEST(Sky_Section, Reading) {
  struct {
    uint8_t Marker;
    uint8_t Dancing_On, Glow_Behind;
    int32_t Dancing_Count;
  } Cases[] = {{0, 0, 1, 100}, {0xDE, 1, 1, 30}};
  for (auto& C : Cases) {
    TMSky Sky(nullptr);
    TMassFileStream S("sky", Sky_Section(C.Marker));
    Sky.Load_From_Level(S);
    EXPECT_EQ(S.Remaining(), 0);
    EXPECT_EQ(Sky.Dancing_On, C.Dancing_On);
    EXPECT_EQ(Sky.Glow_Behind, C.Glow_Behind);
    EXPECT_EQ(Sky.Dancing_Count, C.Dancing_Count);
    EXPECT_EQ(Sky.Moon_Texture, 6);
    EXPECT_FLOAT_EQ(Sky.Moon_Position.X, 400);
  }
  for (size_t Cut : {1u, 3u, 40u}) {
    TMSky Sky(nullptr);
    TMassFileStream S("sky", Sky_Section(0xDE, Cut));
    EXPECT_THROW(Sky.Load_From_Level(S), EDataError) << Cut;
  }
}

TEST(Sky_Rebuild, HostileCountsAreBounded) {
  TMSky Sky(nullptr);
  Sky.Star_Count = -5;
  Sky.Dancing_Count = 1 << 30;
  Sky.Dancing_On = 0;
  Sky.Clouds = {0, 0, 0, 0, 60, 60, 1e30f};
  Sky.Rebuild();  // no texture library: no dancing stars, empty tiles
  EXPECT_TRUE(Sky.Dancing_Stars.empty());
  EXPECT_EQ(Sky.Sheet.Cell_W, 1);
  RandSeed = 9;
  const uint32_t Seed = RandSeed;
  Sky.Rebuild();
  RandSeed = Seed;
  TMSky Again(nullptr);
  Again.Clouds = Sky.Clouds;
  Again.Rebuild();
  EXPECT_EQ(Again.Sheet.Cells[5][5].Target, Sky.Sheet.Cells[5][5].Target);
}

// Star counts from a file: a tile holds as many stars as its mesh can index, so a larger
// count still fills every tile.
TEST(Sky_Rebuild, StarCountsHeldToWhatATileHolds) {
  struct {
    int32_t Count, Quads;
  } Cases[] = {{8191, 8191}, {8192, 8191}, {16383, 8191}, {1 << 30, 8191}, {0, 0}};
  for (auto& C : Cases) {
    TMSky Sky(nullptr);
    Sky.Star_Count = C.Count;
    Sky.Rebuild();
    for (int32_t K = 0; K < 6; ++K)
      for (int32_t R = 0; R < 6; ++R) {
        const TMesh* Tile = Sky.Star_Tile(K, R);
        EXPECT_EQ(Tile->Triangle_Count, 2 * C.Quads) << C.Count;
        EXPECT_LE(Tile->Deformed_Count, Max_Mesh_Vertices) << C.Count;
      }
  }
}

// The star tiles a rebuild gives are those made one after another from the generator, six
// values a star, column by column; the cloud cells draw on from where that leaves it. A tile is
// made when first asked for, and a rebuild from the same state keeps the tiles made.
TEST(Sky_Rebuild, StarTilesAsDrawnOneAfterAnother) {
  for (const int32_t Count : {0, 1, 40, 8191}) {
    SCOPED_TRACE(Count);
    TMSky Sky(nullptr);
    Sky.Star_Count = Count;
    Sky.Star_Size_1 = 1.5f;
    Sky.Star_Size_2 = 4;
    Sky.Star_Colour_1 = 0xFFFFFF80u;
    Sky.Star_Colour_2 = 0x40202020u;
    RandSeed = 4321;
    Sky.Rebuild();
    const uint32_t After = RandSeed;
    RandSeed = 4321;
    std::vector<std::unique_ptr<TMesh>> Made;
    for (int I = 0; I < 36; ++I) {
      Made.push_back(std::make_unique<TMesh>(nullptr, nullptr));
      Made.back()->Build_Random_Quads(Count, Sky.Star_Colour_1, 200, 12, 32, Sky.Star_Colour_2);
    }
    for (int32_t K = 0; K < 6; ++K)
      for (int32_t R = 0; R < 6; ++R) {
        const TMesh& Tile = *Sky.Star_Tile(K, R);
        const TMesh& Want = *Made[size_t(K * 6 + R)];
        ASSERT_EQ(Tile.Deformed_Count, Want.Deformed_Count);
        for (int32_t V = 0; V < Tile.Deformed_Count; V += 97) {
          EXPECT_EQ(Tile.Deformed[V].X, Want.Deformed[V].X);
          EXPECT_EQ(Tile.Deformed[V].Y, Want.Deformed[V].Y);
          EXPECT_EQ(Tile.Colors[V], Want.Colors[V]);
        }
      }
    // Then each of the 36 cloud cells draws its brightness start and target, its period, the
    // wobble's start and target offsets and the wobble's period: eight values.
    EXPECT_EQ(After, Random_Skip(RandSeed, 36 * 8));
    RandSeed = 4321;
    Sky.Rebuild();
    EXPECT_EQ(RandSeed, After);
  }
  // Made once: the same state finds the tile as it is; another state makes it anew.
  TMSky Sky(nullptr);
  Sky.Star_Count = 10;
  RandSeed = 7;
  Sky.Rebuild();
  Sky.Star_Tile(2, 3)->Deformed[0].X = 12345;
  RandSeed = 7;
  Sky.Rebuild();
  EXPECT_EQ(Sky.Star_Tile(2, 3)->Deformed[0].X, 12345);
  RandSeed = 8;
  Sky.Rebuild();
  EXPECT_NE(Sky.Star_Tile(2, 3)->Deformed[0].X, 12345);
}

// Damaged wobble values: the amplitudes and the period stay non-negative and bounded, so the
// random offsets and periods drawn from them stay within range on every tick.
TEST(Sky_Sheet, HostileWobbleValuesAreBounded) {
  const float Nan = std::nanf("");
  struct {
    float Amp, Speed;
    int32_t Amp_X, Period;
    const char* What;
  } Cases[] = {
      {-0.85f, 0.4f, 86, 374, "negative amplitude swings as its size"},
      {0.85f, -0.4f, 86, 0, "negative speed starts a wobble every tick"},
      {-1e30f, -1e-30f, 100000000, 0, "both huge and negative"},
      {1e30f, 1e-30f, 100000000, 10000000, "both huge"},
      {Nan, Nan, 0, 0, "not a number"},
  };
  for (auto& C : Cases) {
    TSheet S;
    S.Set_Params({0, 400, C.Amp, C.Speed, 250, 80, 1.1f}, true);
    EXPECT_EQ(S.Amp_X, C.Amp_X) << C.What;
    EXPECT_GE(S.Amp_Y, 0) << C.What;
    EXPECT_EQ(S.Wobble_Period, C.Period) << C.What;
    RandSeed = 3;
    for (auto& Column : S.Cells)
      for (TSheet_Cell& Cell : Column) S.Start_Wobble(Cell);
    for (int T = 0; T < 50; ++T) S.Tick(1, Keep, nullptr);
    for (auto& Column : S.Cells)
      for (TSheet_Cell& Cell : Column) {
        EXPECT_GE(Cell.Wobble_Period, 0) << C.What;
        EXPECT_LE(std::fabs(Cell.Offset.X), float(S.Amp_X)) << C.What;
        EXPECT_LE(std::fabs(Cell.Offset.Y), float(S.Amp_Y)) << C.What;
      }
  }
}

// Stars far larger than their spacing: the light-cell grids of all the star tiles together stay
// within what one mesh may have.
TEST(Sky_Rebuild, HugeStarsShareOneCellBudget) {
  for (float Size : {1e4f, 1e30f}) {
    TMSky Sky(nullptr);
    Sky.Star_Count = 200;
    Sky.Star_Size_1 = Sky.Star_Size_2 = Size;
    Sky.Rebuild();
    int64_t Cells = 0;
    for (int32_t K = 0; K < 6; ++K)
      for (int32_t R = 0; R < 6; ++R) {
        const TMesh* Tile = Sky.Star_Tile(K, R);
        EXPECT_EQ(Tile->Triangle_Count, 2 * 200);
        Cells += Tile->Light_Grid_Cells;
      }
    EXPECT_GT(Cells, 0) << Size;
    EXPECT_LE(Cells, Max_Light_Cells) << Size;
  }
}

}  // namespace
