// The time the X server stamped on an event it sent the window, and the window a key went to,
// read from the copy SDL passes on as a window-system event.
#include "platform/app/Window_System_Time.h"

#include <SDL2/SDL_syswm.h>

// Returns false for anything but an X11 window-system event with a message; otherwise it reads the
// time field that matches the event's type.
bool Window_System_Time(const SDL_Event& Ev, uint32_t& Time, bool& Input) {
  if (Ev.type != SDL_SYSWMEVENT || !Ev.syswm.msg) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (Ev.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& X = Ev.syswm.msg->msg.x11.event;
  // Input is cleared first, so motion, crossing and property events report false, and so does a
  // type that is not handled.
  Input = false;
  switch (X.type) {
    case KeyPress:
    case KeyRelease:
      // The cast keeps the low 32 bits of the X time value.
      Time = static_cast<uint32_t>(X.xkey.time);
      Input = true;
      return true;
    case ButtonPress:
    case ButtonRelease:
      Time = static_cast<uint32_t>(X.xbutton.time);
      Input = true;
      return true;
    case MotionNotify: Time = static_cast<uint32_t>(X.xmotion.time); return true;
    case EnterNotify:
    case LeaveNotify: Time = static_cast<uint32_t>(X.xcrossing.time); return true;
    case PropertyNotify: Time = static_cast<uint32_t>(X.xproperty.time); return true;
    default: return false;
  }
#else
  (void)Time;
  (void)Input;
  // Without the X11 driver built in, every event reports no time and leaves Time and Input
  // untouched.
  return false;
#endif
}

bool Window_System_Key_Target(const SDL_Event& Ev, uint64_t& Target) {
  if (Ev.type != SDL_SYSWMEVENT || !Ev.syswm.msg) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (Ev.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& X = Ev.syswm.msg->msg.x11.event;
  // Only key events carry the target window here; button and motion events return false.
  if (X.type != KeyPress && X.type != KeyRelease) return false;
  Target = static_cast<uint64_t>(X.xkey.window);
  return true;
#else
  (void)Target;
  return false;
#endif
}

uint64_t Window_System_Id(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo Info;
  // SDL_GetWindowWMInfo needs the version filled in first; a null window, a failed query or
  // another subsystem all fall through to 0.
  SDL_VERSION(&Info.version);
  if (Window && SDL_GetWindowWMInfo(Window, &Info) && Info.subsystem == SDL_SYSWM_X11)
    return static_cast<uint64_t>(Info.info.x11.window);
#else
  (void)Window;
#endif
  return 0;
}
