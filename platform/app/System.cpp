#include "platform/app/System.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <SDL2/SDL_hints.h>

#include "platform/app/Clock.h"

std::string Program_Folder() {
  std::vector<char> Buf(4096);
  ssize_t N = readlink("/proc/self/exe", Buf.data(), Buf.size() - 1);
  std::string Path = N > 0 ? std::string(Buf.data(), static_cast<size_t>(N)) : std::string();
  size_t Slash = Path.rfind('/');
  if (Slash == std::string::npos) {
    char* Cwd = getcwd(Buf.data(), Buf.size());
    Path = Cwd ? std::string(Cwd) + "/" : std::string("./");
    return Path.back() == '/' ? Path : Path + "/";
  }
  return Path.substr(0, Slash + 1);
}

std::string Host_Computer_Name() {
  char Buf[256] = {};
  if (gethostname(Buf, sizeof Buf - 1) != 0 || Buf[0] == 0) return "unknown";
  std::string Name(Buf);
  if (Name.size() > 15) Name.resize(15);
  return Name;
}

void Raise_Process_Priority() {
  // Only permitted with the right privileges; without them the game runs at normal priority.
  if (setpriority(PRIO_PROCESS, 0, -5) != 0) errno = 0;
}

namespace {
char* Heap_Covered_From = nullptr;  // where the heap stood at the first call
char* Heap_Covered_To = nullptr;
}  // namespace

void Prefer_Huge_Pages() {
  if (!Heap_Covered_From) {
    // Large blocks come from the heap instead of fresh mappings of their own, the heap grows
    // 64 MiB at a time and is not given back below 128 MiB of free space at its top.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    constexpr uintptr_t Page = 4096;
    const uintptr_t Now = reinterpret_cast<uintptr_t>(sbrk(0));
    Heap_Covered_From = reinterpret_cast<char*>((Now + Page - 1) & ~(Page - 1));
    Heap_Covered_To = Heap_Covered_From;
    // Grows the heap by the step now, so the advice covers it (volatile: the pair must happen).
    void* volatile Block = malloc(1 << 20);
    free(Block);
  }
  Cover_Heap_Growth();
}

void Cover_Heap_Growth() {
  if (!Heap_Covered_From) return;
  char* const Top = static_cast<char*>(sbrk(0));
  if (Top <= Heap_Covered_To) return;
  // Advice only: refused (no huge pages here) it changes nothing, and is not asked again for
  // the same stretch.
  madvise(Heap_Covered_From, size_t(Top - Heap_Covered_From), MADV_HUGEPAGE);
  Heap_Covered_To = Top;
  errno = 0;
}

// ---------------------------------------------------------------------------------------------
// Web pages

static std::string Web_Opener;

void Set_Web_Opener(const std::string& Program) { Web_Opener = Program; }

static bool Starts_With_No_Case(const std::string& S, const char* Prefix) {
  size_t N = std::strlen(Prefix);
  if (S.size() < N) return false;
  for (size_t I = 0; I < N; ++I) {
    char C = S[I];
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
    if (C != Prefix[I]) return false;
  }
  return true;
}

bool Is_Web_Address(const std::string& Url) {
  size_t Scheme = Starts_With_No_Case(Url, "http://") ? 7 : Starts_With_No_Case(Url, "https://") ? 8 : 0;
  if (Scheme == 0 || Url.size() <= Scheme) return false;
  for (unsigned char C : Url)
    if (C <= 0x20 || C == 0x7F) return false;
  return true;
}

namespace {

// What the thread that waits for one opener tells the main thread. Shared with that thread: the
// program may end while an opener (one that stays as the browser) still runs.
struct TOpener_Watch {
  std::mutex Lock;
  std::condition_variable Handed;
  pid_t Pid = 0;  // the opener once it runs; -1: it did not start, nothing to wait for
  bool Ended = false;
  bool Ok = false;   // ended with status 0
  uint32_t End = 0;  // app clock when it ended
};

// An opener not yet collected, and when it started.
struct TOpener {
  std::shared_ptr<TOpener_Watch> Watch;
  std::string Url;
  uint32_t Started;
};
std::vector<TOpener> Openers;

// On a thread of its own: waits for the one opener it is handed (and reaps no other child) and
// notes when it ended, so that the verdict does not depend on when the main loop next looks.
void Watch_Opener(const std::shared_ptr<TOpener_Watch>& W) {
  pid_t Pid;
  {
    std::unique_lock<std::mutex> Hold(W->Lock);
    W->Handed.wait(Hold, [&] { return W->Pid != 0; });
    Pid = W->Pid;
  }
  if (Pid < 0) return;
  siginfo_t Info{};
  int Got;
  while ((Got = waitid(P_PID, static_cast<id_t>(Pid), &Info, WEXITED)) != 0 && errno == EINTR) {
  }
  const uint32_t End = App_Tick_Count_From_Thread();
  std::lock_guard<std::mutex> Hold(W->Lock);
  W->Ended = true;
  W->Ok = Got == 0 && Info.si_code == CLD_EXITED && Info.si_status == 0;
  W->End = End;
}

void Hand_To_Watcher(TOpener_Watch& W, pid_t Pid) {
  std::lock_guard<std::mutex> Hold(W.Lock);
  W.Pid = Pid;
  W.Handed.notify_one();
}

}  // namespace

bool Open_Web_Page(const std::string& Url) {
  if (!Is_Web_Address(Url)) return false;
  std::string Program = Web_Opener.empty() ? "xdg-open" : Web_Opener;
  // Everything the child needs is made before fork: after it only exec and _exit run.
  std::vector<char*> Argv{const_cast<char*>(Program.c_str()), const_cast<char*>(Url.c_str()), nullptr};
  // The watcher starts first: an opener that runs always has one.
  auto Watch = std::make_shared<TOpener_Watch>();
  try {
    std::thread(Watch_Opener, Watch).detach();
  } catch (const std::system_error&) {
    return false;
  }
  int Pipe[2];
  if (pipe2(Pipe, O_CLOEXEC) != 0) {
    Hand_To_Watcher(*Watch, -1);
    return false;
  }
  const uint32_t Started = App_Tick_Count();
  pid_t Child = fork();
  if (Child < 0) {
    close(Pipe[0]);
    close(Pipe[1]);
    Hand_To_Watcher(*Watch, -1);
    return false;
  }
  if (Child == 0) {
    // A session of its own, and none of our descriptors (the display connection, sockets,
    // files); an exec failure reports its errno through the pipe, which a successful exec closes.
    setsid();
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    execvp(Argv[0], Argv.data());
    int Err = errno;
    ssize_t Ignored = write(Pipe[1], &Err, sizeof Err);
    (void)Ignored;
    _exit(127);
  }
  close(Pipe[1]);
  int Err = 0;
  ssize_t Got;
  while ((Got = read(Pipe[0], &Err, sizeof Err)) < 0 && errno == EINTR) {
  }
  close(Pipe[0]);
  if (Got != 0) {
    while (waitpid(Child, nullptr, 0) < 0 && errno == EINTR) {
    }
    Hand_To_Watcher(*Watch, -1);
    return false;
  }
  Hand_To_Watcher(*Watch, Child);
  Openers.push_back({std::move(Watch), Url, Started});
  return true;
}

int32_t Web_Openers_Running() { return static_cast<int32_t>(Openers.size()); }

int32_t Web_Openers_Ended() {
  int32_t N = 0;
  for (const TOpener& O : Openers) {
    std::lock_guard<std::mutex> Hold(O.Watch->Lock);
    N += O.Watch->Ended;
  }
  return N;
}

void Poll_Web_Pages(const std::function<void(const std::string& Url)>& Failed) {
  for (size_t I = 0; I < Openers.size();) {
    bool Ok;
    uint32_t End;
    {
      std::lock_guard<std::mutex> Hold(Openers[I].Watch->Lock);
      if (!Openers[I].Watch->Ended) {
        ++I;
        continue;
      }
      Ok = Openers[I].Watch->Ok;
      End = Openers[I].Watch->End;
    }
    const TOpener O = Openers[I];
    Openers.erase(Openers.begin() + static_cast<std::ptrdiff_t>(I));
    // An opener that gives up does so at once; one that ends badly much later ended with the
    // browser it started, which did open.
    if (!Ok && End - O.Started <= Web_Opener_Verdict_Ms && Failed) Failed(O.Url);
  }
}

// ---------------------------------------------------------------------------------------------
// Single instance

static int Listen_Fd = -1;

// In every process forked from this one, right after the fork: the name stays with this process
// alone. A child that runs no program of its own keeps every descriptor (the system's message box
// under X runs so), and a name it held would outlive this process's end, a kill or crash included:
// later starts would wait on a process that is gone. Only a close, which is safe there.
static void Leave_Name_To_Parent() {
  if (Listen_Fd >= 0) close(Listen_Fd);
  Listen_Fd = -1;
}

// The X display without its screen number (":0.1" and "unix:0" are the desktop of ":0").
static std::string X_Desktop(const char* Display) {
  std::string D = Display ? Display : "";
  const size_t Colon = D.rfind(':');
  if (Colon == std::string::npos) return D;
  const size_t Dot = D.find('.', Colon);
  if (Dot != std::string::npos) D.resize(Dot);
  if (D.compare(0, Colon, "unix") == 0) D.erase(0, Colon);
  return D;
}

// The desktop a claim is made for: the X display and the Wayland display.
static std::string Instance_Desktop() {
  const char* Wayland = std::getenv("WAYLAND_DISPLAY");
  return X_Desktop(std::getenv("DISPLAY")) + "|" + (Wayland ? Wayland : "");
}

static socklen_t Instance_Address(const std::string& Title, sockaddr_un& A) {
  std::memset(&A, 0, sizeof A);
  A.sun_family = AF_UNIX;
  // An abstract name (leading zero byte): it goes away with the process that holds it.
  std::string Name = Title + "-" + std::to_string(getuid()) + "-" + Instance_Desktop();
  const size_t Room = sizeof A.sun_path - 1;
  if (Name.size() > Room) {
    // A long Wayland socket path: its tail becomes a hash of the whole name, so that two
    // desktops alike in their first hundred characters still differ.
    uint64_t H = 1469598103934665603ull;
    for (unsigned char C : Name) H = (H ^ C) * 1099511628211ull;
    char Hex[17];
    std::snprintf(Hex, sizeof Hex, "%016llx", static_cast<unsigned long long>(H));
    Name.resize(Room - 16);
    Name += Hex;
  }
  std::memcpy(A.sun_path + 1, Name.data(), Name.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + Name.size());
}

// The process at the other end of a connection, as the kernel knows it.
static bool Peer_Of(int Fd, ucred& Cred) {
  socklen_t Len = sizeof Cred;
  return getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &Cred, &Len) == 0;
}

static bool Peer_Is_Us(int Fd) {
  ucred Cred{};
  return Peer_Of(Fd, Cred) && Cred.uid == getuid();
}

static void Put_Int(uint8_t* P, int32_t V) {
  auto U = static_cast<uint32_t>(V);
  for (int I = 0; I < 4; ++I) P[I] = static_cast<uint8_t>(U >> (8 * I));
}

static int32_t Get_Int(const uint8_t* P) {
  return static_cast<int32_t>(uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24);
}

// Milliseconds of the system's steady clock: the hand-over waits in real time, whatever clock
// the game's timing runs on.
static int64_t Steady_Ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Takes the name: 0, or the error (EADDRINUSE: another copy holds it).
static int Take_Name(const sockaddr_un& A, socklen_t Len) {
  // Once per process; refused for want of memory, children keep the name as before.
  static const int Fork_Hook = pthread_atfork(nullptr, nullptr, Leave_Name_To_Parent);
  (void)Fork_Hook;
  int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (Fd < 0) return errno;
  if (bind(Fd, reinterpret_cast<const sockaddr*>(&A), Len) != 0 || listen(Fd, 8) != 0) {
    const int Err = errno;
    close(Fd);
    return Err;
  }
  Listen_Fd = Fd;
  return 0;
}

namespace {

// A later start's wait for the copy that holds the name: told once when it has lasted the notice
// time, ended by a quit signal.
struct TStart_Wait {
  const std::function<void(int32_t)>& Waiting;
  int64_t Since = Steady_Ms();
  pid_t Holder = 0;  // the running copy, once a connection named it
  bool Told = false;
  // False once a quit signal came.
  bool Go_On() {
    if (Quit_Signalled()) return false;
    if (!Told && Holder > 0 && Steady_Ms() - Since >= Instance_Wait_Notice_Ms) {
      Told = true;
      if (Waiting) Waiting(Holder);
    }
    return true;
  }
};

enum class THand_Over { Taken, Declined, Refused, Stranger, Quit };

}  // namespace

// Sends (5555, 8888) to the copy that holds the name and waits for its answer while that copy
// lives. Declined: it said no, or closed without answering (it is ending or gone), or its queue
// is full. Refused: the name is bound but nobody listens on it. Stranger: another user's process
// holds the name.
static THand_Over Hand_Over(const sockaddr_un& A, socklen_t Len, TStart_Wait& Wait) {
  int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (Fd < 0) return THand_Over::Declined;
  THand_Over Result = THand_Over::Declined;
  uint8_t Msg[8];
  Put_Int(Msg, 5555);
  Put_Int(Msg + 4, 8888);
  ucred Peer{};
  const bool Connected =
      connect(Fd, reinterpret_cast<const sockaddr*>(&A), Len) == 0 && Peer_Of(Fd, Peer);
  if (!Connected && errno == ECONNREFUSED) {
    Result = THand_Over::Refused;
  } else if (Connected && Peer.uid != getuid()) {
    Result = THand_Over::Stranger;
  } else if (Connected &&
             send(Fd, Msg, sizeof Msg, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof Msg)) {
    Wait.Holder = Peer.pid;
    // The answer, or the end of the connection when the copy goes; in short slices, so that the
    // notice and a quit signal are seen in time.
    for (;;) {
      if (!Wait.Go_On()) {
        Result = THand_Over::Quit;
        break;
      }
      pollfd P{Fd, POLLIN, 0};
      if (poll(&P, 1, 100) <= 0) continue;
      uint8_t Answer = 0;
      const ssize_t N = recv(Fd, &Answer, 1, 0);
      if (N < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      Result = N == 1 && Answer == 1 ? THand_Over::Taken : THand_Over::Declined;
      break;
    }
  }
  close(Fd);
  return Result;
}

TInstance_Claim Claim_Single_Instance(const std::string& Title,
                                      const std::function<void(int32_t)>& Waiting) {
  Release_Single_Instance();
  sockaddr_un A;
  socklen_t Len = Instance_Address(Title, A);
  TStart_Wait Wait{Waiting};
  bool Refused_Late = false;  // the last connection, made after the first second, was refused
  // For as long as a copy holds the name: it may be between its bind and its listen, busy, or
  // ending (its name goes with it, and this copy takes it). Never beside it: two copies would
  // each write the same settings and player files over the other's.
  for (;;) {
    const int Err = Take_Name(A, Len);
    if (Err == 0) return TInstance_Claim::First;
    if (Err != EADDRINUSE) return TInstance_Claim::Failed;
    const THand_Over Answer = Hand_Over(A, Len, Wait);
    const bool Late = Steady_Ms() - Wait.Since >= Instance_Wait_Notice_Ms;
    switch (Answer) {
      case THand_Over::Taken: return TInstance_Claim::Signalled;
      case THand_Over::Stranger: return TInstance_Claim::Failed;
      case THand_Over::Quit: return TInstance_Claim::Quit;
      case THand_Over::Declined: break;
      case THand_Over::Refused:
        // A copy listens moments after it binds, and one that ends may let its name go between
        // the take and the connection: a refusal is followed by one more take. A name still bound
        // without listening after the first second is not a copy of the game (another user's
        // process may hold it): nothing to wait for.
        if (Late && Refused_Late) return TInstance_Claim::Failed;
        break;
    }
    Refused_Late = Late && Answer == THand_Over::Refused;
    if (!Wait.Go_On()) return TInstance_Claim::Quit;
    timespec Pause{0, 20 * 1000000L};
    nanosleep(&Pause, nullptr);
  }
}

// The sender still waits for its answer: it has not given up and gone.
static bool Sender_Waits(int Fd) {
  pollfd P{Fd, POLLRDHUP, 0};
  return poll(&P, 1, 0) >= 0 && !(P.revents & (POLLHUP | POLLRDHUP | POLLERR));
}

void Poll_Instance_Messages(const std::function<bool(int32_t, int32_t)>& Handler) {
  if (Listen_Fd < 0) return;
  for (;;) {
    int Fd = accept4(Listen_Fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (Fd < 0) return;
    uint8_t Msg[8];
    size_t Got = 0;
    if (Peer_Is_Us(Fd)) {
      // The sender writes at once after connecting; give it a moment, never longer.
      for (int Waits = 0; Got < sizeof Msg && Waits < 10;) {
        ssize_t N = recv(Fd, Msg + Got, sizeof Msg - Got, 0);
        if (N > 0) {
          Got += static_cast<size_t>(N);
        } else if (N < 0 && (errno == EAGAIN || errno == EINTR)) {
          pollfd P{Fd, POLLIN, 0};
          poll(&P, 1, 20);
          ++Waits;
        } else {
          break;
        }
      }
    }
    if (Got == sizeof Msg && Sender_Waits(Fd)) {
      const uint8_t Answer = Handler(Get_Int(Msg), Get_Int(Msg + 4)) ? 1 : 0;
      send(Fd, &Answer, 1, MSG_NOSIGNAL);
    }
    close(Fd);
  }
}

void Release_Single_Instance() {
  if (Listen_Fd >= 0) close(Listen_Fd);
  Listen_Fd = -1;
}

char Locale_Decimal_Separator(const char* Locale_Name) {
  // A locale object of its own: the program's global locale (and so every number it reads and
  // writes elsewhere) stays as it is.
  locale_t L = newlocale(LC_NUMERIC_MASK, Locale_Name ? Locale_Name : "", static_cast<locale_t>(0));
  if (L == static_cast<locale_t>(0)) return '.';
  const char* Radix = nl_langinfo_l(RADIXCHAR, L);
  const char Separator = Radix && Radix[0] && !Radix[1] ? Radix[0] : '.';
  freelocale(L);
  return Separator;
}

// ---------------------------------------------------------------------------------------------
// Quit signals

// Read by the loop and by the thread that watches a message box's process: an atomic that needs
// no lock, so that the handler's store stays safe in a signal handler.
static std::atomic<int> Quit_Signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Only what is safe in a signal handler: the request is marked, the loop does the rest.
static void On_Quit_Signal(int) { Quit_Signal.store(1); }

void Catch_Quit_Signals() {
  // SDL's own handlers would turn a signal into an event only while its event queue runs, and
  // give the signal back its default (an abrupt end) whenever that queue stops.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  for (int Sig : {SIGTERM, SIGINT}) {
    struct sigaction Old {};
    if (sigaction(Sig, nullptr, &Old) == 0 && Old.sa_handler == SIG_IGN) continue;
    struct sigaction A {};
    A.sa_handler = On_Quit_Signal;
    sigemptyset(&A.sa_mask);
    A.sa_flags = SA_RESTART;
    sigaction(Sig, &A, nullptr);
  }
}

bool Quit_Signalled() { return Quit_Signal.load() != 0; }

// ---------------------------------------------------------------------------------------------
// Message boxes in a process of their own

namespace {

// While Run_Box_Until runs: the pipe its box's process writes its id into, and the thread that
// waits for the box (a process another thread starts meanwhile is not the box's).
std::atomic<int> Box_Pid_Fd{-1};
pthread_t Box_Thread;

// In every new process, right after fork: only what is safe there (a write of its own id).
void Note_Box_Process() {
  const int Fd = Box_Pid_Fd.load();
  if (Fd < 0 || !pthread_equal(pthread_self(), Box_Thread)) return;
  const pid_t Me = getpid();
  ssize_t Ignored = write(Fd, &Me, sizeof Me);
  (void)Ignored;
}

}  // namespace

bool Run_Box_Until(const std::function<void()>& Show, const std::function<bool()>& Stop) {
  static const bool Noting = pthread_atfork(nullptr, nullptr, Note_Box_Process) == 0;
  int Pipe[2];
  if (!Noting || pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    Show();
    return false;
  }
  std::atomic<bool> Done{false}, Ended{false};
  // The watcher holds the box's process by a descriptor of its own, taken while the box shows:
  // the end it sends can reach no other process that got the same id later.
  auto Watch = [&] {
    int Box = -1;
    bool Sent = false;
    while (!Done.load()) {
      pollfd P{Pipe[0], POLLIN, 0};
      poll(&P, 1, 50);
      pid_t Id;
      while (read(Pipe[0], &Id, sizeof Id) == static_cast<ssize_t>(sizeof Id))
        if (Box < 0) Box = static_cast<int>(syscall(SYS_pidfd_open, Id, 0));
      if (Box >= 0 && !Sent && Stop()) {
        Sent = true;
        Ended.store(syscall(SYS_pidfd_send_signal, Box, SIGKILL, nullptr, 0) == 0);
      }
    }
    if (Box >= 0) close(Box);
  };
  std::thread Watcher;
  try {
    Watcher = std::thread(Watch);
  } catch (const std::system_error&) {
    close(Pipe[0]);
    close(Pipe[1]);
    Show();
    return false;
  }
  Box_Thread = pthread_self();
  Box_Pid_Fd.store(Pipe[1]);
  Show();
  Box_Pid_Fd.store(-1);
  Done.store(true);
  Watcher.join();
  close(Pipe[0]);
  close(Pipe[1]);
  return Ended.load();
}
