#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Declars.h"
#include "core/Joystick_u.h"

namespace {

TEST(Key_Tables, ListHoldsTheFirst1001ChangesOfAStep) {
  Clear_Keys();
  for (int32_t I = 0; I < 1001; ++I) Set_Key_State(65 + I % 2, I % 2 == 0);
  EXPECT_EQ(Changed_Key_Count, 1001);
  Set_Key_State(70, true);  // held, but no longer listed
  EXPECT_EQ(Changed_Key_Count, 1001);
  EXPECT_EQ(Key_Down[70], 1);
  End_Tick_Input();
  EXPECT_EQ(Changed_Key_Count, 0);
  EXPECT_EQ(Key_Down_Prev[65], 1);
  EXPECT_TRUE(Key_Hit(70));  // its previous state was never updated
  // Codes outside the table change nothing.
  for (int32_t Code : {-1, Key_Table_Size, 1 << 30}) {
    Set_Key_State(Code, true);
    EXPECT_FALSE(Key_Hit(Code));
  }
  EXPECT_EQ(Changed_Key_Count, 0);
  Clear_Keys();
  EXPECT_FALSE(Key_Hit(70));
}

// The queue between the window and the steps. Each case queues changes and runs steps; per step it
// notes whether the watched code was a hit (H or .) and whether it is held after (d or u).
struct TQueue_Op {
  char Kind;  // q: queue a change, s: a step ending at Earliest
  int32_t Code;
  bool Down;
  uint32_t Earliest, Latest;
};
struct TQueue_Case {
  const char* What;
  int32_t Watch;
  std::vector<TQueue_Op> Ops;
  const char* Steps;
};

TQueue_Op Q(int32_t Code, bool Down, uint32_t At) { return {'q', Code, Down, At, At}; }
TQueue_Op Q(int32_t Code, bool Down, uint32_t Earliest, uint32_t Latest) {
  return {'q', Code, Down, Earliest, Latest};
}
TQueue_Op S(uint32_t End) { return {'s', 0, false, End, End}; }

TEST(Key_Queue, ChangesReachTheStepTheyHappenedIn) {
  constexpr bool D = true, U = false;
  constexpr int32_t Dn = 40, Upk = 38, W = Key_Wheel_Down;
  const TQueue_Case Cases[] = {
      {"a press shorter than a step is a hit in one step, its release comes in the next", Dn,
       {Q(Dn, D, 105), Q(Dn, U, 108), S(110), S(120)}, "Hd .u"},
      {"a change waits for the step it happened in", Dn,
       {Q(Dn, D, 125), Q(Dn, U, 157), S(110), S(120), S(130), S(140), S(150), S(160)},
       ".u .u Hd .d .d .u"},
      {"several presses in one step count one step each", Dn,
       {Q(Dn, D, 101), Q(Dn, U, 102), Q(Dn, D, 103), Q(Dn, U, 104), S(110), S(120), S(130), S(140)},
       "Hd .u Hd .u"},
      {"without a stamp a press counts from its latest moment, a release from its earliest", Dn,
       {Q(Dn, D, 100, 135), S(110), S(120), S(130), S(140), Q(Dn, U, 140, 190), S(150)},
       ".u .u .u Hd .u"},
      {"the system's auto-repeat changes nothing", Dn,
       {Q(Dn, D, 101), Q(Dn, D, 103), Q(Dn, D, 115), S(110), S(120), Q(Dn, U, 121), Q(Dn, D, 125),
        S(130), S(140)},
       "Hd .d .u Hd"},
      {"each wheel notch is a hit in a step of its own", W,
       {Q(W, D, 101), Q(W, D, 102), S(110), S(120), S(130)}, "Hd Hd .u"},
      {"changes keep their order: a key behind another's release waits for it", Upk,
       {Q(Dn, D, 101), Q(Dn, U, 102), Q(Upk, D, 103), S(110), S(120)}, ".u Hd"},
      {"the clock wraps at 2^32", Dn,
       {Q(Dn, D, 0xFFFFFFF8u), Q(Dn, U, 0x0000000Cu), S(0xFFFFFFF0u), S(0x00000002u), S(0x00000012u)},
       ".u Hd .u"},
  };
  for (const TQueue_Case& C : Cases) {
    Clear_Keys();
    std::string Got;
    for (const TQueue_Op& Op : C.Ops) {
      if (Op.Kind == 'q') {
        Queue_Key_State(Op.Code, Op.Down, Op.Earliest, Op.Latest);
        continue;
      }
      Apply_Queued_Keys(Op.Earliest);
      if (!Got.empty()) Got += ' ';
      Got += Key_Hit(C.Watch) ? 'H' : '.';
      Got += Key_Down[C.Watch] ? 'd' : 'u';
      End_Tick_Input();
    }
    EXPECT_EQ(Got, C.Steps) << C.What;
  }
  Clear_Keys();
}

TEST(Key_Queue, APressReadOncePerFrameClearingAndOverflow) {
  Clear_Keys();
  // Q is read before the steps take the queue: its press is told once, and still reaches the
  // tables at its step.
  Queue_Key_State(81, true, 100, 100);
  EXPECT_TRUE(Take_Queued_Press(81));
  EXPECT_FALSE(Take_Queued_Press(81));
  EXPECT_FALSE(Take_Queued_Press(82));
  Apply_Queued_Keys(110);
  EXPECT_TRUE(Key_Hit(81));
  // Clearing the tables (focus regained, a menu opened or closed) drops what waits too.
  Queue_Key_State(40, true, 105, 105);
  Clear_Keys();
  EXPECT_EQ(Queued_Key_Count(), 0);
  Apply_Queued_Keys(200);
  EXPECT_EQ(Key_Down[40], 0);
  // Keys mashed through a long pause: the queue keeps its bound, and the oldest changes go into
  // the tables rather than being lost.
  for (int32_t I = 0; I < 3000; ++I) Queue_Key_State(65, I % 2 == 0, 300, 300);
  EXPECT_EQ(Queued_Key_Count(), 1024);
  EXPECT_EQ(Key_Down[65], 0);  // the 1976th change, a release, went in last
  Queue_Key_State(66, true, 300, 300);
  EXPECT_EQ(Key_Down[65], 1);  // then the press after it
  while (Queued_Key_Count() > 0) {
    Apply_Queued_Keys(400);
    End_Tick_Input();
  }
  EXPECT_EQ(Key_Down[65], 0) << "the last change of each key is not lost";
  EXPECT_EQ(Key_Down[66], 1);
  // Codes outside the table are never queued.
  Queue_Key_State(-1, true, 0, 0);
  Queue_Key_State(Key_Table_Size, true, 0, 0);
  EXPECT_EQ(Queued_Key_Count(), 0);
}

// A device whose answers the test sets; a failing query changes nothing.
struct TFake_Device : TJoystick_Device {
  TJoy_Info Now;
  bool Answers = true;
  TJoy_Caps Caps;
  bool Query_Position(uint32_t Flags, TJoy_Info& Info) override {
    if (!Answers) return false;
    if (Flags & Joy_Return_X) Info.X = Now.X;
    if (Flags & Joy_Return_Y) Info.Y = Now.Y;
    if (Flags & Joy_Return_Buttons) Info.Buttons = Now.Buttons;
    return true;
  }
  bool Query_Caps(TJoy_Caps& C) override {
    C = Caps;
    return true;
  }
};

TEST(Joystick, CapabilitiesAndAnUnpluggedDevice) {
  auto Owned = std::make_unique<TFake_Device>();
  TFake_Device& D = *Owned;
  D.Caps = TJoy_Caps{100, 1100, 0, 65535, 1 | 16 | 64, "Pad"};
  TJoystick J(std::move(Owned));
  ASSERT_TRUE(J.Present);
  EXPECT_EQ(J.Center_X, 600);
  EXPECT_EQ(J.Range_X, 1000);
  EXPECT_EQ(J.Center_Y, 32767);
  EXPECT_TRUE(J.Has_Z && J.Has_Pov && J.Pov_Cts);
  EXPECT_FALSE(J.Has_R || J.Pov_4Dir);
  EXPECT_EQ(J.Name, "Pad");
  // The threshold is fixed, not scaled by the narrow range.
  D.Now = TJoy_Info{5600, 32767, 0x80000001u};
  J.Poll();
  EXPECT_TRUE(J.Right_Held());
  EXPECT_TRUE(J.Button_Held(1) && J.Button_Held(32));
  EXPECT_FALSE(J.Button_Held(0) || J.Button_Held(33));
  // Unplugged: the last values stay.
  D.Answers = false;
  J.Poll();
  EXPECT_EQ(J.Cur_X, 5600);
  EXPECT_EQ(J.Cur_Buttons, 0x80000001u);
  EXPECT_FALSE(J.Right_Pressed());

  TJoystick None(nullptr);
  EXPECT_FALSE(None.Present);
  EXPECT_EQ(None.Get_X(), -1);
}

}  // namespace
