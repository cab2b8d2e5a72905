#include "platform/app/App.h"

#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/app/App_Sdl.h"
#include "platform/app/Clock.h"
#include "platform/app/System.h"

TApp App;

#if defined(SDL_VIDEO_DRIVER_X11)
// A routine of the Xlib that SDL loaded (the program does not link it), null when none is
// loaded; it stays loaded while SDL's video runs.
static void* Xlib_Routine(const char* Name) {
  void* Xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!Xlib) return nullptr;
  void* Routine = dlsym(Xlib, Name);
  dlclose(Xlib);
  return Routine;
}

// The X server gone (the desktop logged out, the display closed): Xlib's own handler ends the
// program with exit(), whose static destructors would run over a game stopped in the middle of
// a frame, with its windows and objects still up. The program ends here at once instead. Every
// file it writes is renamed into place whole, so the settings and the player file stay as their
// last save left them; a claim of the running copy goes with the process.
static int End_On_Display_Loss(Display*) {
  std::fputs("The display connection was lost (the X server closed it or went away): the "
             "program ends.\n", stderr);
  std::fflush(nullptr);
  _exit(1);
}
#endif

// Under X the window's background is black: the server paints it wherever the window shows
// before the game has drawn there (shown, grown for play, uncovered while a level loads), where
// a window without one shows what the window manager left, white.
static void Black_Background(SDL_Window* W) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(W, &Info) || Info.subsystem != SDL_SYSWM_X11) return;
  using TSet_Background = int (*)(Display*, Window, unsigned long);
  using TBlack_Pixel = unsigned long (*)(Display*, int);
  auto Set_Background = reinterpret_cast<TSet_Background>(Xlib_Routine("XSetWindowBackground"));
  auto Black_Pixel = reinterpret_cast<TBlack_Pixel>(Xlib_Routine("XBlackPixel"));
  auto Default_Screen = reinterpret_cast<int (*)(Display*)>(Xlib_Routine("XDefaultScreen"));
  Display* D = Info.info.x11.display;
  if (Set_Background && Black_Pixel && Default_Screen)
    Set_Background(D, Info.info.x11.window, Black_Pixel(D, Default_Screen(D)));
#else
  (void)W;
#endif
}

// From here on a lost X connection ends the program as End_On_Display_Loss says.
static void Catch_Display_Loss() {
#if defined(SDL_VIDEO_DRIVER_X11)
  using THandler = int (*)(Display*);
  auto Set_Handler = reinterpret_cast<THandler (*)(THandler)>(Xlib_Routine("XSetIOErrorHandler"));
  if (Set_Handler) Set_Handler(End_On_Display_Loss);
#endif
}

void TApp::Open(const std::string& Caption, TApp_Events* E) {
  if (Window) Close();
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");  // the game minimises itself
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("Cannot start the video system: ") + SDL_GetError());
  Video_Started = true;
  Catch_Display_Loss();

  // Fixed-function OpenGL with a depth buffer of at least 16 bits.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  // The window exists from the start but stays hidden until play; SDL has no 0 x 0 window.
  Window = SDL_CreateWindow(Caption.c_str(), 0, 0, 1, 1,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!Window) {
    std::string Why = SDL_GetError();
    Close();
    throw std::runtime_error("Cannot open the game window: " + Why);
  }
  Black_Background(Window);
  // Its own OpenGL context is made when first asked for: the game's device draws on the window
  // with a context of its own.
  Id = SDL_GetWindowID(Window);
  // The window system's own events carry the time an input happened (Pump_Events).
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  Last_Pump_End = App_Tick_Count();
  Server_Offset_Known = false;
  Stamp_Waiting = false;
  Key_Target_Waiting = false;
  Set_Events(E);
  Timer_On = false;
  Is_Active = true;
  Focus_Known = false;
  Focused.clear();
  Windows_Seen.clear();
  Focus_Leaving = false;
  Mouse_Buttons = 0;
  Terminating = false;
  Quit_Passed = false;
}

void TApp::Close() {
  if (Context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(Context));
  Context = nullptr;
  if (Window) SDL_DestroyWindow(Window);
  Window = nullptr;
  Id = 0;
  Timer_On = false;
  if (Video_Started) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  Video_Started = false;
}

void TApp::Halt(int32_t Exit_Code) {
  if (Window) SDL_SetWindowFullscreen(Window, 0);
  Close();
  Release_Single_Instance();
  SDL_Quit();
  std::exit(Exit_Code);
}

static TApp_Events Default_Events;

void TApp::Set_Events(TApp_Events* E) { Events = E ? E : &Default_Events; }

void TApp::Show() {
  if (Window) SDL_ShowWindow(Window);
}

void TApp::Hide() {
  if (Window) SDL_HideWindow(Window);
}

bool TApp::Visible() const { return Window && (SDL_GetWindowFlags(Window) & SDL_WINDOW_SHOWN); }

void TApp::Set_Caption(const std::string& Caption) {
  if (Window) SDL_SetWindowTitle(Window, Caption.c_str());
}

void TApp::Set_Bounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  if (!Window) return;
  SDL_SetWindowPosition(Window, Left, Top);
  SDL_SetWindowSize(Window, Width > 0 ? Width : 1, Height > 0 ? Height : 1);
}

void TApp::Get_Bounds(int32_t& Left, int32_t& Top, int32_t& Width, int32_t& Height) const {
  Left = Top = Width = Height = 0;
  if (!Window) return;
  SDL_GetWindowPosition(Window, &Left, &Top);
  SDL_GetWindowSize(Window, &Width, &Height);
}

void TApp::Client_Size(int32_t& Width, int32_t& Height) const {
  Width = Height = 0;
  if (Window) SDL_GetWindowSize(Window, &Width, &Height);
}

void TApp::Set_Bordered(bool On) {
  if (Window) SDL_SetWindowBordered(Window, On ? SDL_TRUE : SDL_FALSE);
}

void TApp::Set_Resizable(bool On) {
  if (Window) SDL_SetWindowResizable(Window, On ? SDL_TRUE : SDL_FALSE);
}

void TApp::Set_Stay_On_Top(bool On) {
  if (Window) SDL_SetWindowAlwaysOnTop(Window, On ? SDL_TRUE : SDL_FALSE);
}

void TApp::Minimize() {
  if (Window) SDL_MinimizeWindow(Window);
}

void TApp::Restore() {
  if (Window) SDL_RestoreWindow(Window);
}

void TApp::Bring_To_Front() {
  // Raising a minimised window would restore it (a window manager takes the raise as a request
  // to activate it); bringing the application to the front leaves a minimised one as it is.
  if (Window && !(SDL_GetWindowFlags(Window) & SDL_WINDOW_MINIMIZED)) SDL_RaiseWindow(Window);
}

void TApp::Take_Focus() {
  if (!Window) return;
  SDL_RaiseWindow(Window);
  // A window manager is asked by the raise; without one the focus is set directly. A window not
  // yet on the screen refuses, and the raise still stands.
  SDL_SetWindowInputFocus(Window);
}

bool TApp::Mouse_Inside() const {
  if (!Window) return false;
  int32_t X, Y, L, T, W, H;
  SDL_GetGlobalMouseState(&X, &Y);
  Get_Bounds(L, T, W, H);
  return X >= L && X <= L + W && Y >= T && Y <= T + H;
}

void TApp::Show_Cursor(bool On) { SDL_ShowCursor(On ? SDL_ENABLE : SDL_DISABLE); }

void TApp::Set_Text_Input(bool On) {
  if (On)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

void* TApp::Gl_Context() {
  if (!Context && Window) Context = SDL_GL_CreateContext(Window);
  return Context;
}

void TApp::Swap_Buffers() {
  if (Window && Context) SDL_GL_SwapWindow(Window);
}

// ---------------------------------------------------------------------------------------------

static int32_t (*Box_Handler)(const std::string&, const std::string&, TBox_Icon, TBox_Buttons) =
    nullptr;

void Set_Message_Box_Handler(int32_t (*Handler)(const std::string&, const std::string&, TBox_Icon,
                                                TBox_Buttons)) {
  Box_Handler = Handler;
}

namespace {

size_t Code_Points(const std::string& S) {
  size_t N = 0;
  for (unsigned char C : S) N += (C & 0xC0) != 0x80;
  return N;
}

// The byte length of S's first Count code points.
size_t Prefix_Bytes(const std::string& S, size_t Count) {
  size_t I = 0;
  for (size_t N = 0; I < S.size(); ++I)
    if ((static_cast<unsigned char>(S[I]) & 0xC0) != 0x80 && N++ == Count) break;
  return I;
}

// The width of the screen a box appears on, 0 when no display answers.
int32_t Box_Screen_Width() {
  const bool Was_Up = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  if (!Was_Up && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
  const int Display = App.Sdl_Window() ? SDL_GetWindowDisplayIndex(App.Sdl_Window()) : 0;
  SDL_Rect Bounds{0, 0, 0, 0};
  const int32_t Width = Display >= 0 && SDL_GetDisplayBounds(Display, &Bounds) == 0 ? Bounds.w : 0;
  if (!Was_Up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return Width;
}

}  // namespace

std::string Wrap_Box_Text(const std::string& Text, int32_t Columns) {
  const size_t Max = static_cast<size_t>(std::max(Columns, 1));
  std::string Out;
  size_t Start = 0;
  while (true) {
    const size_t End = std::min(Text.find('\n', Start), Text.size());
    std::string Line;
    auto Flush = [&] {
      Out += Line + '\n';
      Line.clear();
    };
    size_t At = Start;
    while (At < End) {
      if (Text[At] == ' ') {
        ++At;
        continue;
      }
      const size_t Word_End = std::min(Text.find(' ', At), End);
      std::string Word = Text.substr(At, Word_End - At);
      At = Word_End;
      if (!Line.empty() && Code_Points(Line) + 1 + Code_Points(Word) <= Max) {
        Line += ' ' + Word;
        continue;
      }
      if (!Line.empty()) Flush();
      while (Code_Points(Word) > Max) {
        size_t Cut = Prefix_Bytes(Word, Max);
        const size_t Slash = Word.rfind('/', Cut - 1);
        if (Slash != std::string::npos && Code_Points(Word.substr(0, Slash + 1)) > Max / 2) Cut = Slash + 1;
        Line = Word.substr(0, Cut);
        Flush();
        Word.erase(0, Cut);
      }
      Line = Word;
    }
    Out += Line;
    if (End >= Text.size()) break;
    Out += '\n';
    Start = End + 1;
  }
  return Out;
}

int32_t Box_Columns(int32_t Screen_Width) {
  // Room for the box's frame and margins, and a character of the box's font at its widest.
  constexpr int32_t Frame = 120, Char_Width = 10;
  const int32_t Width = Screen_Width > 0 ? Screen_Width : 640;
  return std::clamp((Width - Frame) / Char_Width, 20, 72);
}

int32_t Message_Box(const std::string& Title, const std::string& Raw_Text, TBox_Icon Icon,
                    TBox_Buttons Buttons) {
  SDL_MessageBoxButtonData Data[2];
  int Count = 0;
  switch (Buttons) {
    case TBox_Buttons::Ok:
      Data[Count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                       Box_Ok, "OK"};
      break;
    case TBox_Buttons::Cancel:
      Data[Count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                       Box_Cancel, "Cancel"};
      break;
    case TBox_Buttons::Yes_No:
      Data[Count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, Box_Yes, "Yes"};
      Data[Count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, Box_No, "No"};
      break;
  }
  uint32_t Flags = Icon == TBox_Icon::Error     ? SDL_MESSAGEBOX_ERROR
                   : Icon == TBox_Icon::Warning ? SDL_MESSAGEBOX_WARNING
                                                : SDL_MESSAGEBOX_INFORMATION;
  auto Say = [&] { std::fprintf(stderr, "%s: %s\n", Title.c_str(), Raw_Text.c_str()); };
  // A quit request ends the program from under a box as well: once one came no box shows, and
  // one that comes while the box shows closes it. Either counts as the Escape choice.
  if (Quit_Signalled()) {
    Say();
    return Data[Count - 1].buttonid;
  }
  // A test's handler stands in for the display's box.
  if (Box_Handler) return Box_Handler(Title, Raw_Text, Icon, Buttons);
  const std::string Text = Wrap_Box_Text(Raw_Text, Box_Columns(Box_Screen_Width()));
  SDL_MessageBoxData Box{Flags, App.Sdl_Window(), Title.c_str(), Text.c_str(),
                         Count, Data, nullptr};
  // An error is said on the terminal too: the box may never be seen (a display not ready yet).
  const bool Said = Icon == TBox_Icon::Error;
  if (Said) Say();
  int Chosen = 0, Shown = 0;
  if (Run_Box_Until([&] { Shown = SDL_ShowMessageBox(&Box, &Chosen); }, Quit_Signalled))
    return Data[Count - 1].buttonid;
  if (Shown != 0) {
    // No display to show it on: the text must still reach someone.
    if (!Said) Say();
    return Data[0].buttonid;
  }
  if (Chosen < 0) return Data[Count - 1].buttonid;  // closed without a button: the Escape choice
  return Chosen;
}
