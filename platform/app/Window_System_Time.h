// Times and windows the window system puts on its events.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

// For a window-system event (SDL_SYSWMEVENT) that carries the server's time: true, with Time in
// the server's milliseconds, and Input telling whether it was a key or mouse-button event (which
// SDL's own event follows next).
bool Window_System_Time(const SDL_Event& Ev, uint32_t& Time, bool& Input);
// For a window-system key event: true, with Target the window system's own id of the window the
// key went to (SDL names the window its keyboard focus was on when it read the key, which can
// lag behind the focus).
bool Window_System_Key_Target(const SDL_Event& Ev, uint64_t& Target);
// The window system's own id of an SDL window; 0 when it has none.
uint64_t Window_System_Id(SDL_Window* Window);
