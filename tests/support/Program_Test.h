// A whole program started from a temporary program folder with a manual clock, for the tests
// that drive start-up and the main window's timer. The process-wide settings and flags a start
// reads are reset before each test and put back after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/Declars.h"
#include "platform/app/Clock.h"
#include "tests/support/Record_Writer.h"

// Clean settings, frame timing and start flags, with Clock as the program's clock at 50 s; Title
// (with the process id added) names this copy, so that copies of other runs never meet it.
void Reset_Program_State(TManual_Clock& Clock, const std::string& Title);

class TProgram_Test : public ::testing::Test {
 protected:
  TArchive_Fixture Data;
  TManual_Clock Clock;
  std::string Saved_Program_Dir = Program_Dir;

  // Clean settings, frame timing and start flags; Title (with the process id added) names this
  // test's copy, so that copies of other test runs never meet it.
  void Reset_Process(const std::string& Title);
  // The time-attack edition, the real clock and the default settings again.
  void Restore_Process();
  // One timer event of the main window Ms after the previous one.
  void Event(uint32_t Ms);
};
