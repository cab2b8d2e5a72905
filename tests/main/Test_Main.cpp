// The main of every test program: the game's services are in place before any test runs, as
// they are when a program starts. Tests that watch a service wrap the installed one.
#include <gtest/gtest.h>

#include "game/Game_Services.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  Install_Game_Services();
  return RUN_ALL_TESTS();
}
