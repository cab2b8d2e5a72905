/*
 * Lets tests drive and inspect the X server under SDL's windows. It sends key events stamped with
 * a chosen server time, reads the server's clock, copies a window's pixels, compares stacking
 * order, finds the active window, detects a running, framing window manager, checks placement, and
 * makes a window on a separate connection. Functions given an SDL_Window use SDL's own display
 * connection through X_Info. The others open a connection of their own with XOpenDisplay(nullptr),
 * which follows DISPLAY, and close it before returning. Top_Level and Manager_Runs are shared by
 * the stacking, focus and placement checks. Without VUXTER_HAVE_X11 each function returns false or
 * 0.
 */
#include "tests/support/X_Keys.h"

#include <SDL2/SDL.h>

#include <cstdint>

#include "tests/support/App_Passes.h"

#if VUXTER_HAVE_X11
#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>

// What SDL knows of Window's X window; false when it is not on an X server.
static bool X_Info(SDL_Window* Window, SDL_SysWMinfo& Info) {
  // SDL_GetWindowWMInfo checks the version field against the library's, so it must be filled in
  // first; otherwise the call fails and the window counts as not on X.
  SDL_VERSION(&Info.version);
  return SDL_GetWindowWMInfo(Window, &Info) && Info.subsystem == SDL_SYSWM_X11;
}
#endif

// The key reaches the window as a sent event, not as real input, with Server_Time as its stamp so
// a test can place it on the server's clock. Returns true once sent, whether or not the key name
// is known.
bool Send_X_Key(SDL_Window* Window, const char* Key, bool Press, uint32_t Server_Time) {
#if VUXTER_HAVE_X11
  SDL_SysWMinfo Info;
  if (!X_Info(Window, Info)) return false;
  Display* D = Info.info.x11.display;
  const ::Window W = Info.info.x11.window;
  XEvent E{};
  E.xkey.type = Press ? KeyPress : KeyRelease;
  E.xkey.display = D;
  E.xkey.window = W;
  E.xkey.root = DefaultRootWindow(D);
  E.xkey.time = Server_Time;
  // An unknown keysym name gives NoSymbol and so keycode 0; the event is still sent with that
  // code.
  E.xkey.keycode = XKeysymToKeycode(D, XStringToKeysym(Key));
  E.xkey.same_screen = True;
  XSendEvent(D, W, False, Press ? KeyPressMask : KeyReleaseMask, &E);
  // XSync waits until the server has handled the send, so on return the event is already queued
  // for its receivers.
  XSync(D, False);
  return true;
#else
  (void)Window;
  (void)Key;
  (void)Press;
  (void)Server_Time;
  return false;
#endif
}

uint64_t X_Window_Id(SDL_Window* Window) {
#if VUXTER_HAVE_X11
  SDL_SysWMinfo Info;
  if (!X_Info(Window, Info)) return 0;
  return Info.info.x11.window;
#else
  (void)Window;
  return 0;
#endif
}

// The server's clock cannot be read directly, but each PropertyNotify carries the server time of
// the change. A replace with zero bytes still changes the property and so still produces the
// event.
bool X_Server_Time(uint32_t& Time) {
#if VUXTER_HAVE_X11
  Display* D = XOpenDisplay(nullptr);
  if (!D) return false;
  const ::Window W = XCreateSimpleWindow(D, DefaultRootWindow(D), 0, 0, 1, 1, 0, 0, 0);
  // Input is selected before the property changes; in the other order the PropertyNotify could go
  // unreported and XWindowEvent would wait for ever.
  XSelectInput(D, W, PropertyChangeMask);
  const Atom Name = XInternAtom(D, "VUXTER_TEST_TIME", False);
  XChangeProperty(D, W, Name, XA_STRING, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(""), 0);
  XEvent E;
  XWindowEvent(D, W, PropertyChangeMask, &E);
  // X times are 32-bit milliseconds that wrap around, so nothing is lost by the cast.
  Time = static_cast<uint32_t>(E.xproperty.time);
  XDestroyWindow(D, W);
  XCloseDisplay(D);
  return true;
#else
  (void)Time;
  return false;
#endif
}

bool X_Window_Pixels(SDL_Window* Window, int32_t& Width, int32_t& Height, std::vector<uint32_t>& Pixels) {
  // The outputs are emptied first, so every failing return leaves Width, Height and Pixels at zero
  // and empty.
  Width = Height = 0;
  Pixels.clear();
#if VUXTER_HAVE_X11
  SDL_SysWMinfo Info;
  if (!X_Info(Window, Info)) return false;
  Display* D = Info.info.x11.display;
  // The sync lets drawing requests still pending on SDL's connection reach the server before the
  // image is read.
  XSync(D, False);
  XWindowAttributes A;
  if (!XGetWindowAttributes(D, Info.info.x11.window, &A)) return false;
  XImage* Image = XGetImage(D, Info.info.x11.window, 0, 0, static_cast<unsigned>(A.width),
                            static_cast<unsigned>(A.height), AllPlanes, ZPixmap);
  if (!Image) return false;
  Width = A.width;
  Height = A.height;
  // The product is taken in size_t so a large window does not overflow int32_t.
  Pixels.reserve(static_cast<size_t>(Width) * Height);
  for (int32_t Y = 0; Y < Height; ++Y)
    for (int32_t X = 0; X < Width; ++X) Pixels.push_back(static_cast<uint32_t>(XGetPixel(Image, X, Y)) & 0xFFFFFFu);
  XDestroyImage(Image);
  return true;
#else
  (void)Window;
  return false;
#endif
}

#if VUXTER_HAVE_X11
// The window's ancestor that is a child of the root: itself, or the frame a window manager put
// around it; 0 when the server does not know it.
static ::Window Top_Level(Display* D, ::Window W) {
  // Climbs one parent at a time until the parent is the root. Example: client W framed by F, whose
  // parent is the root: the first pass moves to F, the second returns F. Given the root itself,
  // its parent is None rather than the root, so W becomes 0 and the loop ends with 0.
  while (W) {
    ::Window Root = 0, Parent = 0, *Children = nullptr;
    unsigned int Count = 0;
    if (!XQueryTree(D, W, &Root, &Parent, &Children, &Count)) return 0;
    if (Children) XFree(Children);
    if (Parent == Root) return W;
    W = Parent;
  }
  return 0;
}

// XQueryTree lists the root's children in stacking order, lowest first, so a higher index is
// higher on screen. Framed windows are compared through their frames, since only the frames are
// the root's children. A window compared with itself gives equal indices and so false.
static bool Stacked_Above(Display* D, ::Window Upper, ::Window Lower) {
  // Flushes pending restacks first so the tree reflects every request already made.
  XSync(D, False);
  const ::Window Up = Top_Level(D, Upper), Low = Top_Level(D, Lower);
  ::Window Root = 0, Parent = 0, *Children = nullptr;
  unsigned int Count = 0;
  if (!Up || !Low || !XQueryTree(D, DefaultRootWindow(D), &Root, &Parent, &Children, &Count)) return false;
  // The root's children from the bottom of the stack to its top.
  int64_t Up_At = -1, Low_At = -1;
  for (unsigned int I = 0; I < Count; ++I) {
    if (Children[I] == Up) Up_At = I;
    if (Children[I] == Low) Low_At = I;
  }
  if (Children) XFree(Children);
  return Up_At >= 0 && Low_At >= 0 && Up_At > Low_At;
}

// A window property of the root holding one window id; 0 when it is not set.
static ::Window Root_Window_Property(Display* D, const char* Name) {
  Atom Type = 0;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  ::Window W = 0;
  // Reads at most one 32-bit item; anything but exactly one WINDOW value in format 32 leaves W at
  // 0.
  if (XGetWindowProperty(D, DefaultRootWindow(D), XInternAtom(D, Name, False), 0, 1, False,
                         XA_WINDOW, &Type, &Format, &Count, &After, &Data) == Success &&
      Data && Type == XA_WINDOW && Format == 32 && Count == 1)
    W = *reinterpret_cast<::Window*>(Data);
  if (Data) XFree(Data);
  return W;
}

// A manager that ran and ended leaves its check window named on the root: it must still be there
// (a child of the root) for a manager to run.
static bool Manager_Runs(Display* D) {
  // A missing property means no manager; a property naming a window that is no longer a child of
  // the root is treated the same, as left behind by a manager that ended.
  const ::Window Check = Root_Window_Property(D, "_NET_SUPPORTING_WM_CHECK");
  if (!Check) return false;
  bool Found = false;
  ::Window Root = 0, Parent = 0, *Children = nullptr;
  unsigned int Count = 0;
  if (XQueryTree(D, DefaultRootWindow(D), &Root, &Parent, &Children, &Count)) {
    for (unsigned int I = 0; I < Count; ++I) Found = Found || Children[I] == Check;
    if (Children) XFree(Children);
  }
  return Found;
}
#endif

bool X_Stacked_Above(SDL_Window* Upper, SDL_Window* Lower) {
#if VUXTER_HAVE_X11
  SDL_SysWMinfo U, L;
  if (!X_Info(Upper, U) || !X_Info(Lower, L)) return false;
  return Stacked_Above(U.info.x11.display, U.info.x11.window, L.info.x11.window);
#else
  (void)Upper;
  (void)Lower;
  return false;
#endif
}

// Ids of 0 are rejected before any query, as X_Window_Id returns 0 for windows not on X.
bool X_Stacked_Above(uint64_t Upper, uint64_t Lower) {
#if VUXTER_HAVE_X11
  Display* D = XOpenDisplay(nullptr);
  if (!D) return false;
  const bool Upper_Above = Upper && Lower && Stacked_Above(D, Upper, Lower);
  XCloseDisplay(D);
  return Upper_Above;
#else
  (void)Upper;
  (void)Lower;
  return false;
#endif
}

uint64_t X_Active_Window() {
#if VUXTER_HAVE_X11
  Display* D = XOpenDisplay(nullptr);
  if (!D) return 0;
  ::Window Active = 0;
  // With a manager, the focus may sit on its frame or a window of its own, so its
  // _NET_ACTIVE_WINDOW is asked for instead.
  if (Manager_Runs(D)) {
    Active = Root_Window_Property(D, "_NET_ACTIVE_WINDOW");
  } else {
    int Revert = 0;
    XGetInputFocus(D, &Active, &Revert);
    // PointerRoot and None are the focus states that name no window, so both count as none.
    if (Active == PointerRoot || Active == None) Active = 0;
  }
  XCloseDisplay(D);
  return Active;
#else
  return 0;
#endif
}

bool X_Window_Manager_Runs() {
#if VUXTER_HAVE_X11
  Display* D = XOpenDisplay(nullptr);
  if (!D) return false;
  const bool Runs = Manager_Runs(D);
  XCloseDisplay(D);
  return Runs;
#else
  return false;
#endif
}

// The probe window maps, and the test waits for a manager to reparent it. A frame shows as a
// top-level ancestor other than the window itself.
bool X_Window_Manager_Frames_Windows() {
#if VUXTER_HAVE_X11
  Display* D = XOpenDisplay(nullptr);
  if (!D) return false;
  const ::Window W = XCreateSimpleWindow(D, DefaultRootWindow(D), 0, 0, 1, 1, 0, 0, 0);
  // It takes neither the keys nor the focus from the test's windows.
  XWMHints* Hints = XAllocWMHints();
  Hints->flags = InputHint;
  Hints->input = False;
  XSetWMHints(D, W, Hints);
  XFree(Hints);
  const long Never = 0;
  // A _NET_WM_USER_TIME of 0 asks an EWMH manager not to give the newly mapped window the focus,
  // on top of the input hint above.
  XChangeProperty(D, W, XInternAtom(D, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&Never), 1);
  bool Framed = false;
  // 50 rounds with a 20 ms pause make about one second; the map is sent at rounds 0 and 25.
  for (int32_t I = 0; I < 50 && !Framed; ++I) {
    if (I % 25 == 0) XMapWindow(D, W);  // asked again half-way: the first may have been dropped
    XSync(D, False);
    const ::Window Top = Top_Level(D, W);
    Framed = Top && Top != W;
    if (!Framed) SDL_Delay(20);
  }
  XDestroyWindow(D, W);
  XCloseDisplay(D);
  return Framed;
#else
  return false;
#endif
}

bool X_Window_Placed(SDL_Window* Window) {
#if VUXTER_HAVE_X11
  SDL_SysWMinfo Info;
  if (!X_Info(Window, Info)) return false;
  Display* D = Info.info.x11.display;
  const ::Window W = Info.info.x11.window;
  XSync(D, False);
  XWindowAttributes A;
  if (!XGetWindowAttributes(D, W, &A) || A.map_state != IsViewable) return false;
  // Before reparenting, the window may briefly stand where it asked to be and match SDL by chance,
  // so under a manager it counts only once framed.
  if (Manager_Runs(D) && Top_Level(D, W) == W) return false;  // not framed yet
  int X = 0, Y = 0, Sdl_X = 0, Sdl_Y = 0;
  ::Window Child = 0;
  // The client area's top-left corner in root coordinates, compared with where SDL believes the
  // window stands.
  if (!XTranslateCoordinates(D, W, DefaultRootWindow(D), 0, 0, &X, &Y, &Child)) return false;
  SDL_GetWindowPosition(Window, &Sdl_X, &Sdl_Y);
  return X == Sdl_X && Y == Sdl_Y;
#else
  (void)Window;
  return false;
#endif
}

// Connection stays null when the display cannot be opened, which leaves Shown false, Id 0 and the
// destructor doing nothing.
TX_Other_Window::TX_Other_Window(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
#if VUXTER_HAVE_X11
  Display* D = XOpenDisplay(nullptr);
  if (!D) return;
  Connection = D;
  const int Screen = DefaultScreen(D);
  const ::Window W =
      XCreateSimpleWindow(D, DefaultRootWindow(D), Left, Top, static_cast<unsigned>(Width),
                          static_cast<unsigned>(Height), 0, BlackPixel(D, Screen),
                          WhitePixel(D, Screen));
  Win = W;
  XStoreName(D, W, "Another program");
  // Placed where asked, as a program that remembers its place; it takes the keys when given them.
  XSizeHints* Size = XAllocSizeHints();
  // USPosition and USSize mark the place and size as chosen by the user, which window managers
  // keep rather than placing the window themselves.
  Size->flags = USPosition | USSize;
  Size->x = Left;
  Size->y = Top;
  Size->width = Width;
  Size->height = Height;
  XSetWMNormalHints(D, W, Size);
  XFree(Size);
  XWMHints* Hints = XAllocWMHints();
  Hints->flags = InputHint;
  Hints->input = True;
  XSetWMHints(D, W, Hints);
  XFree(Hints);
  // StructureNotify is selected before the map so the MapNotify cannot be missed.
  XSelectInput(D, W, StructureNotifyMask);
  XMapWindow(D, W);
  XFlush(D);
  // Polls with 10 ms pauses until MapNotify arrives; if it never does, Shown stays false.
  Poll_Until([&] {
    XEvent E;
    while (!Shown && XCheckWindowEvent(D, W, StructureNotifyMask, &E)) Shown = E.type == MapNotify;
    return Shown;
  }, [] { SDL_Delay(10); });
#else
  (void)Left;
  (void)Top;
  (void)Width;
  (void)Height;
#endif
}

TX_Other_Window::~TX_Other_Window() {
#if VUXTER_HAVE_X11
  if (!Connection) return;
  Display* D = static_cast<Display*>(Connection);
  XDestroyWindow(D, Win);
  XCloseDisplay(D);
#endif
}

void TX_Other_Window::Take_Focus() {
#if VUXTER_HAVE_X11
  // The X server refuses focus for a window that is not viewable, so a window that never appeared
  // is left alone.
  if (!Shown) return;
  Display* D = static_cast<Display*>(Connection);
  XRaiseWindow(D, Win);
  // RevertToParent moves the focus to the parent if this window stops being viewable.
  XSetInputFocus(D, Win, RevertToParent, CurrentTime);
  XSync(D, False);
#endif
}
