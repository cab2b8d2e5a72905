// The archive set and one archive's directory.
#include "core/MassFile_u.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <unordered_set>

std::unique_ptr<TMassFile> Archives;

// Only a to z are changed; other bytes, including non-ASCII letters, keep their case, so such
// names match only exactly.
std::string Upper_Ascii(std::string S) {
  Set_Err_Site(110001);
  for (char& C : S)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return S;
}

namespace {

// Splits a full logical path into the directory key (upper-cased folder relative to the program
// folder, with its trailing backslash) and the upper-cased file name. Folder_Length is the length
// of the full path's folder part. False when the relative folder is empty.
bool Split_Path(const std::string& Path, std::string& Folder, std::string& Name,
                size_t& Folder_Length) {
  Set_Err_Site(110002);
  std::string U = Upper_Ascii(Path);
  size_t Slash = U.rfind('\\');
  if (Slash == std::string::npos) return false;
  Folder_Length = Slash;
  Name = U.substr(Slash + 1);
  size_t Skip = Exe_Dir.size();  // the program folder, not compared
  if (Slash <= Skip) return false;
  Folder = U.substr(Skip, Slash - Skip);
  if (Folder.back() != '\\') Folder += '\\';
  return true;
}

std::string Key(const std::string& Folder, const std::string& Name) {
  // Archive loading and lookup both build keys this way, so a stored folder name must be
  // upper-cased and end with a backslash to be found.
  return Folder + '\0' + Name;
}

// Reads the directory straight from the archive file, checking every count and length against
// the bytes the file still holds.
class TDir_Reader {
 public:
  // Left is the file size less every byte read through this reader.
  TDir_Reader(TFileStream& S, int64_t File_Size) : Left(File_Size), S(S) { Set_Err_Site(110003); }
  void Bytes(void* Dest, int64_t Count) {
    Set_Err_Site(110004);
    if (Count > Left) throw EDataError("archive directory runs past the end of the file");
    S.Read_Buffer(Dest, static_cast<size_t>(Count));
    Left -= Count;
  }
  int32_t Int() {
    Set_Err_Site(110005);
    uint8_t B[4];
    Bytes(B, 4);
    return static_cast<int32_t>(uint32_t(B[0]) | uint32_t(B[1]) << 8 | uint32_t(B[2]) << 16 |
                                uint32_t(B[3]) << 24);
  }
  std::string String() {
    Set_Err_Site(110006);
    int32_t Len = Int();
    std::string R;
    if (Len <= 0 || Len > Max_String_Length) return R;
    if (Len > Left) throw EDataError("archive directory name runs past the end of the file");
    R.resize(static_cast<size_t>(Len));
    Bytes(R.data(), Len);
    return R;
  }
  int32_t Count(int32_t Record_Min, const char* What) {
    Set_Err_Site(110007);
    int32_t N = Int();
    // Each record takes at least Record_Min bytes, so a count needing more than what is left fails
    // before any resize. For example, 1000 entries of 12 bytes need 12000 bytes, so with 5000 left
    // the count is rejected; the 64-bit product cannot overflow.
    if (N < 0 || int64_t(N) * Record_Min > Left)
      throw EDataError(std::string("archive directory has a bad ") + What + " count");
    return N;
  }
  int64_t Left;

 private:
  TFileStream& S;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

TMassFileFile::TMassFileFile(const std::string& File_Name) {
  Set_Err_Site(110008);
  if (!File_Name.empty()) Read_Directory(File_Name);
}

void TMassFileFile::Read_Directory(const std::string& File_Name) {
  Set_Err_Site(110009);
  // The stream stays open in the object, and Read_File reads entries from it later.
  Stream = std::make_unique<TFileStream>(File_Name, TFileStream::Open_Read);
  int64_t File_Size = Stream->Size();
  TDir_Reader R(*Stream, File_Size);
  uint8_t Header[11];
  // The 11-byte header is read past without being checked.
  R.Bytes(Header, sizeof Header);
  Dirs.clear();
  Index.clear();
  int32_t D = R.Count(8, "folder");  // a folder record takes at least 8 bytes
  Dirs.resize(static_cast<size_t>(D));
  for (TMassDirHeader& Dir : Dirs) {
    Dir.Name = Upper_Ascii(R.String());
    Dir.Count = R.Count(12, "entry");  // an entry record takes at least 12 bytes
    Dir.Files.resize(static_cast<size_t>(Dir.Count));
    for (TMassFileHeader& F : Dir.Files) {
      F.Name = Upper_Ascii(R.String());
      F.Size = R.Int();
      F.Offset = R.Int();
      if (F.Size < 0 || F.Offset < 0) throw EDataError("archive entry with a negative size or offset");
    }
  }
  // Offsets count from the first byte after the directory: a 10000-byte file with 9000 bytes
  // unread after the directory gives Data_Start 1000.
  int64_t Start = File_Size - R.Left;
  if (Start > INT32_MAX) throw EDataError("archive directory too large");
  Data_Start = static_cast<int32_t>(Start);
  for (const TMassDirHeader& Dir : Dirs)
    for (const TMassFileHeader& F : Dir.Files) {
      // Each entry must end inside the file: with Data_Start 1000, offset 8000 and size 2000 reach
      // 11000 and fail in a 10000-byte file.
      if (int64_t(Data_Start) + F.Offset + F.Size > File_Size)
        throw EDataError("archive entry " + Dir.Name + F.Name + " lies past the end of the file");
      // Index points into Dirs, which is not resized after this loop; a repeated folder and name
      // keeps the first entry.
      Index.emplace(Key(Dir.Name, F.Name), &F);  // the first match wins
    }
}

const TMassFileHeader* TMassFileFile::Find(const std::string& Path) const {
  Set_Err_Site(110010);
  std::string Folder, Name;
  size_t Folder_Length;
  if (!Split_Path(Path, Folder, Name, Folder_Length)) return nullptr;
  auto It = Index.find(Key(Folder, Name));
  return It == Index.end() ? nullptr : It->second;
}

bool TMassFileFile::Exists(const std::string& Path) const {
  Set_Err_Site(110011);
  std::string Folder, Name;
  size_t Folder_Length;
  // Exists also refuses paths whose folder part, counted from the start of the path, is 4
  // characters or fewer; Find has no such check.
  if (!Split_Path(Path, Folder, Name, Folder_Length) || Folder_Length <= 4) return false;
  return Index.count(Key(Folder, Name)) != 0;
}

bool TMassFileFile::Read_File(const std::string& Path, std::vector<uint8_t>& Data, int32_t& Size) {
  Set_Err_Site(110012);
  Data.clear();
  const TMassFileHeader* F = Find(Path);
  if (!F) return false;
  Size = F->Size;
  Data.resize(static_cast<size_t>(F->Size));
  // Entry offsets were checked against the file size when the directory was read.
  Stream->Read_At(int64_t(Data_Start) + F->Offset, Data.data(), Data.size());
  return true;
}

int32_t TMassFileFile::File_Size(const std::string& Path) const {
  Set_Err_Site(110013);
  const TMassFileHeader* F = Find(Path);
  return F ? F->Size : -1;
}

// ---------------------------------------------------------------------------------------------

TMassFile::TMassFile(const std::string& Dir) {
  Set_Err_Site(110014);
  // Adds the base archive, then numbered ones from 2 to 20; Add_Archive skips files that are
  // absent.
  Add_Archive(Dir + "Vuxter.msf");
  for (int N = 2; N <= 20; ++N) Add_Archive(Dir + "Vuxter" + std::to_string(N) + ".msf");
}

bool TMassFile::Add_Archive(const std::string& File_Name) {
  Set_Err_Site(110015);
  std::error_code Ec;
  if (!std::filesystem::is_regular_file(File_Name, Ec)) return false;
  try {
    Archive_List.push_back(std::make_unique<TMassFileFile>(File_Name));
    return true;
  } catch (const std::exception& E) {
    // A damaged archive is left out as a whole; the others still serve their entries.
    std::fprintf(stderr, "%s: skipped: %s\n", File_Name.c_str(), E.what());
    Damaged.push_back({File_Name, E.what()});
    return false;
  }
}

bool TMassFile::Exists(const std::string& Path) const {
  Set_Err_Site(110016);
  // Exists records misses in Missing_Names; Holds answers the same question without recording
  // anything.
  if (Holds(Path)) return true;
  Missing_Names.insert(Path);
  return false;
}

bool TMassFile::Holds(const std::string& Path) const {
  Set_Err_Site(110022);
  for (const auto& A : Archive_List)
    if (A->Exists(Path)) return true;
  return false;
}

bool TMassFile::Read_File(const std::string& Path, std::vector<uint8_t>& Data, int32_t& Size) {
  Set_Err_Site(110017);
  // Later archives are searched first, so an entry in a higher-numbered archive replaces the same
  // path in earlier ones.
  for (auto It = Archive_List.rbegin(); It != Archive_List.rend(); ++It)
    if ((*It)->Read_File(Path, Data, Size)) return true;
  Missing_Names.insert(Path);
  Data.clear();
  return false;
}

int32_t TMassFile::File_Size(const std::string& Path) const {
  Set_Err_Site(110018);
  for (auto It = Archive_List.rbegin(); It != Archive_List.rend(); ++It) {
    int32_t S = (*It)->File_Size(Path);
    if (S >= 0) return S;
  }
  // Unlike the per-archive -1, a missing file gives 0 here and is not recorded as missing.
  return 0;
}

// Dir is compared whole with stored folder names, so it must take their form: relative and ending
// in a backslash. Ext includes the dot, and ".*" matches everything; a name without a dot has an
// empty extension. Later archives are listed first, and each repeated path appears once.
int32_t TMassFile::List_Files(const std::string& Dir, const std::string& Ext) {
  Set_Err_Site(110019);
  List.clear();
  std::string D = Upper_Ascii(Dir), E = Upper_Ascii(Ext);
  bool All = (E == ".*");
  for (auto It = Archive_List.rbegin(); It != Archive_List.rend(); ++It)
    for (const TMassDirHeader& Folder : (*It)->Dirs) {
      if (Folder.Name != D) continue;
      for (const TMassFileHeader& F : Folder.Files) {
        size_t Dot = F.Name.rfind('.');
        std::string Name_Ext = Dot == std::string::npos ? std::string() : F.Name.substr(Dot);
        if (All || Name_Ext == E) Add_To_List(Folder.Name + F.Name);
      }
    }
  return List_Count();
}

void TMassFile::Add_To_List(const std::string& Path) {
  Set_Err_Site(110020);
  std::string U = Upper_Ascii(Path);
  // A linear scan on each addition keeps the list free of duplicates, in first-added order.
  for (const std::string& S : List)
    if (S == U) return;
  List.push_back(U);
}

bool File_In_Archive(const std::string& Path) { return Archives && Archives->Exists(Path); }

// ---------------------------------------------------------------------------------------------

std::vector<uint8_t> Build_Mass_File(const std::vector<TMassFileEntry>& Entries) {
  // Groups entries by folder part, trailing backslash included, in first-seen order. It then
  // writes the 11-byte header, the folder count, and each folder's name, file count and file
  // records (name without folder, size, offset), and last the data in the same order. Offsets are
  // running sums: files of 100 and 50 bytes get offsets 0 and 100. Names are written as given, and
  // the reader upper-cases them.
  Set_Err_Site(110021);
  struct TFolder {
    std::string Name;
    std::vector<const TMassFileEntry*> Files;
  };
  std::vector<TFolder> Folders;
  for (const TMassFileEntry& E : Entries) {
    size_t Slash = E.Path.rfind('\\');
    std::string Folder = Slash == std::string::npos ? std::string() : E.Path.substr(0, Slash + 1);
    auto It = std::find_if(Folders.begin(), Folders.end(),
                           [&](const TFolder& F) { return F.Name == Folder; });
    if (It == Folders.end()) It = Folders.insert(Folders.end(), TFolder{Folder, {}});
    It->Files.push_back(&E);
  }
  TMemoryStream S;
  S.Write_Buffer("MSF archive", 11);
  Write_Int(S, static_cast<int32_t>(Folders.size()));
  int64_t Offset = 0;
  for (const TFolder& F : Folders) {
    Write_Ansi_String(S, F.Name);
    Write_Int(S, static_cast<int32_t>(F.Files.size()));
    for (const TMassFileEntry* E : F.Files) {
      size_t Slash = E->Path.rfind('\\');
      Write_Ansi_String(S, Slash == std::string::npos ? E->Path : E->Path.substr(Slash + 1));
      // Keeps each size and offset within the signed 32-bit fields, which the reader rejects when
      // negative.
      if (Offset + int64_t(E->Bytes.size()) > INT32_MAX)
        throw std::runtime_error("archive would pass 2 GiB");
      Write_Int(S, static_cast<int32_t>(E->Bytes.size()));
      Write_Int(S, static_cast<int32_t>(Offset));
      Offset += static_cast<int64_t>(E->Bytes.size());
    }
  }
  for (const TFolder& F : Folders)
    for (const TMassFileEntry* E : F.Files) S.Write_Buffer(E->Bytes.data(), E->Bytes.size());
  return std::move(S.Data);
}
