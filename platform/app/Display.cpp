#include "platform/app/Display.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/app/App.h"

static int32_t Bits_Of(uint32_t Format) {
  // SDL calls 32-bit formats with an unused byte 24 bits deep; the system lists them as 32.
  int32_t Bits = SDL_BITSPERPIXEL(Format);
  return SDL_BYTESPERPIXEL(Format) == 4 ? 32 : Bits;
}

static TDisplay_Mode Mode_Of(const SDL_DisplayMode& M, int32_t Index) {
  return TDisplay_Mode{M.w, M.h, Bits_Of(M.format), M.refresh_rate, Index};
}

std::vector<TDisplay_Mode> List_Display_Modes() {
  std::vector<TDisplay_Mode> Modes;
  int Count = SDL_GetNumDisplayModes(0);
  for (int I = 0; I < Count; ++I) {
    SDL_DisplayMode M;
    if (SDL_GetDisplayMode(0, I, &M) != 0) break;
    TDisplay_Mode D = Mode_Of(M, I);
    if (D.Bpp == 16 || D.Bpp == 24 || D.Bpp == 32) Modes.push_back(D);
  }
  // Some drivers (the offscreen one) list no usable mode; the mode shown now is always there.
  if (Modes.empty()) {
    SDL_DisplayMode M;
    if (SDL_GetDesktopDisplayMode(0, &M) == 0) Modes.push_back(Mode_Of(M, 0));
  }
  return Modes;
}

TDisplay_Mode Desktop_Display_Mode() {
  SDL_DisplayMode M;
  if (SDL_GetDesktopDisplayMode(0, &M) != 0) return TDisplay_Mode{1024, 768, 32, 60, 0};
  return Mode_Of(M, 0);
}

std::vector<TMonitor> List_Monitors() {
  std::vector<TMonitor> List;
  int Count = SDL_GetNumVideoDisplays();
  for (int I = 0; I < Count; ++I) {
    SDL_Rect R{};
    SDL_GetDisplayBounds(I, &R);
    TMonitor M;
    M.Index = I;
    M.Primary = I == 0;
    M.Left = R.x;
    M.Top = R.y;
    M.Width = R.w;
    M.Height = R.h;
    const char* Name = SDL_GetDisplayName(I);
    M.Device_Name = Name ? Name : "";
    if (M.Device_Name.size() > 32) M.Device_Name.resize(32);
    List.push_back(M);
  }
  return List;
}

bool Enter_Fullscreen(int32_t Monitor, const TDisplay_Mode& Mode) {
  SDL_Window* W = App.Sdl_Window();
  if (!W || Monitor < 0 || Monitor >= SDL_GetNumVideoDisplays()) return false;
  SDL_Rect R{};
  if (SDL_GetDisplayBounds(Monitor, &R) != 0) return false;
  SDL_DisplayMode Want{};
  Want.w = Mode.Width;
  Want.h = Mode.Height;
  Want.refresh_rate = Mode.Frequency;
  SDL_DisplayMode Got;
  if (!SDL_GetClosestDisplayMode(Monitor, &Want, &Got)) return false;
  // Full screen goes to the monitor that holds the window's centre: the window first moves
  // into that monitor's present bounds.
  SDL_SetWindowSize(W, std::min(Got.w, R.w), std::min(Got.h, R.h));
  SDL_SetWindowPosition(W, R.x, R.y);
  if (SDL_SetWindowDisplayMode(W, &Got) != 0) return false;
  return SDL_SetWindowFullscreen(W, SDL_WINDOW_FULLSCREEN) == 0;
}

void Leave_Fullscreen() {
  if (SDL_Window* W = App.Sdl_Window()) SDL_SetWindowFullscreen(W, 0);
}

bool Is_Fullscreen() {
  SDL_Window* W = App.Sdl_Window();
  return W && (SDL_GetWindowFlags(W) & SDL_WINDOW_FULLSCREEN);
}
