// Services of the system around the game: the program folder, the computer name, opening a web
// page, and the check that only one copy of each edition runs per user and desktop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The real folder of the running program, with a trailing '/'.
std::string Program_Folder();
// The host name, at most 15 characters; "unknown" when there is none.
std::string Host_Computer_Name();
// Asks for a higher scheduling priority for the game; quietly keeps the normal one when refused.
void Raise_Process_Priority();
// Keeps the heap in large steps and asks the kernel to back it with huge pages where it can:
// the start of play fills tens of megabytes (textures, decoded pictures and sounds, buffers), and
// the first touch of each fresh small page costs more than the copy into it. Memory use grows by
// a few tens of megabytes at most; where the system has no huge pages nothing changes.
void Prefer_Huge_Pages();
// After Prefer_Huge_Pages, extends the advice over what the heap has grown to since (the main
// loop calls it once a pass); before it, does nothing.
void Cover_Heap_Growth();
// The decimal separator of a locale's number format ("" names the user's, from the
// environment); '.' when the locale is unknown or its separator is not one character.
char Locale_Decimal_Separator(const char* Locale_Name = "");

// An address the browser may be given: http:// or https:// (scheme in any case), something
// after it, and no control characters or blanks.
bool Is_Web_Address(const std::string& Url);
// Starts the opener (xdg-open) on Url with an argument list, never through a shell, and does not
// wait for it: a thread of its own waits for that process alone and notes on the app clock when
// it ended. False when the address is refused or the opener could not be started.
bool Open_Web_Page(const std::string& Url);
// Collects the openers that ended; Failed gets the address of each that ended unsuccessfully
// within Web_Opener_Verdict_Ms of its start (measured to when it ended, however late the poll
// comes): no browser opened the page.
void Poll_Web_Pages(const std::function<void(const std::string& Url)>& Failed);
inline constexpr uint32_t Web_Opener_Verdict_Ms = 10000;
int32_t Web_Openers_Running();  // started and not yet collected
int32_t Web_Openers_Ended();    // ended and waiting for Poll_Web_Pages to collect them
// The program started by Open_Web_Page; empty: xdg-open (tests set a stand-in).
void Set_Web_Opener(const std::string& Program);

// The first copy of an edition (per user and desktop) keeps a listening socket named after the
// edition title, the user and the desktop; a later copy on the same desktop sends it (5555, 8888)
// and waits for its answer for as long as that copy lives: a copy that is busy (stopped, loading,
// under a message box) answers once its main loop runs again, the loop that brings it to the
// front. Signalled: it took the start, so this copy can end. A copy that is ending, or gone, does
// not take it: the name is claimed as soon as it is free (First). Quit: a quit signal (see
// Catch_Quit_Signals) ended the wait. Failed: no socket, or what holds the name is no copy of the
// game to wait for (another user's process, or one that does not listen). Waiting is told once,
// with the running copy's process id, when the wait has lasted Instance_Wait_Notice_Ms. A copy on
// another desktop (another X or Wayland display, or none) is a first copy of its own: the window
// it would bring up is not on its screen. The name is this process's alone: no process it starts
// (a forked one that runs no program of its own, as the system's message box, included) keeps
// it, so a copy that is gone, however it ended, leaves it free at once.
enum class TInstance_Claim { First, Signalled, Quit, Failed };
inline constexpr uint32_t Instance_Wait_Notice_Ms = 1000;
TInstance_Claim Claim_Single_Instance(const std::string& Title,
                                      const std::function<void(int32_t Pid)>& Waiting = {});
// Reads what later copies sent (never blocks for long); Handler gets each pair of numbers that
// came whole from a process of the same user that still waits, and returns whether this copy
// takes the start (the sender is told so and ends).
void Poll_Instance_Messages(const std::function<bool(int32_t, int32_t)>& Handler);
// Lets the name go: a copy that ends does so after its last write of the files a later copy reads.
void Release_Single_Instance();

// The system's request to end (SIGTERM, SIGINT): from Catch_Quit_Signals on, a signal only marks
// the request, which the main loop reads on its next pass, whatever the program is doing then,
// and ends the program in its own orderly way. A signal the program was started to ignore stays
// ignored. SDL installs no handlers of its own.
void Catch_Quit_Signals();
bool Quit_Signalled();

// Shows a box that may wait for its process: Show runs on this thread; a process it starts from
// this thread (as the system's message boxes do under X and Wayland: one process for the box, its
// caller waiting for it) is ended as soon as Stop holds (asked every 50 ms while the box shows),
// so that Show returns instead of waiting for the box's button. True when the box was ended so.
// A box that Show draws in this process itself is not ended.
bool Run_Box_Until(const std::function<void()>& Show, const std::function<bool()>& Stop);
