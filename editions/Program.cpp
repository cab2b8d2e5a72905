#include "editions/Program.h"

#include <cstdio>

#include "core/Declars.h"
#include "editions/Edition.h"

int Run_Program(int, char**) {
  std::printf("%s %s\n", Product_Title.c_str(), Version_Text.c_str());
  std::printf(
      "This build holds the engine core only: the shared declarations, geometry and the game\n"
      "loop's timing. The game itself is not playable yet; see README.md for what is done.\n");
  return 0;
}
