// Quests: the level's goals beyond collecting. A quest starts (with the level, after others, by
// a speech, on a figure's death), guides the player with arrows and sparkles, finishes when its
// condition holds, scores, shows and hides boosts and sets off winds, emitters, spline
// animations and other quests. Its speeches are frame animations played on a spline object or a
// figure when it starts or finishes, chained one after another.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Declars.h"

class TWorld_Level;
class TMassFileStream;
class TSplineObj;
class TFrmAnim;
class TQuests;
class TQuest;
class TParticleSystem;
class TVuxter;

struct TSpeech {
  std::string Anim_Name;
  int32_t Target_Object = -1;  // index into the level's spline objects, -1 none
  uint8_t On_Start = 0, On_Finish = 0, On_Fail = 0, After_Previous = 0;
  int32_t Target_Figure = -1;  // index into the level's figures, -1 none
  std::string Then_Start;
  // The instance it plays on its object (made on first use, deleted with the speech).
  TFrmAnim* Anim = nullptr;
};

// One arrow towards a quest target; Visible false when it is not drawn.
struct TQuest_Arrow {
  bool Visible = false;
  TFloatPoint Position;
  float Angle = 0;   // radians
  float Offset = 0;  // distance from the start of the pair
  float Size = 0;
  int32_t Alpha = 0;
  TColor Colour = 0;
};

// The arrow for a target pair at distance From..To: alpha, size and colour by distance.
// Skip_Near drops targets closer than 90. Nothing (not visible) for a hidden arrow.
TQuest_Arrow Quest_Arrow_Geometry(const TFloatPoint& From, const TFloatPoint& To, bool Skip_Near,
                                  bool Arrow_Always, bool Arrow_Hidden);

struct TQuest_Target {
  TFloatPoint From, To;
};

class TQuest {
 public:
  ~TQuest();
  TWorld_Level* Level = nullptr;
  TQuests* Quests = nullptr;
  uint8_t Started = 0, Finished = 0;
  int32_t Time = 0;
  float Last_Distance = 0;
  int32_t Dwell = 0;
  TParticleSystem* Sparkles = nullptr;
  std::string Name;
  int32_t Figure_Number = 0;
  uint8_t Kind_Block[24] = {};
  uint8_t Start_With_Level = 0, Start_After_Others = 0;
  std::vector<std::string> Prerequisites;
  std::vector<TSpeech> Speeches;
  uint8_t Still = 0;
  std::vector<int32_t> Boosts_To_Show, Boosts_To_Hide;  // indexes of level boosts, each once
  uint8_t Arrow_Always = 0, Need_Not_Be_Done = 0, Arrow_Hidden = 0;
  int32_t System_Index = -1;
  uint8_t Score_Notice = 0;
  int32_t Score = 0;
  uint8_t Acid_Proof = 0, Extra_Reset = 0, Start_On_Death = 0;

  void Load_From_Stream(TMassFileStream& S, TWorld_Level* Level);

  int32_t Kind() const { return Kind_Block[0]; }
  int32_t Boost_Index() const;           // kinds 1 and 3
  void Set_Boost_Index(int32_t Index);
  TFloatRect Rect() const;               // kind 0 at byte 4, kind 3 at byte 8
  void Set_Kind(int32_t Kind);           // kind 0 gets the default rectangle, kind 1 boost 0
  TVuxter* Figure() const;               // the original figure the quest is about
  void Start();
  void Finish();
  // At most 16 pairs towards the quest's targets (none without its figure).
  std::vector<TQuest_Target> Targets() const;
  TQuest_Arrow Arrow_Geometry(const TFloatPoint& From, const TFloatPoint& To,
                              bool Skip_Near) const;
  void Burst_Sparkles();
  // Speeches with the start or finish flag play; Play_Next follows a speech that ended.
  void Play_Speeches(bool On_Start_Flag);
  void Play_Speech(int32_t Index);
  void Speech_Ended(int32_t Index);
  void Make_Sparkles();

 private:
  std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
};

class TQuests {
 public:
  explicit TQuests(TWorld_Level* Level);
  ~TQuests();
  TWorld_Level* Level = nullptr;
  std::vector<std::unique_ptr<TQuest>> Items;
  TQuest* Selected = nullptr;

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  // Nullptr for an empty name or one already used; the new quest is selected.
  TQuest* Add(const std::string& Name);
  void Clear();
  int32_t Index_Of_Name(const std::string& Name) const;
  // i32 count, i32 ignored, 32 reserved bytes, count quest records.
  void Load_From_Stream(TMassFileStream& S);
  TQuest* Find_By_Name(const std::string& Name) const;
  // Index references shift or drop when a level boost or particle system goes.
  void Boost_Removed(int32_t Index);
  void Particle_System_Removed(int32_t Index);
  void Object_Removed(int32_t Index);
  // Level destruction: boost lists emptied, speeches forget their targets and animations.
  void Forget_Links();

  // --- per tick, restart ------------------------------------------------------------------------
  void Tick(int32_t Steps);
  void Start_At_Level_Start();
  void Check_Finished();
  void Reset_All();

  // --- events -----------------------------------------------------------------------------------
  void Boost_Taken(int32_t Index);
  void Boost_Dropped(int32_t Index);
  bool Crystal_Quest_Open() const;
  void Finish_Crystal_Quest();
  // A boost named by a bring-somewhere quest may be carried only while such a quest runs.
  bool May_Carry(int32_t Index) const;
  // An auto-carried boost is dropped once the player is inside the rectangle of a running
  // bring-somewhere quest that names it.
  bool Auto_Drop_Due(int32_t Index) const;
  bool All_Done() const;
  bool Prerequisites_Done(const std::vector<std::string>& Names, const TQuest* Just_Finished) const;
  void Start_On_Figure_Death(int32_t Figure_Number);
  // The same for a figure that just died, by its number among the original figures.
  void Start_On_Death_Of(const TVuxter& Figure);
  void Start_By_Name(const std::string& Name);
  // What a finished quest sets off in the level.
  void On_Quest_Finished(TQuest& Q);
  // An arrow sprite towards every target of every started quest (the base layer's view).
  void Draw_Arrows();
  // Each started quest's sparkles around the arrow to its first target, on the in-game display.
  void Draw_Sparkles();
};

// An emitter that names a quest waits until that quest is finished; a name no quest has, or
// none, holds nothing back.
bool Quest_Holds_Back(const TWorld_Level* Level, const std::string& Quest_Name);
