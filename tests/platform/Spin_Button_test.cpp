// The spin edit's up/down button: repeat timing on the application clock, keys, layout, the
// drag, and the value text with either decimal separator.
#include <gtest/gtest.h>

#include "platform/app/Clock.h"
#include "platform/forms/Spin_Button.h"
#include "world/Sets_u.h"

namespace {

class Spin_Button : public ::testing::Test {
 protected:
  void SetUp() override { Set_Clock(&Clock); }
  void TearDown() override {
    Set_Clock(nullptr);
    Decimal_Separator = '.';
  }
  // Holds a button for Ms, polling every Step ms, and releases it over the button.
  void Hold(TSpinButton& B, TSpinButton::TPart Part, uint32_t Ms, uint32_t Step = 10) {
    B.Mouse_Down(Part, false, 0);
    for (uint32_t T = 0; T < Ms; T += Step) {
      Clock.Now += Step;
      B.Poll();
    }
    B.Mouse_Up(true);
  }
  TManual_Clock Clock;
};

// Clicks of a held button: one on release, repeats from 400 ms on, then every 100 ms.
TEST_F(Spin_Button, RepeatWhileHeld) {
  struct {
    uint32_t Held_Ms, Step;
    int Clicks;
  } Cases[] = {{0, 10, 1},   {390, 10, 1}, {400, 10, 2}, {499, 1, 2},
               {500, 10, 3}, {1000, 10, 8}, {1000, 250, 4}};
  for (const auto& C : Cases) {
    TSpinButton B;
    int Up = 0, Down = 0, After = 0;
    B.OnUpClick = [&] { ++Up; };
    B.OnDownClick = [&] { ++Down; };
    B.OnAfterChange = [&] { ++After; };
    Hold(B, TSpinButton::Up_Part, C.Held_Ms, C.Step);
    EXPECT_EQ(Up, C.Clicks) << C.Held_Ms << " ms, polled every " << C.Step;
    EXPECT_EQ(Down, 0);
    EXPECT_EQ(After, C.Clicks);
    EXPECT_FALSE(B.Up_Button.Timer_Running());
  }
}

// A release outside the button does not click; a button that lost the capture stops
// repeating; a button without the timer flag never repeats.
TEST_F(Spin_Button, RepeatNeedsPressAndCapture) {
  TSpinButton B;
  int Down = 0;
  B.OnDownClick = [&] { ++Down; };
  B.Mouse_Down(TSpinButton::Down_Part, false, 0);
  Clock.Now += 400;
  B.Poll();
  EXPECT_EQ(Down, 1);
  EXPECT_EQ(B.Down_Button.Interval(), 100u);
  B.Down_Button.Lose_Capture();
  Clock.Now += 100;
  B.Poll();
  EXPECT_EQ(Down, 1);
  B.Mouse_Up(false);
  EXPECT_EQ(Down, 1);
  B.Down_Button.Allow_Timer = false;
  Hold(B, TSpinButton::Down_Part, 1000);
  EXPECT_EQ(Down, 2);
}

TEST_F(Spin_Button, KeysFocusAndClick) {
  TSpinButton B;
  std::string Log;
  B.OnUpClick = [&] { Log += "u"; };
  B.OnDownClick = [&] { Log += "d"; };
  const int32_t Keys[] = {32, 40, 32, 32, 38, 32, 65};
  for (int32_t K : Keys) B.Key_Down(K);
  EXPECT_EQ(Log, "uddduu");
  EXPECT_EQ(B.Focused(), TSpinButton::Up_Part);
  EXPECT_TRUE(B.Up_Button.Focus_Rect);
  EXPECT_FALSE(B.Down_Button.Focus_Rect);
  EXPECT_TRUE(B.Wants_Arrow_Keys());
  // A press focuses the pressed button and hands the focus to the edit when it takes it.
  B.Focus_Control = [] { return false; };
  B.Mouse_Down(TSpinButton::Down_Part, false, 0);
  B.Mouse_Up(false);
  EXPECT_EQ(B.Focused(), TSpinButton::Down_Part);
  EXPECT_TRUE(B.Has_Focus);
}

TEST_F(Spin_Button, Layout) {
  struct {
    int32_t W, H, Width, Up_H, Down_Top, Down_H;
  } Cases[] = {{20, 25, 20, 11, 13, 12}, {15, 17, 15, 7, 9, 8}, {8, 10, 15, 4, 6, 4}};
  for (const auto& C : Cases) {
    TSpinButton B;
    B.Set_Size(C.W, C.H);
    EXPECT_EQ(B.Width(), C.Width);
    EXPECT_EQ(B.Up_Button.Height, C.Up_H) << C.H;
    EXPECT_EQ(B.Strip.Top, C.Up_H);
    EXPECT_EQ(B.Strip.Height, 3);
    EXPECT_EQ(B.Down_Button.Top, C.Down_Top);
    EXPECT_EQ(B.Down_Button.Height, C.Down_H);
  }
}

// The spin edit through its button: a held arrow repeats on the value, a left press drags.
TEST_F(Spin_Button, SpinEditThroughItsButton) {
  TFSpinEdit E;
  E.Increment = 0.5;
  E.SetValue(1);
  EXPECT_EQ(E.Button.Width(), 15);
  EXPECT_EQ(E.Button.Height(), 17);
  int After = 0;
  E.OnAfterChange = [&] { ++After; };
  Hold(E.Button, TSpinButton::Up_Part, 600);  // 400, 500, 600 and the release
  EXPECT_DOUBLE_EQ(E.Value(), 3);
  EXPECT_GE(After, 4);
  // Left press on the down arrow, 4 pixels up: four increments up, after-change once on release.
  After = 0;
  E.Button.Mouse_Down(TSpinButton::Down_Part, true, 50);
  E.Button.Mouse_Move(46);
  EXPECT_DOUBLE_EQ(E.Value(), 5);
  EXPECT_EQ(After, 0);
  E.Button.Mouse_Up(false);
  EXPECT_EQ(After, 1);
  EXPECT_DOUBLE_EQ(E.Increment, 0.5);
}

// Values are written with the user's separator; texts with either separator read the same.
TEST_F(Spin_Button, DecimalSeparator) {
  struct {
    char Separator;
    const char* Typed;
    double Value;
    const char* Written;
  } Cases[] = {{'.', "1,5", 1.5, "1.5"}, {'.', "2.25", 2.25, "2.25"},
               {',', "1.5", 1.5, "1,5"}, {',', "-0,125", -0.125, "-0,125"},
               {',', "1-5", 0, "0"}};
  for (const auto& C : Cases) {
    Decimal_Separator = C.Separator;
    TFSpinEdit E;
    E.Set_Text(C.Typed);
    EXPECT_DOUBLE_EQ(E.Value(), C.Value) << C.Typed;
    E.SetValue(E.Value());
    EXPECT_EQ(E.Text, C.Written) << C.Typed;
  }
}

}  // namespace
