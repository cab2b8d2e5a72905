// Particle systems as plain data: the level's weather (rain) system and its placed drops
// emitters, with their two file records and the manager that owns every system of a level.
// The pool, emission, movement and drawing come with the particles' behaviour.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Declars.h"

class TWorld_Level;
class TSplineObj;
class TBoost;
class TWind;
class TVuxter;
class TWater;
class TMaterial;
class TMyTexture;
class TMassFileStream;
class TParticleSystem;
class TMDX;
class TMySound;

// One record of a system's pool, linked into the live list or the free list.
struct TParticle {
  TParticle* Prev = nullptr;
  TParticle* Next = nullptr;
  float X = 0, Y = 0, VX = 0, VY = 0, Size = 0;
  TColor Color = 0;
  int32_t Age_Offset = 0, Delay = 0;
  uint8_t Bounces = 0, Fade_Out = 0, Fade_In = 0, Collides = 0, Cooldown = 0;
  float Impact = 0, Carry = 0, Rebound = 0, Damage = 0;
  uint8_t Edge_Sound_Done = 0, Water_Sound_Done = 0, Figure_Sound_Done = 0;
  int32_t Tracker_Pos = 0, Pattern_Pos = 0;
};

// Trajectories (turns per step as sin, cos) and speed patterns, built once with seed 10.
inline constexpr int32_t Tracker_Steps = 1024;
struct TParticle_Trackers {
  float Sin[11][Tracker_Steps] = {}, Cos[11][Tracker_Steps] = {};
  std::vector<int32_t> Track_Starts[11];
  float Factor[5][Tracker_Steps] = {};
  std::vector<int32_t> Pattern_Starts[5];
};
// Builds the tables from RandSeed 10; RandSeed is left as it was found.
void Build_Trackers(TParticle_Trackers& T);
const TParticle_Trackers& Particle_Trackers();

class TParticleSystem_Emiter {
 public:
  explicit TParticleSystem_Emiter(TParticleSystem* System, bool Drops);
  ~TParticleSystem_Emiter();
  TParticleSystem* System = nullptr;
  bool Is_Drops = false;
  TColor Color = 0, Start_Color = 0, End_Color = 0;
  int32_t Delta_R = 0, Delta_G = 0, Delta_B = 0, Delta_A = 0;
  uint8_t Hud_Copy = 0, Hud = 0;
  int32_t Burst_Count = 0, Interval = 10, Random_Interval = 10, Next_Emission = 0;
  TFloatPoint Position, Size, Direction;
  uint8_t Collide_Edges = 1, Edges_Active = 1;
  TBoost* Boost = nullptr;
  TWind* Wind = nullptr;
  uint8_t Only_Linked_Wind = 0, Follow_Wind = 0;
  TVuxter* Vuxter = nullptr;
  TSplineObj* Spline_Obj = nullptr;
  uint8_t Behind = 0, Spawn_Mode = 0, Fire_On_Show = 0, Fire_On_Hide = 0;
  uint8_t Carrier_When_Off = 0, Carrier_When_On = 0, Object_When_Off = 0, Object_When_On = 0,
          Extra_Rule = 0;
  uint8_t Burst_When_Linked = 0;
  float Activity_Radius = 0;
  uint8_t Extra_Flag = 0, Fire_On_Death = 0, While_Animated = 0;
  TParticleSystem* Source_System = nullptr;
  int32_t Source_Index = -1;
  uint8_t Sound_Cycle = 0, Starts_Off = 0;
  int32_t On_Time = 0, On_Random = 0, Off_Time = 0, Off_Random = 0, First_Delay = 0;
  int32_t Cycle_Time = 0, Cycle_Length = 0;
  uint8_t Cycle_On = 0;
  uint8_t Tracker = 0, Tracker_Random_Start = 0, Speed_Pattern = 0, Quad_Mode = 0;
  // Drops emitter settings.
  float Speed_Spread = 0, Angle_Spread = 0, Size_Max = 0, Size_Min = 0, Size_Change = 0;
  uint8_t Water_Linked = 0;
  float Water_Splash = 0, Impact = 0, Carry = 0, Rebound = 0.3f, Collide_Chance = 0;
  int32_t Bounces = 0;
  float Bounce_Loss = 0, Bounce_Min_Speed = 0, Bounce_Max_Speed = 0, Damage = 0;
  uint8_t Fade_Out = 0, Fade_In = 0;
  float Damping = 1.0f, Extra_D = 0;
  uint8_t Rate_By_Score = 0;
  float Score_Threshold = 0, Score_Per_Emission = 0;
  // Water-linked emitters: the surface column they follow and what its wave does to them.
  TWater* Water = nullptr;
  int32_t Water_Column = 0;
  int32_t Water_Interval = 0, Water_Random = 0;
  float Water_Speed = 0;

  void Set_Start_Color(TColor C);
  void Set_End_Color(TColor C);
  // One drops emitter record; links name the level's objects.
  void Load_From_Stream(TMassFileStream& S);
  void Link_Spline_Obj(TSplineObj* Obj);  // two-way; nullptr unlinks
  void Unlink_Spline_Obj();
  void Link_Boost(TBoost* B);  // two-way; nullptr unlinks
  void Unlink_Boost();
  void Set_Source_System(TParticleSystem* S) { Source_System = S; }
  void Set_Wind(TWind* W) { Wind = W; }
  void Set_Vuxter(TVuxter* V) { Vuxter = V; }

  // Behaviour: rain or drops by the emitter's kind.
  void Reset(bool With_Burst);
  void Emit(int32_t Dt);
  // The system's emit sound at the emitter, or at the emitter's figure when it has one.
  void Play_Emit_Sound();
  TParticle* Spawn(int32_t N);
  void Fire_Burst();
  bool Nearest_Particle(const TFloatPoint& P, TFloatPoint& Found) const;
  // The surface column of the level's waters nearest to Position (end columns left out); false
  // when the level has none.
  bool Find_Water();
  // Forgets every link without unlinking (level destruction).
  void Clear_Refs();
};

class TParticleSystem {
 public:
  TParticleSystem(TWorld_Level* Level, int32_t Capacity, bool Drops);
  ~TParticleSystem();
  TWorld_Level* Level = nullptr;
  std::string Texture_Name;
  TMaterial* Material = nullptr;
  int32_t Capacity = 0;
  uint8_t On_Main_Layer = 0;
  int32_t Layer = 0;
  int32_t Max_Count = 0, Emit_Count = 0;
  std::unique_ptr<TParticleSystem_Emiter> Emiter;
  uint8_t Global = 0;
  int32_t Time = 0;
  float Gravity = 0.0032258f, Wind_Factor = 0;
  std::string Edge_Sound, Water_Sound, Figure_Sound, Emit_Sound;
  int32_t Edge_Sound_Id = 0, Water_Sound_Id = 0, Figure_Sound_Id = 0, Emit_Sound_Id = 0;
  float Extra_A = 0, Extra_B = 0;
  std::string Name, Quest_Name;
  int32_t Ramp_Delay = 0, Ramp_Time = 0;
  float Drift = 0, Wetness = 0;
  int32_t Count_From = 0, Count_To = 0, Ramp_Start = 0, Ramp_Length = 0;
  uint8_t Gusty = 0;
  float Area[4] = {0, 0, 0, 0};
  int32_t Extra_C = 0;
  TColor Color = Color_White, Splash_Color = Color_White;
  TMaterial* Draw_Material = nullptr;  // made by the level's material manager
  float Intensity = 0;
  int32_t Text_Id = 0;
  std::u16string Text;
  int32_t Text_Extra = 0;
  TColor Text_Color = 0;
  uint8_t Text_On = 0;

  // The pool: live list newest first, free list; nothing is allocated after Set_Capacity.
  std::vector<TParticle> Pool;
  TParticle* Free_List = nullptr;
  TParticle* Live_List = nullptr;
  int32_t Live_Count = 0, Spawned = 0, Allocations = 0;
  float Rain_Stretch = 11.4f;

  void Set_Capacity(int32_t N);
  // The first free record to the front of the live list; with none free, the newest live one.
  TParticle* Alloc();
  // Back to the free list; returns the next live particle.
  TParticle* Release(TParticle* P);
  void Update(int32_t Dt);
  void Reset(bool With_Burst);
  void Set_Emit_Count(int32_t N);
  void Set_Target(int32_t Count, int32_t Ms);
  int32_t Wanted_Count() const;  // the count ramp at Time
  TFloatRect Get_Bounds() const;
  int32_t Count_In_Area() const;
  void Move_By(float DX, float DY) { Emiter->Position.X += DX, Emiter->Position.Y += DY; }
  void Move(int32_t Dt);  // the player
  // Quads drawn through the renderer's batch; the count drawn.
  int32_t Render(TMDX& MDX, const TFloatRect& View);
  TMyTexture* Texture = nullptr;
  bool Texture_Loaded = false;

  // The weather system record.
  void Load_From_Stream(TMassFileStream& S);
  void Set_Layer(int32_t Key);
  // Copies the drops settings of a template (both must be drops systems).
  void Clone_From(const TParticleSystem* Template);
  void Clear_Refs() { Emiter->Clear_Refs(); }
};

class TParticleSystem_Manager {
 public:
  explicit TParticleSystem_Manager(TWorld_Level* Level);
  ~TParticleSystem_Manager();
  TWorld_Level* Level = nullptr;
  std::vector<std::unique_ptr<TParticleSystem>> Systems;

  int32_t Count() const { return static_cast<int32_t>(Systems.size()); }
  TParticleSystem* New_Rain(int32_t Capacity);
  TParticleSystem* New_Drops(const TParticleSystem* Template);
  // Frees the system; false when the manager does not hold it.
  bool Remove(TParticleSystem* System);
  void Clear();
  void Clear_Refs();
  void Update_All(int32_t Dt);
  void Reset_All(bool With_Burst);
  void Fire_For_Vuxter(const TVuxter* V);
};

// The four corners of a drop's quad by the emitter's quad mode (0: a square turned along the
// velocity; 1: along the velocity pushed sideways, raised and mirrored by the direction of flight;
// 2, 3: a rectangle of the texture's proportions; 4: spinning with the horizontal position).
// Diagonal is the angle of the texture's diagonal; Mirror swaps the texture left for right.
void Drop_Quad(const TParticle& P, uint8_t Mode, long double Diagonal, TFloatPoint (&Q)[4],
               bool& Mirror);

// What a layer draws of the level's particles: its placed systems, except those whose spline
// object on the same layer draws them; on layer 0 also the weather and the two drop systems.
// Returns the quads drawn.
int32_t Draw_Layer_Particles(TWorld_Level& Level, TMDX& MDX, int32_t Layer_Index,
                             const TFloatRect& View);

// A spline object's emitter in the current pass: a HUD emitter only while the display is drawn,
// any other only outside it and when its system lies on the object's layer. The level's lights
// are bound for the view, then the system is drawn; the quads drawn.
int32_t Draw_Spline_Emiter(TSplineObj* Object, TParticleSystem_Emiter* Emiter);

// Plays a drop's sample at Position within the range of the level's sound emitter with that id
// (only when that emitter is due), taking its settings; without one, at a frequency of 0.8 to
// 1.0 drawn from the random table. Follow, when set, is a position the sound keeps to. None when
// nothing plays.
TMySound* Play_Particle_Sound(TWorld_Level* Level, const std::string& Name, int32_t Id,
                              const TFloatPoint& Position, const TFloatPoint* Follow);
