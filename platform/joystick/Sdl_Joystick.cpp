/*
 * Wraps SDL's joystick 0 as the game's joystick device. The constructor starts SDL's joystick
 * subsystem and opens the first stick if any exists, and the destructor undoes only what was done.
 * Queries translate SDL's signed axes, buttons and axis and hat counts into the unsigned ranges
 * and capability bits of TJoy_Info and TJoy_Caps, and they fail while no stick is open.
 */
#include "platform/joystick/Sdl_Joystick.h"

#include <SDL2/SDL.h>

namespace {

class TSdl_Joystick_Device : public TJoystick_Device {
 public:
  TSdl_Joystick_Device() {
    // If the subsystem cannot start, Joy stays null and every query returns false.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return;
    Started = true;
    // With no stick at construction, none is opened later; the device stays silent.
    if (SDL_NumJoysticks() > 0) Joy = SDL_JoystickOpen(0);
  }
  // Started keeps a failed start from being matched by a quit.
  ~TSdl_Joystick_Device() override {
    if (Joy) SDL_JoystickClose(Joy);
    if (Started) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  bool Query_Position(uint32_t Flags, TJoy_Info& Info) override {
    if (!Joy || !SDL_JoystickGetAttached(Joy)) return false;
    SDL_JoystickUpdate();
    // SDL's axes run -32768..32767; the game's raw range is 0..65535.
    if (Flags & Joy_Return_X) Info.X = static_cast<uint32_t>(SDL_JoystickGetAxis(Joy, 0) + 32768);
    if (Flags & Joy_Return_Y) Info.Y = static_cast<uint32_t>(SDL_JoystickGetAxis(Joy, 1) + 32768);
    if (Flags & Joy_Return_Buttons) {
      uint32_t Bits = 0;
      int Count = SDL_JoystickNumButtons(Joy);
      for (int I = 0; I < Count && I < 32; ++I)
        if (SDL_JoystickGetButton(Joy, I)) Bits |= 1u << I;
      Info.Buttons = Bits;
    }
    return true;
  }

  bool Query_Caps(TJoy_Caps& Caps) override {
    if (!Joy) return false;
    Caps.X_Min = Caps.Y_Min = 0;
    Caps.X_Max = Caps.Y_Max = 65535;
    int Axes = SDL_JoystickNumAxes(Joy);
    uint32_t Bits = 0;
    // Axes beyond X and Y map in turn to Z, R, U and V; three axes, for example, give bit 1 only.
    if (Axes > 2) Bits |= 1;
    if (Axes > 3) Bits |= 2;
    if (Axes > 4) Bits |= 4;
    if (Axes > 5) Bits |= 8;
    // Any hat reports both the hat bit and the four-direction bit.
    if (SDL_JoystickNumHats(Joy) > 0) Bits |= 16 | 32;  // SDL's hats report directions only
    Caps.Caps = Bits;
    const char* Name = SDL_JoystickName(Joy);
    Caps.Name = Name ? Name : "";
    return true;
  }

 private:
  bool Started = false;
  SDL_Joystick* Joy = nullptr;
};

}  // namespace

std::unique_ptr<TJoystick_Device> Open_Sdl_Joystick() { return std::make_unique<TSdl_Joystick_Device>(); }
