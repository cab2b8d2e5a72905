// msfpack: builds a data archive.
//
//   msfpack DIR OUT.msf          every file below DIR, named by its path relative to DIR
//   msfpack -l LIST OUT.msf      LIST holds lines "disk path<TAB>archive name" ("-": stdin)
//
// Archive names use backslashes ("Levels\Zendrils.map"); the game looks entries up by folder and
// name, ignoring ASCII case, so a file directly in DIR (no folder) can never be found.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/MassFile_u.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Read_Disk_File(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  if (!F) throw std::runtime_error("cannot read " + Path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
}

std::vector<TMassFileEntry> From_Folder(const std::string& Dir) {
  if (!fs::is_directory(Dir)) throw std::runtime_error(Dir + " is not a folder");
  std::vector<std::pair<std::string, std::string>> Files;  // archive name, disk path
  for (const fs::directory_entry& E :
       fs::recursive_directory_iterator(Dir, fs::directory_options::follow_directory_symlink)) {
    if (!E.is_regular_file()) continue;
    std::string Rel = fs::relative(E.path(), Dir).generic_string();
    std::replace(Rel.begin(), Rel.end(), '/', '\\');
    Files.emplace_back(Rel, E.path().string());
  }
  std::sort(Files.begin(), Files.end());  // the same folder always gives the same archive
  std::vector<TMassFileEntry> Entries;
  for (const auto& [Name, Path] : Files) Entries.push_back({Name, Read_Disk_File(Path)});
  return Entries;
}

std::vector<TMassFileEntry> From_List(const std::string& List_File) {
  std::ifstream File;
  std::istream* In = &std::cin;
  if (List_File != "-") {
    File.open(List_File);
    if (!File) throw std::runtime_error("cannot read " + List_File);
    In = &File;
  }
  std::vector<TMassFileEntry> Entries;
  std::string Line;
  int Line_No = 0;
  while (std::getline(*In, Line)) {
    ++Line_No;
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (Line.empty()) continue;
    size_t Tab = Line.find('\t');
    if (Tab == std::string::npos || Tab == 0 || Tab + 1 == Line.size())
      throw std::runtime_error(List_File + ":" + std::to_string(Line_No) +
                               ": expected \"disk path<TAB>archive name\"");
    Entries.push_back({Line.substr(Tab + 1), Read_Disk_File(Line.substr(0, Tab))});
  }
  return Entries;
}

// Entries the game could never find, or finds only once, are worth a word.
void Warn_About(const std::vector<TMassFileEntry>& Entries) {
  std::map<std::string, std::string> Seen;
  for (const TMassFileEntry& E : Entries) {
    if (E.Path.find('\\') == std::string::npos)
      std::fprintf(stderr, "msfpack: warning: %s has no folder; the game cannot find it\n",
                   E.Path.c_str());
    auto [It, New] = Seen.emplace(Upper_Ascii(E.Path), E.Path);
    if (!New)
      std::fprintf(stderr, "msfpack: warning: %s hides %s (names ignore case)\n",
                   It->second.c_str(), E.Path.c_str());
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: msfpack DIR OUT.msf\n"
               "       msfpack -l LIST OUT.msf   (LIST lines: disk path<TAB>archive name; - is stdin)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> Args(argv + 1, argv + argc);
  try {
    std::vector<TMassFileEntry> Entries;
    std::string Out;
    if (Args.size() == 2 && Args[0] != "-l") {
      Entries = From_Folder(Args[0]);
      Out = Args[1];
    } else if (Args.size() == 3 && Args[0] == "-l") {
      Entries = From_List(Args[1]);
      Out = Args[2];
    } else {
      return Usage();
    }
    Warn_About(Entries);
    std::vector<uint8_t> Bytes = Build_Mass_File(Entries);
    if (!Write_File_Atomic(Out, Bytes.data(), Bytes.size()))
      throw std::runtime_error("cannot write " + Out);
    return 0;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "msfpack: %s\n", E.what());
    return 1;
  }
}
