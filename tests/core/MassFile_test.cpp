/*
 * Tests the set of numbered archives that serves game files by path, and the typed byte stream
 * used to read an entry or write an output file. TArchive_Fixture writes archives into a temporary
 * folder. Install loads them into the shared Archives, which File_In_Archive, Read_File, File_Size
 * and List_Files then consult. Each lookup first drops the length of the global Exe_Dir from the
 * front of the path. TMassFileStream either holds an entry's bytes for typed reads, where any
 * overrun raises EDataError, or in Mode_Create collects writes for the disk.
 */
#include "core/MassFile_u.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "tests/support/Record_Writer.h"

namespace {

// Copies the bytes that the read-mode constructor loaded into Data into a string, so that entry
// contents can be compared as text.
std::string Read_Entry(const std::string& Path) {
  TMassFileStream S(Path, TMassFileStream::Mode_Read);
  return std::string(S.Data.begin(), S.Data.end());
}

// Archives 1, 3, 20 and 21 are written. Number 2 is stepped over and 21 lies past the series, so
// three archives load. Where two archives hold one path the higher number wins, so Both.map reads
// "newer" and File_Size gives its 5 bytes.
TEST(Archives, LaterArchiveOverridesAndGapIsSkipped) {
  TArchive_Fixture A;
  A.Write_Archive(1, TArchive_Builder().Add("Levels\\Both.map", "old").Add("Levels\\One.map", "1"));
  A.Write_Archive(3, TArchive_Builder().Add("Levels\\Both.map", "newer").Add("Levels\\Three.map", ""));
  // The series ends with number 20.
  A.Write_Archive(20, TArchive_Builder().Add("Levels\\Twenty.map", "20"));
  A.Write_Archive(21, TArchive_Builder().Add("Levels\\Past.map", "21"));
  A.Install();
  ASSERT_EQ(Archives->Archive_Count(), 3);
  EXPECT_TRUE(File_In_Archive(A.Path("Levels\\Twenty.map")));
  EXPECT_FALSE(File_In_Archive(A.Path("Levels\\Past.map")));
  EXPECT_EQ(Read_Entry(A.Path("Levels\\Both.map")), "newer");
  EXPECT_EQ(Read_Entry(A.Path("Levels\\One.map")), "1");
  EXPECT_EQ(Archives->File_Size(A.Path("Levels\\Both.map")), 5);
  // An absent path and an empty entry both give size 0, so only File_In_Archive tells them apart,
  // as Three.map shows.
  EXPECT_EQ(Archives->File_Size(A.Path("Levels\\Missing.map")), 0);
  EXPECT_TRUE(File_In_Archive(A.Path("Levels\\Three.map")));  // present though empty

  TMassFileStream Absent(A.Path("Levels\\Missing.map"), TMassFileStream::Mode_Read);
  EXPECT_FALSE(Absent.Has_Data());
  EXPECT_EQ(Absent.Size(), 0);
  // Data starts non-empty and Size at 77 to show what a failed Read_File touches: it empties the
  // buffer but leaves the size as it was.
  std::vector<uint8_t> Data{1};
  int32_t Size = 77;
  EXPECT_FALSE(Archives->Read_File(A.Path("Levels\\Missing.map"), Data, Size));
  EXPECT_TRUE(Data.empty());
  EXPECT_EQ(Size, 77);
}

// Entries are read where they lie, in any order, and an archive cut short while open (replaced
// under the running game) gives a data error for what now lies past its end, not short data.
TEST(Archives, EntriesReadInAnyOrderAndCutArchivesThrow) {
  TArchive_Fixture A;
  A.Install({{"Levels\\A.map", Text_Bytes("first")}, {"Levels\\B.map", Text_Bytes("second entry")}});
  EXPECT_EQ(Read_Entry(A.Path("Levels\\B.map")), "second entry");
  EXPECT_EQ(Read_Entry(A.Path("Levels\\A.map")), "first");
  // B is read again after A, showing that a read does not depend on where the previous one ended.
  EXPECT_EQ(Read_Entry(A.Path("Levels\\B.map")), "second entry");

  // Cutting three bytes leaves B's entry reaching past the new end while A still fits whole, so
  // only B's read throws.
  std::filesystem::resize_file(A.Archive_Path(1), std::filesystem::file_size(A.Archive_Path(1)) - 3);
  std::vector<uint8_t> Data;
  int32_t Size = 0;
  EXPECT_THROW(Archives->Read_File(A.Path("Levels\\B.map"), Data, Size), EDataError);
  EXPECT_EQ(Read_Entry(A.Path("Levels\\A.map")), "first");
}

// A lookup notes what it did not find (the data lacks what the game looked for); a probe of what
// the data holds answers the same and notes nothing.
TEST(Archives, AProbeNotesNoMissingName) {
  TArchive_Fixture A;
  A.Install({{"Levels\\A.map", Text_Bytes("a")}});
  // Holds answers from the directories without touching Missing_Names, which stays empty even
  // after the failed probe for B.
  EXPECT_TRUE(Archives->Holds(A.Path("Levels\\A.map")));
  EXPECT_FALSE(Archives->Holds(A.Path("Levels\\B.map")));
  EXPECT_TRUE(Archives->Missing_Names.empty());
  // The failed lookup records the path exactly as it was passed.
  EXPECT_FALSE(File_In_Archive(A.Path("Levels\\B.map")));
  EXPECT_EQ(Archives->Missing_Names, std::set<std::string>{A.Path("Levels\\B.map")});
}

TEST(Archives, NoArchiveSetMeansAbsent) {
  TArchive_Fixture A;  // nothing installed: Archives is empty
  // Before Install the set is empty, and both the lookup and the stream treat that as absent
  // rather than failing.
  EXPECT_FALSE(File_In_Archive(A.Path("Levels\\A.map")));
  TMassFileStream S(A.Path("Levels\\A.map"), TMassFileStream::Mode_Read);
  EXPECT_FALSE(S.Has_Data());
  A.Install();  // a folder without archives
  EXPECT_EQ(Archives->Archive_Count(), 0);
  EXPECT_FALSE(File_In_Archive(A.Path("Levels\\A.map")));
}

TEST(Archives, LookupRules) {
  TArchive_Fixture A;
  A.Install({{"Levels\\Foo.map", Text_Bytes("x")},
             {"Vxvs\\Demo.vxv", Text_Bytes("d")},
             {"Objects\\Animations\\Run.vxs", Text_Bytes("r")},
             {"Texts\\\xC3\xA4.txt", Text_Bytes("u")}});
  struct TCase {
    std::string Exe, Path;
    bool Found;
  };
  const std::string D = A.Dir.Path();
  // D ends with a separator, so D plus a relative name is the full path. With "/x/" the first
  // three characters are dropped, so "/y/" goes uncompared and "Levels\\Foo.map" remains. A
  // trailing dot makes a different name.
  const TCase Cases[] = {
      {D, D + "levels\\foo.MAP", true},  // ASCII case ignored
      {D, D + "LEVELS\\FOO.MAP", true},
      {D, D + "Levels\\Foo.map.", false},
      {D, D + "Vxvs\\Demo.vxv", true},  // a four-letter folder under the program folder
      {D, D + "objects\\animations\\run.vxs", true},
      {D, D + "Objects\\Run.vxs", false},
      {D, D + "Texts\\\xC3\xA4.TXT", true},
      {D, D + "Texts\\\xC3\x84.txt", false},  // other letters compare exactly
      {D, D + "Foo.map", false},              // directly in the program folder
      {D, "Levels\\Foo.map", false},          // shorter than the program folder
      {"", "Levels\\Foo.map", true},
      {"", "Vxvs\\Demo.vxv", false},  // the whole folder part is four characters
      {"/x/", "/y/Levels\\Foo.map", true},  // the program folder is dropped unseen
  };
  for (const TCase& C : Cases) {
    // Exe_Dir is a global read by every lookup, so each case sets it before asking.
    Exe_Dir = C.Exe;
    EXPECT_EQ(File_In_Archive(C.Path), C.Found) << C.Exe << " | " << C.Path;
  }
  // Restored because the global outlives this test.
  Exe_Dir = D;
}

TEST(Archives, ListFiles) {
  TArchive_Fixture A;
  A.Write_Archive(1, TArchive_Builder()
                         .Add("Objects\\Animations\\Walk.vxs", "1")
                         .Add("Objects\\Animations\\Jump.VXS", "1")
                         .Add("Objects\\Animations\\Notes.txt", "1")
                         .Add("Objects\\Animations\\Deep\\Fall.vxs", "1")
                         .Add("Objects\\Other.vxs", "1"));
  A.Write_Archive(2, TArchive_Builder().Add("objects\\animations\\walk.vxs", "2").Add("Objects\\Animations\\Noext", "2"));
  A.Install();
  // Names come back upper-cased with the newest archive first, and a name already taken from a
  // newer archive is listed once: walk.vxs from archive 2 hides Walk.vxs from archive 1.
  const std::vector<std::string> Vxs = {"OBJECTS\\ANIMATIONS\\WALK.VXS", "OBJECTS\\ANIMATIONS\\JUMP.VXS"};
  EXPECT_EQ(Archives->List_Files("Objects\\Animations\\", ".vxs"), 2);
  EXPECT_EQ(Archives->List, Vxs);
  // ".*" takes every extension, including none. That gives archive 2's two names, then archive 1's
  // Jump and Notes: four in all.
  EXPECT_EQ(Archives->List_Files("objects\\animations\\", ".*"), 4);
  EXPECT_EQ(Archives->List,
            (std::vector<std::string>{"OBJECTS\\ANIMATIONS\\WALK.VXS", "OBJECTS\\ANIMATIONS\\NOEXT",
                                      "OBJECTS\\ANIMATIONS\\JUMP.VXS", "OBJECTS\\ANIMATIONS\\NOTES.TXT"}));
  EXPECT_EQ(Archives->List_Files("Objects\\Animations", ".vxs"), 0);  // needs the trailing backslash
  // A call that finds nothing also clears List, so List_Count reads 0 rather than the earlier
  // four.
  EXPECT_EQ(Archives->List_Count(), 0);
}

// Archives whose directories lie: each is refused whole, and the set goes on without it.
TEST(Archives, DamagedDirectoriesAreRefused) {
  // Header is only the 11-byte signature. The writers append the folder count, then a folder name
  // and entry count, then per entry its name, size and offset, and finally the data bytes.
  auto Header = [] { return TRecord_Writer().Raw("MSF archive", 11); };
  // Offsets count from the end of the directory. With 4 data bytes, an entry at 0 of size 4 fits,
  // but one at 4 of size 1, or at 0 of size 5, reaches past the file.
  auto One_Entry = [&](int32_t Size, int32_t Offset, int32_t Data_Bytes) {
    TRecord_Writer W = Header();
    W.Int(1).String("Levels\\").Int(1).String("A.map").Int(Size).Int(Offset).Zeros(size_t(Data_Bytes));
    return W;
  };
  struct TCase {
    const char* What;
    TRecord_Writer W;
  };
  // The overflow case adds two maximal int32 values, whose sum would wrap negative; it must still
  // be refused.
  const TCase Cases[] = {
      {"empty file", TRecord_Writer()},
      {"short header", TRecord_Writer().Raw("MSF", 3)},
      {"no folder count", Header()},
      {"negative folder count", Header().Int(-1)},
      {"huge folder count", Header().Int(0x7FFFFFFF)},
      {"folders missing", Header().Int(3).String("Levels\\").Int(0)},
      {"negative entry count", Header().Int(1).String("Levels\\").Int(-5)},
      {"huge entry count", Header().Int(1).String("Levels\\").Int(100000000)},
      {"name past the end", Header().Int(1).String("Levels\\").Int(1).Int(1000).Raw("A.map", 5)},
      {"negative size", One_Entry(-1, 0, 4)},
      {"negative offset", One_Entry(1, -4, 4)},
      {"offset past the file", One_Entry(1, 4, 4)},
      {"size past the file", One_Entry(5, 0, 4)},
      {"offset plus size overflows", One_Entry(0x7FFFFFFF, 0x7FFFFFFF, 4)},
  };
  for (const TCase& C : Cases) {
    TArchive_Fixture A;
    A.Write_Archive(1, TArchive_Builder().Add("Levels\\Good.map", "ok"));
    A.Write_Archive(2, C.W.Data);
    // Opening the damaged archive alone throws. Install then skips it, so archive 1 stays the only
    // one and its entry stays readable.
    EXPECT_THROW(TMassFileFile F(A.Archive_Path(2)), EDataError) << C.What;
    A.Install();
    EXPECT_EQ(Archives->Archive_Count(), 1) << C.What;
    EXPECT_EQ(Read_Entry(A.Path("Levels\\Good.map")), "ok") << C.What;
  }
  // The limits themselves are valid: an entry ending exactly at the end of the file, and an
  // over-long name, which reads as empty.
  TArchive_Fixture A;
  A.Write_Archive(1, One_Entry(4, 0, 4).Data);
  // A folder name of length -1 and a file name one past Max_String_Length both read as empty,
  // consuming only their length fields. The entry of size 0 at offset 0 is then accepted.
  A.Write_Archive(2, Header().Int(1).Int(-1).Int(1).Int(Max_String_Length + 1).Int(0).Int(0).Data);
  A.Install();
  EXPECT_EQ(Archives->Archive_Count(), 2);
  EXPECT_EQ(Archives->File_Size(A.Path("Levels\\A.map")), 4);
}

// Random damage to a valid archive: opening either succeeds or is refused, and every entry of an
// accepted archive reads within its file.
TEST(Archives, MutatedArchivesNeverCrash) {
  std::vector<uint8_t> Good = TArchive_Builder()
                                  .Add("Levels\\A.map", std::string(40, 'a'))
                                  .Add("Levels\\B.map", "bb")
                                  .Add("Sounds\\C.ogg", std::string(9, 'c'))
                                  .Build();
  // A fixed seed damages the same bytes on every run, so a failure reproduces.
  std::mt19937 Rng(1234);
  TArchive_Fixture A;
  // Set so that the paths built by A.Path reduce, once the prefix is dropped, to the folder and
  // entry names the archive lists.
  Exe_Dir = A.Dir.Path();
  for (int Round = 0; Round < 300; ++Round) {
    std::vector<uint8_t> Bad = Good;
    // One to four random bytes are overwritten per round. On rounds 0, 5, 10 and so on the copy is
    // also cut to a random length below the original.
    int Changes = 1 + int(Rng() % 4);
    for (int i = 0; i < Changes; ++i) Bad[Rng() % Bad.size()] = static_cast<uint8_t>(Rng());
    if (Round % 5 == 0) Bad.resize(Rng() % Bad.size());
    A.Write_Archive(1, Bad);
    try {
      TMassFileFile F(A.Archive_Path(1));
      for (const TMassDirHeader& D : F.Dirs)
        for (const TMassFileHeader& E : D.Files) {
          std::vector<uint8_t> Data;
          int32_t Size = -1;
          // Every listed entry is read back through the same file, and a successful read must fill
          // exactly Size bytes.
          if (F.Read_File(A.Path(D.Name + E.Name), Data, Size)) {
            ASSERT_EQ(Data.size(), size_t(Size));
          }
        }
    } catch (const EDataError&) {
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Typed stream

TEST(MassFileStream, TypedReaders) {
  // One value of each kind, ending with an empty string, so the reads below must consume the
  // record exactly.
  TRecord_Writer W;
  W.Byte(0xFE).Small_Int(-2).Int(-123456).Int(-1).Single(0.25f).Vector(3.5f, -1.0f);
  W.Color(0x80102030).Float_Color(TFloatColor{0.1f, 0.2f, 0.3f, 0.4f});
  W.String("abc").Wide(u"\u017Elt\u00FD").String("");
  auto S = W.Stream();
  EXPECT_EQ(S->Read_Byte(), 0xFE);
  EXPECT_EQ(S->Read_Small_Int(), -2);
  int32_t I;
  S->Read_Int(I);
  EXPECT_EQ(I, -123456);
  // Read by this overload into an unsigned variable, the -1 written above comes back with all bits
  // set.
  uint32_t U;
  S->Read_Int(U);
  EXPECT_EQ(U, 0xFFFFFFFFu);
  EXPECT_EQ(S->Read_Single(), 0.25f);
  TFloatPoint P;
  S->Read_Vector(P);
  EXPECT_EQ(P.X, 3.5f);
  EXPECT_EQ(P.Y, -1.0f);
  TColor C;
  S->Read_Color(C);
  EXPECT_EQ(C, 0x80102030u);
  // 0.1, first in the braces above, comes back as B, so the round trip keeps TFloatColor's own
  // member order.
  TFloatColor F;
  S->Read_Color_F(F);
  EXPECT_EQ(F.B, 0.1f);
  EXPECT_EQ(F.G, 0.2f);
  EXPECT_EQ(F.R, 0.3f);
  EXPECT_EQ(F.A, 0.4f);
  std::string Str = "x";
  std::u16string Wide;
  S->Read_String(Str);
  EXPECT_EQ(Str, "abc");
  S->Read_Wide_String(Wide);
  EXPECT_EQ(Wide, u"\u017Elt\u00FD");
  S->Read_String(Str);
  EXPECT_EQ(Str, "");
  EXPECT_EQ(S->Position(), S->Size());
}

TEST(MassFileStream, FileOrderOfColours) {
  auto S = TRecord_Writer().Bytes({0x11, 0x22, 0x33, 0x44}).Single(1).Single(0).Single(0).Single(0.5f).Stream();
  TColor C;
  S->Read_Color(C);  // the file holds red, green, blue, alpha
  EXPECT_EQ(C, Make_Color(0x11, 0x22, 0x33, 0x44));
  TFloatColor F;
  S->Read_Color_F(F);
  EXPECT_EQ(F.R, 1.0f);
  EXPECT_EQ(F.B, 0.0f);
  EXPECT_EQ(F.A, 0.5f);
}

TEST(MassFileStream, StringLengthLimits) {
  struct TCase {
    int32_t Length;
    size_t Bytes_After;
    const char* Expect;  // nullptr: throws
    int64_t Position_After;
  };
  // A length that is zero, negative or above Max_String_Length reads as empty and consumes only
  // the 4-byte length. A length in range needs that many bytes after it, so 4 with 3 present
  // throws with the position left just past the length field.
  const TCase Cases[] = {
      {0, 3, "", 4},
      {-1, 3, "", 4},
      {INT32_MIN, 3, "", 4},
      {Max_String_Length + 1, 3, "", 4},
      {3, 3, "zzz", 7},
      {4, 3, nullptr, 4},
      {Max_String_Length, 3, nullptr, 4},
  };
  for (const TCase& C : Cases) {
    auto S = TRecord_Writer().Int(C.Length).Raw("zzz", C.Bytes_After).Stream();
    std::string Str = "old";
    if (C.Expect) {
      S->Read_String(Str);
      EXPECT_EQ(Str, C.Expect) << C.Length;
    } else {
      EXPECT_THROW(S->Read_String(Str), EDataError) << C.Length;
    }
    EXPECT_EQ(S->Position(), C.Position_After) << C.Length;
  }
  // The longest string there may be reads whole; wide strings count code units.
  TRecord_Writer Big;
  // Exactly Max_String_Length is still in range, unlike the one-past case above, which read as
  // empty.
  Big.String(std::string(size_t(Max_String_Length), 'q'));
  std::string Str;
  Big.Stream()->Read_String(Str);
  EXPECT_EQ(Str.size(), size_t(Max_String_Length));
  std::u16string W;
  // -1 and Max_String_Length + 1 both read as empty wide strings, leaving the length 2 for the
  // third read.
  auto S = TRecord_Writer().Int(-1).Int(Max_String_Length + 1).Int(2).Small_Int(65).Stream();
  S->Read_Wide_String(W);
  S->Read_Wide_String(W);
  EXPECT_EQ(W, u"");
  EXPECT_THROW(S->Read_Wide_String(W), EDataError);  // 2 units, 2 bytes left
}

// Each read on an entry holding exactly what it needs succeeds; on one byte less it throws.
TEST(MassFileStream, ReadsPastTheEndThrow) {
  using TRead = std::function<void(TMassFileStream&)>;
  struct TCase {
    const char* What;
    size_t Needs;  // bytes the read takes up to; 0: it throws whatever the entry holds
    TRead Read;
  };
  std::string Str;
  TFloatPoint P;
  TColor C;
  TFloatColor F;
  const TCase Cases[] = {
      {"byte", 1, [](TMassFileStream& S) { S.Read_Byte(); }},
      {"small int", 2, [](TMassFileStream& S) { S.Read_Small_Int(); }},
      {"int", 4, [](TMassFileStream& S) { S.Read_Int(); }},
      {"single", 4, [](TMassFileStream& S) { S.Read_Single(); }},
      {"vector", 8, [&](TMassFileStream& S) { S.Read_Vector(P); }},
      {"color", 4, [&](TMassFileStream& S) { S.Read_Color(C); }},
      {"float color", 16, [&](TMassFileStream& S) { S.Read_Color_F(F); }},
      {"string length", 4, [&](TMassFileStream& S) { S.Read_String(Str); }},
      {"raw", 10, [](TMassFileStream& S) { uint8_t B[10]; S.Read(B, 10); }},
      {"raw negative", 0, [](TMassFileStream& S) { uint8_t B[1]; S.Read(B, -1); }},
      {"skip", 10, [](TMassFileStream& S) { S.Skip(10); }},
      {"skip back", 0, [](TMassFileStream& S) { S.Skip(-1); }},
      {"seek", 10, [](TMassFileStream& S) { S.Seek(10, 0); }},
      {"copy range", 10, [](TMassFileStream& S) { S.Copy_Range(5, 5); }},
      {"copy range negative", 0, [](TMassFileStream& S) { S.Copy_Range(-1, 2); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Needs is 0 only for arguments that are never valid, so one ten-byte entry is enough to show
    // the throw.
    if (Case.Needs == 0) {
      TMassFileStream S("Case", std::vector<uint8_t>(10, 7));
      EXPECT_THROW(Case.Read(S), EDataError);
      continue;
    }
    TMassFileStream Exact("Case", std::vector<uint8_t>(Case.Needs, 7));
    EXPECT_NO_THROW(Case.Read(Exact));
    // Needs is at least 1 here, so Needs - 1 cannot wrap.
    TMassFileStream Short("Case", std::vector<uint8_t>(Case.Needs - 1, 7));
    EXPECT_THROW(Case.Read(Short), EDataError);
  }
}

TEST(MassFileStream, SeekSkipAndCopyRange) {
  // Eleven bytes in all, with 43 at offsets 4 to 7 and the byte 1 at offset 8.
  auto S = TRecord_Writer().Int(42).Int(43).Bytes({1, 2, 3}).Stream();
  EXPECT_EQ(S->Read_Int(), 42);
  // Origin 1 counts from the current position and origin 0 from the start. Seek returns the new
  // position: here 0, after the first int.
  EXPECT_EQ(S->Seek(-4, 1), 0);
  EXPECT_EQ(S->Read_Int(), 42);
  S->Skip(4);
  EXPECT_EQ(S->Read_Byte(), 1);
  EXPECT_EQ(S->Seek(11, 0), 11);  // the end itself is a position
  // Offsets 4 to 8 go into a new stream that starts at its own position 0, even though S sits at
  // its end.
  auto Part = S->Copy_Range(4, 5);
  EXPECT_EQ(Part->Size(), 5);
  EXPECT_EQ(Part->Read_Int(), 43);
  EXPECT_EQ(Part->Read_Byte(), 1);
  EXPECT_THROW(Part->Read_Byte(), EDataError);
}

TEST(MassFileStream, WriteModeGoesToDisk) {
  TTemp_Dir Dir;
  std::string Name = Dir.Path() + "Out.bin";
  {
    // The bytes reach the file when the stream is destroyed at the end of this block, which is why
    // the file is read only afterwards.
    TMassFileStream S(Name, TMassFileStream::Mode_Create);
    S.Write_String("abc");
  }
  // A string is written as its 4-byte little-endian length followed by the characters, with no
  // terminator.
  EXPECT_EQ(Dir.Read_File("Out.bin"), std::string("\3\0\0\0abc", 7));
  {
    // Creating the file again replaces it; the size check below leaves no room for the earlier
    // seven bytes.
    TMassFileStream S(Name, TMassFileStream::Mode_Create);
    S.Write_Byte(9);
    S.Write_Int(-2);
    S.Write_Vector(TFloatPoint{1.0f, 0.0f});
    S.Write_Color(Make_Color(1, 2, 3, 4));
    S.Write("\xAA", 1);
    S.Write_Zeros(3000);
    EXPECT_THROW(S.Read_Byte(), EDataError);  // nothing to read in write mode
  }
  std::string Out = Dir.Read_File("Out.bin");
  ASSERT_EQ(Out.size(), 1u + 4 + 8 + 4 + 1 + 3000);
  EXPECT_EQ(Out.substr(0, 18), std::string("\x09\xFE\xFF\xFF\xFF\0\0\x80\x3F\0\0\0\0\x01\x02\x03\x04\xAA", 18));
  EXPECT_EQ(Out.find_first_not_of('\0', 18), std::string::npos);

  // A logical path keeps its backslashes until the file is opened.
  std::filesystem::create_directories(Dir.Path() + "Vxvs");
  TMassFileStream(Dir.Path() + "Vxvs\\A~000.vxv", TMassFileStream::Mode_Create).Write_Int(1);
  EXPECT_EQ(Dir.Read_File("Vxvs/A~000.vxv"), std::string("\1\0\0\0", 4));

  // The folder does not exist, and the failure is expected only when Close puts the bytes on disk,
  // as std::runtime_error, not at the write.
  TMassFileStream Nowhere(Dir.Path() + "No\\Such\\Folder.bin", TMassFileStream::Mode_Create);
  Nowhere.Write_Int(1);
  EXPECT_THROW(Nowhere.Close(), std::runtime_error);

  // A stream built from a byte vector is for reading only, and writing to it is a logic_error
  // rather than a data error.
  TMassFileStream Reader("R", std::vector<uint8_t>{1});
  EXPECT_THROW(Reader.Write_Int(1), std::logic_error);
}

}  // namespace
