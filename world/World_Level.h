// What the world's objects ask of the level they belong to: its managers and object lists, its
// state, the lists' changes, the player's input and replay, score and text hints, and the steps
// the game watches (bursts, deaths, quest pictures). The level implements it; the objects hold
// it instead of the level itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Declars.h"

class TLevel;
class TBoost;
class TBoosts;
class TFigure_Shapes;
class TFragments;
class TFrmAnimMan;
class TLayers;
class TLevelSound;
class TLights;
class TMaterialMan;
class TMSky;
class TMultiSelection;
class TParticleSystem;
class TParticleSystem_Manager;
class TQuests;
class TSplineAnimMan;
class TSplineObj;
class TVuxter;
class TVuxter_World;
class TVuxtersMan;
class TWater;
class TWind;

class TWorld_Level {
 public:
  virtual ~TWorld_Level() = default;

  // The level as the meshes, lights and sounds know it.
  virtual TLevel* As_Level() = 0;

  // --- managers and object lists (nullptr where the level has none) ----------------------------
  virtual TVuxter_World* Get_Figure_World() const = 0;
  virtual TFigure_Shapes* Get_Figure_Shapes() const = 0;
  virtual TVuxtersMan* Get_Figures() const = 0;
  virtual TParticleSystem_Manager* Get_Particle_Manager() const = 0;
  virtual const std::vector<TParticleSystem*>& Get_Particle_Systems() const = 0;
  virtual TParticleSystem* Get_Weather_System() const = 0;
  virtual TParticleSystem* Get_Drop_System(int32_t Index) const = 0;  // 0 or 1
  virtual TMSky* Get_Sky() const = 0;
  virtual TMultiSelection* Get_Selection(int32_t Index) const = 0;  // 0 or 1
  virtual TLayers* Get_Layers() const = 0;
  virtual TLights* Get_Lights() const = 0;
  virtual TMaterialMan* Get_Materials() const = 0;
  virtual TFragments* Get_Grid() const = 0;
  virtual TBoosts* Get_Boosts() const = 0;
  virtual TQuests* Get_Quests() const = 0;
  virtual TSplineAnimMan* Get_Spline_Animations() const = 0;
  virtual TFrmAnimMan* Get_Frame_Animations() const = 0;
  virtual std::vector<std::unique_ptr<TSplineObj>>& Get_Spline_Objects() = 0;
  virtual TSplineObj* Get_Selected_Spline_Object() const = 0;
  virtual const std::vector<std::unique_ptr<TWater>>& Get_Waters() const = 0;
  virtual const std::vector<std::unique_ptr<TWind>>& Get_Winds() const = 0;
  virtual const std::vector<std::unique_ptr<TLevelSound>>& Get_Level_Sounds() const = 0;
  virtual int32_t Spline_Object_Count() const = 0;
  virtual int32_t Water_Count() const = 0;
  virtual int32_t Wind_Count() const = 0;
  virtual int32_t Particle_System_Count() const = 0;
  virtual std::vector<TSplineObj*> Spline_Object_List() const = 0;
  virtual int32_t Index_Of_Spline_Object(const TSplineObj* Obj) const = 0;
  virtual TVuxter* Player() const = 0;

  // --- state ------------------------------------------------------------------------------------
  virtual const std::string& Get_Level_Name() const = 0;
  virtual int32_t Get_Tick_Count() const = 0;
  virtual uint8_t Get_Odd_Tick() const = 0;
  virtual uint8_t Get_Loading() const = 0;
  virtual uint8_t Get_Voices_Off() const = 0;
  virtual int32_t Get_Required_Count() const = 0;
  virtual int32_t Get_Bonus_Base() const = 0;
  virtual int32_t Get_Transition_Delay() const = 0;
  virtual int32_t Get_Transition_Countdown() const = 0;
  virtual uint8_t Get_Restart_Pending() const = 0;
  virtual uint8_t Get_Playing_Replay() const = 0;
  virtual uint8_t Get_Player_Input_Off() const = 0;
  virtual uint8_t Get_Menu_Page_Open() const = 0;
  // The camera centre; the reference stays valid while the level lives.
  virtual const TFloatPoint& Get_Camera() const = 0;
  virtual float Get_Hud_Size(int32_t Index) const = 0;  // 0 width, 1 height
  virtual bool Water_At(TWater*& Water, float X, float Y) const = 0;
  virtual void Parallax_To_Base_Point(const TFloatPoint& P, TFloatPoint& Result,
                                      float Depth) const = 0;
  virtual bool Near_Sky_Moon(const TFloatPoint& P) const = 0;

  // --- changes to the lists -----------------------------------------------------------------------
  virtual TParticleSystem* Add_Particle_System() = 0;
  virtual bool Delete_Particle_System(TParticleSystem* System) = 0;
  virtual void Delete_Spline_Object(TSplineObj* Obj) = 0;
  virtual TWater* Add_Water() = 0;
  virtual TSplineObj* Add_Spline_Object() = 0;
  virtual TWind* Add_Wind() = 0;
  virtual TLevelSound* Add_Level_Sound(const std::string& Sample_Name) = 0;
  virtual void Object_Removed(TBoost* B) = 0;

  // --- play ---------------------------------------------------------------------------------------
  virtual void Schedule_Restart(int32_t Ticks, bool From_Checkpoint) = 0;
  virtual void Record_Input() = 0;
  virtual void Apply_Recorded_Input(TVuxter& Figure) = 0;
  // The player jumped out of a hiccup (Stuck: after being stuck a while).
  virtual void Count_Hiccup_Jump(bool Stuck) = 0;
  virtual void Count_Figure_Triangles(int32_t Count) = 0;
  virtual void Add_Score_Hint(const std::string& Text, const TFloatPoint& Position) = 0;
  virtual int32_t Add_Text_Hint(const std::u16string& Text, const TFloatPoint& Position,
                                int32_t Hold, uint32_t Colour, uint8_t Flag) = 0;
  virtual bool Draw_Text_Hint(int32_t Id) = 0;

  // --- the in-game display ---------------------------------------------------------------------
  // The star burst of the display's jewel counter, and its pulse.
  virtual void Collect_Burst() = 0;
  virtual void Draw_Picture(const std::string& Name, const TFloatPoint& Position, float Scale_X,
                            float Scale_Y, TColor Colour, bool Centred, bool Lit) = 0;
};

// The level as the meshes, lights and sounds know it; nullptr for none.
inline TLevel* Level_Of(TWorld_Level* L) { return L ? L->As_Level() : nullptr; }
