/*
 * Creates the editor and tool windows as globals and installs callbacks that other modules call
 * for cursor hiding, scene lighting and the music speed bar. Free_Tool_Windows clears those
 * callbacks and the layer panel before the editor they reach into is reset.
 */
#include "windows/Tool_Windows.h"

#include "platform/app/App.h"
#include "platform/app/System.h"
#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "windows/ColorPicker_u.h"
#include "windows/Editor_u.h"
#include "windows/ObjLib_Window.h"
#include "windows/Sets_Window.h"
#include "windows/Status_u.h"
#include "world/Sets_u.h"
#include "world/Vuxter_u.h"

namespace {
std::unique_ptr<TLayer_Panel> Editor_Layer_Panel;
}

void Create_Editor_Windows() {
  Editor = std::make_unique<TEditor>();
  Main_Cursor = TIdle_Cursor();
  // The cursor is only changed while the application window is open.
  Main_Cursor.Set_Hidden = [](bool Hidden) {
    if (App.Is_Open()) App.Show_Cursor(!Hidden);
  };
  // Scene lighting follows the editor's "Lights ON" box.
  Scene_Lighting_Switch = [] { return !Editor || Editor->CheckBox6.Checked(); };
  Music_Speed_Bar = [](int32_t Position) {
    if (!Editor) return;
    Editor->Begin_Update(1);
    Editor->TrackBar1.Set_Position(Position);
    Editor->End_Update();
  };
  Editor_Layer_Panel = Make_Editor_Layer_Panel(*Editor);
  Layer_Panel = Editor_Layer_Panel.get();
  ColorPicker = std::make_unique<TColorPicker>();
}

void Create_Tool_Windows() {
  // The spin edits write values with the user's decimal separator.
  Decimal_Separator = Locale_Decimal_Separator();
  // The settings object is made only when none exists, and it is set up before the window whose
  // spin edits bind to it.
  if (!Sets) {
    Sets = std::make_unique<TSets>();
    Sets->FormCreate();
  }
  Sets_Window = std::make_unique<TSets_Form>();
  Status = std::make_unique<TStatus>();
  ObjLib = std::make_unique<TObjLib>();
}

void Free_Tool_Windows() {
  ObjLib.reset();
  Status.reset();
  Sets_Window.reset();
  ColorPicker.reset();
  Scene_Lighting_Switch = nullptr;
  Music_Speed_Bar = nullptr;
  Layer_Panel = nullptr;
  Decimal_Separator = '.';
  Editor_Layer_Panel.reset();
  // A cursor left hidden is shown again before the cursor object is replaced.
  if (Main_Cursor.Hidden && Main_Cursor.Set_Hidden) Main_Cursor.Set_Hidden(false);
  Main_Cursor = TIdle_Cursor();
  Editor.reset();
}
