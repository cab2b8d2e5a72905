/*
 * Adapts the level to the boost module's service interface. One file-local object of a class
 * derived from TBoost_Level_Services forwards each call (goals, transitions, finishing, timed
 * rounds, menu pages, score hints, quest events, rain, light fades and sounds) to the TLevel that
 * W.As_Level() returns. Install_Level_Services registers that object and fills Mesh_Hooks with
 * lambdas that give meshes the level's material manager, animation textures and library mesh
 * loading. Level_Start_Transition sends a start through the game's slot level when Slot_Of finds
 * one holding L, and to the level itself otherwise.
 */
#include "game/Level_Services.h"

#include "core/MassFile_u.h"
#include "game/GameMan_u.h"
#include "game/Level_u.h"
#include "game/Play_Level.h"
#include "render/Lights_u.h"
#include "render/Mesh_u.h"
#include "sound/LevelSound_u.h"
#include "sound/Sounds_u.h"
#include "world/Boosts_u.h"
#include "world/FrmAnim_u.h"
#include "world/ObjLib_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"
#include "world/Wind_u.h"

namespace {

// Finds a level sound by a linear scan of L.Level_Sounds, and the first match wins when Ids
// repeat. Id 0 means no sound and returns nullptr without scanning.
TLevelSound* Level_Sound_By_Id(TLevel& L, int32_t Id) {
  Set_Err_Site(521001);
  if (Id == 0) return nullptr;
  for (auto& S : L.Level_Sounds)
    if (S->Id == Id) return S.get();
  return nullptr;
}

// The game's slot level that holds L, when L is one.
TPlay_Level* Slot_Of(TLevel& L) {
  Set_Err_Site(521002);
  if (!Game_Man) return nullptr;
  // Only two levels are searched: the current one and the one Other_Level gives for it. The match
  // is by the address of the held TLevel, so a level in neither slot yields nullptr.
  for (TGame_Level* G : {Game_Man->Current_Level, Game_Man->Other_Level(Game_Man->Current_Level)})
    if (TPlay_Level* P = Play_Level_Of(G); P && &P->Level == &L) return P;
  return nullptr;
}

// Every override that takes a TWorld_Level dereferences W.As_Level() unchecked, so W must be a
// level.
class TLevel_Boost_Services : public TBoost_Level_Services {
 public:
  bool Goals_Met(TWorld_Level& W) override {
    Set_Err_Site(521003);
    TLevel& L = *W.As_Level();
    // Both checks are asked for: collectibles and quests.
    return L.Goals_Met(true, true);
  }
  void Start_Transition(TWorld_Level& W, int32_t Kind, const TFloatPoint& At,
                        const std::string& Next, int32_t Delay) override {
    Set_Err_Site(521004);
    TLevel& L = *W.As_Level();
    Level_Start_Transition(L, Kind, At, Next, Delay);
  }
  void Finish_Level(TWorld_Level& W) override {
    Set_Err_Site(521005);
    TLevel& L = *W.As_Level();
    // A boost always finishes the level as won, so Level_Finish_Level passes it on to the game
    // manager.
    Level_Finish_Level(L, false);
  }
  bool End_Timed_Round(TWorld_Level& W) override {
    Set_Err_Site(521022);
    TLevel& L = *W.As_Level();
    return Level_End_Timed_Round(L);
  }
  void Open_Menu_Page(TWorld_Level& W, int32_t Page) override {
    Set_Err_Site(521006);
    TLevel& L = *W.As_Level();
    Level_Open_Menu_Page(L, Page);
  }
  void Add_Score_Hint(TWorld_Level& W, const TFloatPoint& At, int32_t Score) override {
    Set_Err_Site(521007);
    TLevel& L = *W.As_Level();
    // The score is shown as its decimal text at At.
    L.Add_Score_Hint(std::to_string(Score), At);
  }
  void Quest_Boost_Taken(TWorld_Level& W, int32_t Index) override {
    Set_Err_Site(521008);
    TLevel& L = *W.As_Level();
    if (L.Quests) L.Quests->Boost_Taken(Index);
  }
  void Quest_Boost_Dropped(TWorld_Level& W, int32_t Index) override {
    Set_Err_Site(521009);
    TLevel& L = *W.As_Level();
    if (L.Quests) L.Quests->Boost_Dropped(Index);
  }
  bool Quest_May_Carry(TWorld_Level& W, int32_t Index) override {
    Set_Err_Site(521010);
    TLevel& L = *W.As_Level();
    // A level without a quest object lets every boost be carried.
    return !L.Quests || L.Quests->May_Carry(Index);
  }
  bool Crystal_Quest_Open(TWorld_Level& W) override {
    Set_Err_Site(521011);
    TLevel& L = *W.As_Level();
    // Without quests the crystal quest counts as closed.
    return L.Quests && L.Quests->Crystal_Quest_Open();
  }
  void Finish_Crystal_Quest(TWorld_Level& W) override {
    Set_Err_Site(521012);
    TLevel& L = *W.As_Level();
    if (L.Quests) L.Quests->Finish_Crystal_Quest();
  }
  bool Auto_Drop_Due(TWorld_Level& W, const TBoost& Carried) override {
    Set_Err_Site(521013);
    TLevel& L = *W.As_Level();
    if (!L.Quests || !L.Boosts) return false;
    // The carried boost's Source is turned into its index in the level's boost list, because the
    // quests work by index. The answer is false when either object is missing.
    return L.Quests->Auto_Drop_Due(L.Boosts->Index_Of(Carried.Source));
  }
  void Set_Rain_Target(TWorld_Level& W, int32_t Count, int32_t Ramp) override {
    Set_Err_Site(521014);
    TLevel& L = *W.As_Level();
    // The ramp is given in ticks of 10 ms.
    if (L.Weather_System) L.Weather_System->Set_Target(Count, Ramp * 10);
  }
  void Fade_Light(TLight* Light, const TFloatColor& Colour, int32_t Ticks) override {
    Set_Err_Site(521015);
    // Ticks are scaled by 10 as the rain ramp is, so 30 ticks become 300. A null light is ignored
    // here, and Light_Fading reports it as not fading.
    if (Light) Light->Fade_To(Colour, Ticks * 10);
  }
  bool Light_Fading(const TLight* Light) override { return Light && Light->Fade_Left > 0; }
  void Play_Sound(const std::string& Name, const TFloatPoint& Pos, const TFloatPoint* Follow,
                  long double Pitch) override {
    Set_Err_Site(521016);
    if (Name.empty() || !Sound_Man) return;
    // The pitch is changed only when it differs from 1.0. The follow point and pitch are set
    // before Start so the sound begins with them.
    if (TMySound* S = Sound_Man->Play_At(Name, Pos)) {
      if (Pitch != 1.0L) S->Set_Frequency(Pitch);
      if (Follow) S->Follow = Follow;
      S->Start();
    }
  }
  void Play_Level_Sound(TWorld_Level& W, const std::string& Name, const TFloatPoint& Pos,
                        const TFloatPoint* Follow, long double Pitch, int32_t Sound_Id,
                        bool In_Range) override {
    Set_Err_Site(521017);
    TLevel& L = *W.As_Level();
    if (Name.empty() || !Sound_Man) return;
    TLevelSound* E = Level_Sound_By_Id(L, Sound_Id);
    // Only a range-limited play uses the level sound's Max_Distance. Without a matching level
    // sound, -1 is passed.
    TMySound* S = In_Range ? Sound_Man->Play_In_Range(Name, Pos, E ? E->Params.Max_Distance : -1)
                           : Sound_Man->Play_At(Name, Pos);
    if (!S) return;
    // The level sound's settings are applied first, so the caller's follow point and pitch are set
    // after them.
    if (E) TMySound::Apply_Level_Sound(S, E);
    if (Follow) S->Follow = Follow;
    if (Pitch != 1.0L) S->Set_Frequency(Pitch);
    S->Start();
  }
};

// This single instance is both what Set_Boost_Services receives and what Game_Boost_Services
// returns.
TLevel_Boost_Services Level_Services;

}  // namespace

TBoost_Level_Services& Game_Boost_Services() { return Level_Services; }

void Install_Level_Services() {
  Set_Err_Site(521024);
  Set_Boost_Services(&Level_Services);
  // Every mesh takes a new material from its level's manager, which frees it with the level.
  Mesh_Hooks.Materials = [](TLevel* L) { return L ? L->Materials.get() : nullptr; };
  Mesh_Hooks.Anim_Current_Texture = [](TFrmAnim* A) { return A ? A->Current_Texture : nullptr; };
  Mesh_Hooks.Anim_First_Texture = [](TFrmAnim* A) -> TMyTexture* {
    // Gives the first frame, or nullptr for a null animation or one without frames.
    return A && !A->Frames.empty() ? A->Frames[0] : nullptr;
  };
  Mesh_Hooks.Load_Library_Mesh = [](const std::string& File, TMesh& Mesh) {
    return TMultiSelection::Load_Mesh(File, Mesh);
  };
}

void Level_Finish_Level(TLevel& L, bool Failed) { L.Finish_Level(Failed); }

bool Level_End_Timed_Round(TLevel& L) {
  Set_Err_Site(521023);
  // A Time_Limit of zero or less means the level plays no timed round.
  if (L.Time_Limit <= 0) return false;
  L.Set_Time_Out();
  return true;
}

void Level_Start_Transition(TLevel& L, int32_t Kind, const TFloatPoint& At,
                            const std::string& Next_Level, int32_t Delay) {
  Set_Err_Site(521021);
  // Kind and file are stored on L before dispatch, so they are set even when the slot level
  // performs the start.
  L.Transition_Kind = Kind;
  L.Next_Level_File = Next_Level;
  if (TPlay_Level* P = Slot_Of(L))
    P->Start_Transition(Kind, At, Next_Level, Delay);
  else
    L.Start_Transition(Kind, At, Next_Level, Delay);
}

// A menu gate opens its page whole: the page number, its rows and its layer.
void Level_Open_Menu_Page(TLevel& L, int32_t Page) { L.Open_Menu_Page(Page); }
