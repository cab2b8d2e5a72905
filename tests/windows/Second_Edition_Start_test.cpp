// The demonstration program's display test on its own test level, run through the main
// window's timer events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "core/Declars.h"
#include "core/MassFile_u.h"
#include "editions/Edition.h"
#include "editions/Program.h"
#include "game/Frame_Timing.h"
#include "game/GameMan_u.h"
#include "game/Play_Level.h"
#include "game/Unit1.h"
#include "platform/app/Clock.h"
#include "tests/support/Level_Writer.h"
#include "tests/support/Program_Test.h"
#include "tests/support/Record_Writer.h"
#include "windows/Options_u.h"
#include "windows/Start_u.h"

namespace {

// Each test resets the process under its own title, chooses the second edition and writes one
// archive in which all three level names hold the same fixture level, so only the file name tells
// the levels apart.
class SecondEditionStart : public TProgram_Test {
 protected:
  void SetUp() override {
    Reset_Process("Vuxter Second Edition Test");
    Set_Edition(TEdition::Quandels);
    const std::vector<uint8_t> Level = Level_File_Bytes(TLevel_Fixture());
    Data.Write_Archive(1, TArchive_Builder()
                              .Add("Levels\\_MainMenu_.map", Level)
                              .Add("Levels\\Tremora 1.map", Level)
                              .Add("Levels\\testing.map", Level));
  }
  void TearDown() override { Restore_Process(); }
  // Opens the program, lets the first timer event show the start window, turns CheckBox1 off so
  // play starts windowed, asks for play and runs one more event for it to begin; returns null when
  // no game manager exists, which the caller's assertion catches.
  TPlay_Level* Start(TProgram& Program, bool Display_Test) {
    std::string Error;
    EXPECT_TRUE(Program.Open(Data.Dir.Path(), Error)) << Error;
    Event(1);
    EXPECT_TRUE(StartForm->Visible());
    EXPECT_FALSE(StartForm->Image5.Visible) << "no edition badge";
    OptionsForm->CheckBox1.Set_Checked(false);
    EXPECT_TRUE(StartForm->Start_Play(Display_Test));
    Event(1);
    return Game_Man ? Play_Level_Of(Game_Man->Current_Level) : nullptr;
  }
};

TEST_F(SecondEditionStart, DisplayTestPlaysTheTestLevelAndEndsAfter1000Ticks) {
  TProgram Program;
  TPlay_Level* Test_Level = Start(Program, true);
  ASSERT_NE(Test_Level, nullptr);
  EXPECT_EQ(Map_Name_Of(Test_Level->Level.File_Path), "testing.map");
  EXPECT_FALSE(Test_Level->Level.Auto_Play_Replay) << "the file names no replay";
  EXPECT_FALSE(Test_Level->Level.Playing_Replay);
  Set_Key_State(27, true);  // Escape does nothing in the display test
  int32_t Last_Ticks = 0;
  // The loop stops once Start_Pending is set; 1100 events leave room beyond the 1000 ticks the
  // test runs.
  for (int32_t I = 0; I < 1100 && !Start_Pending; ++I) {
    // Reads the tick count before each event, so Last_Ticks keeps the count from the last event
    // that still had a level.
    if (TPlay_Level* P = Game_Man ? Play_Level_Of(Game_Man->Current_Level) : nullptr)
      Last_Ticks = P->Level.Tick_Count;
    Event(20);
  }
  EXPECT_TRUE(Start_Pending);
  EXPECT_GE(Last_Ticks, 995) << "ended by its ticks, not at once";
  EXPECT_EQ(Game_Man, nullptr);
  Program.Close();
}

}  // namespace
