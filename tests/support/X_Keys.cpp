#include "tests/support/X_Keys.h"

#include <SDL2/SDL.h>

#include <cstdint>

#if VUXTER_HAVE_X11
#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>
#endif

bool Send_X_Key(SDL_Window* Window, const char* Key, bool Press, uint32_t Server_Time) {
#if VUXTER_HAVE_X11
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(Window, &Info) || Info.subsystem != SDL_SYSWM_X11) return false;
  Display* D = Info.info.x11.display;
  const ::Window W = Info.info.x11.window;
  XEvent E{};
  E.xkey.type = Press ? KeyPress : KeyRelease;
  E.xkey.display = D;
  E.xkey.window = W;
  E.xkey.root = DefaultRootWindow(D);
  E.xkey.time = Server_Time;
  E.xkey.keycode = XKeysymToKeycode(D, XStringToKeysym(Key));
  E.xkey.same_screen = True;
  XSendEvent(D, W, False, Press ? KeyPressMask : KeyReleaseMask, &E);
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
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(Window, &Info) || Info.subsystem != SDL_SYSWM_X11) return 0;
  return Info.info.x11.window;
#else
  (void)Window;
  return 0;
#endif
}

bool X_Server_Time(uint32_t& Time) {
#if VUXTER_HAVE_X11
  Display* D = XOpenDisplay(nullptr);
  if (!D) return false;
  const ::Window W = XCreateSimpleWindow(D, DefaultRootWindow(D), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(D, W, PropertyChangeMask);
  const Atom Name = XInternAtom(D, "VUXTER_TEST_TIME", False);
  XChangeProperty(D, W, Name, XA_STRING, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(""), 0);
  XEvent E;
  XWindowEvent(D, W, PropertyChangeMask, &E);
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
  Width = Height = 0;
  Pixels.clear();
#if VUXTER_HAVE_X11
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(Window, &Info) || Info.subsystem != SDL_SYSWM_X11) return false;
  Display* D = Info.info.x11.display;
  XSync(D, False);
  XWindowAttributes A;
  if (!XGetWindowAttributes(D, Info.info.x11.window, &A)) return false;
  XImage* Image = XGetImage(D, Info.info.x11.window, 0, 0, static_cast<unsigned>(A.width),
                            static_cast<unsigned>(A.height), AllPlanes, ZPixmap);
  if (!Image) return false;
  Width = A.width;
  Height = A.height;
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
#endif

bool X_Stacked_Above(SDL_Window* Upper, SDL_Window* Lower) {
#if VUXTER_HAVE_X11
  SDL_SysWMinfo U, L;
  SDL_VERSION(&U.version);
  SDL_VERSION(&L.version);
  if (!SDL_GetWindowWMInfo(Upper, &U) || U.subsystem != SDL_SYSWM_X11) return false;
  if (!SDL_GetWindowWMInfo(Lower, &L) || L.subsystem != SDL_SYSWM_X11) return false;
  Display* D = U.info.x11.display;
  XSync(D, False);
  const ::Window Up = Top_Level(D, U.info.x11.window), Low = Top_Level(D, L.info.x11.window);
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
#else
  (void)Upper;
  (void)Lower;
  return false;
#endif
}
