/*
 * Reads the keys a game step handles besides the player's own controls, and acts only through
 * TStep_Keys_Host, so the same logic runs over the real level or a recording fake. Step_Keys first
 * checks that no transition, just-closed menu or open boost-icon screen blocks input. It then
 * offers a skip press to the start level named by the path's last part, passes on to the Escape
 * handling otherwise, and handles the boost-icon screen last. Update_Mouse_World_Pos is separate
 * and writes only Game_Mouse.
 */
#include "game/Step_Keys.h"

#include "core/Joystick_u.h"
#include "core/Numbers.h"
#include "editions/Edition.h"
#include "game/Frame_Timing.h"

namespace {

bool Joystick_Present() { return Joystick && Joystick->Present; }

bool Joy_Menu_Pressed() { return Joystick_Present() && Joystick->Was_Pressed(Setup.Joy_Menu); }

bool Skip_Key() {
  Set_Err_Site(533001);
  // Any of these key codes, either mouse button or the joystick's menu button counts as a skip
  // press.
  static constexpr int32_t Keys[] = {27, 32, 13, 112, 17, 38, 37, 39};
  for (int32_t K : Keys)
    if (Key_Hit(K)) return true;
  return Game_Mouse.Left || Game_Mouse.Right || Joy_Menu_Pressed();
}

std::string File_Part(const std::string& Path) {
  Set_Err_Site(533002);
  const size_t P = Path.find_last_of("\\/");
  // Both separators count: "Levels\intro.map" and "Levels/intro.map" both give "intro.map"; a path
  // with neither comes back whole.
  return P == std::string::npos ? Path : Path.substr(P + 1);
}

// True when the level took the skip key.
bool Take_Skip_Key(TStep_Keys_Host& Host, const std::string& Name) {
  Set_Err_Site(533003);
  // Names are compared exactly, case included.
  if (Name == "Obrine.map" || Name == "Publisher_Logo.map") {
    Host.Add_Player_Score(100);  // the timer event hands over once the score reaches 100
    return true;
  }
  if (Name == "Tremora 1.map") {
    Host.Start_Transition(Edition == TEdition::Quandels ? "_MainMenu_.map" : "Zendrils.map");
    return true;
  }
  if (Name == "intro.map") {
    Host.Start_Transition("_MainMenu_.map");
    return true;
  }
  return false;
}

void Escape_Key(TStep_Keys_Host& Host, const std::string& Name) {
  Set_Err_Site(533004);
  // Without an Escape press or a joystick menu press nothing happens; otherwise the chain below
  // picks exactly one action.
  if (!(Key_Hit(27) || Joy_Menu_Pressed())) return;
  // The main menu, the test level and the display test never react to Escape.
  if (Host.Display_Test() || Name == "_MainMenu_.map" || Name == "testing.map") return;
  if (Name == "outro.map") {
    Host.Start_Transition("_Menu_.map");
  } else if (Name == "_Menu_.map") {
    // On the menu level, Escape goes back to the main menu only when no menu page is open.
    if (Host.Menu_Page() == 0) Host.Start_Transition("_MainMenu_.map");
  } else if (Host.Time_Out_Open()) {
    // In any other edition the time-out screen stays open on Escape.
    if (Edition == TEdition::Zendrils) Host.Give_Up_Time_Out();
  } else if (Host.End_Screen_Open()) {
    Host.Close_In_Level_Menu();
  } else {
    Host.Open_End_Screen();
  }
}

}  // namespace

void Step_Keys(TStep_Keys_Host& Host) {
  Set_Err_Site(533005);
  // A transition that waits for its pictures counts as running: a menu opened then would stand
  // over the effect, which does not run while a menu is open, and Escape could not close it.
  const bool Transition = Host.Transition_Countdown() > 0 || Host.Capture_Pending();
  if (!Transition && !Host.Menu_Just_Closed() && !Host.Boost_Icons_Open()) {
    const std::string Name = File_Part(Host.Level_File_Path());
    // When there is no skip press, or the level does not take it, the same step falls through to
    // Escape_Key.
    if (!(Skip_Key() && Take_Skip_Key(Host, Name))) Escape_Key(Host, Name);
  }
  // Cleared on every step, so a just-closed menu blocks the keys of one step only.
  Host.Clear_Menu_Just_Closed();
  if (Host.Boost_Icons_Open()) {
    // Any key or button closes the screen; the key table is then cleared and the joystick polled
    // again, so the closing press is not read again.
    if (Any_Key_Hit() || (Joystick_Present() && Joystick->Any_Button_Pressed())) {
      Host.Close_Boost_Icons();
      Clear_Keys();
      if (Joystick_Present()) Joystick->Poll();
    }
  } else if (Key_Hit(112) && Host.Level_Listed() && Host.Transition_Countdown() <= 0) {
    Host.Open_Boost_Icons();
  }
}

void Update_Mouse_World_Pos(const TFloatRect& Base_View, int32_t Width, int32_t Height) {
  Set_Err_Site(533006);
  TGameMouse& M = Game_Mouse;
  // Still_Time grows by Step_Count while the pointer stays put and is capped at 300; any move
  // resets it to 0. Example: from 298 with Step_Count 2 it reaches 300 and Idle becomes 1.
  if (M.X == M.Prev_X && M.Y == M.Prev_Y) {
    M.Still_Time += Step_Count;
    if (M.Still_Time > 300) M.Still_Time = 300;
  } else {
    M.Still_Time = 0;
  }
  M.Idle = M.Still_Time >= 300 ? 1 : 0;
  M.Prev_X = M.X;
  M.Prev_Y = M.Y;

  using LD = long double;
  // Example: X1 100, X2 500, Width 800 and pointer X 200 give Fx 0.25 and World_X = 100 + 400 *
  // 0.25 = 200.
  const LD Fx = Width > 0 ? LD(M.X) / Width : 0;
  const LD Fy = Height > 0 ? LD(M.Y) / Height : 0;
  M.World_X = static_cast<int32_t>(Round(Base_View.X1 + (LD(Base_View.X2) - Base_View.X1) * Fx));
  M.World_Y = static_cast<int32_t>(Round(Base_View.Y1 + (LD(Base_View.Y2) - Base_View.Y1) * Fy));
  M.World_Pos = {static_cast<float>(M.World_X), static_cast<float>(M.World_Y)};
}
