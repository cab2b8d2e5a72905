/*
 * Forks a child that makes its own single-instance claim and exits with the claim in the low bits,
 * plus a flag bit for each notice it received. The parent waits for that child and turns the exit
 * code back into text. Each child is read once, since waitpid reaps it.
 */
#include "tests/support/Later_Copy.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/app/System.h"

namespace {
// The exit code's bits above the claim: the notice named the test's process, or another.
constexpr int Told_Holder = 16, Told_Other = 32;
}  // namespace

pid_t Start_Later_Copy(const std::string& Title, const std::function<void()>& On_Notice) {
  const pid_t Child = fork();
  if (Child == 0) {
    Catch_Quit_Signals();
    int Told = 0;
    const TInstance_Claim Claim = Claim_Single_Instance(Title, [&](int32_t Pid) {
      // A notice naming the parent's pid sets 16; any other pid sets 32.
      Told |= Pid == getppid() ? Told_Holder : Told_Other;
      if (On_Notice) On_Notice();
    });
    // _exit skips the atexit handlers and stream buffers inherited from the test process.
    _exit(static_cast<int>(Claim) | Told);
  }
  return Child;
}

std::string Later_Copy_Claim(pid_t Child, const std::function<void()>& Serve) {
  int Status = 0;
  pid_t Ended = 0;
  // Without Serve the wait blocks. With Serve, waitpid polls and Serve runs about every 2 ms until
  // the child ends.
  while ((Ended = waitpid(Child, &Status, Serve ? WNOHANG : 0)) == 0) {
    Serve();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (Ended != Child || !WIFEXITED(Status)) return "crashed";
  const int Code = WEXITSTATUS(Status);
  std::string Told = (Code & Told_Holder ? " after the notice" : "");
  if (Code & Told_Other) Told += " after a wrong notice";
  // The mask 15 keeps only the claim bits: exit code 17 is claim value 1 with the notice.
  switch (static_cast<TInstance_Claim>(Code & (Told_Holder - 1))) {
    case TInstance_Claim::First: return "First" + Told;
    case TInstance_Claim::Signalled: return "Signalled" + Told;
    case TInstance_Claim::Quit: return "Quit" + Told;
    case TInstance_Claim::Failed: return "Failed" + Told;
  }
  // A claim value outside the four cases also reads as crashed.
  return "crashed";
}
