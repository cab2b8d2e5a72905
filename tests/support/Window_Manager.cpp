#include "tests/support/Window_Manager.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <chrono>
#include <thread>

bool TWindow_Manager::Start() {
  Pid = fork();
  if (Pid == 0) {
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (Pid < 0) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // it takes the screen
  if (waitpid(Pid, nullptr, WNOHANG) == Pid) {
    Pid = -1;  // ended and reaped
    return false;
  }
  return true;
}

TWindow_Manager::~TWindow_Manager() {
  if (Pid <= 0) return;
  kill(Pid, SIGTERM);
  waitpid(Pid, nullptr, 0);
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
