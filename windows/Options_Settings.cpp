// The settings file: reading it into Setup and the window, writing it back.
#include <algorithm>

#include "core/Declars.h"
#include "core/MassFile_u.h"
#include "core/Texts_u.h"
#include "core/User_Files.h"
#include "platform/ini/Ini.h"
#include "windows/Options_u.h"

namespace {

// The four key settings, in the same order as Key_Binding. Each default is an index into the key
// list: 0 and 1 are its first two entries.
const char* const Key_Names[4] = {"Keyb_Left", "Keyb_Right", "Keyb_Turbo", "Keyb_Jump"};
const int32_t Key_Defaults[4] = {0, 1, 4, 2};
const char* const Joy_Names[5] = {"Joy_Left", "Joy_Right", "Joy_Turbo", "Joy_Jump", "Joy_Menu"};
const int32_t Joy_Defaults[5] = {0, 1, 4, 6, 7};
// The list sizes match the option lists. The key list has 17 texts, 26 letters and 10 digits,
// which makes 53. The joystick list has 4 texts and 32 buttons, which makes 36.
constexpr int32_t Key_Entry_Count = 53;
constexpr int32_t Joy_Entry_Count = 36;

int32_t* Key_Binding(int32_t I) {
  Set_Err_Site(605001);
  int32_t* B[4] = {&Setup.Keyb_Left, &Setup.Keyb_Right, &Setup.Keyb_Turbo, &Setup.Keyb_Jump};
  return B[I];
}

int32_t* Joy_Binding(int32_t I) {
  Set_Err_Site(605002);
  int32_t* B[5] = {&Setup.Joy_Left, &Setup.Joy_Right, &Setup.Joy_Turbo, &Setup.Joy_Jump,
                   &Setup.Joy_Menu};
  return B[I];
}

// A binding is an index into its list; one outside the list reads as the default.
int32_t Read_Binding(const TIniFile& Ini, const char* Name, int32_t Default, int32_t Count) {
  Set_Err_Site(605003);
  int32_t V = Ini.Read_Integer(Settings_Section, Name, Default);
  return (V >= 0 && V < Count) ? V : Default;
}

// The edition letters of the languages the data holds: English, whose texts are built in, then
// Polish, Czech and Slovak (one letter), Italian and German for each whose file the archives
// hold. A settings file without edition letters lists these.
std::string Held_Language_Letters() {
  Set_Err_Site(605007);
  // A language counts as held when its language file is found inside the archives under the
  // program folder.
  auto Held = [](const char* Name) { return File_In_Archive(Exe_Dir + Language_File_For(Name)); };
  std::string Letters = "e";
  if (Held("polski")) Letters += 'p';
  // Czech and Slovak share the letter 'c', so either file alone adds it, and Fill_Languages then
  // lists both.
  if (Held("cesky") || Held("slovensky")) Letters += 'c';
  if (Held("italiano")) Letters += 'i';
  if (Held("deutsch")) Letters += 'd';
  return Letters;
}

// Keys are numbered from 1, as "Game Web 1" .. "Game Web 10", while the arrays are indexed from 0.
std::string Web_Key(int32_t N) { return "Game Web " + std::to_string(N); }
std::string Web_Name_Key(int32_t N) { return "Game Web Name " + std::to_string(N); }

}  // namespace

std::string TOptionsForm::Settings_Path() const { return Write_Path(Program_Dir, Settings_File_Name); }

std::string TOptionsForm::Settings_Read_Path() const {
  return Read_Path(Program_Dir, Settings_File_Name);
}

void TOptionsForm::Load_Settings() {
  Set_Err_Site(605004);
  // Loading_Flag stays raised until TDone runs on every way out. Change handlers fired by the
  // Set_Checked and Set_Item_Index calls below therefore see Busy() and leave Setup alone.
  ++Loading_Flag;
  struct TDone {
    int32_t& F;
    ~TDone() { --F; }
  } Done{Loading_Flag};
  const std::string S = Settings_Section;
  TIniFile Ini(Settings_Read_Path());

  // Without a desktop hook, a missing resolution key reads as the fields of a default-built mode.
  TDisplay_Mode Current = Hooks.Desktop_Mode ? Hooks.Desktop_Mode() : TDisplay_Mode{};
  int32_t W = Ini.Read_Integer(S, "Resolution X", Current.Width);
  int32_t H = Ini.Read_Integer(S, "Resolution Y", Current.Height);
  int32_t Bpp = Ini.Read_Integer(S, "Resolution BPP", Current.Bpp);
  int32_t Freq = Ini.Read_Integer(S, "Resolution Frequency", Current.Frequency);

  // -1 means no monitor was chosen. Selected_Monitor then picks the primary one.
  Setup.Monitor = Ini.Read_Integer(S, "Selected_Monitor", -1);
  // A stored 150 becomes 100, and a negative value becomes 0.
  Setup.Master_Volume = std::clamp(Ini.Read_Integer(S, "Master_Volume", 100), 0, 100);
  CheckBox1.Set_Checked(Ini.Read_Bool(S, "Play Fullscreen", true));
  Setup.Texture_Compression = Ini.Read_Integer(S, "Texture compression", Setup.Texture_Compression);
  Setup.Language = Ini.Read_String(S, "Language", "english");
  // Without an "lv" key, the edition letters are worked out from the language files that are
  // present.
  Setup.Lv = Ini.Read_String(S, "lv", Held_Language_Letters());
  Setup.Start_Web = Ini.Read_String(S, "Start Web", "");
  Setup.Zendrils_Download_Web = Ini.Read_String(S, "Zendrils Download Web", "");
  End_Screen = Ini.Read_Bool(S, "end_scr", true);
  for (int32_t I = 0; I < 10; ++I) {
    Setup.Game_Web[I] = Ini.Read_String(S, Web_Key(I + 1), "");
    Setup.Game_Web_Name[I] = Ini.Read_String(S, Web_Name_Key(I + 1), "");
  }
  Setup.Sound_Device = Ini.Read_String(S, "Sound_Device", "");
  for (int32_t I = 0; I < 4; ++I)
    *Key_Binding(I) = Read_Binding(Ini, Key_Names[I], Key_Defaults[I], Key_Entry_Count);
  for (int32_t I = 0; I < 5; ++I)
    *Joy_Binding(I) = Read_Binding(Ini, Joy_Names[I], Joy_Defaults[I], Joy_Entry_Count);

  // Moves the non-empty addresses down to the front. If only pairs 1 and 3 are set, slot 0 gets
  // pair 1, slot 1 gets pair 3, and the count is 2. A pair with no name shows its address. Slots
  // above the count keep their old strings.
  Setup.Game_Web_Count = 0;
  for (int32_t I = 0; I < 10; ++I) {
    if (Setup.Game_Web[I].empty()) continue;
    int32_t K = Setup.Game_Web_Count++;
    // Copies are taken because K is never above I, and the target slot may be the source slot
    // itself.
    std::string Address = Setup.Game_Web[I];
    std::string Name = Setup.Game_Web_Name[I].empty() ? Address : Setup.Game_Web_Name[I];
    Setup.Game_Web[K] = Address;
    Setup.Game_Web_Name[K] = Name;
  }

  // Size_Match ends as the last mode of the stored size seen before a full match. A stored
  // frequency of 0 accepts any frequency.
  int32_t Size_Match = -1, Full_Match = -1;
  for (size_t I = 0; I < Mode_List.size(); ++I) {
    const TDisplay_Mode& M = Mode_List[I];
    if (M.Width != W || M.Height != H) continue;
    Size_Match = static_cast<int32_t>(I);
    if (M.Bpp == Bpp && (M.Frequency == Freq || Freq == 0)) {
      Full_Match = static_cast<int32_t>(I);
      break;
    }
  }
  // A mode the system no longer offers gives way to the first listed one, which saving writes
  // too: the list shows the mode that play will use (the desktop's when none is listed).
  int32_t Match = Full_Match >= 0 ? Full_Match : Size_Match;
  if (Match < 0 && !Mode_List.empty()) Match = 0;
  TntComboBox2.Set_Item_Index(Match);
  // With no listed modes, Match stays -1 and play uses the desktop mode.
  Selected_Mode = Match >= 0 ? Mode_List[Match] : Current;

  // These read what was just loaded: Setup.Monitor for the monitors, the bindings for their boxes,
  // and Setup.Lv for the language list.
  Fill_Monitors();
  Show_Bindings();
  Fill_Languages();

  // An edition string starting with 'r' marks the Russian edition.
  Russian_Edition = !Setup.Lv.empty() && Setup.Lv[0] == 'r';
  // If Setup.Lv holds no known letter, the list would be empty. English is then the only choice,
  // and the setting is forced to it.
  if (TntComboBox1.Count() == 0) {
    TntComboBox1.Add(u"english");
    Setup.Language = "english";
    Russian_Edition = false;
  }
}

void TOptionsForm::Fill_Languages() {
  Set_Err_Site(605005);
  // Letters map to entries in the order they appear. Add_Once drops repeats and the default case
  // skips unknown letters. For example, "ecc" lists english, the Czech caption and slovensky.
  TntComboBox1.Clear();
  auto Add_Once = [this](const std::u16string& L) {
    if (TntComboBox1.Index_Of(L) < 0) TntComboBox1.Add(L);
  };
  for (char C : Setup.Lv) {
    switch (C) {
      case 'e': Add_Once(u"english"); break;
      case 'p': Add_Once(u"polski"); break;
      case 'c':
        Add_Once(Cesky_Label.Caption);
        Add_Once(u"slovensky");
        break;
      case 'r': Add_Once(Russian_Label.Caption); break;
      case 'i': Add_Once(u"italiano"); break;
      case 'd': Add_Once(u"deutsch"); break;
      default: break;
    }
  }
}

bool TOptionsForm::Save_Settings() {
  Set_Err_Site(605006);
  const std::string S = Settings_Section;
  // The file is opened at the read path and then pointed at the write path. The written file
  // therefore starts from what was read.
  TIniFile Ini(Settings_Read_Path());
  Ini.Set_File_Name(Settings_Path());
  // With no listed modes, the resolution keys are not written here.
  if (!Mode_List.empty()) {
    int32_t I = TntComboBox2.Item_Index();
    // An out-of-range selection saves the first mode, the same fallback Load_Settings uses.
    if (I < 0 || I >= static_cast<int32_t>(Mode_List.size())) I = 0;
    const TDisplay_Mode& M = Mode_List[I];
    Ini.Write_Integer(S, "Resolution X", M.Width);
    Ini.Write_Integer(S, "Resolution Y", M.Height);
    Ini.Write_Integer(S, "Resolution BPP", M.Bpp);
    Ini.Write_Integer(S, "Resolution Frequency", M.Frequency);
  }
  Ini.Write_Bool(S, "Play Fullscreen", CheckBox1.Checked());
  Ini.Write_Integer(S, "Texture compression", Setup.Texture_Compression);
  Ini.Write_Integer(S, "Selected_Monitor", Setup.Monitor);
  Ini.Write_Integer(S, "Master_Volume", Setup.Master_Volume);
  Ini.Write_String(S, "Language", Setup.Language);
  Ini.Write_String(S, "Sound_Device", Setup.Sound_Device);
  for (int32_t I = 0; I < 4; ++I) Ini.Write_Integer(S, Key_Names[I], *Key_Binding(I));
  for (int32_t I = 0; I < 5; ++I) Ini.Write_Integer(S, Joy_Names[I], *Joy_Binding(I));
  Ini.Write_Bool(S, "end_scr", End_Screen);
  Ini.Write_String(S, "lv", Setup.Lv);
  // An empty address writes nothing, so any existing key of that name stays in place.
  if (!Setup.Start_Web.empty()) Ini.Write_String(S, "Start Web", Setup.Start_Web);
  if (!Setup.Zendrils_Download_Web.empty())
    Ini.Write_String(S, "Zendrils Download Web", Setup.Zendrils_Download_Web);
  // The pairs were compacted on loading: pairs above the count would read back as duplicates.
  for (int32_t N = 1; N <= 10; ++N) {
    Ini.Delete_Key(S, Web_Key(N));
    Ini.Delete_Key(S, Web_Name_Key(N));
  }
  // Only the first Count compacted slots are written, again numbered from 1.
  int32_t Count = std::clamp(Setup.Game_Web_Count, 0, 10);
  for (int32_t N = 1; N <= Count; ++N) {
    Ini.Write_String(S, Web_Key(N), Setup.Game_Web[N - 1]);
    Ini.Write_String(S, Web_Name_Key(N), Setup.Game_Web_Name[N - 1]);
  }
  // Update_File puts the file on disk. On failure, the file name is reported and the caller gets
  // false.
  if (Ini.Update_File()) return true;
  Report_Save_Failure(Ini.File_Name());
  return false;
}
