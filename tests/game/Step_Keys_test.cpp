/*
 * Drives Step_Keys against a fake host that answers its questions from plain fields and logs each
 * action it asks for. The table test then compares that log with the expected actions. Key presses
 * are injected through the global Key_Down and Changed_Keys arrays. Clear_Keys and a fresh
 * Game_Mouse reset them before every case, so no press leaks into the next one.
 * Update_Mouse_World_Pos is tested separately, for how it maps pixels to world coordinates and
 * counts the time the mouse stands still.
 */
#include "game/Step_Keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Declars.h"
#include "game/Frame_Timing.h"

namespace {

// Records what the step keys asked of the level.
class TKeys_Fake : public TStep_Keys_Host {
 public:
  // The file name after the folder decides which level rules apply, and it is matched with case.
  std::string Path = "Levels\\Level 3.map";
  int32_t Countdown = 0, Page = 0;
  // Listed starts true, so F1 opens the icons unless a case clears it.
  bool Just_Closed = false, Icons = false, End_Screen = false, Time_Out = false, Test = false,
       Listed = true, Waiting = false;
  // Actions in the order Step_Keys asked for them.
  std::vector<std::string> Calls;

  std::string Level_File_Path() override { return Path; }
  int32_t Transition_Countdown() override { return Countdown; }
  bool Capture_Pending() override { return Waiting; }
  bool Menu_Just_Closed() override { return Just_Closed; }
  // Lets the table test check that Step_Keys clears this flag in every step.
  void Clear_Menu_Just_Closed() override { Just_Closed = false; }
  bool Boost_Icons_Open() override { return Icons; }
  bool End_Screen_Open() override { return End_Screen; }
  bool Time_Out_Open() override { return Time_Out; }
  int32_t Menu_Page() override { return Page; }
  bool Display_Test() override { return Test; }
  bool Level_Listed() override { return Listed; }
  void Add_Player_Score(int32_t P) override { Calls.push_back("score " + std::to_string(P)); }
  void Start_Transition(const std::string& N) override { Calls.push_back("to " + N); }
  void Give_Up_Time_Out() override { Calls.push_back("give up"); }
  void Close_In_Level_Menu() override { Calls.push_back("close menu"); }
  void Open_End_Screen() override { Calls.push_back("end screen"); }
  void Open_Boost_Icons() override { Calls.push_back("icons"); }
  void Close_Boost_Icons() override { Calls.push_back("close icons"); }
};

// Simulates a press in this step. Changed_Key_Count grows with each call and goes back to zero
// only through Clear_Keys.
void Hit(int32_t Code) {
  Key_Down[Code] = 1;
  Changed_Keys[Changed_Key_Count++] = Code;
}

// Resets the global keyboard and mouse on both sides of each test, so other tests never see its
// presses.
class Step_Keys_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear_Keys();
    Game_Mouse = TGameMouse();
  }
  void TearDown() override {
    Clear_Keys();
    Game_Mouse = TGameMouse();
  }
};

// Setup_Fake sets up the host's state before the key is pressed, and Expected is the exact list of
// calls in order.
struct TCase {
  const char* What;
  const char* Name;
  int32_t Key;  // 0: none; -1: left mouse button held
  void (*Setup_Fake)(TKeys_Fake&);
  std::vector<std::string> Expected;
};

// Skipping a logo level adds 100 to the score, the first level and the intro move to fixed levels,
// and Escape's effect depends on the open screen. Nothing happens while a transition counts down,
// waits for its picture, or just after a menu closed.
TEST_F(Step_Keys_Test, Skip_And_Escape_Keys) {
  auto None = [](TKeys_Fake&) {};
  const TCase Cases[] = {
      {"skip in a logo level", "Obrine.map", 32, None, {"score 100"}},
      {"mouse skips the publisher logo", "Publisher_Logo.map", -1, None, {"score 100"}},
      {"escape skips a logo level", "Publisher_Logo.map", 27, None, {"score 100"}},
      {"skip in the first level", "Tremora 1.map", 13, None, {"to Zendrils.map"}},
      {"skip in the intro", "intro.map", 38, None, {"to _MainMenu_.map"}},
      {"names compare with case", "obrine.map", 32, None, {}},
      {"space elsewhere does nothing", "Level 3.map", 32, None, {}},
      {"escape in the main menu", "_MainMenu_.map", 27, None, {}},
      {"escape in the test level", "testing.map", 27, None, {}},
      {"escape in the display test", "Level 3.map", 27, [](TKeys_Fake& F) { F.Test = true; }, {}},
      {"escape in the outro", "outro.map", 27, None, {"to _Menu_.map"}},
      {"escape in the menu level", "_Menu_.map", 27, None, {"to _MainMenu_.map"}},
      {"escape over a menu page", "_Menu_.map", 27, [](TKeys_Fake& F) { F.Page = 2; }, {}},
      {"escape opens the end screen", "Level 3.map", 27, None, {"end screen"}},
      {"escape closes the end screen", "Level 3.map", 27,
       [](TKeys_Fake& F) { F.End_Screen = true; }, {"close menu"}},
      {"escape on the time-out screen", "Level 3.map", 27,
       [](TKeys_Fake& F) { F.Time_Out = true; }, {"give up"}},
      {"no keys while a transition runs", "Tremora 1.map", 13,
       [](TKeys_Fake& F) { F.Countdown = 5; }, {}},
      {"no menu while a transition waits for its picture", "Level 3.map", 27,
       [](TKeys_Fake& F) { F.Waiting = true; }, {}},
      {"no skip while a transition waits for its picture", "Tremora 1.map", 13,
       [](TKeys_Fake& F) { F.Waiting = true; }, {}},
      {"no keys right after a menu closed", "Level 3.map", 27,
       [](TKeys_Fake& F) { F.Just_Closed = true; }, {}},
      {"F1 opens the boost icons", "Level 3.map", 112, None, {"icons"}},
      {"F1 in an unlisted level", "Level 3.map", 112, [](TKeys_Fake& F) { F.Listed = false; }, {}},
      {"F1 skips a logo level", "Obrine.map", 112, None, {"score 100", "icons"}},
      {"any key closes the icons", "Level 3.map", 65, [](TKeys_Fake& F) { F.Icons = true; },
       {"close icons"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    Clear_Keys();
    Game_Mouse = TGameMouse();
    TKeys_Fake F;
    F.Path = std::string("Levels\\") + C.Name;
    C.Setup_Fake(F);
    // -1 holds the left mouse button instead of pressing a key.
    if (C.Key == -1) Game_Mouse.Left = 1;
    else if (C.Key > 0) Hit(C.Key);
    Step_Keys(F);
    EXPECT_EQ(F.Calls, C.Expected);
    EXPECT_FALSE(F.Just_Closed);  // cleared in every step
  }
}

// Closing the icons uses up the Escape press: it no longer counts as hit and is no longer held.
TEST_F(Step_Keys_Test, Closing_The_Icons_Clears_The_Keys) {
  TKeys_Fake F;
  F.Icons = true;
  Hit(27);
  Step_Keys(F);
  EXPECT_EQ(F.Calls, std::vector<std::string>{"close icons"});
  EXPECT_FALSE(Key_Hit(27));
  EXPECT_EQ(Key_Down[27], 0);
}

// The world point is the view's left edge plus its width scaled by the pixel over the screen
// width: 100 + 200 × 512 / 1024 = 200, and likewise 50 + 150 × 384 / 768 = 125.
TEST_F(Step_Keys_Test, Mouse_World_Position_And_Still_Time) {
  const TFloatRect View{100, 50, 300, 200};
  // Each call while the mouse stands still adds Step_Count to Still_Time.
  Step_Count = 3;
  Game_Mouse.X = 512;
  Game_Mouse.Y = 384;
  Update_Mouse_World_Pos(View, 1024, 768);
  EXPECT_EQ(Game_Mouse.World_X, 200);
  EXPECT_EQ(Game_Mouse.World_Y, 125);
  EXPECT_FLOAT_EQ(Game_Mouse.World_Pos.X, 200);
  EXPECT_EQ(Game_Mouse.Still_Time, 0);  // it moved from (0, 0)

  // Halves go to the even neighbour: 100 + 200 * (1 / 400) = 100.5 -> 100; 101.5 -> 102.
  Game_Mouse.X = 1;
  Update_Mouse_World_Pos(View, 400, 768);
  EXPECT_EQ(Game_Mouse.World_X, 100);
  Game_Mouse.X = 3;
  Update_Mouse_World_Pos(View, 400, 768);
  EXPECT_EQ(Game_Mouse.World_X, 102);

  // The last move was at X = 3, so 99 still calls add 99 × 3 = 297; one more reaches the 300 cap
  // and sets Idle.
  for (int32_t I = 0; I < 99; ++I) Update_Mouse_World_Pos(View, 400, 768);
  EXPECT_EQ(Game_Mouse.Still_Time, 297);
  EXPECT_EQ(Game_Mouse.Idle, 0);
  Update_Mouse_World_Pos(View, 400, 768);
  EXPECT_EQ(Game_Mouse.Still_Time, 300);  // capped
  EXPECT_EQ(Game_Mouse.Idle, 1);
  // Any move resets both the still time and Idle.
  Game_Mouse.Y = 10;
  Update_Mouse_World_Pos(View, 400, 768);
  EXPECT_EQ(Game_Mouse.Still_Time, 0);
  EXPECT_EQ(Game_Mouse.Idle, 0);

  // A view without pixels keeps the world position at the rectangle's corner.
  Update_Mouse_World_Pos(View, 0, 0);
  EXPECT_EQ(Game_Mouse.World_X, 100);
  EXPECT_EQ(Game_Mouse.World_Y, 50);
  // Step_Count is global and is put back for the tests that follow.
  Step_Count = 0;
}

}  // namespace
