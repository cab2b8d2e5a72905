// Display modes and monitors, and full screen on a chosen monitor. Needs the video system that
// App.Open starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TDisplay_Mode {
  int32_t Width = 0, Height = 0, Bpp = 0, Frequency = 0;
  int32_t Index = 0;  // position in the system's list
};

struct TMonitor {
  int32_t Index = 0;
  bool Primary = false;
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  std::string Device_Name;  // at most 32 characters
};

// Every mode of the primary monitor of 16, 24 or 32 bits per pixel, in the system's order (the
// desktop mode alone when the system lists no usable one).
std::vector<TDisplay_Mode> List_Display_Modes();
// The mode the primary monitor shows now (the desktop's).
TDisplay_Mode Desktop_Display_Mode();
// The monitors; the first is the primary one.
std::vector<TMonitor> List_Monitors();

// Puts the main window over Monitor and switches that monitor to the mode nearest Mode; true
// when the system did it. Leave_Fullscreen gives the monitor its desktop mode back.
bool Enter_Fullscreen(int32_t Monitor, const TDisplay_Mode& Mode);
void Leave_Fullscreen();
bool Is_Fullscreen();
