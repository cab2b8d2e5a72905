#include <gtest/gtest.h>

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
