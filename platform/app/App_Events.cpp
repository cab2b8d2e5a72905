// The event pump of the main window: SDL events to the game's key codes, pseudo codes and
// handlers, and the application's activation from the focus of its windows.
#include <algorithm>
#include <map>
#include <vector>

#include "platform/app/App.h"
#include "platform/app/App_Sdl.h"
#include "platform/app/Clock.h"
#include "platform/app/Key_Codes.h"
#include "platform/app/Window_System_Time.h"
#include "platform/text/Utf16.h"

// ---------------------------------------------------------------------------------------------
// The defaults: input is left to the handlers that want it.

void TApp_Events::Activate() { App.Set_Timer_Enabled(true); }

void TApp_Events::Close() { App.Terminate(); }

// ---------------------------------------------------------------------------------------------
// Key codes

int32_t Sdl_Key_To_Vk(SDL_Keycode Sym, SDL_Scancode Scancode) {
  if (Sym >= SDLK_a && Sym <= SDLK_z) return 'A' + (Sym - SDLK_a);
  if (Scancode >= SDL_SCANCODE_A && Scancode <= SDL_SCANCODE_Z) return 'A' + (Scancode - SDL_SCANCODE_A);
  if (Scancode >= SDL_SCANCODE_1 && Scancode <= SDL_SCANCODE_9) return '1' + (Scancode - SDL_SCANCODE_1);
  if (Scancode == SDL_SCANCODE_0) return '0';
  if (Sym >= SDLK_F1 && Sym <= SDLK_F12) return 112 + (Sym - SDLK_F1);
  if (Sym >= SDLK_F13 && Sym <= SDLK_F24) return 124 + (Sym - SDLK_F13);
  if (Sym >= SDLK_KP_1 && Sym <= SDLK_KP_9) return 97 + (Sym - SDLK_KP_1);
  switch (Sym) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_CLEAR: return 12;
    case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_RETURN2: return 13;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL: case SDLK_RCTRL: return 17;
    case SDLK_LALT: case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_PRINTSCREEN: return 44;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_LGUI: return 91;
    case SDLK_RGUI: return 92;
    case SDLK_APPLICATION: return 93;
    case SDLK_KP_0: return 96;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: case SDLK_KP_DECIMAL: return 110;
    case SDLK_KP_DIVIDE: return 111;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SCROLLLOCK: return 145;
    default: break;
  }
  // Punctuation by position, as on the US layout.
  switch (Scancode) {
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_BACKSLASH: return 220;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    case SDL_SCANCODE_NONUSBACKSLASH: return 226;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Listeners

static std::map<int32_t, std::function<bool(const SDL_Event&)>> Listeners;
static int32_t Next_Listener_Id = 1;

int32_t Add_Event_Listener(std::function<bool(const SDL_Event&)> Listener) {
  Listeners[Next_Listener_Id] = std::move(Listener);
  return Next_Listener_Id++;
}

void Remove_Event_Listener(int32_t Id) { Listeners.erase(Id); }

bool Offer_To_Listeners(const SDL_Event& Ev) {
  // A listener may add or remove listeners: walk a copy of the ids.
  std::vector<int32_t> Ids;
  for (const auto& Entry : Listeners) Ids.push_back(Entry.first);
  for (int32_t L : Ids) {
    auto It = Listeners.find(L);
    if (It != Listeners.end() && It->second(Ev)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// The pump

// UTF-8 text of one input event to UTF-16 units; malformed bytes are dropped.
static void Each_Utf16_Unit(const char* Text, TApp_Events& E) {
  for (char16_t U : Utf8_To_Wide(Text))
    if (U != 0xFFFD) E.Key_Press(U);
}

static uint32_t Key_Shift_Bits() {
  SDL_Keymod M = SDL_GetModState();
  return ((M & KMOD_SHIFT) ? Shift_Shift : 0) | ((M & KMOD_ALT) ? Shift_Alt : 0) |
         ((M & KMOD_CTRL) ? Shift_Ctrl : 0);
}

static bool Mouse_Button_Of(uint8_t Sdl_Button, TMouse_Button& B, uint32_t& Bit) {
  switch (Sdl_Button) {
    case SDL_BUTTON_LEFT: B = TMouse_Button::Left; Bit = Shift_Left; return true;
    case SDL_BUTTON_RIGHT: B = TMouse_Button::Right; Bit = Shift_Right; return true;
    case SDL_BUTTON_MIDDLE: B = TMouse_Button::Middle; Bit = Shift_Middle; return true;
    default: return false;
  }
}

struct TApp_Pump {
  static void Track_Focus(TApp& A, const SDL_Event& Ev) {
    if (Ev.type != SDL_WINDOWEVENT) return;
    uint32_t W = Ev.window.windowID;
    if (std::find(A.Windows_Seen.begin(), A.Windows_Seen.end(), W) == A.Windows_Seen.end())
      A.Windows_Seen.push_back(W);
    auto It = std::find(A.Focused.begin(), A.Focused.end(), W);
    if (Ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
      A.Focus_Known = true;
      if (It == A.Focused.end()) A.Focused.push_back(W);
    } else if (Ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || Ev.window.event == SDL_WINDOWEVENT_CLOSE) {
      if (It != A.Focused.end()) A.Focused.erase(It);
      if (Ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) A.Focus_Known = true;
    }
  }

  static void Dispatch(TApp& A, const SDL_Event& Ev) {
    TApp_Events& E = *A.Events;
    switch (Ev.type) {
      case SDL_QUIT:
        E.System_Quit();
        return;
      case SDL_WINDOWEVENT:
        if (Ev.window.windowID != A.Id) return;
        if (Ev.window.event == SDL_WINDOWEVENT_CLOSE) E.Close();
        if (Ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) E.Resize(Ev.window.data1, Ev.window.data2);
        return;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (!For_Main(A, Ev.key.windowID)) return;
        int32_t Vk = Sdl_Key_To_Vk(Ev.key.keysym.sym, Ev.key.keysym.scancode);
        if (Vk == 0) return;
        if (Ev.type == SDL_KEYUP) {
          E.Key_Up(Vk);
        } else if (!(Ev.key.repeat && Vk == 19)) {
          // Held keys repeat as further presses, as the system's auto-repeat does; the Pause key
          // does not repeat.
          E.Key_Down(Vk);
        }
        return;
      }
      case SDL_TEXTINPUT:
        if (For_Main(A, Ev.text.windowID)) Each_Utf16_Unit(Ev.text.text, E);
        return;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (!For_Main(A, Ev.button.windowID)) return;
        TMouse_Button B;
        uint32_t Bit;
        if (!Mouse_Button_Of(Ev.button.button, B, Bit)) return;
        if (Ev.type == SDL_MOUSEBUTTONDOWN) {
          A.Mouse_Buttons |= Bit;
          E.Mouse_Down(B, Ev.button.x, Ev.button.y, A.Mouse_Buttons | Key_Shift_Bits());
        } else {
          A.Mouse_Buttons &= ~Bit;
          E.Mouse_Up(B, Ev.button.x, Ev.button.y, A.Mouse_Buttons | Key_Shift_Bits());
        }
        return;
      }
      case SDL_MOUSEMOTION: {
        if (!For_Main(A, Ev.motion.windowID)) return;
        uint32_t S = Ev.motion.state;
        A.Mouse_Buttons = ((S & SDL_BUTTON_LMASK) ? Shift_Left : 0) | ((S & SDL_BUTTON_RMASK) ? Shift_Right : 0) |
                          ((S & SDL_BUTTON_MMASK) ? Shift_Middle : 0);
        E.Mouse_Move(Ev.motion.x, Ev.motion.y, A.Mouse_Buttons | Key_Shift_Bits());
        return;
      }
      case SDL_MOUSEWHEEL: {
        if (!For_Main(A, Ev.wheel.windowID)) return;
        int32_t Y = Ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -Ev.wheel.y : Ev.wheel.y;
        if (Y > 0) E.Mouse_Wheel_Up();
        if (Y < 0) E.Mouse_Wheel_Down();
        return;
      }
      default:
        return;
    }
  }

  // Events without a window (pushed by tools) count as the main window's.
  static bool For_Main(const TApp& A, uint32_t Window_Id) { return Window_Id == A.Id || Window_Id == 0; }
};

// ---------------------------------------------------------------------------------------------
// Event times

// Earlier than, on clocks that wrap at 2^32.
static bool Before(uint32_t A, uint32_t B) { return static_cast<int32_t>(A - B) < 0; }

void TApp::Note_Server_Time(const SDL_Event& Ev) {
  uint32_t Time = 0;
  bool Input = false;
  if (!Window_System_Time(Ev, Time, Input)) return;
  // An event is read after it happened: the smallest difference seen is the nearest to the
  // offset between the two clocks.
  const uint32_t Offset = App_Tick_Count() - Time;
  if (!Server_Offset_Known || Before(Offset, Server_Offset)) Server_Offset = Offset;
  Server_Offset_Known = true;
  Stamp_Waiting = Input;
  Stamp = Time;
}

TEvent_Time TApp::Input_Time(uint32_t Prev_End) const {
  const uint32_t Now = App_Tick_Count();
  if (!Stamp_Waiting || !Server_Offset_Known) return {Prev_End, Now};
  // Kept within what the pumps tell: after the previous one, by now.
  uint32_t T = Stamp + Server_Offset;
  if (Before(T, Prev_End)) T = Prev_End;
  if (Before(Now, T)) T = Now;
  return {T, T};
}

TEvent_Time TApp::Event_Time() const {
  if (Handling_Event) return Handled_Time;
  const uint32_t Now = App_Tick_Count();
  return {Now, Now};
}

void TApp::Aim_Key_Event(SDL_Event& Ev) {
  uint32_t* Named = Ev.type == SDL_KEYDOWN || Ev.type == SDL_KEYUP ? &Ev.key.windowID
                    : Ev.type == SDL_TEXTINPUT                    ? &Ev.text.windowID
                    : Ev.type == SDL_TEXTEDITING                  ? &Ev.edit.windowID
                                                                  : nullptr;
  // The window system's key event becomes one key event and the text typed with it.
  const bool Key = Ev.type == SDL_KEYDOWN || Ev.type == SDL_KEYUP;
  if (!Named || (Key && Key_Target_Used)) Key_Target_Waiting = false;
  if (!Key_Target_Waiting) return;
  Key_Target_Used = Key_Target_Used || Key;
  std::vector<uint32_t> Ours = Windows_Seen;
  Ours.push_back(Id);
  for (uint32_t W : Ours)
    if (Window_System_Id(SDL_GetWindowFromID(W)) == Key_Target) {
      *Named = W;
      return;
    }
}

void TApp::Pump_Events() {
  if (!Window) return;
  const uint32_t Prev_End = Last_Pump_End;
  SDL_Event Ev;
  while (SDL_PollEvent(&Ev)) {
    if (Ev.type == SDL_SYSWMEVENT) {
      Note_Server_Time(Ev);
      Key_Target_Waiting = Window_System_Key_Target(Ev, Key_Target);
      Key_Target_Used = false;
      continue;
    }
    Aim_Key_Event(Ev);
    Handled_Time = Input_Time(Prev_End);
    Stamp_Waiting = false;
    Handling_Event = true;
    TApp_Pump::Track_Focus(*this, Ev);
    // The focus coming back activates at once, where it stands among the events: activating
    // clears the key tables, and a key that follows the gain in this batch must still count.
    if (!Is_Active && !Focused.empty()) {
      Is_Active = true;
      Focus_Leaving = false;
      Events->Activate();
    }
    if (!Offer_To_Listeners(Ev)) TApp_Pump::Dispatch(*this, Ev);
    Handling_Event = false;
    if (!Window) return;  // a handler closed the application
  }
  const uint32_t Now = App_Tick_Count();
  Last_Pump_End = Now;
  // The application is active while one of its windows has the focus. A focus moving from one
  // of our windows to another within one batch changes nothing; nor does one whose gain comes
  // in a later batch, while another window of ours is on the screen to take it (a message
  // window of the game's own showing over it), for Focus_Handover_Ms.
  const bool Holding = !Focus_Known || !Focused.empty();
  if (Holding) {
    Focus_Leaving = false;
  } else if (Is_Active && !Focus_Leaving) {
    Focus_Leaving = true;
    Focus_Left_At = Now;
  }
  const bool Now_Active =
      Holding || (Focus_Leaving && Now - Focus_Left_At < Focus_Handover_Ms && Other_Window_Shown());
  if (!Now_Active) Focus_Leaving = false;
  if (Now_Active != Is_Active) {
    Is_Active = Now_Active;
    if (Is_Active)
      Events->Activate();
    else
      Events->Deactivate();
  }
}

bool TApp::Other_Window_Shown() const {
  for (uint32_t W : Windows_Seen) {
    if (W == Id) continue;
    SDL_Window* Win = SDL_GetWindowFromID(W);
    const uint32_t Flags = Win ? SDL_GetWindowFlags(Win) : 0;
    if ((Flags & SDL_WINDOW_SHOWN) && !(Flags & SDL_WINDOW_MINIMIZED)) return true;
  }
  return false;
}
