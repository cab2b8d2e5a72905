// Key events of the X server's own kind, with a stamp the test chooses, sent to a window of SDL's;
// and what the X server shows of such a window.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

// Sends Window a press or release of the key named Key (an X keysym name, "Down"), stamped
// Server_Time on the server's clock, and waits until the server has passed it on. False when
// the window is not on an X server.
bool Send_X_Key(SDL_Window* Window, const char* Key, bool Press, uint32_t Server_Time);
// The X server's clock now (milliseconds), from the stamp of a property change on a window of
// the test's own. False without an X server.
bool X_Server_Time(uint32_t& Time);
// The pixels the X server shows of Window's client area (0x00RRGGBB, rows from the top), as a
// player sees them. False when the window is not on an X server.
bool X_Window_Pixels(SDL_Window* Window, int32_t& Width, int32_t& Height, std::vector<uint32_t>& Pixels);
// The X server's id of Window (what xdotool's --window takes), 0 when it is not on an X server.
uint64_t X_Window_Id(SDL_Window* Window);
// True when the X server stacks Upper's window (with its frame, under a window manager) above
// Lower's, so that Upper shows where they overlap. False without an X server.
bool X_Stacked_Above(SDL_Window* Upper, SDL_Window* Lower);
