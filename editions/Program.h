// The program's main: everything both entry points share once the edition is set.
#pragma once

int Run_Program(int argc, char** argv);
