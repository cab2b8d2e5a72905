// The game installed like a Linux game: the install rules' layout, desktop entries and icons; an
// installed copy started from folders it cannot write keeps its files in the user's data
// folder and leaves the installation as it was; a save that fails keeps the old file whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "core/Declars.h"
#include "core/MassFile_u.h"
#include "core/Texts_u.h"
#include "core/User_Files.h"
#include "editions/Edition.h"
#include "editions/Program.h"
#include "game/Frame_Timing.h"
#include "game/GameMan_u.h"
#include "game/Unit1.h"
#include "platform/app/App.h"
#include "platform/app/Clock.h"
#include "tests/support/Level_Writer.h"
#include "tests/support/Shipped_Languages.h"
#include "tests/support/Record_Writer.h"
#include "tests/support/Test_Dirs.h"
#include "windows/Options_u.h"
#include "windows/Start_u.h"

namespace fs = std::filesystem;

namespace {

std::string Read_All(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  std::ostringstream S;
  S << F.rdbuf();
  return S.str();
}

// Every file under Root with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& Root) {
  std::map<std::string, std::string> M;
  for (const auto& E : fs::recursive_directory_iterator(Root))
    if (E.is_regular_file()) M[E.path().string()] = Read_All(E.path().string());
  return M;
}

std::vector<uint8_t> Start_Levels_Archive() {
  const std::vector<uint8_t> Level = Level_File_Bytes(TLevel_Fixture());
  TArchive_Builder B;
  B.Add("Levels\\Zendrils.map", Level).Add("Levels\\Tremora 1.map", Level);
  Add_Shipped_Languages(B);
  return B.Build();
}

// A run of the program from Data_Folder with a manual clock: the start window, play, Steps
// timer events of 10 ms, then Body. Returns what Body returns (0 for success).
int Run_Program_Session(const std::string& Data_Folder, int32_t Steps, const std::function<int()>& Body) {
  TManual_Clock Clock;
  Clock.Now = 50000;
  Set_Clock(&Clock);
  ::Setup = TSetup();
  Reset_Frame_Timing();
  Start_Pending = true;
  Product_Title = "Vuxter Installed Test " + std::to_string(getpid());
  int Result = 0;
  {
    TProgram Program;
    std::string Error;
    if (!Program.Open(Data_Folder, Error)) {
      std::fprintf(stderr, "open: %s\n", Error.c_str());
      Result = 10;
    } else {
      auto Event = [&](uint32_t Ms) {
        Clock.Now += Ms;
        Form1->Timer1Timer(static_cast<int32_t>(Ms));
      };
      Event(1);
      OptionsForm->CheckBox1.Set_Checked(false);
      if (!StartForm->Start_Play(false)) Result = 11;
      Event(1);
      if (!Game_Man) Result = 12;
      for (int32_t I = 0; I < Steps && Result == 0; ++I) Event(10);
      if (Result == 0) Result = Body();
      Program.Close();
    }
  }
  Set_Clock(nullptr);
  return Result;
}

// Runs Body in a child process; as root the child first becomes the unprivileged user "nobody",
// so that folders it does not own cannot be written. Returns the child's exit code.
int In_Child(const std::function<int()>& Body) {
  std::fflush(nullptr);
  const pid_t Child = fork();
  if (Child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    _exit(Body());
  }
  int Status = 0;
  waitpid(Child, &Status, 0);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 100 + WTERMSIG(Status);
}

TEST(Installed_Game, Installs_And_Keeps_Its_Files_In_The_Users_Data_Folder) {
  // In the system's temporary folder: the player ("nobody" when run as root) must reach the
  // installation, and the build folder may sit under a folder only its owner can enter.
  TTemp_Dir Dir(fs::temp_directory_path().string());
  chmod(Dir.Path().c_str(), 0755);
  const std::string Prefix = Dir.Path() + "prefix";
  const std::string Install = std::string("cmake --install \"") + VUXTER_BUILD_DIR + "\" --prefix \"" +
                              Prefix + "\" > \"" + Dir.Path() + "install.log\" 2>&1";
  ASSERT_EQ(std::system(Install.c_str()), 0) << Read_All(Dir.Path() + "install.log");

  // The layout: programs, desktop entries that pass the validator, icons.
  for (const char* Edition : {"zendrils", "quandels"}) {
    const std::string Program = std::string("vuxter-") + Edition;
    EXPECT_EQ(access((Prefix + "/bin/" + Program).c_str(), X_OK), 0) << Program;
    const std::string Entry = Prefix + "/share/applications/" + Program + ".desktop";
    const std::string Text = Read_All(Entry);
    EXPECT_NE(Text.find("Exec=" + Program + "\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("Categories=Game;"), std::string::npos) << Text;
    EXPECT_EQ(std::system(("desktop-file-validate \"" + Entry + "\"").c_str()), 0) << Entry;
    for (const char* Size : {"32x32", "64x64", "128x128"}) {
      const std::string Icon = Read_All(Prefix + "/share/icons/hicolor/" + Size + "/apps/" + Program + ".png");
      EXPECT_EQ(Icon.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << Program << " " << Size;
    }
  }
  EXPECT_NE(Read_All(Prefix + "/share/applications/vuxter-zendrils.desktop").find("Name=Vuxter Blorny Zendrils"),
            std::string::npos);

  // The game data: the data tool's when the build has it, else a small archive of our own.
  Set_Edition(TEdition::Zendrils);
  const std::string Data = Prefix + "/share/vuxter-zendrils/";
  if (!fs::exists(Data + "Vuxter.msf")) {
    fs::create_directories(Data);
    const std::vector<uint8_t> A = Start_Levels_Archive();
    std::ofstream(Data + "Vuxter.msf", std::ios::binary)
        .write(reinterpret_cast<const char*>(A.data()), static_cast<std::streamsize>(A.size()));
  }
  for (const auto& E : fs::recursive_directory_iterator(Prefix))
    chmod(E.path().c_str(), E.is_directory() ? 0755 : 0644);
  chmod(Prefix.c_str(), 0755);
  if (getuid() != 0) {  // without root the installation is made read-only instead
    for (const auto& E : fs::recursive_directory_iterator(Prefix))
      if (E.is_directory()) chmod(E.path().c_str(), 0555);
    chmod(Prefix.c_str(), 0555);
  }
  const auto Before = Snapshot(Prefix);

  const std::string Xdg = Dir.Path() + "xdg";
  fs::create_directories(Xdg);
  if (getuid() == 0) chown(Xdg.c_str(), 65534, 65534);
  setenv("XDG_DATA_HOME", Xdg.c_str(), 1);
  const std::string User = Xdg + "/vuxter-zendrils/";
  EXPECT_EQ(User_Data_Folder(), User);

  // First run: the data is found in the installed folder; a few hundred steps, then a settings
  // and a player save.
  const int First = In_Child([&] {
    if (chdir((Prefix + "/bin").c_str()) != 0) return 20;
    if (Folder_Writable(".")) return 21;
    const std::string Found = Find_Data_Folder(Prefix + "/bin/");
    if (Found != Data) {
      std::fprintf(stderr, "data folder %s\n", Found.c_str());
      return 22;
    }
    return Run_Program_Session(Found, 300, [] {
      ::Setup.Master_Volume = 37;
      if (!OptionsForm->Save_Settings()) return 23;
      Game_Man->Add_Player(u"Installed");
      if (!Game_Man->Save_Profiles()) return 24;
      return 0;
    });
  });
  EXPECT_EQ(First, 0);
  EXPECT_TRUE(fs::exists(User + Settings_File_Name));
  EXPECT_TRUE(fs::exists(User + "VuxDat.ini"));
  EXPECT_EQ(Snapshot(Prefix), Before);

  // Second run: the files are read from the user's data folder.
  const int Second = In_Child([&] {
    return Run_Program_Session(Find_Data_Folder(Prefix + "/bin/"), 10, [] {
      if (::Setup.Master_Volume != 37) return 30;
      if (Game_Man->Players.size() != 1) return 31;
      return 0;
    });
  });
  EXPECT_EQ(Second, 0);
  EXPECT_EQ(Snapshot(Prefix), Before);
  unsetenv("XDG_DATA_HOME");
  // Writable again, so that the temporary folder can go.
  chmod(Prefix.c_str(), 0755);
  for (const auto& E : fs::recursive_directory_iterator(Prefix))
    if (E.is_directory()) chmod(E.path().c_str(), 0755);
}

TEST(Installed_Game, A_Full_Disk_Keeps_The_Old_File_And_Says_So_Once) {
  TArchive_Fixture Data;
  Data.Write_Archive(1, Start_Levels_Archive());
  const std::string Folder = Data.Dir.Path();
  int Result = Run_Program_Session(Folder, 20, [&] {
    Game_Man->Add_Player(u"First");
    if (!Game_Man->Save_Profiles() || !OptionsForm->Save_Settings()) return 40;
    const std::string Players = Read_All(Folder + "VuxDat.ini");
    const std::string Settings = Read_All(Folder + Settings_File_Name);
    MessageForm->Hide();
    // Files may not grow past a few bytes from here on: every write runs out of room.
    signal(SIGXFSZ, SIG_IGN);
    rlimit Old;
    getrlimit(RLIMIT_FSIZE, &Old);
    rlimit Tiny = Old;
    Tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &Tiny);
    Game_Man->Add_Player(u"Second");
    const bool Players_Saved = Game_Man->Save_Profiles();
    const bool Shown_First = MessageForm->Visible();
    const std::u16string Text = MessageForm->TntLabel1.Caption;
    MessageForm->Hide();
    ::Setup.Master_Volume = 12;
    const bool Settings_Saved = OptionsForm->Save_Settings();
    const bool Shown_Again = MessageForm->Visible();
    setrlimit(RLIMIT_FSIZE, &Old);
    signal(SIGXFSZ, SIG_DFL);
    if (Players_Saved || Settings_Saved) return 41;
    if (Read_All(Folder + "VuxDat.ini") != Players) return 42;
    if (Read_All(Folder + Settings_File_Name) != Settings) return 43;
    if (!Shown_First || Text.find(u"could not save this file:\n" + Utf8_To_Wide(Folder)) == std::u16string::npos)
      return 44;
    if (Shown_Again) return 45;  // once per run
    // No half-written file is left beside them.
    for (const auto& E : fs::directory_iterator(Folder))
      if (E.path().string().find(".tmp") != std::string::npos) return 46;
    return 0;
  });
  EXPECT_EQ(Result, 0);
}

}  // namespace
