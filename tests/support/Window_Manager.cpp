#include "tests/support/Window_Manager.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <chrono>
#include <thread>

#include "tests/support/App_Passes.h"
#include "tests/support/X_Keys.h"

namespace {
constexpr auto Manager_Wait = std::chrono::milliseconds(Window_System_Wait_Ms);
}  // namespace

bool TWindow_Manager::Start() {
  if (X_Window_Manager_Runs()) return false;  // another holds the screen
  Pid = fork();
  if (Pid == 0) {
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (Pid < 0) return false;
  // It names its check window on the root as it takes the screen, but reads the requests to map
  // windows only once it has started: it is ready when it frames a window mapped after that.
  const auto End = std::chrono::steady_clock::now() + Manager_Wait;
  while (!(X_Window_Manager_Runs() && X_Window_Manager_Frames_Windows())) {
    const bool Ended = waitpid(Pid, nullptr, WNOHANG) == Pid;  // and reaped
    if (!Ended && std::chrono::steady_clock::now() < End) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    if (!Ended) {
      kill(Pid, SIGTERM);
      waitpid(Pid, nullptr, 0);
    }
    Pid = -1;
    return false;
  }
  return true;
}

TWindow_Manager::~TWindow_Manager() {
  if (Pid <= 0) return;
  kill(Pid, SIGTERM);
  waitpid(Pid, nullptr, 0);
  // The server drops its check window once it has closed the manager's connection: the next
  // test starts on a screen that no manager holds.
  const auto End = std::chrono::steady_clock::now() + Manager_Wait;
  while (X_Window_Manager_Runs() && std::chrono::steady_clock::now() < End)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

bool Xdotool(const std::vector<std::string>& Args) {
  const pid_t Pid = fork();
  if (Pid == 0) {
    std::vector<char*> Argv{const_cast<char*>("xdotool")};
    for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    if (!std::freopen("/dev/null", "w", stdout)) _exit(127);
    execvp("xdotool", Argv.data());
    _exit(127);
  }
  int Status = 0;
  return Pid > 0 && waitpid(Pid, &Status, 0) == Pid && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}
