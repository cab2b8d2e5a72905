// The figure-physics settings: the tool window whose floating-point spin edits hold the figures'
// material constants (gravity, drag and roll in air and water, spring elasticity and settle),
// and the spin edit control itself as a headless model. The window is never shown; its values
// are set once at start and never change during a run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/forms/Spin_Button.h"

// A single-line edit holding a floating-point value, with an up/down button and a drag strip.
class TFSpinEdit {
 public:
  TFSpinEdit();
  TFSpinEdit(const TFSpinEdit&) = delete;
  TFSpinEdit& operator=(const TFSpinEdit&) = delete;

  std::string Text = "0";
  double MinValue = 0, MaxValue = 0;  // equal values mean no limit
  double Increment = 1.0;
  bool EditorEnabled = true;
  bool ReadOnly = false;
  std::function<void()> OnChange;       // the text changed
  std::function<void()> OnAfterChange;  // a value was set
  int32_t Beeps = 0;                    // refused keys and clicks (the platform's beep)

  // The text read as a number (either decimal separator), clamped; a text that does not convert
  // gives MinValue when it looks numeric, else the last value set.
  double Value() const;
  void SetValue(double X);
  void Set_Value_Withouth_Change_Event(double X);
  double CheckValue(double X) const;
  void Set_Text(const std::string& S);  // as typed or pasted; fires OnChange

  void UpClick();
  void DownClick();
  // Keys: Up (38) and Down (40) step the value; typed characters pass IsValidChar or beep.
  void Key_Down(int32_t Key);
  bool Key_Press(char C);  // true when the character was taken
  bool IsValidChar(char C) const;
  bool Can_Cut_Paste() const { return EditorEnabled && !ReadOnly; }

  // Dragging over the edit or its strip: each move steps by Increment times the distance moved
  // (up adds); OnAfterChange fires once on release.
  void Mouse_Down(int32_t Y);
  void Mouse_Move(int32_t Y);
  void Mouse_Up();
  bool Dragging() const { return Button.Dragging(); }
  // Fires OnAfterChange (the spin button's after-change event).
  void AfterChange();

  // The attached up/down button, 15 x 17: its clicks step the value.
  TSpinButton Button;

 private:
  double Last_Value = 0;
};

// The decimal separator of the user's number format ('.' unless set): values are written
// with it, and a text may use either separator.
extern char Decimal_Separator;

// The text of a value as the edit shows it: 15 significant digits, general format, with
// Decimal_Separator.
std::string Float_Text(double X);
// False for "", "-" and "E"; else every character is a digit, "-", "E", "." or ",".
bool IsNumberText(const std::string& S);

class TSets {
 public:
  TSets();
  // Spin edits FSpinEdit1 .. FSpinEdit84 by number; 0 is unused.
  TFSpinEdit FSpinEdit[85];
  TFSpinEdit& Edit(int32_t N) { return FSpinEdit[N]; }

  void FormCreate();
  void Load_Settings_Sets();

  // Rows of a material column, in order.
  enum TRow { Air_Gravity, Air_Drag, Air_Roll, Water_Gravity, Water_Drag, Water_Roll,
              Elasticity, Settle };
  // The value of a material type's row (0..5). Bottom: the bottom tenth of the duck-style
  // figure (type 4), which has its own gravity, drag and roll rows.
  double Material_Value(int32_t Type, TRow Row, bool Bottom = false);
  // Elasticity of the rest-shape springs: the type's own, except type 5 which takes the "Car"
  // column's field.
  double Rest_Elasticity(int32_t Type);
  // The spin edit number behind a material type's row.
  static int32_t Edit_Number(int32_t Type, TRow Row, bool Bottom = false);
};

// The process-wide settings window, created at start-up (and by tests); nullptr before.
extern std::unique_ptr<TSets> Sets;
// The settings the figures read: Sets, made with its start values first when a run (a tool, a
// test) did not go through the start-up.
TSets& Physics_Sets();
