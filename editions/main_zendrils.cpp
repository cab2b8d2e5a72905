// vuxter-zendrils: the time-attack edition.
#include "editions/Edition.h"
#include "editions/Program.h"

int main(int argc, char** argv) {
  Set_Edition(TEdition::Zendrils);
  return Run_Program(argc, argv);
}
