// The time the X server stamped on an event it sent the window, read from the copy SDL passes on
// as a window-system event.
#include "platform/app/Window_System_Time.h"

#include <SDL2/SDL_syswm.h>

bool Window_System_Time(const SDL_Event& Ev, uint32_t& Time, bool& Input) {
  if (Ev.type != SDL_SYSWMEVENT || !Ev.syswm.msg) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (Ev.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& X = Ev.syswm.msg->msg.x11.event;
  Input = false;
  switch (X.type) {
    case KeyPress:
    case KeyRelease:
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
  return false;
#endif
}
