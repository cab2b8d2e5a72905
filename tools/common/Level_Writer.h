// Writers of level files and of the records inside them, the mirror of the level's readers:
// the header, the fixed section order with its tags, and each section's records as the owners
// lay them out. The tests and the demo data builder share them; a field's default is the value
// the tests were written against.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Declars.h"
#include "tools/common/Figure_Writers.h"
#include "tools/common/Record_Writer.h"
#include "tools/common/Sound_Writers.h"

struct TMaterial_Fixture {
  int32_t Src = 5, Dest = 6, Color_Op = 4, Lighting = 1;
  uint8_t Kind = 222;
};
void Write_Material(TRecord_Writer& W, const TMaterial_Fixture& M);

// Tagged mesh sections: outline (tag 4), vertices (5), triangles (6) and the edge ring (7)
// over the outline's points, then the surface values (9).
struct TMesh_Fixture {
  std::vector<TFloatPoint> Points;
  std::vector<std::array<int32_t, 3>> Triangles;
  float Friction = 0, Stickiness = 0;
  std::vector<TColor> Colors;       // tag 1 when not empty
  std::vector<uint8_t> Sharp;       // tag 10 when not empty
};
void Write_Mesh_Sections(TRecord_Writer& W, const TMesh_Fixture& M);

struct TSpline_Object_Fixture {
  std::string Name = "Rock";
  uint8_t Solid = 1;
  std::string Mesh_File = "Objects\\rock.vxs";
  int32_t Texture_Index = 5;  // the mesh's appearance: a library index, or a name when given
  std::string Texture_Name;
  float UV[5] = {0, 0, 1, 1, 0};  // offset x, y, scale x, y, angle
  int32_t Layer = 0;
  TMesh_Fixture Mesh;  // a mesh-file object with one mesh
  uint8_t Vuxters_Fly_Through = 0, Particles_Fly_Through = 0;
  bool End_Appearance = false;  // the appearance record ends the list (the record fails)
};
void Write_Spline(TRecord_Writer& W, TFloatPoint A, TFloatPoint B);
void Write_Spline_Object(TRecord_Writer& W, const TSpline_Object_Fixture& O);

struct TWater_Fixture {
  float Seed_X = 0, Surface_Y = 0;
  int32_t Layer = 0;
  uint8_t Acid = 0;
  std::vector<TFloatPoint> Outline;
  int32_t Columns = 0, Spouts = 0, Materials = 3;
  bool Acid_Strength = false;
};
void Write_Water(TRecord_Writer& W, const TWater_Fixture& F);

struct TWind_Fixture {
  TFloatPoint Origin{100, 100}, Target{200, 100};
  float Spread = 1.2f;  // radians
  float Power = 0.3f;
  float Min_Distance = 0;
  uint8_t Radial = 0;
  int32_t Layer = 0;
  int32_t Link = -1;  // spline object index, -1 none
  uint8_t Boost_Switch = 0, Starts_Off = 0, Pushes_Particles = 1, Follows_Player = 0;
  uint8_t Carry_Switch = 0, Ignores_Figures = 0;
  std::string Quest_Name;
  float Friction = 0.1f;
};
void Write_Wind(TRecord_Writer& W, const TWind_Fixture& F);

struct TLight_Fixture {
  float Radius = 150, X = 0, Y = 0;
  int32_t Boost = -1;
};
void Write_Light(TRecord_Writer& W, const TLight_Fixture& L);

struct TBoost_Fixture {
  int32_t Kind = 14;
  int32_t Respawn_Time = 2200, Duration = 2000, Score = 50, Uses = 0;
  std::string Voice_Line, Sound_Name, Gate_Target;
  uint8_t Carried = 0, Starts_Invisible = 0;
  int32_t Show_Mode = 0;
  std::vector<int32_t> Objects;  // spline object indexes
  bool With_Light = false;
  std::vector<uint8_t> Params;  // new-format block
};
void Write_Boost(TRecord_Writer& W, const TBoost_Fixture& B);

struct TEmitter_Fixture {
  TFloatPoint Position{10, 20};
  TFloatPoint Direction{1, 2};
  float Size_Min = 2, Size_Max = 4, Angle_Spread = 0.5f, Speed_Spread = 1;
  TColor Start_Colour = 0xFF0000FFu, End_Colour = 0x80FF0000u;
  int32_t Interval = 100, Random_Interval = 20;
  int32_t Bounces = 2;
  float Impact = 0.001f, Bounce_Min_Speed = 0, Bounce_Max_Speed = 30;
  std::string Texture;
  float Bounce_Loss = 0.6f;
  uint8_t Fade_Out = 3;
  float Gravity = 0.003f;
  uint8_t Tracker = 0;       // the trajectory table its particles turn along (0 none)
  TFloatPoint Size{10, 0};  // the spawn segment from Position
  float Damping = 0.98f;
  int32_t Burst_Count = 5;
  int32_t Spline_Object = 0;  // 1-based, 0 none
  uint8_t Tracker_Random_Start = 0;  // each particle starts at a random step of the table
  int32_t Layer = 0;
  uint8_t Wind_Flag = 1;        // winds push it (factor 1)
  float Wind_Factor = -1;       // written with its tag when 0 or more
  bool Has_Area = false;        // the quest and wind rectangle, with its tag
  float Area[4] = {0, 0, 0, 0};  // left, top, right, bottom
  std::string Name;
  uint8_t Only_Linked_Wind = 0, Ignores_Following_Winds = 0;
  int32_t Source_Index = -1;  // written with its tag when not -1
  float Threshold = 0;        // particles a quest wants inside the area
};
void Write_Emitter(TRecord_Writer& W, const TEmitter_Fixture& E);

struct TSpeech_Fixture {
  std::string Anim;
  int32_t Object = -1, Figure = -1;  // written with their tags when 0 or more
  uint8_t On_Start = 1, On_Finish = 0, After_Previous = 0;
  std::string Then_Start;
};

struct TQuest_Fixture {
  std::string Name = "Quest";
  std::vector<int32_t> Show;  // boost indexes
  int32_t System = 0;         // index plus one
  int32_t Figure_Number = 1;
  // From a named array: GCC 12 takes an initializer list's bytes copied here for unset.
  static constexpr uint8_t Default_Kind_Block[2] = {7, 9};
  std::vector<uint8_t> Kind_Block = std::vector<uint8_t>(std::begin(Default_Kind_Block), std::end(Default_Kind_Block));
  uint8_t Start_With_Level = 1;
  std::vector<std::string> Prerequisites;  // starts once these quests are done, when not empty
  std::vector<TSpeech_Fixture> Speeches;  // the speech list when not empty
  int32_t Score = 100;
};
void Write_Quest(TRecord_Writer& W, const TQuest_Fixture& Q);

struct TGroup_Fixture {
  std::string Name = "Group";
  std::vector<int32_t> Objects, Waters, Winds, Boosts;
  uint8_t Sky = 0;
};
void Write_Group(TRecord_Writer& W, const TGroup_Fixture& G);

// The sky record: background gradient, cloud sheet, moon with its glow, stars and dancing stars.
struct TSky_Fixture {
  TColor Top = 0xFF000040u, Bottom = Color_Black;
  uint8_t Clouds_On = 1;
  std::string Cloud_Texture;
  float Cloud_Sheet[7] = {0.0f, 400.0f, 0.5f, 0.4f, 250.0f, 80.0f, 1.0f};
  TColor Cloud_Colour = Color_White, Cloud_Colour_2 = Color_White;
  TMaterial_Fixture Cloud_Material;
  uint8_t Moon_On = 1;
  std::string Moon_Texture;
  float Moon_Size = 1, Glow_Angle = 0.8f;
  TColor Moon_Colour = 0xFFC8C8C8u;
  uint8_t Glow_On = 1;
  std::string Glow_Texture;
  float Glow_Scale = 1;
  TColor Glow_Colour = 0x9BFFFFFFu;
  uint8_t Stars_On = 1;
  std::string Star_Texture;
  int32_t Star_Count = 20;
  float Star_Size_1 = 1, Star_Size_2 = 2;
  uint8_t Dancing_On = 1;
  float Dancing_Min = 40, Dancing_Max = 100;
  std::string Dancing_Textures[5] = {"Effects\\star.png", "", "", "", ""};
  int32_t Dancing_Count = 50;
};

struct TFog_Fixture {
  uint8_t On = 1;
  float Sheet[7] = {0.0f, 400.0f, 0.85f, 0.4f, 250.0f, 80.0f, 1.1f};
  TFloatColor Colour{1, 1, 1, 0.9f};
  int32_t Layer = 0;
  std::string Texture;
};

struct TLayer_Fixture {
  float Depth = 1;
  TFloatColor Colour{1, 1, 1, 1}, Sun{1, 1, 1, 1};
  uint8_t Vuxter_Light = 0;  // the player light shines on the layer
  uint8_t Hidden = 0;        // not drawn until a menu page shows it
};

struct TLevel_Fixture {
  // Header.
  std::string Name = "Test level", Second_Name = "second";
  TColor Sky_Colour = 0xFF102030u;
  bool Extended = false;
  float Header_A = 5, Header_B = 1;
  int32_t Required_Count = 0;
  uint8_t Fixed_Camera = 0;
  TFloatPoint Fixed_Camera_Pos;
  bool Has_Gravity = false;
  float Gravity = 1;
  uint8_t Player_Input_Off = 0;
  int32_t Bonus_Base = 0;
  std::string Extra_1, Extra_2;
  std::vector<int32_t> Help_Kinds;
  // Sky and layers.
  TFloatPoint Moon{500, 500};
  int32_t Min_Layer = 0;
  std::vector<float> Layer_Depths = {1.0f};
  std::vector<TLayer_Fixture> Layers;  // used instead of Layer_Depths when not empty
  TSky_Fixture Sky;
  TFog_Fixture Fog;
  std::vector<TSpline_Object_Fixture> Objects;
  std::vector<TWater_Fixture> Waters;
  std::vector<TWind_Fixture> Winds;
  // The sections after the winds are written only with Further.
  bool Further = true;
  std::vector<TBoost_Fixture> Boosts;
  std::vector<std::string> Boost_Sounds;  // the sound names block when not empty
  int32_t Lights_Tag = 1;
  std::vector<TLight_Fixture> Lights;
  std::vector<TLight_Fixture> Default_Lights;  // none: the level keeps the two built-in ones
  std::vector<TMaterial_Fixture> Builtins = {TMaterial_Fixture{}};
  int32_t Figures_Tag = 4444;
  std::vector<TFigure_Record_Fixture> Figures;
  int32_t Weather_Tag = 1010;
  int32_t Weather_Emit = 120;
  int32_t Animations_Tag = 1515;
  int32_t Animations = 0;  // each linked to spline object 0, two keyframes
  int32_t Fog_Tag = 1212;
  std::vector<TEmitter_Fixture> Emitters;
  int32_t Quests_Tag = 1313;
  std::vector<TQuest_Fixture> Quests;
  std::string Short_Note;  // written with its tag when not empty
  int32_t Sounds_Tag = 110011;
  std::vector<TLevel_Sound_Fixture> Sounds;
  std::string Replay;
  uint8_t Auto_Play = 0;
  bool Has_Groups = false;
  TGroup_Fixture Selection;
  std::vector<TGroup_Fixture> Groups;
};

std::vector<uint8_t> Level_File_Bytes(const TLevel_Fixture& L);
// A square outline of side Size with its top left corner at (X, Y), clockwise on screen.
std::vector<TFloatPoint> Square_Outline(float X, float Y, float Size);
