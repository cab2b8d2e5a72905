/*
 * Builds the physics settings window: a column of eight row names, then one screen column of spin
 * edit boxes per material, or two for materials with a bottom part, followed by four buttons and a
 * label. Each box is stored under its spin edit number and bound to the edit of that number in the
 * current settings object. After all boxes exist, the constructor wraps each box's text, up and
 * down callbacks so that Vuxter_Property_Change runs after the edit's own change. The window's
 * size comes from the number of screen columns laid out.
 */
#include "windows/Sets_Window.h"

#include "core/Declars.h"
#include "windows/Editor_u.h"
#include "world/Sets_u.h"

std::unique_ptr<TSets_Form> Sets_Window;

namespace {

// One material column: its heading, first spin edit, and whether it has a bottom part (14
// fields: three air rows, three bottom air, three water, three bottom water, elasticity,
// settle) or eight fields in row order.
struct TColumn {
  const char16_t* Title;
  int32_t First;
  bool Has_Bottom;
};
const TColumn Columns[] = {{u"VUXA", 1, false},        {u"BALON", 9, false},
                           {u"VOĎAS", 17, false},      {u"Vuxi Látka", 25, false},
                           {u"Duck-style", 33, true},  {u"Helion", 47, false},
                           {u"Bubble", 55, false},     {u"Fazulka", 63, true},
                           {u"Car", 77, false}};

// Maps a row and part to a spin edit number. A plain column numbers its rows in order, so BALON
// row 3 gives 9 + 3 = 12. For Duck-style (First 33), the top part of rows 0..2 is 33..35 and the
// bottom part is 36..38. Rows 3..5 are 39..41 on top and 42..44 below, and rows 6 and 7 give 45
// and 46 for both parts. Helion's 47 follows straight on.
int32_t Field(const TColumn& C, int32_t Row, bool Bottom) {
  Set_Err_Site(607001);
  if (!C.Has_Bottom) return C.First + Row;
  if (Row < 3) return C.First + Row + (Bottom ? 3 : 0);
  if (Row < 6) return C.First + 6 + (Row - 3) + (Bottom ? 3 : 0);
  return C.First + 12 + (Row - 6);
}

// The box shows and edits spin edit N of the current settings object; every material edit's
// change runs Vuxter_Property_Change.
void Bind_Settings_Edit(TSpin_Edit_Box& Box, int32_t N) {
  Set_Err_Site(607002);
  // Each callback looks up Sets when it runs, so it follows whichever settings object is current
  // then, and does nothing or shows an empty text while there is none.
  Box.Get_Text = [N] { return Sets ? Sets->Edit(N).Text : std::string(); };
  Box.Set_Text = [N](const std::string& S) {
    if (Sets) Sets->Edit(N).Set_Text(S);
  };
  Box.On_Up = [N] {
    if (Sets) Sets->Edit(N).UpClick();
  };
  Box.On_Down = [N] {
    if (Sets) Sets->Edit(N).DownClick();
  };
  Box.Spin_Button = [N]() -> TSpinButton* { return Sets ? &Sets->Edit(N).Button : nullptr; };
}

// Rows start 70 pixels down and sit 24 apart, so row 7 is at 70 + 7 * 24 = 238.
constexpr int32_t Row_Top = 70, Row_Pitch = 24, Label_Width = 84, Cell_Width = 96;

}  // namespace

TLabel& TSets_Form::New_Label(const char16_t* Text, int32_t X, int32_t Y, int32_t W) {
  Set_Err_Site(607003);
  // Numbering each label by the current count keeps the control names distinct.
  Labels.push_back(std::make_unique<TLabel>("Label" + std::to_string(Labels.size())));
  Labels.back()->Caption = Text;
  return Add(*Labels.back(), X, Y, W, 20);
}

TSets_Form::TSets_Form() : TForm("Sets") {
  Set_Err_Site(607004);
  Caption = u"Sets";
  TabbedNotebook1.Caption = u"VuxTer";
  GroupBox1.Caption = u" Vuxter material ";
  Add(TabbedNotebook1, 8, 6, 80, 20);
  Add(GroupBox1, 8, 28, 200, 20);
  const char16_t* Rows[8] = {u"Gravitacia", u"Trenie", u"Rotacia", u"Gravitacia",
                             u"Trenie",     u"Rotacia", u"Pruznost", u"Ustalenie"};
  for (int32_t R = 0; R < 8; ++R) New_Label(Rows[R], 8, Row_Top + R * Row_Pitch, Label_Width);
  New_Label(u"air", 8, Row_Top - 22, Label_Width);
  // Car's last field is 77 + 7 = 84, the highest number, so 85 slots are needed; slot 0 stays
  // empty.
  Boxes.resize(85);
  int32_t X = 8 + Label_Width;
  for (const TColumn& C : Columns) {
    for (int32_t Part = 0; Part < (C.Has_Bottom ? 2 : 1); ++Part) {
      const bool Bottom = Part == 1;
      New_Label(Bottom ? u"bottom 10 %" : C.Title, X, Row_Top - 22, Cell_Width);
      for (int32_t R = 0; R < 8; ++R) {
        // Field gives the same numbers for rows 6 and 7 of both parts, so creating them again
        // would replace the top boxes.
        if (Bottom && R >= 6) break;  // elasticity and settle are shared
        const int32_t N = Field(C, R, Bottom);
        Boxes[N] = std::make_unique<TSpin_Edit_Box>("FSpinEdit" + std::to_string(N));
        Bind_Settings_Edit(*Boxes[N], N);
        Add(*Boxes[N], X, Row_Top + R * Row_Pitch, Cell_Width - 4, 20);
      }
      // Nine materials plus two bottom parts make eleven screen columns, so X ends at 92 + 11 * 96
      // = 1148.
      X += Cell_Width;
    }
  }
  // The buttons sit 10 pixels under the last row: 70 + 8 * 24 + 10 = 272.
  const int32_t Bottom_Y = Row_Top + 8 * Row_Pitch + 10;
  Button1.Caption = u"Re-create Vuxter";
  SAVE.Caption = u"SAVE";
  Button2.Caption = u"LOAD";
  Add(Button1, 8, Bottom_Y, 140, 24);
  Add(SAVE, 156, Bottom_Y, 80, 24);
  Add(Button2, 244, Bottom_Y, 80, 24);
  Add(Label17, 332, Bottom_Y + 4, 200, 20);
  SAVE.On_Click = [this] { Save_Settings_Sets(); };
  // The wrapping runs after Bind_Settings_Edit, so each wrapper holds a copy of the bound callback
  // and calls it before the change handler; empty slots such as 0 are skipped.
  for (auto& B : Boxes)
    if (B) {
      auto Set = B->Set_Text;
      auto Up = B->On_Up, Down = B->On_Down;
      B->Set_Text = [this, Set](const std::string& S) {
        Set(S);
        Vuxter_Property_Change();
      };
      B->On_Up = [this, Up] {
        Up();
        Vuxter_Property_Change();
      };
      B->On_Down = [this, Down] {
        Down();
        Vuxter_Property_Change();
      };
    }
  // This gives a width of 1156 and a height of 306.
  Width = X + 8;
  Height = Bottom_Y + 34;
}

void TSets_Form::Vuxter_Property_Change() { Set_Err_Site(607005); }

void TSets_Form::Save_Settings_Sets() { Set_Err_Site(607006); }
