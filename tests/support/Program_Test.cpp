/*
 * Resets the process-wide settings, frame timing and start flags before a program test and puts
 * them back after it. It also delivers main-window timer events, advancing the manual clock first.
 */
#include "tests/support/Program_Test.h"

#include <unistd.h>

#include "editions/Edition.h"
#include "game/Frame_Timing.h"
#include "game/Unit1.h"

void TProgram_Test::Reset_Process(const std::string& Title) { Reset_Program_State(Clock, Title); }

void Reset_Program_State(TManual_Clock& Clock, const std::string& Title) {
  Clock.Now = 50000;
  // The clock is set to 50000 before it is installed, so the first time read after the reset is
  // 50000.
  Set_Clock(&Clock);
  ::Setup = TSetup();
  Reset_Frame_Timing();
  Fullscreen = Test_Mode = Quit_Requested = Paused = false;
  Russian_Edition = Russian_Logo_Shown = Publisher_Logo_Shown = false;
  Start_Pending = true;
  Product_Title = Title + " " + std::to_string(getpid());
}

void TProgram_Test::Restore_Process() {
  Set_Edition(TEdition::Zendrils);
  Set_Clock(nullptr);
  // Program_Dir is restored from the value saved when the fixture was constructed.
  Program_Dir = Saved_Program_Dir;
  ::Setup = TSetup();
  Clear_Keys();
  Test_Mode = Fullscreen = false;
  Publisher_Logo_Shown = false;
  Start_Pending = true;
}

void TProgram_Test::Event(uint32_t Ms) {
  // The clock moves first so that the timer handler reads the time Ms later than the previous
  // event.
  Clock.Now += Ms;
  Form1->Timer1Timer(static_cast<int32_t>(Ms));
}
