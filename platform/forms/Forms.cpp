/*
 * User-side calls of a combo box and a panel button, and a form's showing, closing and control
 * lookup. A form's On_Show fires only on a hidden-to-shown change, while On_Close fires on every
 * Close.
 */
#include "platform/forms/Forms.h"

int32_t TCombo_Box::Index_Of(const std::u16string& S) const {
  for (int32_t I = 0; I < Count(); ++I)
    if (Items[I] == S) return I;
  return -1;
}

void TCombo_Box::Choose(int32_t I) {
  if (!Enabled || I < 0 || I >= Count()) return;
  Index = I;
  if (On_Change) On_Change();
}

void TPanel_Button::Mouse_Down(int32_t X, int32_t Y) {
  if (Enabled && Contains(X, Y)) Lowered = true;
}

void TPanel_Button::Mouse_Up(int32_t X, int32_t Y) {
  if (!Lowered) return;
  Lowered = false;
  // A release outside the panel after a press on it only raises the bevel.
  if (Contains(X, Y) && On_Click) On_Click();
}

void TForm::Show() {
  bool Was = Shown;
  Shown = true;
  // Counted on every call, even while shown, so a window can tell a repeated Show that fires no
  // On_Show.
  ++Showings;
  if (!Was && On_Show) On_Show();
}

void TForm::Close() {
  if (On_Close) On_Close();
  Shown = false;
}

TControl* TForm::Find(const std::string& Control_Name) const {
  for (TControl* C : Control_List)
    if (C->Name == Control_Name) return C;
  return nullptr;
}
