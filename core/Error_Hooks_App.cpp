/*
 * Points the error handler's hooks at the application: the hooks stop its timer, show errors in a
 * message box and terminate it. Unhook_Errors puts back default-constructed hooks.
 */
#include "core/Declars.h"
#include "platform/app/App.h"

void Hook_Errors_To_App() {
  Error_Hooks.Stop_Game_Timer = [] { App.Set_Timer_Enabled(false); };
  Error_Hooks.Show_Error_Box = [](const std::string& Text, TError_Box_Button Button) {
    Message_Box(Product_Title, Text, TBox_Icon::Error,
                Button == TError_Box_Button::Cancel ? TBox_Buttons::Cancel : TBox_Buttons::Ok);
  };
  Error_Hooks.Terminate = [] { App.Terminate(); };
}

void Unhook_Errors() { Error_Hooks = TError_Hooks{}; }
