#include "platform/app/System.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/Declars.h"
#include "platform/app/Clock.h"
#include "tests/support/Audio_Drivers.h"
#include "tests/support/Later_Copy.h"
#include "tests/support/Test_Dirs.h"

namespace {

TEST(System, ProgramFolderAndComputerName) {
  std::string Dir = Program_Folder();
  ASSERT_FALSE(Dir.empty());
  EXPECT_EQ(Dir.front(), '/');
  EXPECT_EQ(Dir.back(), '/');
  struct stat St;
  EXPECT_EQ(stat((Dir + "tests_platform").c_str(), &St), 0);  // this program lives there
  std::string Name = Host_Computer_Name();
  EXPECT_FALSE(Name.empty());
  EXPECT_LE(Name.size(), 15u);
}

// Each locale's own separator; unknown locales give the point.
TEST(System, DecimalSeparatorOfALocale) {
  struct {
    const char* Locale;
    char Separator;
  } Cases[] = {{"C", '.'}, {"POSIX", '.'}, {"no_such_locale_xx", '.'}, {"de_DE.UTF-8", ','},
               {"fr_FR.UTF-8", ','}, {"en_US.UTF-8", '.'}};
  for (const auto& C : Cases) {
    locale_t L = newlocale(LC_NUMERIC_MASK, C.Locale, static_cast<locale_t>(0));
    const bool Installed = L != static_cast<locale_t>(0) || std::string(C.Locale) == "no_such_locale_xx";
    if (L != static_cast<locale_t>(0)) freelocale(L);
    if (!Installed) continue;  // not on this system
    EXPECT_EQ(Locale_Decimal_Separator(C.Locale), C.Separator) << C.Locale;
  }
}

TEST(System, OnlyWebAddressesAreOpened) {
  struct {
    const char* Url;
    bool Ok;
  } Cases[] = {
      {"http://www.vuxter.example/", true},
      {"https://www.vuxter.example/ladder/?n=a%20b&id=7", true},
      {"HTTPS://WWW.VUXTER.EXAMPLE/", true},
      {"https://", false},
      {"", false},
      {"file:///etc/passwd", false},
      {"ftp://host/", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
      {"--help", false},
      {" https://host/", false},
      {"https://host/a b", false},
      {"https://host/\n--x", false},
      {"https://host/\x7f", false},
      {"httpx://host/", false},
  };
  for (auto C : Cases) EXPECT_EQ(Is_Web_Address(C.Url), C.Ok) << C.Url;
  Set_Web_Opener("/nonexistent/opener");
  EXPECT_FALSE(Open_Web_Page("file:///etc/passwd"));
  EXPECT_FALSE(Open_Web_Page("https://www.vuxter.example/"));  // the opener cannot start
  Set_Web_Opener("");
}

TEST(System, OpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  TTemp_Dir Dir;
  // A descriptor of ours that the opener must not get.
  int Ours = open("/dev/null", O_RDONLY);
  ASSERT_GE(Ours, 3);
  // The stand-in opener writes each argument on its own line, then whether it got that descriptor.
  Dir.Write_File("opener", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                           "[ -e /proc/$$/fd/" + std::to_string(Ours) + " ] && echo inherited >> \"$0.args.tmp\"\n"
                           "mv \"$0.args.tmp\" \"$0.args\"\n");
  std::string Opener = Dir.Path() + "opener";
  ASSERT_EQ(chmod(Opener.c_str(), 0700), 0);
  Set_Web_Opener(Opener);
  std::string Url = "https://host/x;touch${IFS}" + Dir.Path() + "pwned&$(touch${IFS}" + Dir.Path() + "pwned2)'\"|`id`";
  ASSERT_TRUE(Open_Web_Page(Url));
  Set_Web_Opener("");
  close(Ours);
  // The opener runs on its own; wait for what it wrote.
  struct stat St;
  for (int I = 0; I < 500 && stat((Opener + ".args").c_str(), &St) != 0; ++I)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Dir.Read_File("opener.args"), Url + "\n");
  EXPECT_NE(stat((Dir.Path() + "pwned").c_str(), &St), 0);
  EXPECT_NE(stat((Dir.Path() + "pwned2").c_str(), &St), 0);
}

// An opener that gives up (no browser) is told as failed; one that opens a page is not.
TEST(System, AnOpenerThatGivesUpIsTold) {
  TTemp_Dir Dir;
  struct Case {
    const char* Script;
    bool Told;
  } Cases[] = {{"#!/bin/sh\nexit 3\n", true}, {"#!/bin/sh\nexit 0\n", false}};
  for (const Case& C : Cases) {
    Dir.Write_File("opener", C.Script);
    const std::string Opener = Dir.Path() + "opener";
    ASSERT_EQ(chmod(Opener.c_str(), 0700), 0);
    Set_Web_Opener(Opener);
    ASSERT_TRUE(Open_Web_Page("https://host/page"));
    Set_Web_Opener("");
    // The opener runs on its own; the polls collect it once it has ended.
    std::vector<std::string> Told;
    for (int I = 0; I < 1000 && Web_Openers_Running() > 0; ++I) {
      Poll_Web_Pages([&](const std::string& Url) { Told.push_back(Url); });
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(Web_Openers_Running(), 0);
    EXPECT_EQ(Told, C.Told ? std::vector<std::string>{"https://host/page"} : std::vector<std::string>{})
        << C.Script;
  }
}

// The verdict goes by when the opener ended on the app clock, however late the first look comes:
// each stand-in opener ends (with its status) once the test takes its hold away, after
// Before_End_Ms; the first look comes After_End_Ms after its end.
TEST(System, TheVerdictOnAnOpenerGoesByWhenItEnded) {
  // Earlier openers, started on the system clock, are collected first.
  ASSERT_TRUE(Wait_For([] {
    Poll_Web_Pages({});
    return Web_Openers_Running() == 0;
  }));
  struct TClock_Scope {
    TManual_Clock Clock;
    TClock_Scope() { Set_Clock(&Clock); }
    ~TClock_Scope() { Set_Clock(nullptr); }
  } Scope;
  std::atomic<uint32_t>& Now = Scope.Clock.Now;
  Now = 50000;
  TTemp_Dir Dir;
  struct Case {
    int Status;
    uint32_t Before_End_Ms, After_End_Ms;
    bool Told;
  } Cases[] = {
      {3, 0, Web_Opener_Verdict_Ms + 1000, true},    // gave up at once, looked at 11 s on
      {0, 0, Web_Opener_Verdict_Ms + 1000, false},   // opened the page
      {3, Web_Opener_Verdict_Ms, 5000, true},        // gave up just within the bound
      {3, Web_Opener_Verdict_Ms + 1, 0, false},      // ended badly with the browser it started
  };
  int N = 0;
  for (const Case& C : Cases) {
    const std::string Opener = Dir.Path() + "opener" + std::to_string(++N);
    Dir.Write_File("opener" + std::to_string(N),
                   "#!/bin/sh\nwhile [ -e \"$0.hold\" ]; do sleep 0.01; done\nexit " +
                       std::to_string(C.Status) + "\n");
    Dir.Write_File("opener" + std::to_string(N) + ".hold", "");
    ASSERT_EQ(chmod(Opener.c_str(), 0700), 0);
    Set_Web_Opener(Opener);
    ASSERT_TRUE(Open_Web_Page("https://host/page"));
    Set_Web_Opener("");
    Now += C.Before_End_Ms;
    ASSERT_EQ(unlink((Opener + ".hold").c_str()), 0);
    EXPECT_TRUE(Wait_For([] { return Web_Openers_Ended() == 1; })) << N;
    Now += C.After_End_Ms;
    std::vector<std::string> Told;
    Poll_Web_Pages([&](const std::string& Url) { Told.push_back(Url); });
    EXPECT_EQ(Web_Openers_Running(), 0) << N;
    EXPECT_EQ(Told, C.Told ? std::vector<std::string>{"https://host/page"} : std::vector<std::string>{})
        << "case " << N;
  }
}

// A program may end while an opener it started still runs (the browser it became stays): the
// end is a clean one, with no thread left to join and nothing for the sanitizers to report.
TEST(System, AProgramEndsWhileItsOpenerRuns) {
  TTemp_Dir Dir;
  const std::string Opener = Dir.Path() + "opener";
  // It stays until its hold goes, with the folder at the test's end.
  Dir.Write_File("opener", "#!/bin/sh\nwhile [ -e \"$0.hold\" ]; do sleep 0.01; done\n");
  Dir.Write_File("opener.hold", "");
  ASSERT_EQ(chmod(Opener.c_str(), 0700), 0);
  const pid_t Program = fork();
  ASSERT_GE(Program, 0);
  if (Program == 0) {
    Set_Web_Opener(Opener);
    exit(Open_Web_Page("https://host/page") ? 0 : 2);
  }
  int Status = -1;
  EXPECT_TRUE(Wait_For([&] { return waitpid(Program, &Status, WNOHANG) == Program; }));
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
}

using TMessages = std::vector<std::pair<int32_t, int32_t>>;

// The first copy's loop pass: reads what later copies sent and takes their starts.
static std::function<void()> Taking(TMessages& Got) {
  return [&Got] {
    Poll_Instance_Messages([&Got](int32_t W, int32_t L) {
      Got.emplace_back(W, L);
      return true;
    });
  };
}

TEST(System, SecondCopySignalsTheFirstAndEnds) {
  std::string Title = "Vuxter Input Test " + std::to_string(getpid());
  ASSERT_EQ(Claim_Single_Instance(Title), TInstance_Claim::First);
  TMessages Got;
  EXPECT_EQ(Later_Copy_Claim(Start_Later_Copy(Title), Taking(Got)), "Signalled");
  EXPECT_EQ(Got, (TMessages{{5555, 8888}}));

  // Another edition's title is another name: that copy is a first copy of its own.
  Got.clear();
  EXPECT_EQ(Later_Copy_Claim(Start_Later_Copy(Title + " Other"), Taking(Got)), "First");
  EXPECT_TRUE(Got.empty());

  // Once the first copy lets go, the next one is first.
  Release_Single_Instance();
  EXPECT_EQ(Later_Copy_Claim(Start_Later_Copy(Title)), "First");
}

// A start is handed over only to a copy that takes it, and never runs beside a copy that holds
// the name: it waits for as long as that copy lives, however long it is busy, and says so (with
// that copy's process id) once it has waited a second. A copy that is ending says no or lets its
// name go unread: the start takes the name as soon as it is free. A quit signal ends the wait,
// and a start that gave up is not taken afterwards.
TEST(System, AStartIsHandedOverOnlyToACopyThatTakesIt) {
  const std::string Title = "Vuxter Hand-over Test " + std::to_string(getpid());
  enum class THolder {
    Takes,
    Takes_Late,
    Declines_And_Ends,
    Ends_Unread,
    Declines_Then_Ends,
    Silent_Then_Ends,
    Silent_Start_Quits
  };
  struct Case {
    const char* Holder_Shown;
    THolder Holder;
    int Busy_Ms;  // how long the holder does not read, or keeps its name, or lets the start wait
    const char* Want;
    bool Asked;  // the holder's handler got the start (5555, 8888)
  } Cases[] = {
      {"takes it", THolder::Takes, 0, "Signalled", true},
      {"takes it after 3 s", THolder::Takes_Late, 3000, "Signalled after the notice", true},
      {"says no and ends", THolder::Declines_And_Ends, 0, "First", true},
      {"ends without reading", THolder::Ends_Unread, 0, "First", false},
      {"says no and keeps its name a while", THolder::Declines_Then_Ends, 300, "First", true},
      {"never answers, ends after 1.5 s", THolder::Silent_Then_Ends, 1500, "First after the notice",
       false},
      {"never answers, the start is asked to quit", THolder::Silent_Start_Quits, 300, "Quit",
       false},
  };
  for (const Case& C : Cases) {
    ASSERT_EQ(Claim_Single_Instance(Title), TInstance_Claim::First) << C.Holder_Shown;
    TMessages Got;
    int Passes = 0;
    const auto Since = std::chrono::steady_clock::now();
    const pid_t Child = Start_Later_Copy(Title);
    auto Serve = [&] {
      ++Passes;
      const bool Busy =
          std::chrono::steady_clock::now() - Since < std::chrono::milliseconds(C.Busy_Ms);
      switch (C.Holder) {
        case THolder::Ends_Unread:
          if (Passes == 50) Release_Single_Instance();  // the copy's connection waits unread
          return;
        case THolder::Silent_Then_Ends:
          if (!Busy) Release_Single_Instance();
          return;
        case THolder::Silent_Start_Quits:
          if (!Busy) kill(Child, SIGTERM);
          return;
        case THolder::Takes_Late:
          if (Busy) return;
          break;
        default: break;
      }
      Poll_Instance_Messages([&](int32_t W, int32_t L) {
        Got.emplace_back(W, L);
        return C.Holder == THolder::Takes || C.Holder == THolder::Takes_Late;
      });
      if ((C.Holder == THolder::Declines_And_Ends ||
           (C.Holder == THolder::Declines_Then_Ends && !Busy)) &&
          !Got.empty())
        Release_Single_Instance();
    };
    EXPECT_EQ(Later_Copy_Claim(Child, Serve), C.Want) << C.Holder_Shown;
    // What a copy that gave up had sent is not taken once the holder reads again.
    Poll_Instance_Messages([&](int32_t W, int32_t L) {
      Got.emplace_back(W, L);
      return true;
    });
    EXPECT_EQ(!Got.empty(), C.Asked) << C.Holder_Shown;
    for (const auto& M : Got) EXPECT_EQ(M, std::make_pair(5555, 8888)) << C.Holder_Shown;
    if (C.Holder == THolder::Takes || C.Holder == THolder::Takes_Late) {
      EXPECT_EQ(Got.size(), 1u) << C.Holder_Shown;  // taken once, not again
    }
    Release_Single_Instance();
  }
}

// The listening socket by which this process holds the name of a claim for Title.
static int Name_Socket(const std::string& Title) {
  for (int Fd = 3; Fd < 1024; ++Fd) {
    int Listening = 0;
    socklen_t Size = sizeof Listening;
    sockaddr_un A{};
    socklen_t Len = sizeof A;
    if (getsockopt(Fd, SOL_SOCKET, SO_ACCEPTCONN, &Listening, &Size) != 0 || !Listening ||
        getsockname(Fd, reinterpret_cast<sockaddr*>(&A), &Len) != 0 || A.sun_family != AF_UNIX)
      continue;
    const size_t Name_Len = Len - offsetof(sockaddr_un, sun_path);
    if (Name_Len > 1 && A.sun_path[0] == 0 &&
        std::string(A.sun_path + 1, Name_Len - 1).compare(0, Title.size(), Title) == 0)
      return Fd;
  }
  return -1;
}

// A copy that ends may let its name go between a start's failed take and that start's connection,
// which is then refused: the start takes the name once more before it gives up on it, also after
// its first second. The holder here says no to the start, then keeps its name without listening
// (every later connection is refused), and lets it go only once the start, past its first second,
// was told that it waits: after a refusal, with nothing between it and the next take.
TEST(System, ARefusalIsFollowedByOneMoreTake) {
  const std::string Title = "Vuxter Refusal Test " + std::to_string(getpid());
  ASSERT_EQ(Claim_Single_Instance(Title), TInstance_Claim::First);
  const int Listening = Name_Socket(Title);
  ASSERT_GE(Listening, 0);
  // Told: the start was told that it waits; Let_Go: the holder let the name go.
  int Told[2], Let_Go[2];
  ASSERT_EQ(pipe2(Told, O_CLOEXEC | O_NONBLOCK), 0);
  ASSERT_EQ(pipe2(Let_Go, O_CLOEXEC), 0);
  const pid_t Child = Start_Later_Copy(Title, [&] {
    const char C = 1;
    if (write(Told[1], &C, 1) != 1) return;
    pollfd P{Let_Go[0], POLLIN, 0};
    poll(&P, 1, 20000);
  });
  TMessages Got;
  bool Released = false;
  const auto Serve = [&] {
    Poll_Instance_Messages([&](int32_t W, int32_t L) {
      Got.emplace_back(W, L);
      shutdown(Listening, SHUT_RD);  // the name stays, but nobody listens on it
      return false;
    });
    char C;
    if (!Released && read(Told[0], &C, 1) == 1) {
      Released = true;
      Release_Single_Instance();
      EXPECT_EQ(write(Let_Go[1], &C, 1), 1);
    }
  };
  EXPECT_EQ(Later_Copy_Claim(Child, Serve), "First after the notice");
  EXPECT_EQ(Got, (TMessages{{5555, 8888}}));
  Release_Single_Instance();
  for (int Fd : {Told[0], Told[1], Let_Go[0], Let_Go[1]}) close(Fd);
}

// A process forked from a copy that runs no program of its own (as the system's message box
// under X) does not hold the copy's name: once the copy is killed, a new start takes the name at
// once, while that process lives on.
TEST(System, AKilledCopyLeavesItsNameFreeWhileItsBoxLives) {
  const std::string Title = "Vuxter Killed Copy Test " + std::to_string(getpid());
  // Ready: the copy holds the name and its box shows; the box holds its write end while it lives.
  // Hold: the box lives until the test closes its write end.
  int Ready[2], Hold[2];
  ASSERT_EQ(pipe(Ready), 0);
  ASSERT_EQ(pipe(Hold), 0);
  const pid_t Copy = fork();
  if (Copy == 0) {
    close(Ready[0]);
    close(Hold[1]);
    if (Claim_Single_Instance(Title) != TInstance_Claim::First) _exit(1);
    if (fork() == 0) {
      char C;
      while (read(Hold[0], &C, 1) < 0 && errno == EINTR) {
      }
      _exit(0);
    }
    const char C = 1;
    if (write(Ready[1], &C, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(Ready[1]);
  close(Hold[0]);
  char C = 0;
  ASSERT_EQ(read(Ready[0], &C, 1), 1);
  kill(Copy, SIGKILL);
  int Status = 0;
  ASSERT_EQ(waitpid(Copy, &Status, 0), Copy);
  ASSERT_TRUE(WIFSIGNALED(Status));

  // Bounded for the case that the name is held: the start would wait on the dead copy.
  const auto Since = std::chrono::steady_clock::now();
  const pid_t Start = Start_Later_Copy(Title);
  bool Ended = false;
  const auto Serve = [&] {
    if (!Ended && std::chrono::steady_clock::now() - Since > std::chrono::seconds(5)) {
      Ended = true;
      kill(Start, SIGTERM);
    }
  };
  EXPECT_EQ(Later_Copy_Claim(Start, Serve), "First");
  pollfd P{Ready[0], POLLIN, 0};
  EXPECT_EQ(poll(&P, 1, 0), 0) << "the box ended before the start";
  // The box ends; its end of the pipe goes with it.
  close(Hold[1]);
  EXPECT_EQ(poll(&P, 1, 10000), 1);
  EXPECT_EQ(read(Ready[0], &C, 1), 0);
  close(Ready[0]);
}

// The display a copy is started on, as DISPLAY and WAYLAND_DISPLAY name it (null: unset).
struct TDesktop {
  const char* X;
  const char* Wayland;
};

static void Set_Or_Unset(const char* Name, const char* Value) {
  if (Value)
    setenv(Name, Value, 1);
  else
    unsetenv(Name);
}

static void Enter_Desktop(const TDesktop& D) {
  Set_Or_Unset("DISPLAY", D.X);
  Set_Or_Unset("WAYLAND_DISPLAY", D.Wayland);
}

// Puts DISPLAY and WAYLAND_DISPLAY back as they were.
struct TDesktop_Scope {
  std::string X, Wayland;
  bool Had_X, Had_Wayland;
  TDesktop_Scope()
      : X(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : ""),
        Wayland(std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : ""),
        Had_X(std::getenv("DISPLAY") != nullptr),
        Had_Wayland(std::getenv("WAYLAND_DISPLAY") != nullptr) {}
  ~TDesktop_Scope() { Enter_Desktop({Had_X ? X.c_str() : nullptr, Had_Wayland ? Wayland.c_str() : nullptr}); }
};

// One copy per user and desktop: a second start on the first copy's desktop (its screen number
// aside) brings that copy up and ends; a start on another display, or with none, is a first copy
// of its own and asks nothing of the running one.
TEST(System, OneCopyPerDesktop) {
  TDesktop_Scope Restore;
  const std::string Title = "Vuxter Desktop Test " + std::to_string(getpid());
  const std::string Long_A = "/run/user/1000/" + std::string(120, 'w') + "-a";
  const std::string Long_B = "/run/user/1000/" + std::string(120, 'w') + "-b";
  struct Case {
    TDesktop First, Second;
    bool Same;
  } Cases[] = {
      {{":91", nullptr}, {":91", nullptr}, true},
      {{":91", nullptr}, {":91.0", nullptr}, true},
      {{":91.1", nullptr}, {"unix:91", nullptr}, true},
      {{":91", nullptr}, {":92", nullptr}, false},
      {{":91", nullptr}, {":910", nullptr}, false},
      {{":91", nullptr}, {nullptr, nullptr}, false},
      {{nullptr, nullptr}, {nullptr, nullptr}, true},
      {{":91", nullptr}, {":91", "wayland-1"}, false},
      {{":0", "wayland-0"}, {":0", "wayland-0"}, true},
      {{nullptr, "wayland-0"}, {nullptr, "wayland-1"}, false},
      {{nullptr, Long_A.c_str()}, {nullptr, Long_A.c_str()}, true},
      {{nullptr, Long_A.c_str()}, {nullptr, Long_B.c_str()}, false},
  };
  for (const Case& C : Cases) {
    const std::string Shown = std::string(C.First.X ? C.First.X : "-") + "/" +
                              (C.First.Wayland ? C.First.Wayland : "-") + " then " +
                              (C.Second.X ? C.Second.X : "-") + "/" +
                              (C.Second.Wayland ? C.Second.Wayland : "-");
    Enter_Desktop(C.First);
    ASSERT_EQ(Claim_Single_Instance(Title), TInstance_Claim::First) << Shown;
    Enter_Desktop(C.Second);
    const pid_t Child = Start_Later_Copy(Title);
    TMessages Got;
    EXPECT_EQ(Later_Copy_Claim(Child, Taking(Got)), C.Same ? "Signalled" : "First") << Shown;
    const TMessages Want = C.Same ? TMessages{{5555, 8888}} : TMessages{};
    EXPECT_EQ(Got, Want) << Shown;
    Release_Single_Instance();
  }
}


// A box shown in a process of its own, as the system's message boxes are: Show prepares the box
// for 150 ms, starts the box's process and waits for it (retrying when a signal interrupts the
// wait). The box's process answers after Answer_Ms (a button pressed), or never within the test
// (-1).
static int Box_Status(int Answer_Ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  pid_t Box = fork();
  if (Box == 0) {
    timespec Wait{Answer_Ms < 0 ? 60 : Answer_Ms / 1000, (Answer_Ms < 0 ? 0 : Answer_Ms % 1000) * 1000000L};
    nanosleep(&Wait, nullptr);
    _exit(7);
  }
  int Status = 0;
  while (waitpid(Box, &Status, 0) < 0 && errno == EINTR) {
  }
  return Status;
}

// A quit request that comes while the box waits for its button ends the box's process, so that
// the program can end; a box answered before it is left alone, and so is a process another
// thread starts meanwhile.
TEST(System, AQuitRequestEndsTheBoxThatWaits) {
  using Clock = std::chrono::steady_clock;
  struct {
    const char* Name;
    int Answer_Ms, Quit_Ms;  // -1: never
    bool Ended;
  } Cases[] = {
      {"answered, no quit", 100, -1, false},
      {"answered before the quit", 100, 1500, false},
      {"quit while it waits", -1, 300, true},
      {"quit as it shows", -1, 0, true},
  };
  for (const auto& C : Cases) {
    const Clock::time_point Start = Clock::now();
    const auto Quit = [&] {
      return C.Quit_Ms >= 0 && Clock::now() - Start >= std::chrono::milliseconds(C.Quit_Ms);
    };
    // Another thread starts a process of its own while the box is prepared; it must end by
    // itself.
    int Other_Status = -1;
    std::thread Other([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      pid_t Other_Child = fork();
      if (Other_Child == 0) {
        timespec Wait{0, 700 * 1000000L};
        nanosleep(&Wait, nullptr);
        _exit(3);
      }
      waitpid(Other_Child, &Other_Status, 0);
    });
    int Status = 0;
    const bool Ended = Run_Box_Until([&] { Status = Box_Status(C.Answer_Ms); }, Quit);
    const double Took = std::chrono::duration<double>(Clock::now() - Start).count();
    Other.join();
    EXPECT_EQ(Ended, C.Ended) << C.Name;
    if (C.Ended) {
      EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGKILL) << C.Name;
      EXPECT_LT(Took, 5.0) << C.Name;
    } else {
      EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 7) << C.Name;
    }
    EXPECT_TRUE(WIFEXITED(Other_Status) && WEXITSTATUS(Other_Status) == 3) << C.Name;
  }
}

}  // namespace
