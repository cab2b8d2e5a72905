// Times the window system stamps on its events.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

// For a window-system event (SDL_SYSWMEVENT) that carries the server's time: true, with Time in
// the server's milliseconds, and Input telling whether it was a key or mouse-button event (which
// SDL's own event follows next).
bool Window_System_Time(const SDL_Event& Ev, uint32_t& Time, bool& Input);
