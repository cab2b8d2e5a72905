#include "core/Declars.h"
#include "platform/app/App.h"

void Hook_Errors_To_App() {
  Error_Hooks.Stop_Game_Timer = [] { App.Set_Timer_Enabled(false); };
  Error_Hooks.Show_Error_Box = [](const std::string& Text) {
    Message_Box(Product_Title, Text, TBox_Icon::Error, TBox_Buttons::Ok);
  };
  Error_Hooks.Terminate = [] { App.Terminate(); };
}

void Unhook_Errors() { Error_Hooks = TError_Hooks{}; }
