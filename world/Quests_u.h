// Quests and their speeches as the level file stores them. Starting, tracking and finishing
// quests come with the quests' behaviour.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TLevel;
class TMassFileStream;
class TSplineObj;

struct TSpeech {
  std::string Anim_Name;
  int32_t Target_Object = -1;  // index into the level's spline objects, -1 none
  uint8_t On_Start = 0, On_Finish = 0, On_Fail = 0, After_Previous = 0;
  int32_t Target_Figure = -1;  // index into the level's figures, -1 none
  std::string Then_Start;
};

class TQuest {
 public:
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

  void Load_From_Stream(TMassFileStream& S, TLevel* Level);
};

class TQuests {
 public:
  explicit TQuests(TLevel* Level);
  ~TQuests();
  TLevel* Level = nullptr;
  std::vector<std::unique_ptr<TQuest>> Items;
  TQuest* Selected = nullptr;

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  // Nullptr for an empty name or one already used; the new quest is selected.
  TQuest* Add(const std::string& Name);
  void Clear();
  int32_t Index_Of_Name(const std::string& Name) const;
  // i32 count, i32 ignored, 32 reserved bytes, count quest records.
  void Load_From_Stream(TMassFileStream& S);
  // Index references shift or drop when a level boost or particle system goes.
  void Boost_Removed(int32_t Index);
  void Particle_System_Removed(int32_t Index);
  void Object_Removed(int32_t Index);
  void Forget_Links() {}
};
