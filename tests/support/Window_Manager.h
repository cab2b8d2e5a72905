// A window manager (openbox) on the test's X server, as a player's desktop has one: it frames,
// places and focuses windows, and moves them when asked.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class TWindow_Manager {
 public:
  TWindow_Manager() = default;
  TWindow_Manager(const TWindow_Manager&) = delete;
  TWindow_Manager& operator=(const TWindow_Manager&) = delete;
  // Starts openbox and waits until it has taken the screen; false when it cannot be started,
  // another manager holds the screen, or it ends or does not take the screen in the time a test
  // waits for the window system.
  bool Start();
  // Ends it, if it runs, and waits until the screen is free of it.
  ~TWindow_Manager();

 private:
  pid_t Pid = -1;
};

// Runs xdotool with Args (a player's clicks and keys on the X server); false when it is missing
// or fails.
bool Xdotool(const std::vector<std::string>& Args);
