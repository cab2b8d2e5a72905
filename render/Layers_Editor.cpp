// The layers as the level editor's layer panel shows them: the list of layers with their
// depths, the selected layer, and its light, blink and visibility fields.
#include <cstdio>
#include <string>

#include "render/Layers_u.h"

// Editor methods check this pointer before touching the panel, so layers can load and select
// without an editor window.
TLayer_Panel* Layer_Panel = nullptr;

namespace {

// Each byte is zero-extended on its own into one char16_t, so bytes 0x80 to 0xFF become U+0080 to
// U+00FF rather than being read as UTF-8.
std::u16string Widen(const char* S) {
  Set_Err_Site(202001);
  std::u16string R;
  for (; *S; ++S) R.push_back(static_cast<char16_t>(static_cast<unsigned char>(*S)));
  return R;
}

}  // namespace

// For example, index -2 and depth 0.5 give "-2    p: 0.500".
std::u16string Layer_Item_Text(int32_t Index, float Depth) {
  Set_Err_Site(202002);
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%d    p: %5.3f", static_cast<int>(Index), static_cast<double>(Depth));
  return Widen(Buf);
}

// Clamping comes first so Selected_Index is always in range: with Min_Index -3 and Max_Index 2,
// index 5 selects 2. Selected can still be nullptr while Layers is empty. The list item is Index -
// Min_Index because the list is filled in index order.
void TLayers::Select_Layer(int32_t Index, bool Update_Editor) {
  Set_Err_Site(202003);
  if (Index < Min_Index) Index = Min_Index;
  if (Index > Max_Index) Index = Max_Index;
  Selected_Index = Index;
  Selected = Get_Layer(Index);
  if (!Update_Editor) return;
  if (Layer_Panel) {
    Layer_Panel->Begin_Update();
    Layer_Panel->Select_Item(Index - Min_Index);
    Layer_Panel->End_Update();
  }
  // This runs after End_Update because Show_In_Editor opens its own update bracket.
  Show_In_Editor();
}

void TLayers::Fill_Editor_List() {
  Set_Err_Site(202004);
  if (!Layer_Panel) return;
  Layer_Panel->Begin_Update();
  std::vector<std::u16string> Items;
  for (const auto& L : Layers) Items.push_back(Layer_Item_Text(L->Index, L->Depth));
  Layer_Panel->Set_Items(Items);
  // The selection is held inside the list: Selected_Index - Min_Index = 7 with 5 items selects
  // item 4. An empty list selects nothing.
  int32_t Item = Selected_Index - Min_Index;
  if (Item >= Layer_Panel->Item_Count()) Item = Layer_Panel->Item_Count() - 1;
  if (Item < 0) Item = 0;
  if (Layer_Panel->Item_Count() > 0) Layer_Panel->Select_Item(Item);
  Layer_Panel->End_Update();
}

void TLayers::Show_In_Editor() {
  Set_Err_Site(202005);
  if (!Selected || !Layer_Panel) return;
  TLayer_Panel_Values V;
  V.Depth = Selected->Depth;
  // A Selected_Index of -1 gives the caption "  Layer -1  ". The byte flags below become bools
  // through != 0.
  V.Caption = u"  Layer " + Widen(std::to_string(Selected_Index).c_str()) + u"  ";
  V.Light_Colour = Selected->Light_Colour;
  V.Blink_Colour = Selected->Blink_Colour;
  V.Vuxter_Light = Selected->Vuxter_Light != 0;
  V.Blink_Time = Selected->Blink_Time;
  V.Blink_Random = Selected->Blink_Random;
  V.Blink = Selected->Blink != 0;
  V.Visible = Selected->Visible != 0;
  Layer_Panel->Begin_Update();
  Layer_Panel->Show(V);
  Layer_Panel->End_Update();
}
