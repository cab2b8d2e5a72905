// vuxter-sim: runs a level headless and prints one state hash per step (see --help).
#include <iostream>

#include "tools/common/Sim_Main.h"

int main(int Argc, char** Argv) {
  return Sim_Main(std::vector<std::string>(Argv + 1, Argv + Argc), std::cout, std::cerr);
}
