#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "core/MassFile_u.h"
#include "core/Numbers.h"
#include "game/Level_u.h"
#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "render/Materials_u.h"
#include "render/Sky_u.h"
#include "sound/LevelSound_u.h"
#include "tests/support/Level_Writer.h"
#include "tests/support/Record_Writer.h"
#include "world/Boosts_u.h"
#include "world/ObjLib_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/SplineAnim_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"
#include "world/Wind_u.h"

namespace {

TSpline_Object_Fixture Square_Object(float X, float Y, float Size) {
  TSpline_Object_Fixture O;
  O.Mesh.Points = Square_Outline(X, Y, Size);
  O.Mesh.Triangles = {{0, 1, 2}, {0, 2, 3}};
  O.Mesh.Friction = 0.25f;
  O.Mesh.Sharp = {1, 0, 0, 1};
  O.Mesh.Colors = {Color_White, Color_White, Color_White, 0x80FFFFFFu};
  return O;
}

// A small level with something of every section, linked across sections.
TLevel_Fixture Rich_Level() {
  TLevel_Fixture L;
  L.Extended = true;
  L.Required_Count = 3;
  L.Has_Gravity = true;
  L.Gravity = 0.5f;
  L.Help_Kinds = {5, 7};
  L.Min_Layer = -1;
  L.Layer_Depths = {0.5f, 1.0f};
  L.Objects = {Square_Object(0, 300, 100), Square_Object(200, 300, 100),
               Square_Object(400, 300, 100)};
  TWater_Fixture W;
  W.Seed_X = 50;
  W.Surface_Y = 100;
  W.Outline = Square_Outline(0, 100, 80);
  W.Columns = 2;
  W.Spouts = 1;
  W.Materials = 4;  // one more than a water has: passed over
  W.Acid_Strength = true;
  L.Waters = {W};
  TWind_Fixture Wi;
  Wi.Link = 2;
  L.Winds = {Wi, TWind_Fixture{}};
  TBoost_Fixture B0;
  B0.Objects = {1};
  B0.With_Light = true;
  TBoost_Fixture B1;
  B1.Kind = 5;
  B1.Show_Mode = 1;
  B1.Objects = {1, 2};  // object 1 already carries a boost
  L.Boosts = {B0, B1};
  L.Boost_Sounds = {"a.ogg", "b.ogg"};
  TLight_Fixture Li;
  Li.Boost = 1;
  L.Lights = {Li, TLight_Fixture{}};
  TLight_Fixture Player_Light;
  Player_Light.Radius = 240;
  L.Default_Lights = {Player_Light};  // the level's only default light: no sun or moon
  L.Builtins = {TMaterial_Fixture{5, 2, 4, 1}, TMaterial_Fixture{770, 771, 8448, 0, 0}};
  TFigure_Record_Fixture F;
  F.X = 250;
  F.Y = 100;
  F.Is_Player = 1;
  L.Figures = {F};
  L.Animations = 1;
  TEmitter_Fixture E;
  E.Spline_Object = 2;
  E.Name = "smoke";
  E.Source_Index = 1;
  L.Emitters = {E, TEmitter_Fixture{}};
  TQuest_Fixture Q;
  Q.Show = {1, 1, 9};
  Q.System = 2;
  L.Quests = {Q};
  L.Short_Note = "note";
  TLevel_Sound_Fixture S;
  S.Sample_Name = "FX\\wind.ogg";
  S.Boost_Index = 0;
  S.Id = 77;
  S.Delay_Tag = 222;
  S.Max_Delay = 20;
  L.Sounds = {S, TLevel_Sound_Fixture{}};
  L.Replay = "Intro.vxv";
  L.Auto_Play = 1;
  L.Has_Groups = true;
  L.Selection.Objects = {0, 9};
  TGroup_Fixture G;
  G.Waters = {0};
  G.Boosts = {0};
  L.Groups = {G, TGroup_Fixture{}};
  return L;
}

class LevelFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Saved_Exe_Dir = Exe_Dir;
    Exe_Dir = Dir.Path();
    Reset_Trace_For_Tests();
  }
  void TearDown() override {
    Exe_Dir = Saved_Exe_Dir;
    Reset_Trace_For_Tests();
  }
  // Reads the bytes as a level file into a new level.
  std::unique_ptr<TLevel> Load(const std::vector<uint8_t>& Bytes) {
    auto L = std::make_unique<TLevel>();
    TMassFileStream S("Levels\\Test.map", Bytes);
    L->Load_From_Stream(S);
    return L;
  }
  TTemp_Dir Dir;
  std::string Saved_Exe_Dir;
};

TEST_F(LevelFile, Headers) {
  TLevel_Fixture Short;
  Short.Header_A = 7;
  Short.Header_B = 9;
  auto L = Load(Level_File_Bytes(Short));
  EXPECT_EQ(Error_Count, 0);
  EXPECT_EQ(L->Level_Name, "Test level");
  EXPECT_EQ(L->Second_Name, "second");
  EXPECT_EQ(L->Sky_Colour, 0xFF102030u);
  EXPECT_EQ(L->Header_Values[0], 7);
  EXPECT_EQ(L->Header_Values[1], 9);
  EXPECT_EQ(L->Required_Count, 0);
  EXPECT_EQ(L->Fixed_Camera, 0);
  EXPECT_EQ(L->Gravity_Factor, 1.0f);
  EXPECT_EQ(L->Bonus_Base, 0);
  EXPECT_EQ(L->Help_Boost_Count, 0);

  TLevel_Fixture Ext;
  Ext.Extended = true;
  Ext.Required_Count = 12;
  Ext.Fixed_Camera = 1;
  Ext.Fixed_Camera_Pos = {300, 400};
  Ext.Has_Gravity = true;
  Ext.Gravity = 0.25f;
  Ext.Player_Input_Off = 1;
  Ext.Bonus_Base = 5000;
  Ext.Extra_1 = "one";
  Ext.Extra_2 = "two";
  Ext.Help_Kinds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // two more than kept
  L = Load(Level_File_Bytes(Ext));
  EXPECT_EQ(Error_Count, 0);
  EXPECT_EQ(L->Required_Count, 12);
  EXPECT_EQ(L->Fixed_Camera, 1);
  // The restart that ends the load puts the camera on the player; from the first tick (before
  // any frame is drawn) a fixed camera stays at its place.
  L->Tick();
  EXPECT_EQ(L->Camera.X, 300);
  EXPECT_EQ(L->Camera.Y, 400);
  EXPECT_EQ(L->Gravity_Factor, 0.25f);
  EXPECT_EQ(L->Player_Input_Off, 1);
  EXPECT_EQ(L->Bonus_Base, 5000);
  EXPECT_EQ(L->Extra_Text_2, "two");
  EXPECT_EQ(L->Help_Boost_Count, 10);
  EXPECT_EQ(L->Help_Boost_Kinds[9], 10);
  EXPECT_EQ(L->Sky->Moon_Position.X, 500);  // the sections after the header are in step

  Ext.Has_Gravity = false;  // no signal: the gravity factor stays 1
  L = Load(Level_File_Bytes(Ext));
  EXPECT_EQ(L->Gravity_Factor, 1.0f);

  // The boost-icon count: a stored 0 is none; ten are kept, one more is read past.
  const struct {
    int32_t Stored, Kept;
  } Icons[] = {{0, 0}, {10, 10}, {11, 10}};
  for (const auto& C : Icons) {
    Ext.Help_Kinds.assign(size_t(C.Stored), 3);
    L = Load(Level_File_Bytes(Ext));
    EXPECT_EQ(Error_Count, 0) << C.Stored;
    EXPECT_EQ(L->Help_Boost_Count, C.Kept) << C.Stored;
    EXPECT_EQ(L->Sky->Moon_Position.X, 500) << C.Stored;
  }
}

// A fixed camera far out or not a number: the camera and the view stay finite, on loading and
// on every tick and camera update after it.
TEST_F(LevelFile, FixedCameraFromADamagedHeader) {
  const float Inf = std::numeric_limits<float>::infinity(), Nan = std::nanf("");
  struct {
    TFloatPoint Given, Kept;
  } Cases[] = {
      {{Nan, 400}, {0, 400}},
      {{1e31f, -1e31f}, {Max_World_Coordinate, -Max_World_Coordinate}},
      {{-Inf, Inf}, {-Max_World_Coordinate, Max_World_Coordinate}},
      {{-9e6f, 9e6f}, {-9e6f, 9e6f}},
  };
  for (auto& C : Cases) {
    TLevel_Fixture F;
    F.Extended = true;
    F.Fixed_Camera = 1;
    F.Fixed_Camera_Pos = C.Given;
    auto L = Load(Level_File_Bytes(F));
    EXPECT_EQ(Error_Count, 0);
    for (float V : {L->View.X1, L->View.Y1, L->View.X2, L->View.Y2})
      EXPECT_TRUE(std::isfinite(V)) << C.Given.X << ", " << C.Given.Y;
    L->Tick();  // the restart that ends the load put the camera on the player
    for (int Update = 0; Update < 3; ++Update) {
      EXPECT_EQ(L->Camera.X, C.Kept.X) << C.Given.X;
      EXPECT_EQ(L->Camera.Y, C.Kept.Y) << C.Given.Y;
      for (float V : {L->View.X1, L->View.Y1, L->View.X2, L->View.Y2})
        EXPECT_TRUE(std::isfinite(V)) << C.Given.X << ", " << C.Given.Y;
      L->Update_Camera();
    }
  }
}

TEST_F(LevelFile, EndsAfterTheWinds) {
  TLevel_Fixture F = Rich_Level();
  F.Further = false;
  auto L = Load(Level_File_Bytes(F));
  EXPECT_EQ(Error_Count, 0);
  EXPECT_EQ(L->Spline_Object_Count(), 3);
  EXPECT_EQ(L->Water_Count(), 1);
  EXPECT_EQ(L->Wind_Count(), 2);
  EXPECT_EQ(L->Boosts->Count(), 0);
  EXPECT_EQ(L->Lights->Count(), 0);
  EXPECT_EQ(L->Quests->Count(), 0);
  EXPECT_TRUE(L->Level_Sounds.empty());
  EXPECT_TRUE(L->Particle_Systems.empty());
  ASSERT_EQ(L->Figures->Count(), 1);  // one default player figure
  EXPECT_EQ(L->Materials->Builtin_1.Src_Blend, 5);
  EXPECT_EQ(L->Materials->Builtin_1.Dest_Blend, 6);
  EXPECT_EQ(L->Materials->Builtin_3.Lighting, 0);
  EXPECT_EQ(L->Segments.size(), 12u);  // three solid squares on the base layer
}

TEST_F(LevelFile, TagsAnnounceTheirSections) {
  TLevel_Fixture F = Rich_Level();
  F.Lights_Tag = 0;  // no lights, then a figures section
  F.Figures.push_back(TFigure_Record_Fixture{});
  auto L = Load(Level_File_Bytes(F));
  EXPECT_EQ(Error_Count, 0);
  EXPECT_EQ(L->Lights->Count(), 1);  // only the light the first boost brought along
  EXPECT_EQ(L->Figures->Count(), 2);
  EXPECT_EQ(L->Quests->Count(), 1);  // the sections after them are in step

  // Every other tag left out in turn: its section is missing, the rest reads.
  struct Case {
    int32_t TLevel_Fixture::*Tag;
    const char* Name;
  } Cases[] = {{&TLevel_Fixture::Figures_Tag, "figures"},
               {&TLevel_Fixture::Weather_Tag, "weather"},
               {&TLevel_Fixture::Animations_Tag, "animations"},
               {&TLevel_Fixture::Fog_Tag, "fog"},
               {&TLevel_Fixture::Quests_Tag, "quests"},
               {&TLevel_Fixture::Sounds_Tag, "sounds"}};
  for (const Case& C : Cases) {
    TLevel_Fixture G = Rich_Level();
    G.*C.Tag = 4;
    auto M = Load(Level_File_Bytes(G));
    EXPECT_EQ(Error_Count, 0) << C.Name;
    EXPECT_EQ(M->Auto_Replay_Name, "Intro.vxv") << C.Name;
    EXPECT_EQ(M->Groups->Count(), 2) << C.Name;
  }
  // A stored 0 before the group records: there are none.
  TLevel_Fixture G = Rich_Level();
  G.Has_Groups = false;
  auto M = Load(Level_File_Bytes(G));
  EXPECT_EQ(Error_Count, 0);
  EXPECT_EQ(M->Groups->Count(), 0);
  EXPECT_EQ(M->Auto_Replay_Name, "Intro.vxv");
}

TEST_F(LevelFile, EverySectionAndItsLinks) {
  auto L = Load(Level_File_Bytes(Rich_Level()));
  ASSERT_EQ(Error_Count, 0);
  // Layers and spline objects.
  EXPECT_EQ(L->Layers->Min_Index, -1);
  EXPECT_EQ(L->Layers->Get_Layer(-1)->Depth, 0.5f);
  ASSERT_EQ(L->Spline_Object_Count(), 3);
  TSplineObj* O1 = L->Spline_Objects[1].get();
  const TMesh& M = *L->Spline_Objects[0]->Meshes.Meshes[0];
  EXPECT_EQ(M.Vertex_Count, 4);
  EXPECT_EQ(M.Edge_Count, 4);
  EXPECT_EQ(M.Edges[0].Friction, 0.25f);
  EXPECT_EQ(M.Outline_Info[0].Sharp, 1);
  EXPECT_EQ(M.Outline_Info[1].Sharp, 0);
  ASSERT_EQ(M.Color_Count, 4);
  EXPECT_EQ(M.Colors[3], 0x80FFFFFFu);
  // Water, with the extra material record passed over.
  const TWater& W = *L->Waters[0];
  EXPECT_EQ(W.Outline.size(), 4u);
  EXPECT_EQ(W.Columns.size(), 2u);
  EXPECT_EQ(W.Spouts[0].Push, 0.05f);
  EXPECT_EQ(W.Acid_Strength, 2.5f);
  EXPECT_EQ(W.Bounds.Y1, 50);
  // Winds: the first links spline object 2 both ways.
  EXPECT_EQ(L->Winds[0]->Spline_Obj, L->Spline_Objects[2].get());
  EXPECT_EQ(L->Spline_Objects[2]->Wind, L->Winds[0].get());
  EXPECT_EQ(L->Winds[0]->Friction, 0.1f);
  // Boosts: the first takes object 1 (shown in mode 0: not solid); the second cannot take
  // object 1 again and takes object 2.
  ASSERT_EQ(L->Boosts->Count(), 2);
  TBoost* B0 = L->Boosts->Items[0].get();
  TBoost* B1 = L->Boosts->Items[1].get();
  EXPECT_EQ(B0->Spline_Obj, O1);
  EXPECT_EQ(O1->Boost, B0);
  EXPECT_EQ(O1->Solid, 0);
  EXPECT_EQ(B1->Spline_Obj, L->Spline_Objects[2].get());
  EXPECT_EQ(B0->Take_Sound_Id, 3);
  EXPECT_EQ(L->Boosts->Sound_Overrides[1], "b.ogg");
  // The lights section replaced the list, the first boost's own light with it; the boost has
  // let go of it.
  EXPECT_EQ(B0->Light, nullptr);
  ASSERT_EQ(L->Lights->Count(), 2);
  EXPECT_EQ(L->Lights->Items[0]->Boost, B1);
  EXPECT_EQ(L->Lights->Items[0]->Keys.size(), 2u);
  EXPECT_EQ(L->Lights->Items[0]->Blink_Program[8], 80);
  ASSERT_EQ(L->Lights->Defaults.size(), 1u);
  EXPECT_FLOAT_EQ(L->Lights->Defaults[0]->Radius, 240);
  // Built-ins 1 and 2; the older constants are converted.
  EXPECT_EQ(L->Materials->Builtin_1.Dest_Blend, 2);
  EXPECT_EQ(L->Materials->Builtin_2.Src_Blend, 5);
  EXPECT_EQ(L->Materials->Builtin_2.Dest_Blend, 6);
  EXPECT_EQ(L->Materials->Builtin_2.Color_Op, 4);
  // Figures, weather, animation (its object stops being solid), fog.
  ASSERT_EQ(L->Figures->Count(), 1);
  EXPECT_EQ(L->Figures->Items[0]->Start_Pos.X, 250);
  EXPECT_EQ(L->Weather_System->Emit_Count, 120);
  EXPECT_EQ(L->Weather_System->Wetness, 0.25f);
  ASSERT_EQ(L->Spline_Animations->Count(), 1);
  EXPECT_EQ(L->Spline_Animations->Animations[0]->Spline_Obj, L->Spline_Objects[0].get());
  EXPECT_EQ(L->Spline_Objects[0]->Solid, 0);
  EXPECT_EQ(L->Fog->Enabled, 1);
  // Emitters: linked to object 1 (number 2), a source inside the list.
  ASSERT_EQ(L->Particle_System_Count(), 2);
  TParticleSystem* P0 = L->Particle_Systems[0];
  EXPECT_EQ(P0->Name, "smoke");
  EXPECT_EQ(P0->Emiter->Spline_Obj, O1);
  EXPECT_EQ(O1->Emiters.size(), 1u);
  EXPECT_EQ(P0->Emiter->Source_System, L->Particle_Systems[1]);
  // Quests: boost 1 once, 9 dropped.
  ASSERT_EQ(L->Quests->Count(), 1);
  EXPECT_EQ(L->Quests->Items[0]->Boosts_To_Show, std::vector<int32_t>{1});
  EXPECT_EQ(L->Quests->Items[0]->System_Index, 1);
  // Short note, level sounds, replay and groups.
  EXPECT_EQ(L->Short_Note, "note");
  ASSERT_EQ(L->Level_Sounds.size(), 2u);
  EXPECT_EQ(L->Level_Sounds[0]->Id, 77);
  EXPECT_EQ(L->Level_Sounds[0]->Boost, B0);
  EXPECT_EQ(L->Level_Sounds[1]->Id, 2);
  EXPECT_EQ(L->Level_Sounds[0]->Max_Delay, 20);
  EXPECT_EQ(L->Auto_Replay_Name, "Intro.vxv");
  EXPECT_EQ(L->Auto_Play_Replay, 1);
  EXPECT_EQ(L->Selection[0]->Spline_Objects.size(), 1u);
  ASSERT_EQ(L->Groups->Count(), 2);
  EXPECT_EQ(L->Groups->Groups[0]->Boosts.size(), 1u);
  EXPECT_EQ(L->Groups->Groups[0]->Spline_Objects.size(), 1u);  // the boost's object
  // Segments: object 0 is animated and object 1 carries a shown boost; object 2 remains.
  EXPECT_EQ(L->Segments.size(), 4u);
  EXPECT_EQ(L->Segments[0].Owner, L->Spline_Objects[2].get());
}

// The short note keeps at most 16 bytes: notes on both sides of the cap, and the sections after
// it still read in step.
TEST_F(LevelFile, ShortNoteKeepsSixteenBytes) {
  const std::string Text = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  for (size_t N : {1u, 15u, 16u, 17u, 40u}) {
    TLevel_Fixture F = Rich_Level();
    F.Short_Note = Text.substr(0, N);
    auto L = Load(Level_File_Bytes(F));
    EXPECT_EQ(Error_Count, 0) << N;
    EXPECT_EQ(L->Short_Note, Text.substr(0, std::min<size_t>(N, 16))) << N;
    EXPECT_EQ(L->Auto_Replay_Name, "Intro.vxv") << N;
  }
}

TEST_F(LevelFile, EmitterSources) {
  TLevel_Fixture F;
  for (int32_t Source : {-1, 3, 0, 2, 100}) {
    TEmitter_Fixture E;
    E.Source_Index = Source;
    F.Emitters.push_back(E);
  }
  auto L = Load(Level_File_Bytes(F));
  ASSERT_EQ(Error_Count, 0);
  ASSERT_EQ(L->Particle_System_Count(), 5);
  const auto& P = L->Particle_Systems;
  EXPECT_EQ(P[0]->Emiter->Source_System, nullptr);
  EXPECT_EQ(P[1]->Emiter->Source_System, P[3]);
  EXPECT_EQ(P[2]->Emiter->Source_System, P[0]);
  EXPECT_EQ(P[3]->Emiter->Source_System, P[2]);
  EXPECT_EQ(P[4]->Emiter->Source_System, nullptr);
}

// Every wind, emitter and quest field the demo level sources set reaches the zone, the
// particle system and the quest: the writers' defaults and a magnet with its magic dust.
TEST_F(LevelFile, WindEmitterAndQuestFieldsRoundTrip) {
  TWind_Fixture Magnet;
  Magnet.Origin = {5, 6}, Magnet.Target = {285, 6};
  Magnet.Spread = 0.5f, Magnet.Power = -150, Magnet.Min_Distance = 10, Magnet.Radial = 1;
  Magnet.Link = 0, Magnet.Boost_Switch = 1, Magnet.Starts_Off = 1, Magnet.Pushes_Particles = 0;
  Magnet.Follows_Player = 1, Magnet.Carry_Switch = 1, Magnet.Ignores_Figures = 1;
  Magnet.Quest_Name = "q", Magnet.Friction = 0.3f;
  TEmitter_Fixture Dust;
  Dust.Position = {540, 600}, Dust.Direction = {0, -1}, Dust.Size = {240, 0};
  Dust.Size_Min = 6, Dust.Size_Max = 10, Dust.Angle_Spread = 1.5f, Dust.Speed_Spread = 2;
  Dust.Start_Colour = 0xFFFFE080u, Dust.End_Colour = 0x40A0FFFFu;
  Dust.Interval = 0, Dust.Random_Interval = 7, Dust.Bounces = 255, Dust.Impact = 0;
  Dust.Bounce_Min_Speed = 1, Dust.Bounce_Max_Speed = 9, Dust.Texture = "Effects\\spark.png";
  Dust.Bounce_Loss = 0.2f, Dust.Fade_Out = 0, Dust.Gravity = 0.0005f, Dust.Damping = 0.92f;
  Dust.Burst_Count = 40, Dust.Wind_Factor = 0.2f, Dust.Has_Area = true;
  Dust.Tracker = 3, Dust.Tracker_Random_Start = 1;
  Dust.Area[0] = 1880, Dust.Area[1] = 420, Dust.Area[2] = 2120, Dust.Area[3] = 600;
  Dust.Name = "Magic dust", Dust.Only_Linked_Wind = 1, Dust.Ignores_Following_Winds = 1;
  Dust.Threshold = 20;
  TEmitter_Fixture Still = Dust;  // pushed by no wind, whatever factor the file gives
  Still.Wind_Flag = 0, Still.Wind_Factor = -1;
  TLevel_Fixture F;
  F.Objects = {Square_Object(0, 300, 100)};
  F.Winds = {TWind_Fixture{}, Magnet};
  F.Emitters = {TEmitter_Fixture{}, Dust, Still};
  TQuest_Fixture Bring;
  Bring.Kind_Block = {4, 0, 0, 0};
  Bring.System = 2;
  F.Quests = {Bring};
  auto L = Load(Level_File_Bytes(F));
  ASSERT_EQ(Error_Count, 0);
  ASSERT_EQ(L->Winds.size(), 2u);
  for (size_t I = 0; I < 2; ++I) {
    const TWind_Fixture& X = F.Winds[I];
    const TWind& W = *L->Winds[I];
    SCOPED_TRACE(I);
    EXPECT_EQ(W.Start_Origin.X, X.Origin.X);
    EXPECT_EQ(W.Start_Target.X, X.Target.X);
    EXPECT_EQ(W.Spread, X.Spread);
    EXPECT_EQ(W.Power, X.Power);
    EXPECT_EQ(W.Min_Distance, X.Min_Distance);
    EXPECT_EQ(W.Radial, X.Radial);
    EXPECT_EQ(W.Spline_Obj, X.Link >= 0 ? L->Spline_Objects[size_t(X.Link)].get() : nullptr);
    EXPECT_EQ(W.Boost_Switch, X.Boost_Switch);
    EXPECT_EQ(W.Starts_On, !X.Starts_Off);
    EXPECT_EQ(W.Pushes_Particles, X.Pushes_Particles);
    EXPECT_EQ(W.Follows_Player, X.Follows_Player);
    EXPECT_EQ(W.Carry_Switch, X.Carry_Switch);
    EXPECT_EQ(W.Pushes_Figures, !X.Ignores_Figures);
    EXPECT_EQ(W.Quest_Name, X.Quest_Name);
    EXPECT_EQ(W.Friction, X.Friction);
    EXPECT_NEAR(W.Range, 280, I == 1 ? 0.001 : 1000);
  }
  ASSERT_EQ(L->Particle_System_Count(), 3);
  for (size_t I = 0; I < 3; ++I) {
    const TEmitter_Fixture& X = F.Emitters[I];
    const TParticleSystem& P = *L->Particle_Systems[I];
    const TParticleSystem_Emiter& E = *P.Emiter;
    SCOPED_TRACE(I);
    EXPECT_EQ(E.Position.X, X.Position.X);
    EXPECT_EQ(E.Direction.Y, X.Direction.Y);
    EXPECT_EQ(E.Size.X, X.Size.X);
    EXPECT_EQ(E.Size_Min, X.Size_Min);
    EXPECT_EQ(E.Size_Max, X.Size_Max);
    EXPECT_EQ(E.Angle_Spread, X.Angle_Spread);
    EXPECT_EQ(E.Speed_Spread, X.Speed_Spread);
    EXPECT_EQ(E.Start_Color, X.Start_Colour);
    EXPECT_EQ(E.End_Color, X.End_Colour);
    EXPECT_EQ(E.Interval, X.Interval);
    EXPECT_EQ(E.Random_Interval, X.Random_Interval);
    EXPECT_EQ(E.Bounces, X.Bounces);
    EXPECT_EQ(E.Impact, X.Impact);
    EXPECT_EQ(E.Bounce_Min_Speed, X.Bounce_Min_Speed);
    EXPECT_EQ(E.Bounce_Max_Speed, X.Bounce_Max_Speed);
    EXPECT_EQ(P.Texture_Name, X.Texture);
    EXPECT_EQ(E.Bounce_Loss, X.Bounce_Loss);
    EXPECT_EQ(E.Fade_Out, X.Fade_Out);
    EXPECT_EQ(P.Gravity, X.Gravity);
    EXPECT_EQ(E.Damping, X.Damping);
    EXPECT_EQ(E.Tracker, X.Tracker);
    EXPECT_EQ(E.Tracker_Random_Start, X.Tracker_Random_Start);
    EXPECT_EQ(E.Burst_Count, X.Burst_Count);
    EXPECT_EQ(P.Wind_Factor, !X.Wind_Flag ? 0.0f : X.Wind_Factor >= 0 ? X.Wind_Factor : 1.0f);
    for (int K = 0; K < 4; ++K) EXPECT_EQ(P.Area[K], X.Area[K]);
    EXPECT_EQ(P.Name, X.Name);
    EXPECT_EQ(E.Only_Linked_Wind, X.Only_Linked_Wind);
    EXPECT_EQ(E.Follow_Wind, !X.Ignores_Following_Winds);
    EXPECT_EQ(E.Score_Threshold, X.Threshold);
  }
  ASSERT_EQ(L->Quests->Count(), 1);
  EXPECT_EQ(L->Quests->Items[0]->Kind(), 4);
  EXPECT_EQ(L->Quests->Items[0]->System_Index, 1);
}

TEST_F(LevelFile, FailingSplineObjectEndsTheReading) {
  TLevel_Fixture F = Rich_Level();
  F.Objects[1].End_Appearance = true;
  auto L = Load(Level_File_Bytes(F));
  EXPECT_EQ(Error_Count, 0);
  EXPECT_EQ(L->Spline_Object_Count(), 1);
  EXPECT_EQ(L->Water_Count(), 0);
  EXPECT_EQ(L->Boosts->Count(), 0);
  EXPECT_EQ(L->Figures->Count(), 1);  // the post-load steps ran
  EXPECT_EQ(L->Segments.size(), 4u);
}

// The set-up after the reading runs in its order: the waters are rebuilt before the lights are
// picked for the level's meshes, so a water under a light is lit from the start.
TEST_F(LevelFile, LightsArePickedForTheRebuiltWaters) {
  TLevel_Fixture F;
  TWater_Fixture W;
  W.Seed_X = 540;
  W.Surface_Y = 300;
  W.Outline = Square_Outline(480, 300, 120);
  W.Columns = 2;
  F.Waters = {W};
  TLight_Fixture Over;
  Over.X = 540;
  Over.Y = 360;
  Over.Radius = 400;
  F.Lights = {Over};
  auto L = Load(Level_File_Bytes(F));
  ASSERT_EQ(Error_Count, 0);
  ASSERT_EQ(L->Water_Count(), 1);
  const auto& Cells = L->Waters[0]->Mesh.Light_Cells;
  ASSERT_FALSE(Cells.empty());
  EXPECT_TRUE(std::any_of(Cells.begin(), Cells.end(), [](const auto& C) { return C.Light_Count > 0; }));
}

TEST_F(LevelFile, EveryCutIsHandled) {
  TLevel_Fixture F = Rich_Level();
  F.Objects.resize(1);
  F.Objects[0].Mesh.Colors.clear();
  F.Boosts.resize(1);
  F.Boosts[0].Objects = {0};
  F.Winds.resize(1);
  F.Winds[0].Link = 0;
  F.Waters[0].Columns = 1;
  F.Emitters.resize(1);
  F.Sounds.resize(1);
  F.Groups.resize(1);
  const std::vector<uint8_t> Bytes = Level_File_Bytes(F);
  // The error log is written once; after that a handled error only counts. A cut inside a
  // section is a failed read: reported, and the level is not set up (no segments, no default
  // figure, no restart), yet it plays without fault. A cut between sections reads whole.
  int32_t Failed = 0;
  for (size_t Cut = 0; Cut < Bytes.size(); ++Cut) {
    Error_Count = 0;
    std::vector<uint8_t> Part(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(Cut));
    auto L = Load(Part);
    ASSERT_LE(Error_Count, 1) << Cut;
    if (Error_Count == 0) {
      ASSERT_GE(L->Figures->Count(), 1) << Cut;
    } else {
      ++Failed;
      ASSERT_TRUE(L->Segments.empty() && !L->Grid) << Cut;
      ASSERT_FALSE(L->Just_Restarted) << Cut;
    }
    for (int T = 0; T < 3; ++T) L->Tick();
  }
  EXPECT_GT(Failed, 0);
  Reset_Trace_For_Tests();
  auto L = Load(Bytes);
  EXPECT_EQ(Error_Count, 0);
}

TEST_F(LevelFile, DamagedBytesAreHandled) {
  const std::vector<uint8_t> Bytes = Level_File_Bytes(Rich_Level());
  std::mt19937 Gen(1234);
  for (int Round = 0; Round < 200; ++Round) {
    std::vector<uint8_t> C = Bytes;
    // A few bytes anywhere, or a whole i32 set to an extreme value.
    for (int K = 0; K < 3; ++K) C[Gen() % C.size()] = static_cast<uint8_t>(Gen());
    const int32_t Extreme[] = {-1, 0x7FFFFFFF, static_cast<int32_t>(0x80000000u), 0x0FFFFFFF};
    const size_t At = Gen() % (C.size() - 4);
    std::memcpy(C.data() + At, &Extreme[Gen() % 4], 4);
    Error_Count = 0;
    auto L = Load(C);
    if (Error_Count == 0) {
      ASSERT_GE(L->Figures->Count(), 1) << Round;
    }
    L->Build_Collision_Segments();
    L->Update_Camera();
    for (int T = 0; T < 3; ++T) L->Tick();
  }
}

TEST_F(LevelFile, HostileCounts) {
  // A file that ends after the winds ends with four i32: the spline-object, water and wind
  // counts with the unused marker before the winds. Each count in turn is negative or far
  // more than the file holds.
  TLevel_Fixture F;
  F.Further = false;
  const std::vector<uint8_t> Bytes = Level_File_Bytes(F);
  for (int32_t Bad : {-1, 1000000, 0x7FFFFFFF}) {
    for (size_t Field : {0u, 1u, 3u}) {
      std::vector<uint8_t> C = Bytes;
      std::memcpy(C.data() + C.size() - 16 + Field * 4, &Bad, 4);
      Reset_Trace_For_Tests();
      auto L = Load(C);
      EXPECT_EQ(Error_Count, 1) << Bad << " in field " << Field;
      EXPECT_EQ(L->Figures->Count(), 0) << "a failed read is not set up";
    }
  }
}

// The error log names where a read failed: a water record cut short leaves as the last site one
// of the routines that reading a water runs, and the water reader's own site is in the ring.
TEST_F(LevelFile, TheErrorLogNamesTheReaderThatFailed) {
  TLevel_Fixture F;
  F.Further = false;
  const std::vector<uint8_t> Without = Level_File_Bytes(F);
  TWater_Fixture W;
  W.Seed_X = 50;
  W.Surface_Y = 100;
  W.Outline = Square_Outline(0, 100, 80);
  W.Columns = 2;
  W.Spouts = 1;
  F.Waters = {W};
  const std::vector<uint8_t> With = Level_File_Bytes(F);
  // The file ends with the water record and the two i32 of the empty wind section.
  const size_t Record = With.size() - Without.size(), Record_End = With.size() - 8;
  const std::vector<uint8_t> Water(With.begin() + std::ptrdiff_t(Record_End - Record),
                                   With.begin() + std::ptrdiff_t(Record_End));

  // The sites a whole water record passes through, the reader's own first.
  std::vector<int32_t> Passed;
  {
    TLevel L;
    TWater Read(&L);
    TMassFileStream S("Water", Water);
    Reset_Trace_For_Tests();
    Read.Load_From_Stream(S);
    ASSERT_LT(Err_Site_Cursor, 101) << "the ring has wrapped";
    Passed.assign(Err_Site_Ring, Err_Site_Ring + Err_Site_Cursor);
  }
  ASSERT_FALSE(Passed.empty());
  const int32_t Reader = Passed[0];
  EXPECT_NE(Reader, 0);

  Reset_Trace_For_Tests();
  auto L = Load({With.begin(), With.begin() + std::ptrdiff_t(Record_End - Record / 2)});
  ASSERT_EQ(Error_Count, 1);
  const std::string Log = Dir.Read_File("Vuxter_Error.txt");
  const std::string First = "Last Err_Site: " + std::to_string(Last_Err_Site) + "\r\n";
  ASSERT_EQ(Log.rfind(First, 0), 0u) << Log;
  EXPECT_NE(std::find(Passed.begin(), Passed.end(), Last_Err_Site), Passed.end())
      << Last_Err_Site << " is not a site of reading a water";
  EXPECT_NE(Log.find("," + std::to_string(Reader) + ","), std::string::npos) << Log;
}

TEST_F(LevelFile, LoadFromTheArchives) {
  TLevel_Fixture F;
  F.Objects = {Square_Object(0, 0, 50)};
  TArchive_Fixture A;
  A.Install({{"Levels\\First.map", Level_File_Bytes(F)}});
  TLevel L;
  L.Load_From_File("first.map");  // no folder: looked up under "Levels\"
  EXPECT_EQ(L.Loading, 0);
  EXPECT_EQ(L.File_Path, A.Path("Levels\\first.map"));
  EXPECT_EQ(L.Spline_Object_Count(), 1);
  EXPECT_EQ(L.Figures->Count(), 1);
  TLevel Missing;
  Missing.Load_From_File("Nothing.map");  // absent: nothing is loaded and nothing reported
  EXPECT_EQ(Missing.Figures->Count(), 0);
  EXPECT_TRUE(Missing.File_Path.empty());
  EXPECT_EQ(Error_Count, 0);
}

}  // namespace
