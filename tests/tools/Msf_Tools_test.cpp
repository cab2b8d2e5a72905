/*
 * Tests the msfpack and msfls tools by running them through the shell. msfpack packs a folder, or
 * a list of source and archive-name pairs, into an archive. msfls lists the archive's entries or
 * extracts one of them. The packed archive is then copied into an archive fixture, to check that
 * the game's archive reader finds each entry by its logical path. Usage errors exit with 2 and bad
 * data exits with 1, and every failure writes something to standard error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

#include "core/MassFile_u.h"
#include "tests/support/Record_Writer.h"
#include "tests/support/Test_Dirs.h"

namespace {

// Runs a tool with arguments (single-quoted; our temporary paths hold no quotes); returns its
// exit code, with its standard output in Out.
int Run_Tool(const TTemp_Dir& Dir, const std::string& Tool, const std::vector<std::string>& Args,
        std::string* Out = nullptr) {
  // The tool path and each argument are quoted so that paths with spaces, such as "Menu tick.ogg",
  // reach the tool whole.
  std::string Cmd = std::string("'") + VUXTER_TOOLS_DIR + Tool + "'";
  for (const std::string& A : Args) Cmd += " '" + A + "'";
  Cmd += " >'" + Dir.Path() + "stdout.txt' 2>'" + Dir.Path() + "stderr.txt'";
  int Status = std::system(Cmd.c_str());
  // Reads the output file after the tool exits.
  if (Out) *Out = Dir.Read_File("stdout.txt");
  // A tool that ends by a signal gives -1.
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

TEST(MsfTools, PackListAndExtract) {
  TTemp_Dir Dir;
  std::string Big(70000, '\0');
  // Fills the 70000 bytes with a varied pattern, so an entry that is cut short or garbled does not
  // compare equal.
  for (size_t i = 0; i < Big.size(); ++i) Big[i] = char(i * 7 + i / 300);
  const std::vector<std::pair<std::string, std::string>> Files = {
      {"src/Levels/Zendrils.map", "level"},
      {"src/Objects/Animations/Walk.vxs", Big},
      {"src/Vxvs/Empty.vxv", ""},
      {"src/Sounds/FX/Menu tick.ogg", "tick"},
  };
  for (const auto& [Name, Bytes] : Files) Dir.Write_File(Name, Bytes);

  ASSERT_EQ(Run_Tool(Dir, "msfpack", {Dir.Path() + "src", Dir.Path() + "out.msf"}), 0);
  std::string Listing;
  ASSERT_EQ(Run_Tool(Dir, "msfls", {Dir.Path() + "out.msf"}, &Listing), 0);
  // The listing drops the source folder's name, turns '/' into '\', writes names in upper case,
  // sorts them, and shows each size after a tab; the empty file is listed with size 0.
  EXPECT_EQ(Listing,
            "LEVELS\\ZENDRILS.MAP\t5\n"
            "OBJECTS\\ANIMATIONS\\WALK.VXS\t70000\n"
            "SOUNDS\\FX\\MENU TICK.OGG\t4\n"
            "VXVS\\EMPTY.VXV\t0\n");

  // Extraction finds the entry even though the name is given in mixed case.
  ASSERT_EQ(Run_Tool(Dir, "msfls", {Dir.Path() + "out.msf", "-x", "objects\\animations\\WALK.vxs", Dir.Path() + "walk"}), 0);
  EXPECT_EQ(Dir.Read_File("walk"), Big);
  // Asking for an entry that is not in the archive exits with 1.
  EXPECT_EQ(Run_Tool(Dir, "msfls", {Dir.Path() + "out.msf", "-x", "Levels\\None.map", Dir.Path() + "none"}), 1);

  // The game finds every entry under its logical path.
  TArchive_Fixture A;
  // Writes an empty archive to create archive slot 1, then overwrites its file with the packed
  // archive before Install.
  A.Write_Archive(1, TArchive_Builder());  // replaced by the packed one below
  std::filesystem::copy_file(Dir.Path() + "out.msf", A.Archive_Path(1),
                             std::filesystem::copy_options::overwrite_existing);
  A.Install();
  for (const auto& [Name, Bytes] : Files) {
    // Drops the "src/" prefix, turning a file path into the logical path the game looks up.
    std::string Logical = Name.substr(4);
    std::replace(Logical.begin(), Logical.end(), '/', '\\');
    ASSERT_TRUE(File_In_Archive(A.Path(Logical))) << Logical;
    TMassFileStream S(A.Path(Logical), TMassFileStream::Mode_Read);
    EXPECT_EQ(std::string(S.Data.begin(), S.Data.end()), Bytes) << Logical;
  }
}

TEST(MsfTools, PackFromList) {
  TTemp_Dir Dir;
  Dir.Write_File("a.bin", "AAA");
  Dir.Write_File("b.bin", "B");
  // Each list line holds a source path, a tab and an archive name. A CRLF line end and a blank
  // line are both accepted.
  Dir.Write_File("list.txt", Dir.Path() + "a.bin\tLevels\\A.map\r\n\n" + Dir.Path() + "b.bin\tTextures\\Sky\\B.png\n");
  ASSERT_EQ(Run_Tool(Dir, "msfpack", {"-l", Dir.Path() + "list.txt", Dir.Path() + "out.msf"}), 0);
  std::string Listing;
  ASSERT_EQ(Run_Tool(Dir, "msfls", {Dir.Path() + "out.msf"}, &Listing), 0);
  EXPECT_EQ(Listing, "LEVELS\\A.MAP\t3\nTEXTURES\\SKY\\B.PNG\t1\n");
}

TEST(MsfTools, BadInputIsReported) {
  TTemp_Dir Dir;
  Dir.Write_File("bad.msf", std::string("MSF archive\xFF\xFF\xFF\xFF", 15));
  Dir.Write_File("list.txt", "no tab here\n");
  struct TCase {
    const char* Tool;
    std::vector<std::string> Args;
    int Code;
  };
  // Missing arguments exit with 2. An archive that cannot be read, a missing input, and a list
  // line without a tab each exit with 1.
  const TCase Cases[] = {
      {"msfls", {}, 2},
      {"msfpack", {"only-one"}, 2},
      {"msfls", {Dir.Path() + "bad.msf"}, 1},
      {"msfls", {Dir.Path() + "missing.msf"}, 1},
      {"msfpack", {Dir.Path() + "missing", Dir.Path() + "o.msf"}, 1},
      {"msfpack", {"-l", Dir.Path() + "list.txt", Dir.Path() + "o.msf"}, 1},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(Run_Tool(Dir, C.Tool, C.Args), C.Code) << C.Tool;
    EXPECT_FALSE(Dir.Read_File("stderr.txt").empty()) << C.Tool;
  }
  // A pack that fails must leave no output archive behind.
  EXPECT_FALSE(std::filesystem::exists(Dir.Path() + "o.msf"));
}

}  // namespace
