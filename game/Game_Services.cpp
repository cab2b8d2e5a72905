/*
 * Wires the game's own callbacks into the hook tables that the lower core, render and world units
 * call, and reports which of those hooks are still empty. Install_Game_Services first lets the
 * texture, mesh, light, level-service, play-level and menu-effect units install their hooks, then
 * sets the viewport origin, the scene-lighting switch, the music-speed bar and the next-level rule
 * from this file's helpers and lambdas. Empty_Game_Services and Empty_Window_Hooks only read the
 * tables: each hook that tests false adds its name, so an empty vector means every hook they check
 * is set. The helpers look up Current_Level, Editor and Edition each time they run, not when they
 * are installed.
 */
#include "game/Game_Services.h"

#include "core/Declars.h"
#include "core/Edition_Switch.h"
#include "core/Texts_u.h"
#include "core/User_Files.h"
#include "game/GameMan_u.h"
#include "game/Level_Services.h"
#include "game/Level_u.h"
#include "game/Menu_Actions.h"
#include "game/Play_Level.h"
#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "render/MDX_Frame.h"
#include "render/MDX_u.h"
#include "render/Mesh_u.h"
#include "render/TexLib_u.h"
#include "windows/Editor_u.h"
#include "windows/Options_u.h"
#include "windows/Start_u.h"
#include "world/Boosts_u.h"
#include "world/Vuxter_u.h"
#include "world/Wind_u.h"

namespace {

// Mouse positions count from the current level's viewport, which sits in the middle of a
// letterboxed window.
bool Current_Level_Origin(int32_t& X, int32_t& Y) {
  Set_Err_Site(535001);
  // Without a current level, X and Y are left as they were and false tells the caller there is no
  // origin; they are written only on success.
  if (!Current_Level) return false;
  X = Current_Level->Offset_X;
  Y = Current_Level->Offset_Y;
  return true;
}

// The second edition's progression while that edition runs, else the plain rule.
bool Game_Next_Level(TFrame_Slots& Slots, TFrame_Level& Left, const std::string& Next) {
  Set_Err_Site(535002);
  // Edition is read on every call, so the one installed rule follows whichever edition is set when
  // a transition asks for the next level.
  if (Edition == TEdition::Quandels) return Quandels_Next_Level(Slots, Left, Next);
  return Plain_Next_Level(Slots, Left, Next);
}

// Works for any hook that converts to bool: a std::function, or the plain bool results passed for
// the boost services and the next-level rule; each false appends Name, in call order.
template <typename F>
void Check(std::vector<std::string>& Empty, const F& Hook, const char* Name) {
  Set_Err_Site(535003);
  if (!Hook) Empty.push_back(Name);
}

}  // namespace

void Install_Game_Services() {
  Set_Err_Site(535004);
  // The unit installers run before this file's own assignments, so anything they put in
  // Current_Viewport_Origin, Scene_Lighting_Switch or Music_Speed_Bar is replaced by the lines
  // below.
  Install_TexLib_Hooks();
  Install_Mesh_Hooks();
  // A null level, or a level whose Lights is empty, gives the light unit nullptr.
  Install_Light_Hooks([](TLevel* L) { return L ? L->Lights.get() : nullptr; });
  Install_Level_Services();
  Install_Play_Levels();
  Install_Menu_Effects();
  // Current_Level_Origin reads Current_Level afresh on each call, so the origin follows level
  // changes without reinstalling.
  Current_Viewport_Origin = Current_Level_Origin;
  // Scene lighting follows the hidden editor's "Lights ON" box, which starts checked.
  Scene_Lighting_Switch = [] { return !Editor || Editor->CheckBox6.Checked(); };
  // The hidden editor's music-speed bar follows the player's music-speed tween.
  Music_Speed_Bar = [](int32_t Position) {
    // Without an editor the tween's position is dropped; Editor is looked up on each call.
    if (!Editor) return;
    // The position is set inside a Begin_Update / End_Update pair.
    Editor->Begin_Update(1);
    Editor->TrackBar1.Set_Position(Position);
    Editor->End_Update();
  };
  Set_Next_Level_Rule(Game_Next_Level);
}

std::vector<std::string> Empty_Game_Services() {
  Set_Err_Site(535005);
  std::vector<std::string> E;
  // Each name is the table and member exactly as written, so a start-up check can print the list
  // as it is.
  Check(E, MDX_Hooks.Create_Render_Targets, "MDX_Hooks.Create_Render_Targets");
  Check(E, MDX_Hooks.Init_Render_Targets, "MDX_Hooks.Init_Render_Targets");
  Check(E, MDX_Hooks.Mark_Loaded, "MDX_Hooks.Mark_Loaded");
  Check(E, MDX_Hooks.Unload_All, "MDX_Hooks.Unload_All");
  Check(E, MDX_Hooks.Load_Marked, "MDX_Hooks.Load_Marked");
  Check(E, MDX_Hooks.Invalidate_Meshes, "MDX_Hooks.Invalidate_Meshes");
  Check(E, Mesh_Hooks.Materials, "Mesh_Hooks.Materials");
  Check(E, Mesh_Hooks.Lights_On, "Mesh_Hooks.Lights_On");
  Check(E, Mesh_Hooks.Bind_Lights, "Mesh_Hooks.Bind_Lights");
  Check(E, Mesh_Hooks.Pick_Lights_For_Mesh, "Mesh_Hooks.Pick_Lights_For_Mesh");
  Check(E, Mesh_Hooks.Anim_Current_Texture, "Mesh_Hooks.Anim_Current_Texture");
  Check(E, Mesh_Hooks.Anim_First_Texture, "Mesh_Hooks.Anim_First_Texture");
  Check(E, Mesh_Hooks.Load_Library_Mesh, "Mesh_Hooks.Load_Library_Mesh");
  Check(E, Scene_Lighting_Switch, "Scene_Lighting_Switch");
  Check(E, Music_Speed_Bar, "Music_Speed_Bar");
  // The boost services and the next-level rule are checked through their helpers' bool results,
  // not through hook objects.
  Check(E, Has_Boost_Services(), "Boost_Services");
  Check(E, Current_Viewport_Origin, "Current_Viewport_Origin");
  Check(E, Has_Next_Level_Rule(), "Next_Level_Rule");
  Check(E, Level_Factory, "Level_Factory");
  Check(E, Current_Level_Changed, "Current_Level_Changed");
  Check(E, Preload_Slot_Textures, "Preload_Slot_Textures");
  // Menu_Effects() is called once per check, so each line reads the table as it is at that moment.
  Check(E, Menu_Effects().Open_Url, "Menu_Effects.Open_Url");
  Check(E, Menu_Effects().Minimize, "Menu_Effects.Minimize");
  Check(E, Menu_Effects().Game_Timer, "Menu_Effects.Game_Timer");
  Check(E, Menu_Effects().Save_Settings, "Menu_Effects.Save_Settings");
  return E;
}

std::vector<std::string> Empty_Window_Hooks() {
  Set_Err_Site(535006);
  std::vector<std::string> E;
  Check(E, Error_Hooks.Stop_Game_Timer, "Error_Hooks.Stop_Game_Timer");
  Check(E, Error_Hooks.Show_Error_Box, "Error_Hooks.Show_Error_Box");
  Check(E, Error_Hooks.Terminate, "Error_Hooks.Terminate");
  Check(E, Text_Hooks.Apply_Options_Texts, "Text_Hooks.Apply_Options_Texts");
  Check(E, Text_Hooks.Apply_Start_Language, "Text_Hooks.Apply_Start_Language");
  Check(E, Text_Hooks.Set_Version_Label, "Text_Hooks.Set_Version_Label");
  Check(E, Save_Failure_Hook, "Save_Failure_Hook");
  Check(E, Main_Cursor.Set_Hidden, "Main_Cursor.Set_Hidden");
  Check(E, Layer_Panel, "Layer_Panel");
  // A missing start window counts as the single entry "StartForm" in place of its seven hooks,
  // which cannot be read without it.
  if (!StartForm) {
    E.push_back("StartForm");
  } else {
    // Held by reference, so the hooks are read in place.
    const TStart_Hooks& S = StartForm->Hooks;
    Check(E, S.Check_Display, "Start_Hooks.Check_Display");
    Check(E, S.Close_Main_Window, "Start_Hooks.Close_Main_Window");
    Check(E, S.Place_Main_Window, "Start_Hooks.Place_Main_Window");
    Check(E, S.Enter_Fullscreen, "Start_Hooks.Enter_Fullscreen");
    Check(E, S.Enable_Timer, "Start_Hooks.Enable_Timer");
    Check(E, S.Restore_Main_Window, "Start_Hooks.Restore_Main_Window");
    Check(E, S.Open_Web_Page, "Start_Hooks.Open_Web_Page");
  }
  // Like the start window: one "OptionsForm" entry stands for its seven hooks.
  if (!OptionsForm) {
    E.push_back("OptionsForm");
  } else {
    const TOptions_Hooks& O = OptionsForm->Hooks;
    Check(E, O.List_Modes, "Options_Hooks.List_Modes");
    Check(E, O.Desktop_Mode, "Options_Hooks.Desktop_Mode");
    Check(E, O.Monitors, "Options_Hooks.Monitors");
    Check(E, O.Enumerate_Sound_Devices, "Options_Hooks.Enumerate_Sound_Devices");
    Check(E, O.Enable_Start_Window, "Options_Hooks.Enable_Start_Window");
    Check(E, O.Start_Play, "Options_Hooks.Start_Play");
    Check(E, O.Start_Window_Place, "Options_Hooks.Start_Window_Place");
  }
  return E;
}
