// The application layer: the game's main window (one SDL window with an OpenGL context), the
// event pump that turns window events into the game's key codes and handlers, and the main loop
// that runs the game timer while it is enabled and the application is active.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

enum class TMouse_Button { Left, Right, Middle };

// When an input event happened, in milliseconds of App_Tick_Count: a moment between Earliest and
// Latest. Both are the same where the window system stamps the event (X11); otherwise the event
// is known only to have come after the previous pump and by the one that read it.
struct TEvent_Time {
  uint32_t Earliest = 0, Latest = 0;
};

// The main window's handlers. Key codes are Windows virtual-key codes; Shift holds the Shift_*
// bits of platform/app/Key_Codes.h; positions are window pixels. The defaults leave input
// alone; the game's handlers (TInput_Events of core/Input_Events.h) feed its input tables.
class TApp_Events {
 public:
  virtual ~TApp_Events() = default;
  virtual void Key_Down(int32_t) {}
  virtual void Key_Up(int32_t) {}
  virtual void Key_Press(char16_t) {}        // typed text, one UTF-16 unit at a time
  virtual void Mouse_Down(TMouse_Button, int32_t, int32_t, uint32_t) {}
  virtual void Mouse_Up(TMouse_Button, int32_t, int32_t, uint32_t) {}
  virtual void Mouse_Move(int32_t, int32_t, uint32_t) {}
  virtual void Mouse_Wheel_Up() {}
  virtual void Mouse_Wheel_Down() {}
  virtual void Activate();                   // the timer enabled
  virtual void Deactivate() {}
  virtual void Resize(int32_t, int32_t) {}   // new client size
  virtual void Close();                      // the window is closed: the loop ends
  // The system asks the program to end (a quit signal, the desktop's quit request): by default
  // as the window's close.
  virtual void System_Quit() { Close(); }
  virtual void Instance_Message(int32_t, int32_t) {}  // from a second copy of the program
  virtual void Timer(int32_t) {}             // the game timer; ms since its previous event
};

class TApp {
 public:
  // Starts SDL's video and makes the main window (hidden, borderless, with an OpenGL context).
  // Throws std::runtime_error when there is no display or no OpenGL. From then on, a lost
  // connection to the X server ends the program at once with exit code 1 and a line on standard
  // error, without running the static destructors.
  void Open(const std::string& Caption, TApp_Events* Events);
  void Close();  // the window and its context go
  bool Is_Open() const { return Window != nullptr; }
  void Set_Events(TApp_Events* E);  // null: the defaults of TApp_Events

  // The window. Under X it is black wherever the game has not drawn into it yet, as a window
  // whose class paints a black background.
  void Show();
  void Hide();
  bool Visible() const;
  void Set_Caption(const std::string& Caption);
  void Set_Bounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height);
  void Get_Bounds(int32_t& Left, int32_t& Top, int32_t& Width, int32_t& Height) const;
  void Client_Size(int32_t& Width, int32_t& Height) const;
  void Set_Bordered(bool On);
  void Set_Resizable(bool On);
  void Set_Stay_On_Top(bool On);
  void Minimize();
  void Restore();
  void Bring_To_Front();  // raised, unless minimised
  // Raised, and given the keyboard's focus (a window shown while another had it does not take it
  // by itself).
  void Take_Focus();
  bool Mouse_Inside() const;  // the cursor lies in the window's rectangle, edges included
  void Show_Cursor(bool On);
  void Set_Text_Input(bool On);
  SDL_Window* Sdl_Window() const { return Window; }
  // The window's own OpenGL context, made (and made current) on the first call; nil when the
  // system gives none.
  void* Gl_Context();
  uint32_t Window_Id() const { return Id; }
  void Swap_Buffers();

  // The game timer: interval 1 ms, runs only while the application is active.
  void Set_Timer_Enabled(bool On);
  bool Timer_Enabled() const { return Timer_On; }
  // Some window of the application has the input focus (true until the system says otherwise).
  // The focus passing to another window of ours that is on the screen keeps the application
  // active, even when that window's gain comes up to Focus_Handover_Ms after the loss.
  bool Active() const { return Is_Active; }
  static constexpr uint32_t Focus_Handover_Ms = 500;

  // The loop: until Terminate, pump the events, pass on a quit signal (once), read messages of
  // later copies, then run the timer event when it is due, or wait for events when it cannot run.
  void Run();
  // One pass of the loop; with Allow_Wait false it never blocks for events.
  void Run_Once(bool Allow_Wait);
  void Pump_Events();
  // The time of the input event being handled; outside the pump, now.
  TEvent_Time Event_Time() const;
  void Terminate() { Terminating = true; }  // the loop ends when control returns to it
  bool Terminated() const { return Terminating; }
  // Ends the program at once: the monitor gets its desktop mode back, the window and SDL go.
  [[noreturn]] void Halt(int32_t Exit_Code);

 private:
  SDL_Window* Window = nullptr;
  void* Context = nullptr;
  uint32_t Id = 0;
  TApp_Events* Events = nullptr;
  bool Timer_On = false;
  uint32_t Last_Timer_Tick = 0;
  bool Is_Active = true;
  bool Focus_Known = false;
  std::vector<uint32_t> Focused;  // windows of ours that hold the focus
  std::vector<uint32_t> Windows_Seen;  // every window of ours the events have named
  bool Focus_Leaving = false;  // none of ours holds the focus, since Focus_Left_At
  uint32_t Focus_Left_At = 0;
  bool Other_Window_Shown() const;  // a window of ours besides the main window is on the screen
  uint32_t Mouse_Buttons = 0;  // Shift_Left/Right/Middle as the button events left them
  // Event times: the end of the previous pump, the event being handled, and the X server's clock
  // against ours (the least lag seen, which the real lag never undercuts).
  uint32_t Last_Pump_End = 0;
  bool Handling_Event = false;
  TEvent_Time Handled_Time;
  bool Server_Offset_Known = false;
  uint32_t Server_Offset = 0;
  bool Stamp_Waiting = false;  // the X server's time of the next key or button event
  uint32_t Stamp = 0;
  // The window the window system gave the key SDL reports next. SDL names its own keyboard
  // focus, which it moves late after a change of display mode (the full-screen game restored):
  // the first key after a message closes would be the closed message's.
  bool Key_Target_Waiting = false, Key_Target_Used = false;
  uint64_t Key_Target = 0;
  void Aim_Key_Event(SDL_Event& Ev);
  bool Terminating = false;
  bool Quit_Passed = false;  // the quit signal went to the handlers
  void Pass_Quit_Signal();  // once, when one came and the window is open
  bool Video_Started = false;
  void Note_Server_Time(const SDL_Event& Ev);
  TEvent_Time Input_Time(uint32_t Prev_End) const;
  friend struct TApp_Pump;
};

extern TApp App;

enum class TBox_Icon { Error, Warning, Information };
enum class TBox_Buttons { Ok, Cancel, Yes_No };
inline constexpr int32_t Box_Ok = 1, Box_Cancel = 2, Box_Yes = 6, Box_No = 7;

// A modal message box over the main window; returns the button chosen (Box_*). Without a display
// the text goes to standard error and the first button counts as chosen. A quit signal closes the
// box (none shows once one came), which counts as the Escape choice (No, or the only button).
int32_t Message_Box(const std::string& Title, const std::string& Text, TBox_Icon Icon,
                    TBox_Buttons Buttons);
// A message box's text broken into lines of at most Columns characters (UTF-8 code points) at
// spaces; a word longer than a line is cut, after a '/' where one falls in the line's second half.
// Line breaks already in the text stay; runs of spaces become one, and none is kept at a break.
std::string Wrap_Box_Text(const std::string& Text, int32_t Columns);
// The line length of a message box's text on a screen Screen_Width pixels wide (0: unknown, taken
// as the smallest screen the game runs on), so that the box, which does not wrap its text itself,
// fits the screen.
int32_t Box_Columns(int32_t Screen_Width);
// Replaces the box the display shows (tests): a box asked for after a quit signal still shows
// nothing and never reaches it. An empty function restores the display's box.
void Set_Message_Box_Handler(
    int32_t (*Handler)(const std::string& Title, const std::string& Text, TBox_Icon, TBox_Buttons));
