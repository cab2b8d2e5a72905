// The level editor's tool window. The program creates it at start-up and never shows it; it
// holds a few settings the game reads and writes (scene lighting, particle systems on, the layer
// list, the music-speed bar), answers "no" to the game's editor queries, and runs the timer hook
// that hides the mouse cursor over an idle game.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Declars.h"
#include "platform/forms/Forms.h"
#include "world/Sets_u.h"

class TLevel;

// The main window's cursor hiding: the idle time the editor's timer hook counts up and the
// main window's mouse moves reset, and the point where the cursor was last hidden.
struct TIdle_Cursor {
  int32_t Idle_Ms = 0;
  int32_t Hide_X = 0, Hide_Y = 0;  // render-panel pixels
  bool Hidden = false;
  // Hides (true) or shows the cursor of the main window and its render panel.
  std::function<void(bool Hidden)> Set_Hidden;
};
extern TIdle_Cursor Main_Cursor;

// The main window's mouse-move check, with the game mouse already at the new position: a
// position more than 100 pixels (on either axis) from the hide point restarts the idle time.
void Main_Window_Mouse_Moved();

class TEditor : public TForm {
 public:
  TEditor();

  // The page notebook: its pages and the current one.
  static constexpr int32_t Page_Count = 21;
  static const char16_t* const Page_Names[Page_Count];
  TCombo_Box Notebook1{"Notebook1"};
  int32_t Page() const { return Notebook1.Item_Index(); }

  // Controls the game reads or writes.
  TCheck_Box CheckBox6{"CheckBox6"};      // Lights: "Lights ON"
  TCheck_Box CheckBox87{"CheckBox87"};    // Particle Systems: "On"
  TCheck_Box CheckBox153{"CheckBox153"};  // Spline Animations: "Pause animations"
  TCheck_Box CheckBox3{"CheckBox3"};      // Selection: "Auto-add photos-sel."
  TTrack_Bar TrackBar1{"TrackBar1"};      // Music: 1 .. 1000
  TCheck_Box CheckBox141{"CheckBox141"};  // Sounds: "Sounds ON"
  // The layers panel.
  TCheck_List_Box CheckListBox1{"CheckListBox1"};
  TFSpinEdit FSpinEdit2;  // depth of the selected layer, 0.01 .. 5
  TPanel_Button Panel50{"Panel50"};  // "Sun / Moon Light"
  TCheck_Box CheckBox2{"CheckBox2"};      // "Vuxter light"
  TCheck_Box CheckBox103{"CheckBox103"};  // "Blink light"
  TPanel_Button Panel93{"Panel93"};  // "blink color"
  TFSpinEdit FSpinEdit177, FSpinEdit178;  // blink timing
  TCheck_Box CheckBox157{"CheckBox157"};  // "Visible"
  TColor Panel50_Color = 0, Panel93_Color = 0;
  TLabel GroupBox9{"GroupBox9"};  // the selected layer: "  Layer n  "

  // Private state other units read; nothing sets it in play.
  uint8_t Update_Lock = 0;
  uint8_t Edit_Active = 0;
  int32_t Edit_Mode = 0;
  uint8_t Alt_Flag = 0;
  struct {
    uint8_t Active = 0;
    int32_t X = 0, Y = 0;
    uint8_t Moved = 0;
  } Drag_Last_Pos;
  uint8_t Selection_Flag = 0;
  uint8_t Quick_Play = 0;

  // The timer hook: Ms since the game timer's previous event.
  void Editor_Timer(int32_t Ms);

  // Hooks the game calls; in this release they answer "no" and change nothing.
  bool Is_Point_Highlighted(const void* Point, int32_t Layer);
  bool Is_Position_Highlighted(int32_t Layer, float X, float Y);
  bool Is_Spline_Highlighted(const void* Spline, int32_t Layer);
  bool Is_Creating_Figure();
  void Mouse_Down(int32_t Button, uint32_t Shift);
  void Mouse_Up(int32_t Button, uint32_t Shift);
  void Mouse_Move();
  void Key_Up(uint32_t Shift);
  void Level_Swapped();
  void Set_Edit_Mode(int32_t Mode);
  void Selection_Inserted();
  void Groups_Changed();
  void Figure_Creator_Tick();
  void Texture_Dropped(int32_t Texture_Index, int32_t X, int32_t Y);
  void Begin_Update(uint8_t Flag);
  void End_Update();

  // The handlers that act when their control is used.
  TButton LbButton112{"LbButton112"}, LbButton113{"LbButton113"}, LbButton115{"LbButton115"},
      LbButton116{"LbButton116"}, LbButton117{"LbButton117"}, LbButton145{"LbButton145"},
      LbSpeedButton1{"LbSpeedButton1"}, LbSpeedButton3{"LbSpeedButton3"};
  void LbButton112Click();  // link the selected particle system to the selected quest
  void LbButton113Click();  // unlink it
  void LbButton115Click();  // de-optimize textures
  void LbButton116Click();  // optimize textures
  void LbButton117Click();  // finish the selected quest now
  void CheckBox141Click();  // sounds on or off
  void LbSpeedButton1Click();  // refresh the sound library
  void LbSpeedButton3Click();  // delete unused samples, after asking
  void LbButton145Click();  // extract the level's files
  // The light colour of the particle link buttons: whether the selected quest has a system.
  TColor Link_Light = 0;

 private:
  TLabel Page_Label{"PageLabel"}, Layers_Label{"LayersLabel"};
  TLabel Lights_Label{"LightsLabel"}, Particles_Label{"ParticlesLabel"},
      Pause_Label{"PauseLabel"}, Auto_Add_Label{"AutoAddLabel"}, Sounds_Label{"SoundsLabel"},
      Vuxter_Light_Label{"VuxterLightLabel"}, Blink_Label{"BlinkLabel"}, Visible_Label{"VisibleLabel"};
  TSpin_Edit_Box Depth_Box{"FSpinEdit2"}, Blink_On_Box{"FSpinEdit177"}, Blink_Off_Box{"FSpinEdit178"};
  void Show_Page();
  void Update_Link_Light();
};

extern std::unique_ptr<TEditor> Editor;

class TLayer_Panel;
// The layer panel of the editor window as the level's layers fill it.
std::unique_ptr<TLayer_Panel> Make_Editor_Layer_Panel(TEditor& Editor);

// Binds a form's spin-edit box to a floating-point spin edit.
void Bind_Spin_Edit(TSpin_Edit_Box& Box, TFSpinEdit& Edit);

// Copies every file the level needs to run into the folder "Extracts/" of the program folder:
// the program's files, the loaded textures and samples, the level file, its animation files,
// the meshes of its spline objects and the figure files its morphers and figures use.
void Extract_Level_Files(TLevel& Level);
// Copies the file Name (relative to the program folder) to the same place under "Extracts/",
// making the folders on the way and keeping a copy that is there already. Failures are passed
// over. True when the target exists afterwards.
bool Copy_To_Extracts(const std::string& Name);
