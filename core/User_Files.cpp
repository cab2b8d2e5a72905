/*
 * Picks where the game's files are written and read. Write_Path asks Write_Folder, which keeps the
 * program folder while it is writable or missing, and otherwise makes and returns the user's data
 * folder. Read_Path makes the same test, so a file written to the user's folder is found there
 * first. Every path built here uses User_Folder_Name, which must hold the edition's name before
 * the first call. One flag, shared across the run, lets only the first failure reach
 * Save_Failure_Hook.
 */
#include "core/User_Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/Declars.h"
#include "core/Texts_u.h"

std::string User_Folder_Name = "vuxter";
std::function<void(const std::string& Text)> Save_Failure_Hook;

namespace {

bool Save_Failure_Reported = false;

bool Is_File(const std::string& Path) {
  Set_Err_Site(116001);
  struct stat St;
  return stat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

bool Is_Folder(const std::string& Path) {
  Set_Err_Site(116002);
  struct stat St;
  return stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// Makes every missing folder of Path (ending in '/').
bool Make_Folders(const std::string& Path) {
  Set_Err_Site(116003);
  // The search starts at 1 so the leading '/' of an absolute path makes no empty part.
  // "/home/u/x/" tries "/home", "/home/u" and "/home/u/x" in turn, with mode 0700; EEXIST covers a
  // folder that appeared meanwhile.
  for (size_t I = 1; (I = Path.find('/', I)) != std::string::npos; ++I) {
    const std::string Part = Path.substr(0, I);
    if (!Is_Folder(Part) && mkdir(Part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return Is_Folder(Path);
}

std::string With_Slash(std::string S) {
  Set_Err_Site(116004);
  if (!S.empty() && S.back() != '/') S += '/';
  return S;
}

}  // namespace

std::string User_Data_Folder() {
  Set_Err_Site(116005);
  const char* Xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the base directory rules say.
  if (Xdg && Xdg[0] == '/') return With_Slash(Xdg) + User_Folder_Name + "/";
  const char* Home = std::getenv("HOME");
  if (Home && Home[0] == '/') return With_Slash(Home) + ".local/share/" + User_Folder_Name + "/";
  return std::string();
}

bool Folder_Writable(const std::string& Folder) {
  // Creating entries needs both write and search (execute) permission on the folder.
  return Is_Folder(Folder) && access(Folder.c_str(), W_OK | X_OK) == 0;
}

std::string Write_Folder(const std::string& Folder) {
  Set_Err_Site(116006);
  // A folder that is gone is a failed save, not a read-only installation.
  if (!Is_Folder(Folder) || Folder_Writable(Folder)) return Folder;
  const std::string User = User_Data_Folder();
  if (User.empty() || !Make_Folders(User)) return std::string();
  return User;
}

std::string Write_Path(const std::string& Folder, const std::string& Name) {
  Set_Err_Site(116007);
  const std::string Target = Write_Folder(Folder);
  // With nowhere to write, the program folder's name: the save fails and is reported.
  return (Target.empty() ? Folder : Target) + Name;
}

std::string Read_Path(const std::string& Folder, const std::string& Name) {
  Set_Err_Site(116008);
  // This is the same test Write_Folder uses to switch folders.
  if (Is_Folder(Folder) && !Folder_Writable(Folder)) {
    const std::string User = User_Data_Folder();
    if (!User.empty() && Is_File(User + Name)) return User + Name;
  }
  return Folder + Name;
}

std::string Find_Data_Folder(const std::string& Program_Folder) {
  Set_Err_Site(116009);
  const std::string Dir = With_Slash(Program_Folder);
  if (Is_File(Dir + "Vuxter.msf")) return Dir;
  const std::string Installed = Dir + "../share/" + User_Folder_Name + "/";
  if (Is_File(Installed + "Vuxter.msf")) {
    char Real[4096];
    // realpath removes the "..", giving the real installed folder; if it fails, the unresolved
    // path is used.
    if (realpath(Installed.c_str(), Real)) return With_Slash(Real);
    return Installed;
  }
  return Dir;
}

void Report_Save_Failure(const std::string& Path) {
  Set_Err_Site(116010);
  if (Save_Failure_Reported) return;
  Save_Failure_Reported = true;
  // errno is read as the failed write left it; zero adds no reason.
  const std::string Why = errno ? std::string(": ") + std::strerror(errno) : std::string();
  // The flag is set even without a hook, so a failure before the hook is set silences later ones
  // until Reset_Save_Failure_Report.
  if (Save_Failure_Hook)
    Save_Failure_Hook(Wide_To_Utf8(Texts[Text_Save_Failed]) + "\n" + Path + Why + "\n" +
                      Wide_To_Utf8(Texts[Text_Old_File_Kept]));
}

void Reset_Save_Failure_Report() { Save_Failure_Reported = false; }
