#include "tests/support/Window_Manager.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
