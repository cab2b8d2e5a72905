// Forms and controls as plain objects: the windows' code sets and reads their values, tests drive
// their events, and a shown form is drawn from them (Form_Window.h). Setting a value from code
// fires no event, except a check box's Checked, which fires On_Click as a user click does;
// the user-side calls (Choose, Click, Mouse_Down/Up) fire the events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class TControl_Kind { Label, Combo_Box, Check_Box, Panel_Button, Button };

class TControl {
 public:
  TControl(TControl_Kind Kind, std::string Name) : Kind(Kind), Name(std::move(Name)) {}
  virtual ~TControl() = default;
  const TControl_Kind Kind;
  const std::string Name;
  std::u16string Caption;
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = true;
  bool Enabled = true;
  bool Contains(int32_t X, int32_t Y) const {  // X, Y relative to the control
    return X >= 0 && Y >= 0 && X < Width && Y < Height;
  }
};

class TLabel : public TControl {
 public:
  explicit TLabel(std::string Name) : TControl(TControl_Kind::Label, std::move(Name)) {}
  // Word_Wrap breaks the caption into lines at the label's width, Centred centres each line.
  // Grow_Form: a wrapped caption taller than the label makes the label and its form taller,
  // and the controls below the label move down, so that no line is cut off.
  bool Word_Wrap = false, Centred = false, Grow_Form = false;
  std::function<void()> On_Click;
  void Click() {
    if (Enabled && On_Click) On_Click();
  }
};

// A drop-down list of fixed entries; Item_Index -1 means no selection.
class TCombo_Box : public TControl {
 public:
  explicit TCombo_Box(std::string Name) : TControl(TControl_Kind::Combo_Box, std::move(Name)) {}
  std::vector<std::u16string> Items;
  std::function<void()> On_Change;
  int32_t Item_Index() const { return Index; }
  // Out-of-range indexes select nothing.
  void Set_Item_Index(int32_t I) { Index = (I >= 0 && I < Count()) ? I : -1; }
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  void Clear() {
    Items.clear();
    Index = -1;
  }
  void Add(std::u16string S) { Items.push_back(std::move(S)); }
  std::u16string Text() const { return Index >= 0 ? Items[Index] : std::u16string(); }
  // Finds Text exactly; -1 when absent.
  int32_t Index_Of(const std::u16string& S) const;
  // The user picks entry I: selects it and fires On_Change (a disabled list ignores it).
  void Choose(int32_t I);

 private:
  int32_t Index = -1;
};

class TCheck_Box : public TControl {
 public:
  explicit TCheck_Box(std::string Name) : TControl(TControl_Kind::Check_Box, std::move(Name)) {}
  std::function<void()> On_Click;
  bool Checked() const { return State; }
  void Set_Checked(bool C) {
    if (C == State) return;
    State = C;
    if (On_Click) On_Click();
  }
  void Click() {
    if (Enabled) Set_Checked(!State);
  }

 private:
  bool State = false;
};

// A panel that acts as a button: a press lowers its bevel, a release raises it and acts only
// when it comes inside the panel after a press on it.
class TPanel_Button : public TControl {
 public:
  explicit TPanel_Button(std::string Name) : TControl(TControl_Kind::Panel_Button, std::move(Name)) {}
  std::function<void()> On_Click;
  bool Lowered = false;
  void Mouse_Down(int32_t X, int32_t Y);
  void Mouse_Up(int32_t X, int32_t Y);
};

class TButton : public TControl {
 public:
  explicit TButton(std::string Name) : TControl(TControl_Kind::Button, std::move(Name)) {}
  std::function<void()> On_Click;
  std::function<void()> On_Mouse_Move;  // the mouse moves over the button
  void Click() {
    if (Enabled && On_Click) On_Click();
  }
};

class TForm {
 public:
  explicit TForm(std::string Name) : Name(std::move(Name)) {}
  virtual ~TForm() = default;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  const std::string Name;
  std::u16string Caption;
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;  // the client area
  bool Enabled = true;
  bool Borderless = false;
  bool Stay_On_Top = false;
  bool Centred = false;  // shown in the middle of the screen
  std::function<void()> On_Show;
  std::function<void()> On_Close;
  std::function<void(int32_t Key)> On_Key_Down;  // virtual-key code, while the form has the focus

  bool Visible() const { return Shown; }
  void Show();
  void Hide() { Shown = false; }
  // Runs On_Close, then hides the form (a close through the window manager comes here too).
  void Close();

  // The controls in drawing order; the form does not own them.
  const std::vector<TControl*>& Controls() const { return Control_List; }
  TControl* Find(const std::string& Control_Name) const;

 protected:
  template <typename T>
  T& Add(T& Control, int32_t L, int32_t T_, int32_t W, int32_t H) {
    Control.Left = L;
    Control.Top = T_;
    Control.Width = W;
    Control.Height = H;
    Control_List.push_back(&Control);
    return Control;
  }

 private:
  std::vector<TControl*> Control_List;
  bool Shown = false;
};
