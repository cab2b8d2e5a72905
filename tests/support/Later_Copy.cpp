#include "tests/support/Later_Copy.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/app/System.h"

pid_t Start_Later_Copy(const std::string& Title, uint32_t Answer_Wait_Ms) {
  const pid_t Child = fork();
  if (Child == 0) _exit(static_cast<int>(Claim_Single_Instance(Title, Answer_Wait_Ms)));
  return Child;
}

std::string Later_Copy_Claim(pid_t Child, const std::function<void()>& Serve) {
  int Status = 0;
  pid_t Ended = 0;
  while ((Ended = waitpid(Child, &Status, Serve ? WNOHANG : 0)) == 0) {
    Serve();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (Ended != Child || !WIFEXITED(Status)) return "crashed";
  switch (static_cast<TInstance_Claim>(WEXITSTATUS(Status))) {
    case TInstance_Claim::First: return "First";
    case TInstance_Claim::Signalled: return "Signalled";
    case TInstance_Claim::Unanswered: return "Unanswered";
    case TInstance_Claim::Failed: return "Failed";
  }
  return "crashed";
}
