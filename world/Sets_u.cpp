/*
 * Holds the figure-physics constants in a table of headless spin edits, and also holds the spin
 * edit's own text handling. Physics_Sets makes the window on first use. Its constructor sets each
 * field's limits and steps column by column, and FormCreate then writes the start values through
 * SetValue, so they are clamped to those limits. Layout_Number maps a column and a row to a spin
 * edit number. Material_Value and Rest_Elasticity read values back through Value, which parses the
 * edit's text on every call.
 */
#include "world/Sets_u.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Declars.h"

std::unique_ptr<TSets> Sets;

TSets& Physics_Sets() {
  Set_Err_Site(420001);
  if (!Sets) {
    Sets = std::make_unique<TSets>();
    Sets->FormCreate();
  }
  return *Sets;
}

// ---------------------------------------------------------------------------------------------
// Spin edit

char Decimal_Separator = '.';

std::string Float_Text(double X) {
  Set_Err_Site(420002);
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%.15G", X);
  std::string S = Buf;
  for (char& C : S)
    if (C == '.') C = Decimal_Separator;
  // The exponent as the game shows it: "1E-5", "1E15".
  const size_t E = S.find('E');
  if (E == std::string::npos) return S;
  // A value without an exponent returns above; otherwise the exponent drops its plus sign and
  // leading zeros, so 1E-05 becomes 1E-5 and 1E+15 becomes 1E15.
  std::string Mant = S.substr(0, E), Exp = S.substr(E + 1);
  std::string Sign;
  if (!Exp.empty() && (Exp[0] == '+' || Exp[0] == '-')) {
    if (Exp[0] == '-') Sign = "-";
    Exp.erase(0, 1);
  }
  while (Exp.size() > 1 && Exp[0] == '0') Exp.erase(0, 1);
  return Mant + "E" + Sign + Exp;
}

bool IsNumberText(const std::string& S) {
  Set_Err_Site(420003);
  if (S.empty() || S == "-" || S == "E") return false;
  for (char C : S)
    if (!((C >= '0' && C <= '9') || C == '-' || C == 'E' || C == '.' || C == ',')) return false;
  return true;
}

namespace {

// A whole-text conversion with the point as the decimal separator: optional blanks, a sign,
// digits with at most one point, an optional exponent. False for anything else.
bool Text_To_Float(const std::string& S, double& V) {
  Set_Err_Site(420004);
  size_t I = 0, N = S.size();
  while (I < N && S[I] == ' ') ++I;
  while (N > I && S[N - 1] == ' ') --N;
  const std::string T = S.substr(I, N - I);
  if (T.empty()) return false;
  size_t P = 0;
  if (T[P] == '+' || T[P] == '-') ++P;
  size_t Digits = 0, Points = 0;
  // Digits and points are counted together, so ".5" and "5." pass while "." or "1.2.3" fail.
  for (; P < T.size() && ((T[P] >= '0' && T[P] <= '9') || T[P] == '.'); ++P)
    (T[P] == '.' ? Points : Digits)++;
  if (Digits == 0 || Points > 1) return false;
  if (P < T.size() && (T[P] == 'E' || T[P] == 'e')) {
    ++P;
    if (P < T.size() && (T[P] == '+' || T[P] == '-')) ++P;
    size_t Exp_Digits = 0;
    for (; P < T.size() && T[P] >= '0' && T[P] <= '9'; ++P) ++Exp_Digits;
    if (Exp_Digits == 0) return false;
  }
  if (P != T.size()) return false;
  V = std::strtod(T.c_str(), nullptr);
  // A well-formed text that overflows, such as 1E999, converts to infinity and fails here.
  return std::isfinite(V);
}

}  // namespace

// The button's events call back into this edit through the captured pointer, which is why the edit
// cannot be copied; Owner_Increment lets the button read the edit's current step.
TFSpinEdit::TFSpinEdit() {
  Button.Set_Size(15, 17);
  Button.Owner_Increment = &Increment;
  Button.OnUpClick = [this] { UpClick(); };
  Button.OnDownClick = [this] { DownClick(); };
  Button.OnAfterChange = [this] { AfterChange(); };
}

void TFSpinEdit::AfterChange() {
  if (OnAfterChange) OnAfterChange();
}

double TFSpinEdit::CheckValue(double X) const {
  if (MinValue == MaxValue) return X;
  if (X < MinValue) return MinValue;
  if (X > MaxValue) return MaxValue;
  return X;
}

double TFSpinEdit::Value() const {
  // The other separator counts as the user's; the conversion below reads a point.
  const char Other = Decimal_Separator == ',' ? '.' : ',';
  std::string T = Text;
  for (char& C : T)
    if (C == Other || C == Decimal_Separator) C = '.';
  double V;
  if (Text_To_Float(T, V)) return CheckValue(V);
  // A numeric-looking text that does not convert, such as "1,2,3" (read as "1.2.3"), gives
  // MinValue without clamping; anything else falls back to the last value set.
  if (IsNumberText(Text)) return MinValue;
  return CheckValue(Last_Value);
}

void TFSpinEdit::SetValue(double X) {
  // The stored value is clamped, so the text shows a value within the limits; OnChange fires only
  // when the text differs, and OnAfterChange is held back while the button is dragged.
  Last_Value = CheckValue(X);
  Set_Text(Float_Text(Last_Value));
  if (!Button.Dragging() && OnAfterChange) OnAfterChange();
}

void TFSpinEdit::Set_Value_Withouth_Change_Event(double X) {
  // The callbacks are moved out for this one call and put back after it, so neither fires for this
  // value.
  auto Change = std::move(OnChange), After = std::move(OnAfterChange);
  OnChange = nullptr;
  OnAfterChange = nullptr;
  SetValue(X);
  OnChange = std::move(Change);
  OnAfterChange = std::move(After);
}

void TFSpinEdit::Set_Text(const std::string& S) {
  const bool Changed = S != Text;
  Text = S;
  if (Changed && OnChange) OnChange();
}

void TFSpinEdit::UpClick() {
  if (ReadOnly) {
    ++Beeps;
    return;
  }
  // The stepped value is clamped: at 0.99 with step 0.01 and maximum 1, one click gives 1 and a
  // further click stays at 1.
  SetValue(CheckValue(Value() + Increment));
}

void TFSpinEdit::DownClick() {
  if (ReadOnly) {
    ++Beeps;
    return;
  }
  SetValue(CheckValue(Value() - Increment));
}

void TFSpinEdit::Key_Down(int32_t Key) {
  if (Key == 38) UpClick();
  if (Key == 40) DownClick();
}

bool TFSpinEdit::IsValidChar(char C) const {
  const unsigned char U = static_cast<unsigned char>(C);
  bool Valid = (U < 32 && U != 13) || C == '+' || C == ',' || C == '-' || C == '.' ||
               (C >= '0' && C <= '9');
  // With the editor disabled, backspace and printable characters are refused; other control
  // characters still pass.
  if (!EditorEnabled && (U == 8 || U >= 32)) Valid = false;
  return Valid;
}

bool TFSpinEdit::Key_Press(char C) {
  if (!IsValidChar(C)) {
    ++Beeps;
    return false;
  }
  if (ReadOnly) return false;
  // Backspace drops the last character; other accepted control characters are taken without
  // changing the text.
  if (C == 8) {
    if (!Text.empty()) Set_Text(Text.substr(0, Text.size() - 1));
  } else if (static_cast<unsigned char>(C) >= 32) {
    Set_Text(Text + C);
  }
  return true;
}

void TFSpinEdit::Mouse_Down(int32_t Y) { Button.Begin_Drag(Y); }

void TFSpinEdit::Mouse_Move(int32_t Y) { Button.Drag_To(Y); }

void TFSpinEdit::Mouse_Up() { Button.End_Drag(); }

// ---------------------------------------------------------------------------------------------
// Settings window

namespace {

// Layout of the eight-row columns and the two duck-style columns (with a bottom part).
struct TColumn_Layout {
  int32_t First;   // first spin edit
  bool Has_Bottom;  // 14 fields: three air rows, three bottom air, three water, three bottom
                    // water, elasticity, settle
};

const TColumn_Layout Columns[] = {{1, false},  {9, false},  {17, false}, {25, false},
                                  {33, true},  {55, false}, {47, false}, {63, true},
                                  {77, false}};  // types 0..5, then "Helion", "Fazulka", "Car"

// Without a bottom part the row is a plain offset: column 9 with Settle gives 9 + 7 = 16. With
// one, column 33 runs air 33..35, bottom air 36..38, water 39..41, bottom water 42..44, elasticity
// 45 and settle 46.
int32_t Layout_Number(const TColumn_Layout& L, TSets::TRow Row, bool Bottom) {
  Set_Err_Site(420005);
  if (!L.Has_Bottom) return L.First + Row;
  switch (Row) {
    case TSets::Air_Gravity: case TSets::Air_Drag: case TSets::Air_Roll:
      return L.First + Row + (Bottom ? 3 : 0);
    case TSets::Water_Gravity: case TSets::Water_Drag: case TSets::Water_Roll:
      return L.First + 6 + (Row - TSets::Water_Gravity) + (Bottom ? 3 : 0);
    case TSets::Elasticity: return L.First + 12;
    case TSets::Settle: return L.First + 13;
  }
  return L.First;
}

}  // namespace

int32_t TSets::Edit_Number(int32_t Type, TRow Row, bool Bottom) {
  Set_Err_Site(420006);
  if (Type < 0 || Type > 5) Type = 0;
  return Layout_Number(Columns[Type], Row, Bottom);
}

TSets::TSets() {
  Set_Err_Site(420007);
  for (const TColumn_Layout& L : Columns) {
    // All nine columns get their limits and steps, including those Edit_Number cannot reach; in
    // bottom columns both the top and bottom field of each row are set.
    for (int R = Air_Gravity; R <= Settle; ++R)
      for (int B = 0; B < (L.Has_Bottom ? 2 : 1); ++B) {
        TFSpinEdit& E = FSpinEdit[Layout_Number(L, static_cast<TRow>(R), B != 0)];
        E.Increment = 0.01;
        if (R == Air_Drag || R == Water_Drag) E.MaxValue = 1;
        if (R == Elasticity) {
          E.MinValue = 0.0003;
          E.MaxValue = 0.1;
          E.Increment = L.Has_Bottom ? 0.01 : 0.0001;
        }
        if (R == Settle) {
          E.MinValue = -0.8;
          E.MaxValue = -0.001;
          E.Increment = L.First == 33 ? 0.0001 : 0.01;
        }
      }
  }
  // Field 83 is the elasticity row of the column starting at 77 (77 + 6). It already has the
  // 0.0003..0.1 limits from the loop above, and Load_Settings_Sets never writes it, so
  // Rest_Elasticity(5) reads this value.
  FSpinEdit[83].Set_Value_Withouth_Change_Event(0.0003);
}

void TSets::FormCreate() { Load_Settings_Sets(); }

void TSets::Load_Settings_Sets() {
  Set_Err_Site(420008);
  // Per type: air gravity, air drag, air roll, water gravity, water drag, water roll,
  // elasticity, settle.
  static const double Values[6][8] = {
      {1.0, 1.0, 0.2, -0.2, 0.994, 0.02, 0.003, -0.3},
      {0.06, 0.997, 0.03, -3.04, 0.94, 0.00001, 0.003, -0.3},
      {1.0, 1.0, 0.09, 0.03, 0.999, 0.017, 0.0016, -0.16},
      {1.0, 1.0, 0.1, -0.01, 0.994, 0.02, 0.003, -0.3},
      {0.51, 0.998, 0.1, -0.97, 0.99, 0.02, 0.003, -0.1},
      {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.002, -0.3}};
  static const double Duck_Bottom[6] = {2.91, 0.998, 0.1, 0.2, 0.99, 0.02};
  for (int32_t T = 0; T < 6; ++T)
    for (int R = Air_Gravity; R <= Settle; ++R)
      FSpinEdit[Edit_Number(T, static_cast<TRow>(R))].SetValue(Values[T][R]);
  // Only type 4 gets bottom values, for its six gravity, drag and roll rows: bottom air gravity
  // goes to field 36 and bottom water roll to field 44.
  for (int R = Air_Gravity; R <= Water_Roll; ++R)
    FSpinEdit[Edit_Number(4, static_cast<TRow>(R), true)].SetValue(Duck_Bottom[R]);
}

double TSets::Material_Value(int32_t Type, TRow Row, bool Bottom) {
  // Bottom is ignored for every type but 4.
  return FSpinEdit[Edit_Number(Type, Row, Bottom && Type == 4)].Value();
}

double TSets::Rest_Elasticity(int32_t Type) {
  Set_Err_Site(420009);
  if (Type == 5) return FSpinEdit[83].Value();
  return Material_Value(Type, Elasticity);
}
