// Where the game's own files go, where its data is found, and the one-time save failure report.
#include "core/User_Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Test_Dirs.h"

namespace {

// Sets or clears an environment variable for a scope.
class TEnv {
 public:
  // Remembers the earlier value, or its absence, before changing it, so the destructor can restore
  // exactly that state.
  TEnv(const char* Name, std::optional<std::string> Value) : Name(Name) {
    if (const char* Old_Value = std::getenv(Name)) Old = Old_Value;
    if (Value) setenv(Name, Value->c_str(), 1);
    else unsetenv(Name);
  }
  ~TEnv() {
    if (Old) setenv(Name, Old->c_str(), 1);
    else unsetenv(Name);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; every use here passes a string
  // literal.
  const char* Name;
  std::optional<std::string> Old;
};

// User_Data_Folder uses XDG_DATA_HOME only when it is non-empty and absolute; otherwise it uses
// HOME/.local/share. It returns an empty string when HOME is unset or relative. A trailing slash
// on the variable does not double the separator, and every non-empty result ends in '/'.
TEST(User_Files, The_Users_Data_Folder_Follows_The_Base_Directory_Rules) {
  const std::string Saved = User_Folder_Name;
  User_Folder_Name = "vuxter-zendrils";
  const struct {
    std::optional<std::string> Xdg, Home;
    std::string Folder;
  } Cases[] = {
      {"/data/me", "/home/me", "/data/me/vuxter-zendrils/"},
      {"/data/me/", "/home/me", "/data/me/vuxter-zendrils/"},
      {std::nullopt, "/home/me", "/home/me/.local/share/vuxter-zendrils/"},
      {"", "/home/me", "/home/me/.local/share/vuxter-zendrils/"},
      {"relative/data", "/home/me", "/home/me/.local/share/vuxter-zendrils/"},  // ignored
      {std::nullopt, std::nullopt, ""},
      {std::nullopt, "not/absolute", ""},
  };
  for (const auto& C : Cases) {
    // Both variables are set per case and restored when these objects leave scope at the end of
    // the iteration.
    TEnv Xdg("XDG_DATA_HOME", C.Xdg);
    TEnv Home("HOME", C.Home);
    EXPECT_EQ(User_Data_Folder(), C.Folder) << C.Xdg.value_or("(none)") << " " << C.Home.value_or("(none)");
  }
  User_Folder_Name = Saved;
}

// Find_Data_Folder looks for the data archive beside the program, then in
// share/<User_Folder_Name>/ next to a bin folder. Otherwise it returns the program folder. A
// missing trailing slash is added.
TEST(User_Files, Data_Is_Found_Beside_The_Program_Or_In_The_Installed_Folder) {
  TTemp_Dir Dir;
  const std::string Saved = User_Folder_Name;
  User_Folder_Name = "vuxter-quandels";
  namespace fs = std::filesystem;
  fs::create_directories(Dir.Path() + "beside");
  fs::create_directories(Dir.Path() + "prefix/bin");
  fs::create_directories(Dir.Path() + "prefix/share/vuxter-quandels");
  fs::create_directories(Dir.Path() + "empty/bin");
  Dir.Write_File("beside/Vuxter.msf", "x");
  Dir.Write_File("prefix/share/vuxter-quandels/Vuxter.msf", "x");
  const struct {
    std::string Program, Found;
  } Cases[] = {
      {"beside/", "beside/"},
      {"beside", "beside/"},
      {"prefix/bin/", "prefix/share/vuxter-quandels/"},
      {"empty/bin/", "empty/bin/"},  // nowhere: the program folder, which reports the missing data
  };
  for (const auto& C : Cases)
    EXPECT_EQ(Find_Data_Folder(Dir.Path() + C.Program), Dir.Path() + C.Found) << C.Program;
  User_Folder_Name = Saved;
}

// When the program folder is writable or missing, reading and writing both stay there, even though
// a copy exists in the user data folder.
TEST(User_Files, A_Writable_Or_Missing_Program_Folder_Keeps_The_Files) {
  TTemp_Dir Dir;
  TEnv Xdg("XDG_DATA_HOME", Dir.Path() + "xdg");
  const std::string User = User_Data_Folder();
  std::filesystem::create_directories(User);
  Dir.Write_File("xdg/" + User_Folder_Name + "/VuxDat.ini", "user copy");
  // The program folder can be written: its own files, the user's copy is not looked at.
  EXPECT_EQ(Write_Path(Dir.Path(), "VuxDat.ini"), Dir.Path() + "VuxDat.ini");
  EXPECT_EQ(Read_Path(Dir.Path(), "VuxDat.ini"), Dir.Path() + "VuxDat.ini");
  // A folder that is gone is a save that fails, not a reason to write elsewhere.
  const std::string Gone = Dir.Path() + "gone/";
  EXPECT_EQ(Write_Path(Gone, "VuxDat.ini"), Gone + "VuxDat.ini");
  EXPECT_EQ(Read_Path(Gone, "VuxDat.ini"), Gone + "VuxDat.ini");
}

// After a reset, only the first Report_Save_Failure reaches the hook, with the path and the
// message for the current errno. Reset re-arms the report; it is called again at the end so later
// tests start armed.
TEST(User_Files, A_Failed_Save_Is_Reported_Once_Per_Run) {
  std::vector<std::string> Told;
  Save_Failure_Hook = [&](const std::string& Text) { Told.push_back(Text); };
  Reset_Save_Failure_Report();
  errno = ENOSPC;
  Report_Save_Failure("/games/VuxDat.ini");
  Report_Save_Failure("/games/VuxterSettings.ini");
  ASSERT_EQ(Told.size(), 1u);
  EXPECT_NE(Told[0].find("/games/VuxDat.ini"), std::string::npos);
  EXPECT_NE(Told[0].find("No space left on device"), std::string::npos);
  Reset_Save_Failure_Report();
  Report_Save_Failure("/games/VuxDat.ini");
  EXPECT_EQ(Told.size(), 2u);
  Save_Failure_Hook = nullptr;
  Reset_Save_Failure_Report();
}

}  // namespace
