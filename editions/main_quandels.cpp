// vuxter-quandels: the demonstration build of the full edition.
#include "editions/Edition.h"
#include "editions/Program.h"

int main(int argc, char** argv) {
  Set_Edition(TEdition::Quandels);
  return Run_Program(argc, argv);
}
