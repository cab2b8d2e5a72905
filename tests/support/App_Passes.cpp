#include "tests/support/App_Passes.h"

#include <SDL2/SDL.h>

#include "platform/app/App.h"
#include "platform/forms/Form_Window.h"

bool Run_Passes_Until(const std::function<bool()>& Done) {
  for (int32_t I = 0; I < 300 && !Done(); ++I) {
    App.Run_Once(false);
    Draw_Form_Windows();
    SDL_Delay(10);
  }
  return Done();
}

void Run_Passes_For(uint32_t Ms) {
  const uint32_t End = SDL_GetTicks() + Ms;
  Run_Passes_Until([&] { return SDL_GetTicks() >= End; });
}
