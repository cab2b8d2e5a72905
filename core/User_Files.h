// Where the game keeps the files it writes (settings, player file, replays, error log): in the
// program folder when that can be written, else in the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share, a folder per edition), which is then also where they are read from first.
// Also: finding the game data beside the program or in its installed data folder, and the
// one-time report of a save that failed.
#pragma once

#include <functional>
#include <string>

// The name of the edition's folders (the user's data folder, the installed data folder).
extern std::string User_Folder_Name;

// $XDG_DATA_HOME (when absolute) or $HOME/.local/share, then User_Folder_Name, with a trailing
// '/'. Empty when neither variable gives a folder.
std::string User_Data_Folder();

// Whether files can be created in Folder (an existing folder the process may write).
bool Folder_Writable(const std::string& Folder);

// The folder to write a game file of Folder (the program folder) into: Folder itself when it
// can be written or is missing (the save then fails), else the user's data folder, made when
// missing. Empty when there is none.
std::string Write_Folder(const std::string& Folder);
// The file Name (relative, '/' separated) to write, and to read: a copy in the user's data
// folder counts first while Folder cannot be written.
std::string Write_Path(const std::string& Folder, const std::string& Name);
std::string Read_Path(const std::string& Folder, const std::string& Name);

// The folder holding the game data: Program_Folder when it has "Vuxter.msf", else the
// installed data folder Program_Folder/../share/<User_Folder_Name>/ when that has it, else
// Program_Folder. Folders end in '/'.
std::string Find_Data_Folder(const std::string& Program_Folder);

// A save that failed (Path, and why) is reported once per run through the hook, which the
// program points at the message window. The old file stays as it was.
extern std::function<void(const std::string& Text)> Save_Failure_Hook;
void Report_Save_Failure(const std::string& Path);
void Reset_Save_Failure_Report();  // a new run (tests)
