/*
 * Repeat-timer buttons and the spin button built from three of them. Press starts a timer that
 * Poll advances, first after First_Repeat_Ms and then every Repeat_Ms, clicking while the button
 * stays down and captured. The spin button routes mouse and keys to its up, down and strip
 * buttons. Up and down clicks call OnUpClick or OnDownClick, then OnAfterChange. A left press also
 * starts a drag: each Drag_To scales the owner's increment by the distance moved for one step, and
 * End_Drag fires OnAfterChange once.
 */
#include "platform/forms/Spin_Button.h"

#include <algorithm>
#include <cstdlib>

#include "platform/app/Clock.h"

void TTimerSpeedButton::Press() {
  Is_Down = Capture = true;
  if (!Allow_Timer) return;
  Timer_On = true;
  Timer_Interval = First_Repeat_Ms;
  Timer_Start = App_Tick_Count();
}

void TTimerSpeedButton::Release(bool Inside) {
  const bool Was_Down = Is_Down;
  Timer_On = false;
  Is_Down = Capture = false;
  // A release with no press before it clicks nothing.
  if (Was_Down && Inside) Click();
}

void TTimerSpeedButton::Poll() {
  if (!Timer_On) return;
  const uint32_t Now = App_Tick_Count();
  // Unsigned subtraction survives the tick counter wrapping: Timer_Start 0xFFFFFFF0 and Now 0x10
  // give 32 ms elapsed.
  if (Now - Timer_Start < Timer_Interval) return;
  // Setting the interval restarts the timer from this event.
  Timer_Interval = Repeat_Ms;
  Timer_Start = Now;
  // After Lose_Capture the timer keeps rescheduling but no longer clicks.
  if (Is_Down && Capture) Click();
}

void TTimerSpeedButton::Click() {
  if (On_Click) On_Click();
}

TSpinButton::TSpinButton() {
  Up_Button.On_Click = [this] {
    if (OnUpClick) OnUpClick();
    if (OnAfterChange) OnAfterChange();
  };
  Down_Button.On_Click = [this] {
    if (OnDownClick) OnDownClick();
    if (OnAfterChange) OnAfterChange();
  };
  Set_Size(20, 25);
}

void TSpinButton::Set_Size(int32_t Width_, int32_t Height_) {
  W = std::max(Width_, 15);
  H = std::max(Height_, 0);
  // Height 25 gives an up button of 11 rows, the strip at 11..13 and the down button from 13 with
  // 12 rows; Height 1 gives an empty up button.
  const int32_t Up_H = std::max(H / 2 - 1, 0);
  Up_Button.Left = Down_Button.Left = Strip.Left = 0;
  Up_Button.Width = Down_Button.Width = Strip.Width = W;
  Up_Button.Top = 0;
  Up_Button.Height = Up_H;
  Strip.Top = Up_H;
  Strip.Height = 3;
  Down_Button.Top = Up_H + 2;
  Down_Button.Height = std::max(H - Down_Button.Top, 0);
}

TTimerSpeedButton& TSpinButton::Button_Of(TPart Part) {
  return Part == Up_Part ? Up_Button : Part == Down_Part ? Down_Button : Strip;
}

void TSpinButton::Focus_Part(TPart Part) {
  Up_Button.Focus_Rect = Part == Up_Part;
  Down_Button.Focus_Rect = Part == Down_Part;
  Focused_Part = Part;
}

void TSpinButton::Mouse_Down(TPart Part, bool Left, int32_t Y) {
  if (Part != Strip_Part) {
    Focus_Part(Part);
    // The spin button keeps the focus itself only when Focus_Control is absent or returns false.
    Has_Focus = !(Focus_Control && Focus_Control());
  }
  Pressed = &Button_Of(Part);
  Pressed->Press();
  if (Left) Begin_Drag(Y);
}

void TSpinButton::Mouse_Move(int32_t Y) { Drag_To(Y); }

void TSpinButton::Mouse_Up(bool Inside) {
  if (Pressed) {
    TTimerSpeedButton* B = Pressed;
    // Cleared before releasing, so a click handler that reaches Mouse_Up again releases nothing a
    // second time.
    Pressed = nullptr;
    B->Release(Inside);
  }
  End_Drag();
}

void TSpinButton::Key_Down(int32_t Key) {
  if (Key == 32) {
    Button_Of(Focused_Part).Click();
  } else if (Key == 38) {
    Focus_Part(Up_Part);
    Up_Button.Click();
  } else if (Key == 40) {
    Focus_Part(Down_Part);
    Down_Button.Click();
  }
}

void TSpinButton::Poll() {
  Up_Button.Poll();
  Down_Button.Poll();
  Strip.Poll();
}

void TSpinButton::Begin_Drag(int32_t Y) {
  Drag_Start = Y;
  Is_Dragging = true;
}

void TSpinButton::Drag_To(int32_t Y) {
  if (!Is_Dragging || !Owner_Increment) return;
  // One step of the increment times the distance moved: up adds, down (or no move) takes.
  const double Saved = *Owner_Increment;
  *Owner_Increment = Saved * std::abs(Y - Drag_Start);
  if (Y < Drag_Start) {
    if (OnUpClick) OnUpClick();
  } else if (OnDownClick) {
    OnDownClick();
  }
  *Owner_Increment = Saved;
  // Each move measures from the previous one, so moves of 6 and then 4 pixels make steps of 6 and
  // 4 increments.
  Drag_Start = Y;
}

void TSpinButton::End_Drag() {
  if (!Is_Dragging) return;
  Is_Dragging = false;
  if (OnAfterChange) OnAfterChange();
}
