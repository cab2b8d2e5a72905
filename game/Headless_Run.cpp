/*
 * Runs a level without a window. A key script becomes step-ordered key changes, THeadless_Run
 * advances a manual clock by 10 ms per step and hands each event to the shared loop through
 * THeadless_Host, and the host records one TStep per finished step. The host forwards ticks,
 * sounds and restarts to Current_Level and leaves every screen, input and drawing call empty.
 * State_Hash folds the level's state into 64 bits, and Samples_Started_Since turns the sound
 * manager's per-sample start counters into names by comparing them with the counts seen last.
 */
#include "game/Headless_Run.h"

#include <sstream>

#include "core/Declars.h"
#include "game/Frame_Timing.h"
#include "game/Level_u.h"
#include "sound/Sounds_u.h"
#include "world/Vuxter_u.h"

namespace {

int32_t Key_By_Name(const std::string& Name) {
  Set_Err_Site(506001);
  static const struct {
    const char* Name;
    int32_t Code;
  } Names[] = {{"left", 37}, {"right", 39}, {"up", 38},    {"down", 40},
               {"ctrl", 17}, {"enter", 13}, {"space", 32}, {"escape", 27}};
  for (const auto& N : Names)
    if (Name == N.Name) return N.Code;
  // Any other name must be a decimal code of at most six digits, which keeps std::stoi in range;
  // codes at or past Key_Table_Size are refused. For example "65" gives 65, while "ab" and "" give
  // -1.
  if (Name.empty() || Name.size() > 6) return -1;
  for (char C : Name)
    if (C < '0' || C > '9') return -1;
  const int32_t Code = std::stoi(Name);
  return Code < Key_Table_Size ? Code : -1;
}

struct THash {
  uint64_t H = 14695981039346656037ull;
  void Add(const void* Data, size_t N) {
    Set_Err_Site(506002);
    const auto* B = static_cast<const uint8_t*>(Data);
    // Each byte is xored into H and H is then multiplied, so the result depends on the bytes'
    // order as well as their values.
    for (size_t I = 0; I < N; ++I) {
      H ^= B[I];
      H *= 1099511628211ull;
    }
  }
  template <class T>
  void Add(const T& V) {
    // Hashes V's bytes as they lie in memory: floats count by their bit patterns, not by their
    // values.
    Add(&V, sizeof V);
  }
};

}  // namespace

std::vector<TKey_Event> Read_Key_Script(std::istream& In) {
  Set_Err_Site(506003);
  std::vector<TKey_Event> Events;
  std::string Line;
  int32_t Line_No = 0;
  while (std::getline(In, Line)) {
    ++Line_No;
    const size_t Hash = Line.find('#');
    // Everything from '#' on is cut first, so a blank or comment-only line has no Step and is
    // skipped.
    if (Hash != std::string::npos) Line.resize(Hash);
    std::istringstream S(Line);
    std::string Step, Dir, Key, Extra;
    if (!(S >> Step)) continue;
    auto Fail = [&](const std::string& Why) {
      throw EDataError("key script line " + std::to_string(Line_No) + ": " + Why);
    };
    // Exactly three words are needed; Fail throws, so the lines after a failed check never run.
    if (!(S >> Dir >> Key) || (S >> Extra)) Fail("expected STEP down|up KEY");
    // The nine-digit cap keeps std::stoi inside int32 range: "999999999" is the largest step
    // accepted.
    if (!Is_All_Digits(Step) || Step.size() > 9) Fail("bad step \"" + Step + "\"");
    TKey_Event E;
    E.Step = std::stoi(Step);
    if (Dir == "down") E.Down = true;
    else if (Dir != "up") Fail("expected down or up, not \"" + Dir + "\"");
    E.Code = Key_By_Name(Key);
    if (E.Code < 0) Fail("unknown key \"" + Key + "\"");
    // Equal steps are allowed, so several changes can share one step; they keep their file order.
    if (!Events.empty() && E.Step < Events.back().Step) Fail("steps go backwards");
    Events.push_back(E);
  }
  return Events;
}

uint64_t State_Hash(const TLevel& L) {
  Set_Err_Site(506004);
  THash H;
  // The order of the Add calls is part of the hash: tick, generator, table index, time left, then
  // each figure's point count and points.
  H.Add(L.Tick_Count);
  H.Add(RandSeed);
  H.Add(Random_Table_Index);
  H.Add(L.Time_Left);
  if (L.Figures)
    for (const auto& F : L.Figures->Items) {
      H.Add(F->Point_Count);
      for (const auto& P : F->Points) {
        H.Add(P.X);
        H.Add(P.Y);
        H.Add(P.Vel_X);
        H.Add(P.Vel_Y);
      }
    }
  return H.H;
}

bool THeadless_Host::Has_Level() { return Current_Level != nullptr; }
bool THeadless_Host::Level_Running() { return Current_Level && Current_Level->Running; }
int32_t THeadless_Host::Level_Tick_Count() { return Current_Level ? Current_Level->Tick_Count : 0; }
void THeadless_Host::Level_Tick() { Current_Level->Tick(); }
void THeadless_Host::Update_Sounds(int32_t Steps) { Current_Level->Update_Sounds(Steps); }
void THeadless_Host::Do_Pending_Restart() { Current_Level->Do_Pending_Restart(); }

void THeadless_Host::End_Tick_Input() {
  Set_Err_Site(506005);
  // The step's state before the frame re-seeds the generator.
  if (Current_Level) {
    TStep S;
    S.Tick = Current_Level->Tick_Count;
    S.Hash = State_Hash(*Current_Level);
    // Samples_Started_Since also updates Seen_Starts, so each step lists only the samples started
    // since the last recorded step.
    S.Sounds = Samples_Started_Since(Seen_Starts);
    if (const TVuxter* P = Current_Level->Player()) {
      S.Centre = P->Centre;
      S.Score = P->Score;
    }
    S.Time_Left = Current_Level->Time_Left;
    Steps.push_back(S);
  }
  ::End_Tick_Input();
}

std::vector<std::string> Samples_Started_Since(std::vector<int64_t>& Seen) {
  Set_Err_Site(506009);
  std::vector<std::string> Started;
  if (!Sound_Man) return Started;
  // Seen is sized to the sample list, with new entries at 0, so a sample that is new since the
  // last call reports all of its starts.
  Seen.resize(Sound_Man->Samples.size(), 0);
  for (size_t I = 0; I < Sound_Man->Samples.size(); ++I) {
    const TMySample& S = *Sound_Man->Samples[I];
    // For example Seen 2 and Starts 5 list the sample's name three times.
    for (int64_t N = Seen[I]; N < S.Starts; ++N) Started.push_back(S.Name);
    Seen[I] = S.Starts;
  }
  return Started;
}

void Set_Headless_Setup() {
  Set_Err_Site(506006);
  Setup.Width = 1024;
  Setup.Height = 768;
  Setup.Keyb_Left = 0;   // 37
  Setup.Keyb_Right = 1;  // 39
  Setup.Keyb_Jump = 2;   // 38
  Setup.Keyb_Turbo = 4;  // 17
}

// The sound manager is made before the outer one is taken: should it throw, only TexLib has
// changed, and the texture scope puts it back as it unwinds.
THeadless_World::THeadless_World() : Outer_Setup(Setup) {
  Set_Err_Site(506020);
  auto Sounds = std::make_unique<TSoundMan>(false);
  Outer_Sound_Man = std::move(Sound_Man);
  Sound_Man = std::move(Sounds);
  Set_Headless_Setup();
}

// In the reverse order of the making; the texture library goes last, with Textures.
THeadless_World::~THeadless_World() {
  Setup = Outer_Setup;
  Sound_Man = std::move(Outer_Sound_Man);
}

THeadless_Run::THeadless_Run() {
  Set_Err_Site(506007);
  // Taken before the clock and keys are reset, so starts made while the level loaded go to
  // Started_Before and the first step counts from here.
  Started_Before = Samples_Started_Since(Host.Seen_Starts);
  Set_Clock(&Clock);
  Reset_Frame_Timing();
  Clear_Keys();
  Timing_Reset = true;
}

THeadless_Run::~THeadless_Run() { Set_Clock(nullptr); }

void THeadless_Run::Run(int32_t Count, const std::vector<TKey_Event>& Script) {
  Set_Err_Site(506008);
  for (int32_t I = 0; I < Count; ++I) {
    ++Step;
    // Events for steps that have already passed are used up without being applied; for example a
    // step 0 line never takes effect, because Step is at least 1 here.
    while (Next_Event < Script.size() && Script[Next_Event].Step <= Step) {
      const TKey_Event& E = Script[Next_Event++];
      if (E.Step == Step) Set_Key_State(E.Code, E.Down);
    }
    // Moving the clock by exactly one step's 10 ms before each event makes each Run_Loop_Event
    // call run one step.
    Clock.Now += 10;
    Run_Loop_Event(Host);
  }
}
