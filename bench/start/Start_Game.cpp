// The game for a cold start, as a player starts it, on the game's library as the programs are:
// the program objects and windows ("opened"), the start window's first frame ("start_window");
// then play, with the device, the sounds, the game manager and the start levels ("playing"), and
// the game's first frame ("first_frame"). The
// main window's timer is driven by hand (each event one 10 ms step), so nothing waits.
//   vuxter-start-game FD DATA_FOLDER
#include <GL/gl.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "bench/start/Start_Moments.h"
#include "core/Declars.h"
#include "editions/Edition.h"
#include "editions/Program.h"
#include "game/Game_Loop.h"
#include "game/GameMan_u.h"
#include "game/Unit1.h"
#include "platform/app/Clock.h"
#include "platform/forms/Form_Window.h"
#include "render/MDX_u.h"
#include "windows/Options_u.h"
#include "windows/Start_u.h"

int main(int Argc, char** Argv) {
  if (Argc != 3) return 2;
  const int Fd = std::atoi(Argv[1]);
  Set_Edition(TEdition::Zendrils);
  TManual_Clock Clock;
  Clock.Now = 50000;
  Set_Clock(&Clock);
  Product_Title = "Vuxter Cold Start " + std::to_string(getpid());
  const auto Event = [&](uint32_t Ms) {
    Clock.Now += Ms;
    Form1->Timer1Timer(static_cast<int32_t>(Ms));
  };
  static TProgram Program;  // never closed: the process ends at the last report
  std::string Error;
  if (!Program.Open(Argv[2], Error)) return 1;
  Report_Moment(Fd, "opened");
  Event(1);
  Draw_Form_Windows();
  if (!StartForm || !StartForm->Visible()) return 1;
  Report_Moment(Fd, "start_window");

  OptionsForm->CheckBox1.Set_Checked(false);
  if (!StartForm->Start_Play(false)) return 1;
  ::Setup.Width = 1024;
  ::Setup.Height = 768;
  Event(1);
  if (!Game_Man || !MDX) return 1;
  Report_Moment(Fd, "playing");
  Clock.Now += 10;
  Run_Loop_Event(Form1->Loop);
  glFinish();
  Report_Moment(Fd, "first_frame");
  _exit(0);
}
