// Boosts as plain data: the level's pick-ups (kinds 0..25) with their record and the level's
// boosts section. Taking, holding, dropping and their effects come with the boosts' behaviour.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Declars.h"
#include "render/Lights_u.h"
#include "sound/LevelSound_u.h"

class TWorld_Level;
class TSplineObj;
class TLight;
class TParticleSystem_Emiter;
class TMassFileStream;
class TBoosts;
class TVuxter;
class THeld_Boosts;
struct TBoost_Held;

using TBoostType = int32_t;  // 0..25
inline constexpr int32_t Boost_Type_Count = 26;
extern const char* const Boost_Type_Names[28];

// 68 bytes of kind parameters; byte 0 is the kind.
struct TBoostParams {
  uint8_t Bytes[68] = {};
};

class TBoost : public TEmitter_Boost, public TLight_Carrier {
 public:
  explicit TBoost(TBoosts* Owner);
  ~TBoost() override;

  TBoosts* Owner = nullptr;
  std::string Sound_Name;
  std::string Type_Name;
  TBoostType Boost_Type = 0;
  int32_t Score = 50;
  int32_t Respawn_Time = 2200;
  int32_t Duration = 2000;
  int32_t Uses = 0, Uses_Left = 0;
  uint8_t Starts_Invisible = 0;
  uint8_t Visible = 1;
  int32_t Respawn_Clock = 0;
  int32_t Remaining = 0;
  int32_t Show_Mode = 0;
  uint8_t Carried = 0;
  TColor Carry_Light_Color = 0;
  uint8_t Auto_Carry = 0;
  int32_t Takes_Needed = 0, Takes_Left = 0;
  TColor Tint_Color = 0;
  float Tint_Amount = 0;
  int32_t Required_Carried = 0;
  int32_t Min_Score = 0;
  TSplineObj* Spline_Obj = nullptr;
  TParticleSystem_Emiter* Emitter = nullptr;
  TBoost* Paired = nullptr;
  std::string Appear_Sound;
  std::string Voice_Line;
  int32_t Appear_Sound_Id = 0, Take_Sound_Id = 0;
  TBoost* Source = nullptr;
  int32_t Age = 0;
  uint8_t Just_Dropped = 0;
  // A gate that opens a menu page opens it once as the figure arrives; it stays spent until the
  // figure has left it, so a page that stays open is not opened afresh (which would clear what
  // is typed into it) and a closed page does not open again under a figure that cannot move.
  uint8_t Page_Gate_Spent = 0;
  TBoostParams Params;
  std::string Gate_Target;
  int32_t Fresh = 0;
  std::vector<int32_t> Links;  // indexes of level boosts that appear when this one is taken
  TFloatPoint Hud_Target, Hud_Pos;  // held copies: the icon's slot and where it is now
  int32_t Fly_Left = 0, Fly_Total = 0;

  // Back to the level's start: unpaired, uses refilled, crystals and gates as at the start.
  virtual void Reset();
  void Tick(int32_t Steps);
  // Shown again (Quiet: at level start, as Starts_Invisible says); At moves its object there.
  void Appear(bool Quiet, const TFloatPoint* At);
  void Disappear(bool Quiet);
  // Taken by a figure: hides, hands back an exchanged boost, then the list's take.
  void Take(TVuxter& Figure);
  // The player touched a segment of this boost's object: a visible boost of show mode 1 is
  // taken, one that asks for a carried kind only from a figure that carries a boost and whose
  // first held copy is of that kind.
  void Touch(TVuxter& Figure);
  void Light_Up();
  void Open_Gate();
  // The appear sound where the object is, in hearing range, with its level sound's settings.
  void Play_Appear_Sound();
  // The in-game display copies of its source's emitters are removed and their systems freed.
  void Release_Attached_Emitters();
  bool Is_Complete() const;
  void Copy_From(const TBoost& B);
  void Toggle_Link(int32_t Other);
  int32_t Index() const;
  // The take sound's file; empty when none plays.
  std::string Resolve_Sound_File() const;
  bool Has_Object() const;
  TFloatPoint Object_Centre() const;

  // Parameter block fields by offset.
  int32_t Param_Int(int Offset) const;
  float Param_Float(int Offset) const;
  uint8_t Param_Byte(int Offset) const { return Params.Bytes[Offset]; }
  void Set_Param_Int(int Offset, int32_t V);
  void Set_Param_Byte(int Offset, uint8_t V) { Params.Bytes[Offset] = V; }
  bool Lit() const { return Params.Bytes[2] != 0; }
  bool Is_Holder() const { return Boost_Type == 13 && Params.Bytes[14] != 0; }

  // What a level sound emitter that follows the boost reads of it.
  bool Emitter_Boost_Visible() const override { return Visible != 0; }
  int32_t Emitter_Boost_Type() const override { return Boost_Type; }
  bool Emitter_Boost_Open() const override { return Params.Bytes[1] != 0; }  // a gate's open flag
  bool Emitter_Boost_Centre(TFloatPoint& Centre) const override;
  // What the light it carries reads of it.
  bool Carrier_Visible() const override { return Visible != 0; }
  bool Has_Carrier_Shape() const override { return Spline_Obj != nullptr; }
  bool Carrier_Shape_Visible() const override;
  TFloatRect Carrier_Shape_Bounds() const override;
  // One boost record. Objects: the spline objects the record's object indexes name (the
  // level's, or a library file's own).
  void Load_From_Stream(TMassFileStream& S, const std::vector<TSplineObj*>& Objects);
  // Two-way link with a spline object; a boost shown in mode 0 makes its object not solid.
  void Link_Spline_Obj(TSplineObj* Obj);
  void Unlink_Spline_Obj();
};

class TBoosts {
 public:
  // Owner_Is_Level: the level's list (default sounds set), else a figure's held copies.
  TBoosts(TWorld_Level* Level, bool Owner_Is_Level);
  TVuxter* Figure = nullptr;  // the owner of a figure's list
  ~TBoosts();
  TWorld_Level* Level = nullptr;
  uint8_t Owner_Is_Level = 0, Owner_Is_Figure = 0;
  std::vector<std::unique_ptr<TBoost>> Items;
  TBoost* Selected = nullptr;
  int32_t Selected_Index = -1;
  std::string Default_Sounds[25];
  std::string Sound_Overrides[26];

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TBoost* Add();
  void Clear();
  int32_t Index_Of(const TBoost* B) const;
  // The boosts section: u32 word (bit 27: sound names follow; low 27 bits: the count), the
  // records, then with the bit the sound names and 32 reserved bytes.
  void Load_From_Stream(TMassFileStream& S, const std::vector<TSplineObj*>& Objects);
  // Other boosts drop their links to B (paired and source references).
  void Remove_Links_To(const TBoost* B);
  void Forget_Links();
  void Init_Default_Sounds();

  // --- queries --------------------------------------------------------------------------------
  TBoost* Find_By_Type(int32_t Kind) const;
  TBoost* First_Carried(int32_t N) const;
  int32_t Carried_Count() const;
  int32_t Count_Of_Type(int32_t Kind) const;
  int32_t Index_Of_Source(const TBoost* B) const;
  TBoost* Find_By_Source(const TBoost* B) const;
  TBoost* Last_Checkpoint() const;
  float Nearest_Of_Type(const TFloatPoint& P, int32_t Kind) const;
  float Max_Skid() const;
  float Max_Stick() const;
  void Apply_Magnetizer(TVuxter& Figure) const;

  // --- behaviour ------------------------------------------------------------------------------
  void Tick(int32_t Steps);
  void Tick_Expiry();
  void Reset_All();
  void Remove_All();
  void Remove(TBoost* B, bool Delete_Object, bool Delete_Emitters);
  void Clear_Refs() { Forget_Links(); }
  // The level's list, the player figure, once per tick after the figures moved.
  void Check_Pickups(TVuxter& Figure);
  void Drop_Carried(TVuxter& Figure);
  // Applies a take of B by Figure; At: where the score text shows (else the object's centre).
  void Take(TBoost& B, TVuxter& Figure, const TFloatPoint* At);
  TFloatPoint Hud_Slot(const TBoost& B) const;

 private:
  void Take_Effect(TBoost& B, TVuxter& Figure);
  // A copy for the in-game display of every emitter of B's object that asks for one.
  void Copy_Hud_Emitters(TBoost& B);
  void Play_Take_Sound(const TBoost& B, TVuxter& Figure, const std::string& Name,
                       long double Pitch);
  bool Touches(const TBoost& B, const TVuxter& Figure) const;
};

// What boosts ask of the level and its other objects that are not theirs: goals, transitions,
// the menu, score texts, quests, the weather and light fades. The default answers as a level
// without those parts; the game installs its own.
class TBoost_Level_Services {
 public:
  virtual ~TBoost_Level_Services() = default;
  virtual bool Goals_Met(TWorld_Level&) { return false; }
  virtual bool In_Transition(TWorld_Level& L);
  virtual void Start_Transition(TWorld_Level&, int32_t /*Kind*/, const TFloatPoint& /*At*/,
                                const std::string& /*Next_Level*/, int32_t /*Delay*/) {}
  virtual void Finish_Level(TWorld_Level&) {}
  // A gate reached in a timed round ends the round, as its clock running out does, instead of
  // leaving the level: true when it did (the level plays a timed round).
  virtual bool End_Timed_Round(TWorld_Level&) { return false; }
  virtual void Open_Menu_Page(TWorld_Level&, int32_t /*Page*/) {}
  virtual void Add_Score_Hint(TWorld_Level&, const TFloatPoint& /*At*/, int32_t /*Score*/) {}
  virtual void Quest_Boost_Taken(TWorld_Level&, int32_t /*Index*/) {}
  virtual void Quest_Boost_Dropped(TWorld_Level&, int32_t /*Index*/) {}
  virtual bool Quest_May_Carry(TWorld_Level&, int32_t /*Index*/) { return true; }
  virtual bool Crystal_Quest_Open(TWorld_Level&) { return false; }
  virtual void Finish_Crystal_Quest(TWorld_Level&) {}
  virtual bool Auto_Drop_Due(TWorld_Level&, const TBoost&) { return false; }
  virtual void Set_Rain_Target(TWorld_Level&, int32_t /*Count*/, int32_t /*Ramp*/) {}
  // A boost's light or the player light goes to Colour over Ticks.
  virtual void Fade_Light(TLight* Light, const TFloatColor& Colour, int32_t Ticks);
  virtual bool Light_Fading(const TLight*) { return false; }
  virtual bool Trigger_Due(TWorld_Level& L, int32_t Sound_Id);
  // Plays Name at Pos (following Follow when given) at a pitch factor.
  virtual void Play_Sound(const std::string& Name, const TFloatPoint& Pos,
                          const TFloatPoint* Follow, long double Pitch);
  // The same with the settings of the level sound Sound_Id when the level has it (0: none);
  // In_Range plays only within hearing range (the level sound's range, else the sample's).
  // The default plays it as Play_Sound does.
  virtual void Play_Level_Sound(TWorld_Level& L, const std::string& Name, const TFloatPoint& Pos,
                                const TFloatPoint* Follow, long double Pitch, int32_t Sound_Id,
                                bool In_Range);
};
TBoost_Level_Services& Boost_Services();
void Set_Boost_Services(TBoost_Level_Services* Services);  // null: the default
// True while the services are the built-in default (no level's services installed).
bool Boost_Services_Are_Default();

// The held-boosts side of a figure, over a figure list of boosts.
std::unique_ptr<THeld_Boosts> New_Held_Boosts(TVuxter& Figure);
// The figure's list of held copies, null when the figure's held boosts are not ours.
TBoosts* Held_List(TVuxter& Figure);

// The level a gate leads to: its target, else the menu level (none from the game menu); the
// main menu's file leads to the first level of the game.
std::string Gate_Next_Level(const std::string& Target, const std::string& Level_Name);

// The check point last taken: the figure number it stored and its object's centre; false when
// none was taken or it has no object.
bool Boosts_Last_Checkpoint(TWorld_Level& L, int32_t& Figure_Number, float& X, float& Y);

// Boosts taken by particles that land inside a figure: each a whole take, its score text where
// the particle was.
void Take_By_Particle(TBoost& B, TVuxter& Figure, const TFloatPoint& At);
// Every live particle of a placed system whose emitter carries a boost and that lies inside the
// player's skin gives the player that boost and is released.
void Boost_Particle_Pickups(TWorld_Level& L);
