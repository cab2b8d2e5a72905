/*
 * Builds the level editor's main form: a page list whose choice decides which page controls are
 * visible, plus a layers panel shown on every page. Its buttons act on the current level, its
 * quests and the sound manager. Editor_Timer and Main_Window_Mouse_Moved share Main_Cursor: the
 * timer adds idle time and hides the cursor past the limit, and a large enough mouse move zeroes
 * that time so the next tick shows the cursor again. Extract_Level_Files reloads the two slots'
 * sounds, then copies each file the level uses into an Extracts folder beside the executable
 * through Copy_To_Extracts.
 */
#include "windows/Editor_u.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/Declars.h"
#include "game/GameMan_u.h"
#include "game/Level_u.h"
#include "game/Play_Level.h"
#include "platform/app/App.h"
#include "render/Mesh_u.h"
#include "render/TexLib_u.h"
#include "world/Boosts_u.h"
#include "world/Vuxter_u.h"
#include "sound/Sounds_u.h"
#include "world/Quests_u.h"
#include "world/SplineObj_u.h"

std::unique_ptr<TEditor> Editor;
// Shared by Main_Window_Mouse_Moved, which zeroes Idle_Ms, and Editor_Timer, which adds to it and
// hides or shows the cursor.
TIdle_Cursor Main_Cursor;

namespace {

// The idle time after which the cursor hides, and how far the mouse must go to bring it back.
constexpr int32_t Hide_After_Ms = 2000;
// Checked per axis, so a move of more than 100 along either X or Y counts as activity.
constexpr int32_t Wake_Distance = 100;

// The order must match Page_Names, because Notebook1 is filled from that array and Show_Page
// compares its index with these values.
enum TPage {
  Page_Level, Page_Brush, Page_VuxTers, Page_Water, Page_Spline_Objects, Page_Winds, Page_Textured,
  Page_Lights, Page_Music, Page_Sky, Page_Font, Page_Sounds, Page_Boosts, Page_Meshes,
  Page_Selection, Page_Fog, Page_Spline_Anims, Page_Quests, Page_Particles, Page_About,
  Page_Special_Sounds
};

}  // namespace

const char16_t* const TEditor::Page_Names[TEditor::Page_Count] = {
    u"Level", u"Brush", u"VuxTers", u"Water", u"Spline Objects", u"Winds && magnets",
    u"Textured animations", u"Lights", u"Music", u"Sky", u"Font Works", u"Sounds", u"Boosts",
    u"Mesh Definitions", u"Selection", u"Fog and Rain", u"Spline Animations", u"Quests",
    u"Particle Systems", u"About Level", u"Special Sounds"};

// The lambdas capture Edit by reference, so Edit must live as long as Box; in the constructor both
// are members of the editor.
void Bind_Spin_Edit(TSpin_Edit_Box& Box, TFSpinEdit& Edit) {
  Set_Err_Site(603001);
  Box.Get_Text = [&Edit] { return Edit.Text; };
  Box.Set_Text = [&Edit](const std::string& S) { Edit.Set_Text(S); };
  Box.On_Up = [&Edit] { Edit.UpClick(); };
  Box.On_Down = [&Edit] { Edit.DownClick(); };
  Box.Spin_Button = [&Edit] { return &Edit.Button; };
}

// --- cursor hiding ---------------------------------------------------------------------------

void Main_Window_Mouse_Moved() {
  Set_Err_Site(603002);
  // The distance is taken from the point where the cursor last hid, even while it shows, so small
  // moves near that point do not reset the idle time.
  if (std::abs(Game_Mouse.X - Main_Cursor.Hide_X) > Wake_Distance ||
      std::abs(Game_Mouse.Y - Main_Cursor.Hide_Y) > Wake_Distance)
    Main_Cursor.Idle_Ms = 0;
}

void TEditor::Editor_Timer(int32_t Ms) {
  Set_Err_Site(603003);
  TIdle_Cursor& C = Main_Cursor;
  // Held well below overflow over a long idle run.
  if (Ms > 0 && C.Idle_Ms < 1000000000) C.Idle_Ms += Ms;
  // With 500 ms ticks, four ticks give 2000, which is not above the limit; the fifth gives 2500
  // and hides the cursor.
  if (C.Idle_Ms > Hide_After_Ms) {
    if (!C.Hidden) {
      // The position is stored only when the cursor first hides, so Wake_Distance is measured from
      // there.
      C.Hide_X = Game_Mouse.X;
      C.Hide_Y = Game_Mouse.Y;
      C.Hidden = true;
      if (C.Set_Hidden) C.Set_Hidden(true);
    }
  } else if (C.Hidden) {
    C.Hidden = false;
    if (C.Set_Hidden) C.Set_Hidden(false);
  }
}

// --- the window ------------------------------------------------------------------------------

TEditor::TEditor() : TForm("Editor") {
  Set_Err_Site(603004);
  Caption = u"Vuxter Editor";
  Width = 420;
  Height = 360;
  Page_Label.Caption = u"Page:";
  Add(Page_Label, 8, 8, 50, 20);
  for (const char16_t* P : Page_Names) Notebook1.Add(P);
  Notebook1.Set_Item_Index(Page_Level);
  // The handler is set after the first index, so setting that index cannot run Show_Page before
  // the page controls exist; Show_Page runs once at the end instead.
  Notebook1.On_Change = [this] { Show_Page(); };
  Add(Notebook1, 60, 6, 200, 22);

  // The page controls share the area below the page list; only the current page's show.
  auto Check = [this](TCheck_Box& Box, TLabel& Label, const char16_t* Text, bool On, int32_t Y) {
    Box.Set_Checked(On);
    Label.Caption = Text;
    Add(Box, 8, Y, 18, 18);
    Add(Label, 30, Y, 200, 18);
  };
  Check(CheckBox6, Lights_Label, u"Lights ON", true, 40);
  Check(CheckBox87, Particles_Label, u"On", true, 40);
  Check(CheckBox153, Pause_Label, u"Pause animations", false, 40);
  Check(CheckBox3, Auto_Add_Label, u"Auto-add photos-sel.", true, 40);
  Check(CheckBox141, Sounds_Label, u"Sounds ON", true, 40);
  // Among these page check boxes, only the sounds box gets a click handler here.
  CheckBox141.On_Click = [this] { CheckBox141Click(); };
  TrackBar1.Min = 1;
  TrackBar1.Max = 1000;
  TrackBar1.Set_Position(100);
  Add(TrackBar1, 8, 40, 250, 20);
  LbButton112.Caption = u"Link selected particles";
  LbButton113.Caption = u"Unlink particles";
  LbButton117.Caption = u"Finish now";
  LbButton116.Caption = u"Optimize textures";
  LbButton115.Caption = u"De-optimize textures";
  LbSpeedButton1.Caption = u"refresh library";
  LbSpeedButton3.Caption = u"del unused snds";
  LbButton145.Caption = u"extract level files";
  // Buttons of different pages take the same places, since Show_Page leaves only one page's set
  // visible.
  Add(LbButton112, 8, 40, 180, 22);
  Add(LbButton113, 8, 66, 180, 22);
  Add(LbButton117, 8, 92, 180, 22);
  Add(LbButton116, 8, 40, 180, 22);
  Add(LbButton115, 8, 66, 180, 22);
  Add(LbSpeedButton1, 8, 66, 180, 22);
  Add(LbSpeedButton3, 8, 92, 180, 22);
  Add(LbButton145, 8, 66, 180, 22);
  LbButton112.On_Click = [this] { LbButton112Click(); };
  LbButton113.On_Click = [this] { LbButton113Click(); };
  LbButton117.On_Click = [this] { LbButton117Click(); };
  LbButton116.On_Click = [this] { LbButton116Click(); };
  LbButton115.On_Click = [this] { LbButton115Click(); };
  LbSpeedButton1.On_Click = [this] { LbSpeedButton1Click(); };
  LbSpeedButton3.On_Click = [this] { LbSpeedButton3Click(); };
  LbButton145.On_Click = [this] { LbButton145Click(); };

  // The layers panel, on every page.
  Layers_Label.Caption = u"Layers";
  Add(Layers_Label, 8, 150, 100, 18);
  Add(GroupBox9, 140, 150, 120, 18);
  for (const char16_t* L : {u"1", u"2", u"3", u"4"}) CheckListBox1.Add(L);
  Add(CheckListBox1, 8, 170, 120, 90);
  // The layer depth ranges from 0.01 to 5 in steps of 0.001 and starts at its minimum, set without
  // a change event.
  FSpinEdit2.MinValue = 0.01;
  FSpinEdit2.MaxValue = 5;
  FSpinEdit2.Increment = 0.001;
  FSpinEdit2.Set_Value_Withouth_Change_Event(0.01);
  Bind_Spin_Edit(Depth_Box, FSpinEdit2);
  Add(Depth_Box, 140, 170, 120, 20);
  Panel50.Caption = u"Sun / Moon Light";
  Add(Panel50, 140, 196, 120, 20);
  Check(CheckBox2, Vuxter_Light_Label, u"Vuxter light", false, 222);
  // Check places the box and label in the left column; they are then moved to the right column
  // beside the light panel.
  CheckBox2.Left = 270;
  Vuxter_Light_Label.Left = 292;
  Check(CheckBox103, Blink_Label, u"Blink light", false, 270);
  Panel93.Caption = u"blink color";
  Add(Panel93, 140, 222, 120, 20);
  FSpinEdit177.MinValue = 1;
  FSpinEdit177.MaxValue = 100000;
  FSpinEdit177.Set_Value_Withouth_Change_Event(1);
  // Only the maximum is set for the random blink time, so its minimum keeps the edit's own
  // default.
  FSpinEdit178.MaxValue = 100000;
  Bind_Spin_Edit(Blink_On_Box, FSpinEdit177);
  Bind_Spin_Edit(Blink_Off_Box, FSpinEdit178);
  Add(Blink_On_Box, 140, 270, 120, 20);
  Add(Blink_Off_Box, 270, 270, 120, 20);
  Check(CheckBox157, Visible_Label, u"Visible", true, 296);
  // Runs after every control is added; Page_Level has none of the listed controls, so all of them
  // start hidden.
  Show_Page();
}

void TEditor::Show_Page() {
  Set_Err_Site(603005);
  const int32_t P = Page();
  // Each listed control is visible only while P equals On_Page; every control appears in exactly
  // one list, and the layer controls appear in none, so they always show.
  auto Only = [P](int32_t On_Page, std::initializer_list<TControl*> Controls) {
    for (TControl* C : Controls) C->Visible = P == On_Page;
  };
  Only(Page_Lights, {&CheckBox6, &Lights_Label});
  Only(Page_Particles, {&CheckBox87, &Particles_Label});
  Only(Page_Spline_Anims, {&CheckBox153, &Pause_Label});
  Only(Page_Selection, {&CheckBox3, &Auto_Add_Label});
  Only(Page_Sounds, {&CheckBox141, &Sounds_Label, &LbSpeedButton1, &LbSpeedButton3});
  Only(Page_Music, {&TrackBar1});
  Only(Page_Quests, {&LbButton112, &LbButton113, &LbButton117});
  Only(Page_Meshes, {&LbButton116, &LbButton115});
  Only(Page_About, {&LbButton145});
}

// --- hooks ------------------------------------------------------------------------------------

bool TEditor::Is_Point_Highlighted(const void*, int32_t) {
  Set_Err_Site(603006);
  return false;
}
bool TEditor::Is_Position_Highlighted(int32_t, float, float) {
  Set_Err_Site(603007);
  return false;
}
bool TEditor::Is_Spline_Highlighted(const void*, int32_t) {
  Set_Err_Site(603008);
  return false;
}
bool TEditor::Is_Creating_Figure() {
  Set_Err_Site(603009);
  return false;
}
void TEditor::Mouse_Down(int32_t, uint32_t) { Set_Err_Site(603010); }
void TEditor::Mouse_Up(int32_t, uint32_t) { Set_Err_Site(603011); }
void TEditor::Mouse_Move() { Set_Err_Site(603012); }
void TEditor::Key_Up(uint32_t) { Set_Err_Site(603013); }
void TEditor::Level_Swapped() { Set_Err_Site(603014); }
void TEditor::Set_Edit_Mode(int32_t) { Set_Err_Site(603015); }
void TEditor::Selection_Inserted() { Set_Err_Site(603016); }
void TEditor::Groups_Changed() { Set_Err_Site(603017); }
void TEditor::Figure_Creator_Tick() { Set_Err_Site(603018); }
void TEditor::Texture_Dropped(int32_t, int32_t, int32_t) { Set_Err_Site(603019); }
void TEditor::Begin_Update(uint8_t) { Set_Err_Site(603020); }
void TEditor::End_Update() { Set_Err_Site(603021); }

// --- handlers ----------------------------------------------------------------------------------

void TEditor::Update_Link_Light() {
  Set_Err_Site(603022);
  TQuest* Q = Current_Level && Current_Level->Quests ? Current_Level->Quests->Selected : nullptr;
  // Green while the selected quest is linked to a particle system (System_Index 0 or more); grey
  // when it is not, or when there is no level, quest list or selection.
  Link_Light = Q && Q->System_Index >= 0 ? 0xFF00FF00u : 0xFF808080u;
}

void TEditor::LbButton112Click() {
  Set_Err_Site(603023);
  // Nothing happens while Update_Lock is set or without a level and its quest list.
  if (Update_Lock || !Current_Level || !Current_Level->Quests) return;
  if (TQuest* Q = Current_Level->Quests->Selected)
    Q->System_Index = Current_Level->Selected_Particle_System_Index;
  Update_Link_Light();
}

void TEditor::LbButton113Click() {
  Set_Err_Site(603024);
  if (Update_Lock || !Current_Level || !Current_Level->Quests) return;
  // -1 marks the quest as unlinked, which Update_Link_Light's test for 0 or more then shows as
  // grey.
  if (TQuest* Q = Current_Level->Quests->Selected) Q->System_Index = -1;
  Update_Link_Light();
}

void TEditor::LbButton115Click() {
  Set_Err_Site(603025);
  if (Current_Level) Current_Level->Deoptimize_Textures();
}

void TEditor::LbButton116Click() {
  Set_Err_Site(603026);
  if (Current_Level) Current_Level->Optimize_Textures();
}

void TEditor::LbButton117Click() {
  Set_Err_Site(603027);
  if (Update_Lock || !Current_Level || !Current_Level->Quests) return;
  if (TQuest* Q = Current_Level->Quests->Selected) Q->Finish();
}

void TEditor::CheckBox141Click() {
  Set_Err_Site(603028);
  // The check box maps to Enabled 1 or 0.
  if (Sound_Man) Sound_Man->Enabled = CheckBox141.Checked() ? 1 : 0;
}

void TEditor::LbSpeedButton1Click() {
  Set_Err_Site(603029);
  if (!Sound_Man) return;
  // The current level's sounds are stopped before the folder is scanned again.
  if (Current_Level) Sound_Man->Stop_Sounds_Of(Current_Level);
  Sound_Man->Rescan_Sound_Folder();
}

void TEditor::LbSpeedButton3Click() {
  Set_Err_Site(603030);
  // Only an explicit Box_No cancels; any other result goes on to delete.
  if (Message_Box("Vuxter Editor", "This will delete all not used samples! Continue?",
                  TBox_Icon::Warning, TBox_Buttons::Yes_No) == Box_No)
    return;
  if (Sound_Man) Sound_Man->Delete_Unused_Sample_Files();
}

void TEditor::LbButton145Click() {
  Set_Err_Site(603031);
  if (Current_Level) Extract_Level_Files(*Current_Level);
}

// --- extracting ----------------------------------------------------------------------------------

bool Copy_To_Extracts(const std::string& Name) {
  Set_Err_Site(603032);
  // The copy goes under Exe_Dir plus Extracts, while the source is read from Exe_Dir plus the same
  // Disk_Path.
  const std::string Target = Exe_Dir + "Extracts/" + Disk_Path(Name);
  struct stat St;
  // Every folder on the way, shortest first.
  for (size_t I = Exe_Dir.size(); (I = Target.find('/', I + 1)) != std::string::npos;) {
    const std::string Folder = Target.substr(0, I);
    // Only a folder that stat cannot find is created; EEXIST is accepted in case it appeared in
    // between, and any other failure ends the copy with false.
    if (stat(Folder.c_str(), &St) != 0 && mkdir(Folder.c_str(), 0755) != 0 && errno != EEXIST)
      return false;
  }
  if (stat(Target.c_str(), &St) == 0) return true;  // an existing copy stays
  FILE* In = std::fopen((Exe_Dir + Disk_Path(Name)).c_str(), "rb");
  if (!In) return false;
  std::vector<uint8_t> Bytes;
  uint8_t Buf[65536];
  size_t N;
  while ((N = std::fread(Buf, 1, sizeof Buf, In)) > 0) Bytes.insert(Bytes.end(), Buf, Buf + N);
  // ferror separates a read error from the end of the file, so a partly read file is not written.
  const bool Read_Ok = !std::ferror(In);
  std::fclose(In);
  return Read_Ok && Write_File_Atomic(Target, Bytes.data(), Bytes.size());
}

void Extract_Level_Files(TLevel& Level) {
  Set_Err_Site(603033);
  // Exactly the samples of the two level slots are loaded, so those are the ones copied.
  if (Sound_Man) {
    // This must come before the sample loop below, since only the samples reloaded here keep
    // Loaded set.
    Sound_Man->Unload_All();
    if (Game_Man) Preload_Slot_Level_Sounds(Game_Man->Level_A.get(), Game_Man->Level_B.get());
  }
  // Each copy's result is ignored, so one failed file does not stop the others.
  for (const char* Name : {"Game\\Vuxter.exe", "Game\\Settings.ini", "Game\\User.ini"}) Copy_To_Extracts(Name);
  // Only textures that are loaded are copied.
  if (TexLib)
    for (const auto& T : TexLib->Items)
      if (T->Is_Loaded()) Copy_To_Extracts("Textures\\" + T->Name);
  if (Sound_Man)
    for (const auto& S : Sound_Man->Samples)
      if (S->Loaded) Copy_To_Extracts("Sounds\\" + S->Name);
  const std::string& Path = Level.File_Path;
  // Either slash ends the folder part: "C:\L\one.lvl" gives "Levels\one.lvl", and a bare name is
  // used as it is.
  const size_t Slash = Path.find_last_of("\\/");
  Copy_To_Extracts("Levels\\" + (Slash == std::string::npos ? Path : Path.substr(Slash + 1)));
  for (const std::string& A : Level.Animation_Files) Copy_To_Extracts("Objects\\" + A);
  for (const auto& O : Level.Spline_Objects)
    if (!O->Uni_Style && !O->Mesh_File.empty()) Copy_To_Extracts("Objects\\" + O->Mesh_File);
  auto Figure_File = [](int32_t N) { return "Objects\\Figures\\" + Zero_Pad(N, 4) + ".vxs"; };
  if (Level.Boosts)
    for (const auto& B : Level.Boosts->Items)
      if (B->Boost_Type == 1) Copy_To_Extracts(Figure_File(B->Param_Int(4)));
  if (Level.Figures)
    for (const auto& F : Level.Figures->Items) Copy_To_Extracts(Figure_File(F->Start_Figure));
}
