// The program's main: everything both entry points share once the edition is set.
#pragma once

#include <memory>
#include <string>

class TForm1;
class TStartForm;
class TOptionsForm;
class TMessageForm;
class TTexLib_Scope;
class TForm_Window;

// The process-wide objects and windows of a run, made in start-up order and taken down in the
// reverse order. Open stops at the first failure with a message for the user.
class TProgram {
 public:
  TProgram();
  ~TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  // From the program folder Folder (with a trailing '/'): the archives, the main window and the
  // forms in their order, the start window's link and language; the main window is shown and
  // its timer started (its first event shows the start window). False with Error set when the
  // game data or the display is missing.
  bool Open(const std::string& Folder, std::string& Error);
  // The message loop until the main window closes.
  void Run();
  void Close();

  std::unique_ptr<TForm1> Main;
  std::unique_ptr<TTexLib_Scope> Tex_Lib;  // the texture library, TexLib while it lives
  std::unique_ptr<TStartForm> Start;
  std::unique_ptr<TOptionsForm> Options;
  std::unique_ptr<TMessageForm> Message;
  // The windows of the shown forms (null when the system gives no window for forms).
  std::unique_ptr<TForm_Window> Start_Window, Options_Window, Message_Window;

 private:
  // The game's services are in place: the device may be released through them.
  bool Services_Installed = false;
};

// The program main (no arguments): single-instance check, then TProgram from the program's own
// folder; a missing piece is reported in a message box and ends the program with 1.
int Run_Program(int argc, char** argv);
