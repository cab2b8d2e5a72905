// The game's services for the boosts, installed in their place while a test watches them: each
// call goes on to the game's own (Game_Boost_Services); a test overrides the calls it wants to
// see, notes them and calls the base. The game's own services are back when it goes.
#pragma once

#include "game/Level_Services.h"
#include "world/Boosts_u.h"

// Every override forwards its arguments unchanged to Game and returns its answer. A watching
// subclass overrides a call, records it, and calls this base.
class TWatched_Boost_Services : public TBoost_Level_Services {
 public:
  // Construction installs this object as the boost services in use.
  TWatched_Boost_Services();
  ~TWatched_Boost_Services() override;
  // Copies are refused, so each object that installs itself is the one that is later replaced.
  TWatched_Boost_Services(const TWatched_Boost_Services&) = delete;
  TWatched_Boost_Services& operator=(const TWatched_Boost_Services&) = delete;

  bool Goals_Met(TWorld_Level& L) override { return Game.Goals_Met(L); }
  bool In_Transition(TWorld_Level& L) override { return Game.In_Transition(L); }
  void Start_Transition(TWorld_Level& L, int32_t Kind, const TFloatPoint& At,
                        const std::string& Next, int32_t Delay) override {
    Game.Start_Transition(L, Kind, At, Next, Delay);
  }
  void Finish_Level(TWorld_Level& L) override { Game.Finish_Level(L); }
  bool End_Timed_Round(TWorld_Level& L) override { return Game.End_Timed_Round(L); }
  void Open_Menu_Page(TWorld_Level& L, int32_t Page) override { Game.Open_Menu_Page(L, Page); }
  void Add_Score_Hint(TWorld_Level& L, const TFloatPoint& At, int32_t Score) override {
    Game.Add_Score_Hint(L, At, Score);
  }
  void Quest_Boost_Taken(TWorld_Level& L, int32_t I) override { Game.Quest_Boost_Taken(L, I); }
  void Quest_Boost_Dropped(TWorld_Level& L, int32_t I) override { Game.Quest_Boost_Dropped(L, I); }
  bool Quest_May_Carry(TWorld_Level& L, int32_t I) override { return Game.Quest_May_Carry(L, I); }
  bool Crystal_Quest_Open(TWorld_Level& L) override { return Game.Crystal_Quest_Open(L); }
  void Finish_Crystal_Quest(TWorld_Level& L) override { Game.Finish_Crystal_Quest(L); }
  bool Auto_Drop_Due(TWorld_Level& L, const TBoost& B) override { return Game.Auto_Drop_Due(L, B); }
  void Set_Rain_Target(TWorld_Level& L, int32_t Count, int32_t Ramp) override {
    Game.Set_Rain_Target(L, Count, Ramp);
  }
  void Fade_Light(TLight* Light, const TFloatColor& Colour, int32_t Ticks) override {
    Game.Fade_Light(Light, Colour, Ticks);
  }
  bool Light_Fading(const TLight* Light) override { return Game.Light_Fading(Light); }
  bool Trigger_Due(TWorld_Level& L, int32_t Id) override { return Game.Trigger_Due(L, Id); }
  void Play_Sound(const std::string& Name, const TFloatPoint& Pos, const TFloatPoint* Follow,
                  long double Pitch) override {
    Game.Play_Sound(Name, Pos, Follow, Pitch);
  }
  void Play_Level_Sound(TWorld_Level& L, const std::string& Name, const TFloatPoint& Pos,
                        const TFloatPoint* Follow, long double Pitch, int32_t Sound_Id,
                        bool In_Range) override {
    Game.Play_Level_Sound(L, Name, Pos, Follow, Pitch, Sound_Id, In_Range);
  }

 private:
  // This member initialiser runs before the constructor body, so Game is bound before this object
  // is installed.
  TBoost_Level_Services& Game = Game_Boost_Services();
};

inline TWatched_Boost_Services::TWatched_Boost_Services() { Set_Boost_Services(this); }
// The destructor installs Game, not whichever services were in place before. A nested second
// watcher therefore hands back the game's services, not the outer watcher.
inline TWatched_Boost_Services::~TWatched_Boost_Services() { Set_Boost_Services(&Game); }
