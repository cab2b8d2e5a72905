// Key events of the X server's own kind, with a stamp the test chooses, sent to a window of SDL's;
// what the X server shows of such a window; and a window of another program.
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
bool X_Stacked_Above(uint64_t Upper, uint64_t Lower);  // X windows by their ids

// The active window: the one a window manager names active (_NET_ACTIVE_WINDOW) while one runs,
// else the window with the input focus; 0 when there is none or no X server.
uint64_t X_Active_Window();
// True while a window manager runs on the X server: the check window it names on the root
// (_NET_SUPPORTING_WM_CHECK) is there. False without one or without an X server.
bool X_Window_Manager_Runs();
// True when a window manager takes windows in: a small window of the test's own that takes no
// keys, mapped (and once more half-way, as a manager still starting may drop the request), comes
// inside a frame within a second. False without an X server.
bool X_Window_Manager_Frames_Windows();
// True once the X server shows Window where SDL says it stands: mapped and viewable, inside the
// frame of the window manager where one runs, its client area where SDL_GetWindowPosition puts
// it. False without an X server.
bool X_Window_Placed(SDL_Window* Window);

// A window of another program on the X server: a connection of its own, so that a window manager
// sees no relation to the game's windows. Shown once made; gone with the object.
class TX_Other_Window {
 public:
  TX_Other_Window(int32_t Left, int32_t Top, int32_t Width, int32_t Height);
  ~TX_Other_Window();
  TX_Other_Window(const TX_Other_Window&) = delete;
  TX_Other_Window& operator=(const TX_Other_Window&) = delete;
  // Its id; 0 without an X server, or when it did not come onto the screen in the time a test
  // waits for the window system (Window_System_Wait_Ms).
  uint64_t Id() const { return Shown ? Win : 0; }
  // Raises itself and takes the input focus, as a program does without a window manager.
  void Take_Focus();

 private:
  void* Connection = nullptr;  // its own X connection
  uint64_t Win = 0;
  bool Shown = false;
};
