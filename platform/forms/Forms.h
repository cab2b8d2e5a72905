// Forms and controls as plain objects: the windows' code sets and reads their values, tests drive
// their events, and a shown form is drawn from them (Form_Window.h). Setting a value from code
// fires no event, except a check box's Checked, which fires On_Click as a user click does;
// the user-side calls (Choose, Click, Mouse_Down/Up) fire the events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Spin_Button.h"

enum class TControl_Kind {
  Label, Combo_Box, Check_Box, Panel_Button, Button, Spin_Edit, Track_Bar, Image, Check_List
};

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

// An edit field with an up and a down button whose value lives elsewhere (a floating-point or
// integer spin edit of the window): the form asks for the text and passes on what the user
// types and clicks.
class TSpin_Edit_Box : public TControl {
 public:
  explicit TSpin_Edit_Box(std::string Name) : TControl(TControl_Kind::Spin_Edit, std::move(Name)) {}
  std::function<std::string()> Get_Text;
  std::function<void(const std::string&)> Set_Text;  // the user typed a new text
  std::function<void()> On_Up, On_Down;
  // The spin button behind the arrows, which repeats while an arrow is held and drags; without
  // one an arrow click calls On_Up or On_Down.
  std::function<TSpinButton*()> Spin_Button;
  std::string Text() const { return Get_Text ? Get_Text() : std::string(); }
  void Type(const std::string& S) {
    if (Enabled && Set_Text) Set_Text(S);
  }
  void Up() {
    if (Enabled && On_Up) On_Up();
  }
  void Down() {
    if (Enabled && On_Down) On_Down();
  }
};

// A horizontal track bar over Min .. Max; setting the position from code clamps it and fires
// nothing, the user's Slide fires On_Change.
class TTrack_Bar : public TControl {
 public:
  explicit TTrack_Bar(std::string Name) : TControl(TControl_Kind::Track_Bar, std::move(Name)) {}
  int32_t Min = 0, Max = 10;
  std::function<void()> On_Change;
  int32_t Position() const { return Pos; }
  void Set_Position(int32_t P) { Pos = P < Min ? Min : P > Max ? Max : P; }
  void Slide(int32_t P) {
    if (!Enabled) return;
    Set_Position(P);
    if (On_Change) On_Change();
  }

 private:
  int32_t Pos = 0;
};

// A picture of Width x Height pixels (0xAARRGGBB, rows from the top) with mouse handlers in
// picture pixels. Whoever changes Pixels bumps Version so a shown form uploads them again.
class TImage_Box : public TControl {
 public:
  explicit TImage_Box(std::string Name) : TControl(TControl_Kind::Image, std::move(Name)) {}
  std::vector<uint32_t> Pixels;
  uint32_t Version = 0;
  std::function<void(int32_t Button, int32_t X, int32_t Y)> On_Mouse_Down;  // 0 left, 1 right
  std::function<void(int32_t X, int32_t Y)> On_Mouse_Move;
  std::function<void(int32_t Button, int32_t X, int32_t Y)> On_Mouse_Up;
  void Resize(int32_t W, int32_t H, uint32_t Fill = 0xFF000000u) {
    Width = W;
    Height = H;
    Pixels.assign(static_cast<size_t>(W) * static_cast<size_t>(H), Fill);
    ++Version;
  }
  uint32_t Pixel(int32_t X, int32_t Y) const {
    return Contains(X, Y) ? Pixels[static_cast<size_t>(Y) * Width + X] : 0;
  }
  void Set_Pixel(int32_t X, int32_t Y, uint32_t C) {
    if (Contains(X, Y)) Pixels[static_cast<size_t>(Y) * Width + X] = C;
  }
};

// A list of entries, each with a check box; Item_Index -1 means no selection.
class TCheck_List_Box : public TControl {
 public:
  explicit TCheck_List_Box(std::string Name) : TControl(TControl_Kind::Check_List, std::move(Name)) {}
  std::vector<std::u16string> Items;
  std::vector<bool> Checked;
  int32_t Item_Index = -1;
  std::function<void()> On_Click_Check;  // the user toggled an entry's check
  void Add(std::u16string S) {
    Items.push_back(std::move(S));
    Checked.push_back(false);
  }
  void Clear() {
    Items.clear();
    Checked.clear();
    Item_Index = -1;
  }
  void Toggle(int32_t I) {
    if (!Enabled || I < 0 || I >= static_cast<int32_t>(Checked.size())) return;
    Checked[I] = !Checked[I];
    if (On_Click_Check) On_Click_Check();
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
  // Shows the form. A form shown again while shown comes to the front with the keys, whether it
  // stays on top or not; one that stays on top does so when it first shows too.
  void Show();
  // How often Show was called: a window tells from it that a shown form was shown again.
  uint32_t Show_Calls() const { return Showings; }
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
  uint32_t Showings = 0;
};
