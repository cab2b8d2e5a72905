/*
 * Runs the app's main loop from tests: Poll_Until repeats a pass under the Window_System_Wait_Ms
 * limit, and each pass runs one app iteration, then draws the form windows.
 */
#include "tests/support/App_Passes.h"

#include <SDL2/SDL.h>

#include "platform/app/App.h"
#include "platform/forms/Form_Window.h"

bool Poll_Until(const std::function<bool()>& Done, const std::function<void()>& Pass) {
  const uint32_t Start = SDL_GetTicks();
  while (!Done()) {
    // Unsigned subtraction keeps the elapsed time right even when the tick counter wraps.
    if (SDL_GetTicks() - Start >= Window_System_Wait_Ms) return false;
    Pass();
  }
  return true;
}

bool Run_Passes_Until(const std::function<bool()>& Done) {
  return Poll_Until(Done, [] {
    App.Run_Once(false);
    Draw_Form_Windows();
    SDL_Delay(10);
  });
}

void Run_Passes_For(uint32_t Ms) {
  const uint32_t End = SDL_GetTicks() + Ms;
  Run_Passes_Until([&] { return SDL_GetTicks() >= End; });
}
