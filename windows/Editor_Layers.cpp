// The editor window's layer panel as the level's layers fill it: the list of layers and the
// fields of the selected one, written without firing the controls' change events.
#include "render/Layers_u.h"
#include "windows/ColorPicker_u.h"
#include "windows/Editor_u.h"

namespace {

// Reorders the layer colour into the blue, green, red singles the picker converts; for example R
// 1, G 0.5, B 0 gives channel bytes 255, Trunc(127.5) = 127 and 0.
TColor Panel_Colour(const TFloatColor& C) {
  return TColorPicker::Float_Color_To_TColor(TBgr_Floats{C.B, C.G, C.R});
}

// Fills the editor's layer controls for the layer code and keeps only a reference to the editor,
// so the editor must outlive the panel.
class TEditor_Layer_Panel : public TLayer_Panel {
 public:
  explicit TEditor_Layer_Panel(TEditor& E) : E(E) { Set_Err_Site(602001); }
  void Begin_Update() override { E.Begin_Update(1); }
  void End_Update() override { E.End_Update(); }
  void Set_Items(const std::vector<std::u16string>& Items) override {
    Set_Err_Site(602002);
    E.CheckListBox1.Clear();
    for (const auto& I : Items) E.CheckListBox1.Add(I);
  }
  int32_t Item_Count() const override { return static_cast<int32_t>(E.CheckListBox1.Items.size()); }
  void Select_Item(int32_t Item) override {
    // Any index outside the list clears the selection: with four items, both 4 and -2 give -1.
    E.CheckListBox1.Item_Index = Item >= 0 && Item < Item_Count() ? Item : -1;
  }
  // Spin edits and check boxes are written without their change events, so filling the panel does
  // not come back as an edit of the layer.
  void Show(const TLayer_Panel_Values& V) override {
    Set_Err_Site(602003);
    E.FSpinEdit2.Set_Value_Withouth_Change_Event(V.Depth);
    E.GroupBox9.Caption = V.Caption;
    E.Panel50_Color = Panel_Colour(V.Light_Colour);
    E.Panel93_Color = Panel_Colour(V.Blink_Colour);
    Set_Quietly(E.CheckBox2, V.Vuxter_Light);
    E.FSpinEdit177.Set_Value_Withouth_Change_Event(V.Blink_Time);
    E.FSpinEdit178.Set_Value_Withouth_Change_Event(V.Blink_Random);
    Set_Quietly(E.CheckBox103, V.Blink);
    Set_Quietly(E.CheckBox157, V.Visible);
  }

 private:
  static void Set_Quietly(TCheck_Box& B, bool On) {
    Set_Err_Site(602004);
    // The handler is moved out and the box set to nullptr before the change, so Set_Checked finds
    // no handler to fire; the handler is then put back.
    auto Handler = std::move(B.On_Click);
    B.On_Click = nullptr;
    B.Set_Checked(On);
    B.On_Click = std::move(Handler);
  }
  TEditor& E;
};

}  // namespace

// The returned panel holds Editor by reference.
std::unique_ptr<TLayer_Panel> Make_Editor_Layer_Panel(TEditor& Editor) {
  return std::make_unique<TEditor_Layer_Panel>(Editor);
}
