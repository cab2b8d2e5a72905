// The options window's controls, its lists and its change handlers.
#include "windows/Options_u.h"

#include <algorithm>

#include "core/Declars.h"
#include "core/Texts_u.h"
#include "sound/Sounds_u.h"

// Set by the constructor. The destructor clears it only while it still points to that window.
TOptionsForm* OptionsForm = nullptr;

namespace {

// Counts rather than sets, so nested guards on the same flag unwind correctly.
struct TFlag_Guard {
  int32_t& Flag;
  explicit TFlag_Guard(int32_t& F) : Flag(F) { ++Flag; }
  ~TFlag_Guard() { --Flag; }
};

std::u16string Number(int32_t N) { return Utf8_To_Wide(std::to_string(N)); }

// Compares byte by byte, ignoring case. The cast to unsigned char keeps negative chars in the
// range tolower accepts. Different lengths never match.
bool Same_Text_No_Case(const std::string& A, const std::string& B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           return std::tolower(static_cast<unsigned char>(X)) ==
                  std::tolower(static_cast<unsigned char>(Y));
         });
}

// A device's entry in the list: the system's default device is named in the chosen language;
// the setting keeps its description, whatever the language.
std::u16string Device_Caption(const TSound_Device& D) {
  Set_Err_Site(606020);
  // The device without a GUID is the system default. It takes the translated name unless that text
  // is empty, in which case its description is shown.
  if (!D.Has_Guid && !Texts[Text_Default_Sound_Device].empty()) return Texts[Text_Default_Sound_Device];
  return Utf8_To_Wide(D.Description);
}

}  // namespace

TOptionsForm::TOptionsForm(TOptions_Hooks H) : TForm("OptionsForm"), Hooks(std::move(H)) {
  Set_Err_Site(606001);
  Width = 384;
  Height = 376;
  Borderless = true;
  Stay_On_Top = true;

  Add(TntLabel3, 20, 16, 150, 20);
  Add(TntComboBox1, 170, 14, 194, 22);
  Add(TntLabel1, 20, 44, 150, 20);
  Add(TntComboBox2, 170, 42, 194, 22);
  Add(TntLabel4, 20, 72, 150, 20);
  Add(TntComboBox4, 170, 70, 194, 22);
  Add(TntLabel2, 20, 100, 150, 20);
  Add(TntComboBox3, 170, 98, 194, 22);
  Add(CheckBox1, 170, 128, 18, 18);
  Add(TntLabel5, 192, 128, 172, 20);
  // Five binding rows, 26 pixels apart, with row 4 at Y 262. Rows 0..3 put a key box beside the
  // joystick box. Row 4, Menu, puts the fixed TntComboBox13 there instead.
  TLabel* Rows[5] = {&TntLabel6, &TntLabel7, &TntLabel8, &TntLabel9, &TntLabel10};
  for (int32_t I = 0; I < 5; ++I) {
    int32_t Y = 158 + 26 * I;
    Add(*Rows[I], 20, Y + 2, 100, 20);
    Add(I < 4 ? *Key_Box(I) : TntComboBox13, 120, Y, 120, 22);
    Add(*Joy_Box(I), 246, Y, 118, 22);
  }
  Add(TntLabel11, 20, 292, 150, 20);
  Add(TntComboBox15, 170, 290, 194, 22);
  Add(TntPanel1, 40, 328, 140, 30);
  Add(TntPanel2, 204, 328, 140, 30);
  Add(Russian_Label, 0, 0, 0, 0);
  Add(Cesky_Label, 0, 0, 0, 0);

  Russian_Label.Caption = u"русский";
  Russian_Label.Visible = false;
  Cesky_Label.Caption = u"česky";
  Cesky_Label.Visible = false;
  // The Menu key has one disabled entry, so it cannot be rebound from this window.
  TntComboBox13.Add(u"Escape");
  TntComboBox13.Set_Item_Index(0);
  TntComboBox13.Enabled = false;
  CheckBox1.Set_Checked(true);
  // The lists of fixed length exist before the settings select in them.
  Fill_Texture_Items();
  for (int32_t I = 0; I < 5; ++I) {
    if (I < 4) Fill_Key_Binding_Items(*Key_Box(I));
    Fill_Joy_Binding_Items(*Joy_Box(I));
  }

  // The Russian and Czech entries show native captions but store fixed setting names. Other
  // entries store their shown text as UTF-8. Select_Language then relabels the window through
  // Text_Hooks.
  TntComboBox1.On_Change = [this] {
    if (Busy()) return;
    // Index -1 means no selection and changes nothing.
    if (TntComboBox1.Item_Index() < 0) return;
    std::u16string T = TntComboBox1.Text();
    if (T == Russian_Label.Caption)
      Setup.Language = "russian";
    else if (T == Cesky_Label.Caption)
      Setup.Language = "cesky";
    else
      Setup.Language = Wide_To_Utf8(T);
    Select_Language(Setup.Language);
  };
  TntComboBox2.On_Change = [this] {
    if (Busy()) return;
    int32_t I = TntComboBox2.Item_Index();
    if (I >= 0 && I < static_cast<int32_t>(Mode_List.size())) Selected_Mode = Mode_List[I];
  };
  // The box indices are stored directly. Texture compression has two entries (0 and 1), and the
  // monitor index follows the list order.
  TntComboBox3.On_Change = [this] {
    if (!Busy()) Setup.Texture_Compression = TntComboBox3.Item_Index();
  };
  TntComboBox4.On_Change = [this] {
    if (!Busy()) Setup.Monitor = TntComboBox4.Item_Index();
  };
  for (int32_t I = 0; I < 5; ++I) {
    if (I < 4) Key_Box(I)->On_Change = [this] { Bindings_Changed(); };
    Joy_Box(I)->On_Change = [this] { Bindings_Changed(); };
  }
  // The setting stores the device description, not the possibly translated caption, so it survives
  // a language change.
  TntComboBox15.On_Change = [this] {
    const int32_t I = TntComboBox15.Item_Index();
    if (Busy() || I < 0 || I >= static_cast<int32_t>(Sound_Devices.size())) return;
    Setup.Sound_Device = Sound_Devices[size_t(I)].Description;
  };
  // The mode list follows the box however it changes, also while the settings load.
  CheckBox1.On_Click = [this] { TntComboBox2.Enabled = CheckBox1.Checked(); };
  TntLabel5.On_Click = [this] { CheckBox1.Click(); };
  TntPanel2.On_Click = [this] { Close(); };
  // Closing first saves the settings through Form_Close. The window comes back only when the
  // display check fails.
  TntPanel1.On_Click = [this] {
    Close();
    bool Started = Hooks.Start_Play ? Hooks.Start_Play(true) : true;
    if (!Started) Show();
  };
  On_Show = [this] { Form_Show(); };
  On_Close = [this] { Form_Close(); };

  // Both must be in place before Form_Create. Its Select_Language call relabels through
  // Apply_Options_Texts, which must reach this window.
  OptionsForm = this;
  Text_Hooks.Apply_Options_Texts = [this] { Apply_Texts(); };
  Form_Create();
}

TOptionsForm::~TOptionsForm() {
  Text_Hooks.Apply_Options_Texts = nullptr;
  if (OptionsForm == this) OptionsForm = nullptr;
}

TCombo_Box* TOptionsForm::Key_Box(int32_t I) {
  Set_Err_Site(606002);
  TCombo_Box* B[4] = {&TntComboBox5, &TntComboBox7, &TntComboBox9, &TntComboBox11};
  return B[I];
}

TCombo_Box* TOptionsForm::Joy_Box(int32_t I) {
  Set_Err_Site(606003);
  TCombo_Box* B[5] = {&TntComboBox6, &TntComboBox8, &TntComboBox10, &TntComboBox12, &TntComboBox14};
  return B[I];
}

// The order matters. Load_Settings matches the stored resolution against Mode_List.
// Fill_Sound_Devices matches Setup.Sound_Device, which has just been loaded. The texture index is
// set last, once its setting is known.
void TOptionsForm::Form_Create() {
  Set_Err_Site(606004);
  Fill_Display_Modes();
  Load_Settings();
  Fill_Sound_Devices();
  Select_Language(Setup.Language);
  TntComboBox3.Set_Item_Index(Setup.Texture_Compression);
}

void TOptionsForm::Form_Show() {
  Set_Err_Site(606005);
  if (!Hooks.Start_Window_Place) return;
  int32_t L = 0, T = 0, W = 0;
  Hooks.Start_Window_Place(L, T, W);
  // Centres the window on the start window with a 5-pixel shift. For example, L 100, W 640 and
  // Width 384 give Left 100 + 128 + 5 = 233.
  Left = L + (W - Width) / 2 + 5;
  Top = T + 64;
}

void TOptionsForm::Form_Close() {
  Set_Err_Site(606006);
  // Runs on every close, including the close before play starts.
  if (Hooks.Enable_Start_Window) Hooks.Enable_Start_Window(true);
  Save_Settings();
}

void TOptionsForm::Bindings_Changed() {
  Set_Err_Site(606007);
  if (Busy()) return;
  // A list without a selection keeps its binding: an index of -1 is no binding.
  int32_t* Keys[4] = {&Setup.Keyb_Left, &Setup.Keyb_Right, &Setup.Keyb_Turbo, &Setup.Keyb_Jump};
  int32_t* Joys[5] = {&Setup.Joy_Left, &Setup.Joy_Right, &Setup.Joy_Turbo, &Setup.Joy_Jump,
                      &Setup.Joy_Menu};
  for (int32_t I = 0; I < 4; ++I)
    if (Key_Box(I)->Item_Index() >= 0) *Keys[I] = Key_Box(I)->Item_Index();
  for (int32_t I = 0; I < 5; ++I)
    if (Joy_Box(I)->Item_Index() >= 0) *Joys[I] = Joy_Box(I)->Item_Index();
}

void TOptionsForm::Show_Bindings() {
  Set_Err_Site(606008);
  // Setting the indices fires each box's On_Change. The guard makes Bindings_Changed return
  // without copying values back.
  TFlag_Guard G(Loading_Flag);
  int32_t Keys[4] = {Setup.Keyb_Left, Setup.Keyb_Right, Setup.Keyb_Turbo, Setup.Keyb_Jump};
  int32_t Joys[5] = {Setup.Joy_Left, Setup.Joy_Right, Setup.Joy_Turbo, Setup.Joy_Jump,
                     Setup.Joy_Menu};
  for (int32_t I = 0; I < 4; ++I) Key_Box(I)->Set_Item_Index(Keys[I]);
  for (int32_t I = 0; I < 5; ++I) Joy_Box(I)->Set_Item_Index(Joys[I]);
}

void TOptionsForm::Fill_Key_Binding_Items(TCombo_Box& Box) {
  Set_Err_Site(606009);
  // The selection is kept across the refill, so a relabel with Apply_Texts does not lose it. The
  // item count never changes.
  int32_t Keep = Box.Item_Index();
  Box.Clear();
  // Entries 0..16 come from texts 71..87, entries 17..42 are the letters and 43..52 are the
  // digits. That gives 53, matching Key_Entry_Count.
  for (int32_t T = 71; T <= 87; ++T) Box.Add(Texts[T]);
  for (char16_t C = u'A'; C <= u'Z'; ++C) Box.Add(std::u16string(1, C));
  for (char16_t C = u'0'; C <= u'9'; ++C) Box.Add(std::u16string(1, C));
  Box.Set_Item_Index(Keep);
}

void TOptionsForm::Fill_Joy_Binding_Items(TCombo_Box& Box) {
  Set_Err_Site(606010);
  int32_t Keep = Box.Item_Index();
  Box.Clear();
  // Entries 0..3 come from texts 67..70, and entries 4..35 are the numbered buttons 1..32. That
  // gives 36, matching Joy_Entry_Count.
  for (int32_t T = 67; T <= 70; ++T) Box.Add(Texts[T]);
  for (int32_t N = 1; N <= 32; ++N) Box.Add(Texts[66] + u" " + Number(N));
  Box.Set_Item_Index(Keep);
}

void TOptionsForm::Fill_Mode_Items() {
  Set_Err_Site(606011);
  int32_t Keep = TntComboBox2.Item_Index();
  TntComboBox2.Clear();
  // Each entry shows width x height, depth and frequency, with units from texts 837 and 838, in
  // Mode_List order.
  for (const TDisplay_Mode& M : Mode_List)
    TntComboBox2.Add(Number(M.Width) + u"x" + Number(M.Height) + u" " + Number(M.Bpp) + Texts[837] +
                     u" " + Number(M.Frequency) + Texts[838]);
  TntComboBox2.Set_Item_Index(Keep);
}

void TOptionsForm::Fill_Texture_Items() {
  Set_Err_Site(606012);
  int32_t Keep = TntComboBox3.Item_Index();
  TntComboBox3.Clear();
  TntComboBox3.Add(Texts[825]);
  TntComboBox3.Add(Texts[830]);
  TntComboBox3.Set_Item_Index(Keep);
}

void TOptionsForm::Fill_Monitor_Items() {
  Set_Err_Site(606013);
  int32_t Keep = TntComboBox4.Item_Index();
  TntComboBox4.Clear();
  std::vector<TMonitor> List = Hooks.Monitors ? Hooks.Monitors() : std::vector<TMonitor>{};
  for (size_t I = 0; I < List.size(); ++I)
    TntComboBox4.Add(Texts[839] + u" " + Number(static_cast<int32_t>(I) + 1) +
                     (List[I].Primary ? Texts[840] : std::u16string()));
  TntComboBox4.Set_Item_Index(Keep);
}

void TOptionsForm::Fill_Display_Modes() {
  Set_Err_Site(606014);
  Mode_List.clear();
  if (Hooks.List_Modes)
    for (const TDisplay_Mode& M : Hooks.List_Modes())
      if (M.Bpp == 16 || M.Bpp == 24 || M.Bpp == 32) Mode_List.push_back(M);
  TntComboBox2.Clear();
  Fill_Mode_Items();
}

void TOptionsForm::Fill_Monitors() {
  Set_Err_Site(606015);
  TntComboBox4.Clear();
  Fill_Monitor_Items();
  // An unset monitor (-1) selects the primary one. Any other value is used as the index unchanged.
  TntComboBox4.Set_Item_Index(Setup.Monitor == -1 ? Selected_Monitor() : Setup.Monitor);
}

int32_t TOptionsForm::Selected_Monitor() {
  Set_Err_Site(606016);
  std::vector<TMonitor> List = Hooks.Monitors ? Hooks.Monitors() : std::vector<TMonitor>{};
  int32_t Count = static_cast<int32_t>(List.size());
  if (Count == 0) return 0;
  if (Setup.Monitor == -1) {
    for (int32_t I = 0; I < Count; ++I)
      if (List[I].Primary) return I;
    return 0;
  }
  // With two monitors, a stored 5 gives 1. With no monitors, the method returns 0.
  return std::clamp(Setup.Monitor, 0, Count - 1);
}

std::string TOptionsForm::Selected_Display_Device() {
  Set_Err_Site(606017);
  std::vector<TMonitor> List = Hooks.Monitors ? Hooks.Monitors() : std::vector<TMonitor>{};
  int32_t I = Selected_Monitor();
  // Covers the case of no monitors, where index 0 is past the end.
  if (I >= static_cast<int32_t>(List.size())) return {};
  return List[I].Device_Name.substr(0, 32);
}

void TOptionsForm::Fill_Sound_Devices() {
  Set_Err_Site(606018);
  // Sound_Devices is filled by the hook first. The guard keeps TntComboBox15's handler from
  // overwriting the setting while the list is rebuilt.
  Hooks.Enumerate_Sound_Devices();
  TFlag_Guard G(Loading_Flag);
  TntComboBox15.Clear();
  int32_t Found = -1;
  for (const TSound_Device& D : Sound_Devices) {
    // Found takes the count before Add, which is the index of the entry about to be added. Only
    // the first matching description counts.
    if (Found < 0 && Same_Text_No_Case(D.Description, Setup.Sound_Device)) Found = TntComboBox15.Count();
    TntComboBox15.Add(Device_Caption(D));
  }
  // When nothing matches, the first device is selected and its description becomes the setting.
  // With no devices, index 0 is set on an empty list.
  if (Found < 0) {
    Found = 0;
    if (!Sound_Devices.empty()) Setup.Sound_Device = Sound_Devices[0].Description;
  }
  TntComboBox15.Set_Item_Index(Found);
}

void TOptionsForm::Apply_Texts() {
  Set_Err_Site(606019);
  // Relabelling raises Busy(), so selections changed while refilling leave Setup alone.
  TFlag_Guard G(Relabelling_Flag);
  int32_t Lang = TntComboBox1.Index_Of(Utf8_To_Wide(Setup.Language));
  // The stored names "russian" and "cesky" differ from their native captions, so their entries are
  // found by caption. An unknown language selects entry 0.
  if (Setup.Language == "russian") Lang = TntComboBox1.Index_Of(Russian_Label.Caption);
  if (Setup.Language == "cesky") Lang = TntComboBox1.Index_Of(Cesky_Label.Caption);
  TntComboBox1.Set_Item_Index(Lang >= 0 ? Lang : 0);

  TntLabel1.Caption = Texts[821];
  TntLabel2.Caption = Texts[822];
  TntLabel3.Caption = Texts[820];
  TntLabel4.Caption = Texts[823];
  TntLabel5.Caption = Texts[824];
  TntLabel11.Caption = Texts[90];
  TntPanel1.Caption = Texts[828];
  TntPanel2.Caption = Texts[829];
  Fill_Monitor_Items();
  Fill_Mode_Items();
  Fill_Texture_Items();
  // Captions are replaced in place, which keeps the selected device. The loop stops at the shorter
  // of the two lists.
  for (size_t I = 0; I < Sound_Devices.size() && I < TntComboBox15.Items.size(); ++I)
    TntComboBox15.Items[I] = Device_Caption(Sound_Devices[I]);
  TLabel* Rows[5] = {&TntLabel6, &TntLabel7, &TntLabel8, &TntLabel9, &TntLabel10};
  for (int32_t I = 0; I < 5; ++I) {
    // The row labels Left .. Menu come from texts 61..65.
    Rows[I]->Caption = Texts[61 + I];
    if (I < 4) Fill_Key_Binding_Items(*Key_Box(I));
    Fill_Joy_Binding_Items(*Joy_Box(I));
  }
}
