// The read-only data archives ("Vuxter.msf", "Vuxter2.msf" .. "Vuxter20.msf" in the program
// folder) and the typed stream every loader reads an archive entry through.
//
// Archive layout (little-endian): 11 header bytes, i32 folder count D, D folder records
// (string folder path with a trailing backslash, i32 entry count F, F entry records: string file
// name, i32 size, i32 offset from the data start), then the data area with every entry's bytes
// stored raw. Names are upper-cased (ASCII only) on reading, so lookups ignore ASCII case.
//
// Paths handed to lookups are full logical paths: Exe_Dir + "Levels\" + file name. The first
// Length(Exe_Dir) characters are dropped unseen; the rest keeps its backslashes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Declars.h"

struct TMassFileHeader {
  std::string Name;  // upper-cased file name
  int32_t Size = 0;
  int32_t Offset = 0;  // from Data_Start
};

struct TMassDirHeader {
  std::string Name;  // upper-cased folder path with a trailing backslash
  std::vector<TMassFileHeader> Files;
  int32_t Count = 0;
};

// One open archive and its directory. The file stays open for the life of the object.
class TMassFileFile {
 public:
  // Reads the directory at once when File_Name (a disk path) is not empty. A damaged directory
  // (counts, sizes, offsets or names running past the file) throws EDataError; a file that
  // cannot be opened throws std::runtime_error.
  explicit TMassFileFile(const std::string& File_Name);
  void Read_Directory(const std::string& File_Name);

  bool Exists(const std::string& Path) const;
  // Data receives the entry's bytes; false (Data emptied, Size unchanged) when absent.
  bool Read_File(const std::string& Path, std::vector<uint8_t>& Data, int32_t& Size);
  int32_t File_Size(const std::string& Path) const;  // -1 when absent

  std::unique_ptr<TFileStream> Stream;
  int32_t Data_Start = 0;
  std::vector<TMassDirHeader> Dirs;
  int32_t Dir_Count() const { return static_cast<int32_t>(Dirs.size()); }

 private:
  const TMassFileHeader* Find(const std::string& Path) const;
  // Upper-cased folder + name -> first matching entry, in stored order.
  std::unordered_map<std::string, const TMassFileHeader*> Index;
};

// The set of archives in opening order; later archives override earlier ones entry by entry.
class TMassFile {
 public:
  // Opens Dir + "Vuxter.msf", then Dir + "Vuxter2.msf" .. "Vuxter20.msf"; missing ones are
  // skipped, damaged ones too (with a line on stderr). Dir is a disk folder with a trailing '/'.
  explicit TMassFile(const std::string& Dir = Exe_Dir);
  // Appends the archive when the file exists; false when missing or damaged.
  bool Add_Archive(const std::string& File_Name);

  bool Exists(const std::string& Path) const;
  // Exists without noting a miss: a question about what the data holds, not a lookup of data the
  // game needs.
  bool Holds(const std::string& Path) const;
  bool Read_File(const std::string& Path, std::vector<uint8_t>& Data, int32_t& Size);
  int32_t File_Size(const std::string& Path) const;  // 0 when absent
  // Fills List with folder + name (relative, upper-case, each once) of every entry in the folder
  // Dir ("Objects\Animations\") whose extension equals Ext (".vxs"; ".*" takes all). Returns the
  // count.
  int32_t List_Files(const std::string& Dir, const std::string& Ext);
  void Add_To_List(const std::string& Path);

  std::vector<std::unique_ptr<TMassFileFile>> Archive_List;
  int32_t Archive_Count() const { return static_cast<int32_t>(Archive_List.size()); }
  // The archives that were there but could not be read: the disk path and why.
  struct TDamaged {
    std::string File_Name, Reason;
  };
  std::vector<TDamaged> Damaged;
  std::vector<std::string> List;
  int32_t List_Count() const { return static_cast<int32_t>(List.size()); }
  // Every path a lookup (Exists, Read_File) did not find, each once, as it was asked for: what
  // the game looked for and the data lacks (the headless runner reports them).
  mutable std::set<std::string> Missing_Names;
};

// The process-wide archive set, made by the start-up; none means every lookup answers absent.
extern std::unique_ptr<TMassFile> Archives;

// The existence test every loader makes before creating a stream.
bool File_In_Archive(const std::string& Path);

// Upper-cases ASCII letters only.
std::string Upper_Ascii(std::string S);

// Building an archive (the packer tool and test fixtures). Path is relative with backslashes
// ("Levels\A.map"); the folder is its part up to and including the last backslash. Entries keep
// their order; folders are stored in order of first appearance.
struct TMassFileEntry {
  std::string Path;
  std::vector<uint8_t> Bytes;
};
// The whole archive file; throws std::runtime_error when it would pass 2 GiB.
std::vector<uint8_t> Build_Mass_File(const std::vector<TMassFileEntry>& Entries);

// One archive entry read into memory with typed readers at a moving position (mode 0), or a disk
// file being written (any other mode; callers pass Mode_Create). Every read checks what is left
// and throws EDataError past the end; positions outside the entry throw too.
class TMassFileStream : public TStream {
 public:
  static constexpr uint16_t Mode_Read = 0;
  static constexpr uint16_t Mode_Create = 0xFFFF;

  // Mode 0 reads the entry Name from Archives (absent: no data, size 0). Mode_Create writes the
  // disk file Name (converted with Disk_Path); the bytes are put in place atomically by Close or
  // the destructor.
  TMassFileStream(const std::string& Name, uint16_t Mode);
  // An in-memory stream over given bytes (Copy_Range, and tests reading records directly).
  TMassFileStream(const std::string& Name, std::vector<uint8_t> Bytes);
  ~TMassFileStream() override;
  TMassFileStream(const TMassFileStream&) = delete;
  TMassFileStream& operator=(const TMassFileStream&) = delete;

  std::string Name;
  std::unique_ptr<TMemoryStream> File_Stream;  // write mode only: the bytes to be written
  std::vector<uint8_t> Data;                   // read mode: the whole entry
  bool Has_Data() const { return Loaded; }     // false when the entry was absent

  // TStream
  void Read_Buffer(void* Dest, size_t Count) override;
  void Write_Buffer(const void* Src, size_t Count) override;
  int64_t Position() const override;
  int64_t Size() const override;
  void Seek(int64_t Pos) override;  // absolute, 0 .. Size

  // Readers
  int32_t Read(void* Buffer, int32_t Count);  // returns Count
  uint8_t Read_Byte();
  void Read_Byte(uint8_t& B) { B = Read_Byte(); }
  int16_t Read_Small_Int();
  void Read_Small_Int(int16_t& I) { I = Read_Small_Int(); }
  int32_t Read_Int();
  void Read_Int(int32_t& I) { I = Read_Int(); }
  void Read_Int(uint32_t& I) { I = static_cast<uint32_t>(Read_Int()); }
  float Read_Single();
  void Read_Single(float& F) { F = Read_Single(); }
  void Read_Vector(TFloatPoint& P);
  void Read_Color(TColor& C);     // file: red, green, blue, alpha
  void Read_Color_F(TFloatColor& C);  // file: four floats red, green, blue, alpha
  // A length below 0 or above 1,048,576 reads as empty (only the length is consumed).
  void Read_String(std::string& S);
  void Read_Wide_String(std::u16string& S);
  // Called twice per record: with no buffer it reads the pixel count into Count (0 ..
  // Max_Channel_Pixels, else EDataError); then with a buffer of Count pixels it reads the flags
  // and the stored planes. Byte positions without a plane keep what the buffer held.
  void Read_Channel_Planes(TColor* Pixels, int32_t& Count);
  static constexpr int32_t Max_Channel_Pixels = 1 << 24;

  void Skip(int32_t N);
  int32_t Seek(int32_t Offset, int32_t Origin);  // Origin 0 absolute, 1 relative; new position
  // A new in-memory stream over Count bytes of Data from Offset; the caller owns it.
  std::unique_ptr<TMassFileStream> Copy_Range(int32_t Offset, int32_t Count) const;

  // Writers (write mode)
  void Write(const void* Buffer, int32_t Count);
  void Write_Byte(uint8_t B);
  void Write_Int(int32_t I);
  void Write_String(const std::string& S);
  void Write_Vector(const TFloatPoint& P);
  void Write_Color(TColor C);
  void Write_Zeros(int32_t N);
  void Write_Channel_Planes(TColor* Pixels, int32_t Count, bool With_Red, bool With_Green,
                            bool With_Blue, bool With_Alpha, bool Quantize);
  // Puts the written bytes in place (temporary file renamed over the old one). Throws
  // std::runtime_error when it cannot; the destructor does the same silently.
  void Close();

 private:
  void Need(int64_t Count) const;
  TMemoryStream& Out();
  int64_t Pos = 0;
  bool Loaded = false;
  bool Closed = false;
};
