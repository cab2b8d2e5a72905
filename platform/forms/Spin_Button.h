// The up/down button of a spin edit: an up button, a down button and a 3-pixel drag strip
// between them. Each button repeats its click while held (first after 400 ms, then every
// 100 ms, by the application clock); the left button also starts a drag whose moves step the
// owner's value by the distance moved.
#pragma once

#include <cstdint>
#include <functional>

// A speed button with a repeat timer. Poll() runs the timer: the form's loop (or a test, with
// the manual clock) calls it.
class TTimerSpeedButton {
 public:
  static constexpr uint32_t First_Repeat_Ms = 400, Repeat_Ms = 100;
  std::function<void()> On_Click;
  bool Allow_Timer = true;  // the state flag that lets the button repeat
  bool Focus_Rect = false;  // the state flag that draws the focus rectangle
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;

  bool Down() const { return Is_Down; }
  bool Has_Capture() const { return Capture; }
  bool Timer_Running() const { return Timer_On; }
  uint32_t Interval() const { return Timer_Interval; }
  // A mouse button goes down over the button: it is pressed, takes the mouse capture and starts
  // its repeat timer.
  void Press();
  // The mouse button goes up: the timer stops; a release over the button clicks it.
  void Release(bool Inside);
  // The capture goes elsewhere (the repeat stops clicking; the timer runs on until release).
  void Lose_Capture() { Capture = false; }
  // Timer events due by now: at most one per call, as a window timer does.
  void Poll();
  void Click();

 private:
  bool Is_Down = false, Capture = false, Timer_On = false;
  uint32_t Timer_Interval = First_Repeat_Ms, Timer_Start = 0;
};

class TSpinButton {
 public:
  enum TPart { Up_Part, Down_Part, Strip_Part };
  TSpinButton();
  TSpinButton(const TSpinButton&) = delete;
  TSpinButton& operator=(const TSpinButton&) = delete;
  TTimerSpeedButton Up_Button, Down_Button, Strip;
  std::function<void()> OnUpClick, OnDownClick, OnAfterChange;
  // Gives the focus to the focus control (the edit); false when it cannot take it, and the
  // spin button takes the focus itself.
  std::function<bool()> Focus_Control;
  bool Has_Focus = false;
  // The increment of the spin edit that owns the button; nullptr when the owner is no spin
  // edit (then dragging changes nothing).
  double* Owner_Increment = nullptr;

  int32_t Width() const { return W; }
  int32_t Height() const { return H; }
  // Sizes the control and lays out its parts: width at least 15; the up button fills the width
  // with height (height div 2) - 1 at the top; the strip below it, 3 pixels; the down button 2
  // pixels below the up button to the bottom.
  void Set_Size(int32_t Width, int32_t Height);
  TPart Focused() const { return Focused_Part; }

  // Mouse on a part: Left false for the right button.
  void Mouse_Down(TPart Part, bool Left, int32_t Y);
  void Mouse_Move(int32_t Y);
  void Mouse_Up(bool Inside);
  // Space (32) clicks the focused button; Up (38) and Down (40) focus and click theirs.
  void Key_Down(int32_t Key);
  bool Wants_Arrow_Keys() const { return true; }
  void Poll();

  // The drag alone, as the edit's own mouse drives it.
  void Begin_Drag(int32_t Y);
  void Drag_To(int32_t Y);
  void End_Drag();
  bool Dragging() const { return Is_Dragging; }

 private:
  TTimerSpeedButton& Button_Of(TPart Part);
  void Focus_Part(TPart Part);
  int32_t W = 20, H = 25;
  TPart Focused_Part = Up_Part;
  TTimerSpeedButton* Pressed = nullptr;
  bool Is_Dragging = false;
  int32_t Drag_Start = 0;
};
