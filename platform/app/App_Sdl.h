// The SDL side of the application layer, for the other platform layers (forms, graphics) and
// the platform tests.
#pragma once

#include <SDL2/SDL.h>

#include <functional>

// The Windows virtual-key code of a key (0 for keys the game has no code for). Letters follow
// the layout when it gives a Latin letter and the key position otherwise; digits and
// punctuation follow the key position; both Shift keys are 16, both Ctrl keys 17, both Alt keys
// 18, both Enter keys 13.
int32_t Sdl_Key_To_Vk(SDL_Keycode Sym, SDL_Scancode Scancode);

// Offers every event to Listener before the main window sees it; a listener that returns true
// takes the event. Forms with windows of their own listen for theirs. Returns an id for removal.
int32_t Add_Event_Listener(std::function<bool(const SDL_Event&)> Listener);
void Remove_Event_Listener(int32_t Id);
// Offers one event to the listeners in the order they were added; true when one took it. The
// pump does this for every event; a test without a main window pumps its forms' events so.
bool Offer_To_Listeners(const SDL_Event& Ev);
