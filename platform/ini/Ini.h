// Settings files in the INI format: sections of "key=value" lines. Keys are found without regard
// to letter case, values are trimmed, absent or unreadable values give the caller's default.
// Changes stay in memory until Update_File, which writes the whole file through a temporary
// file renamed over the old one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TIniFile {
 public:
  explicit TIniFile(const std::string& File_Name);
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const std::string& File_Name() const { return Name; }
  // True when a file exists under the name but could not be read; Update_File then refuses to
  // write, so whatever it holds is not replaced.
  bool Unreadable() const { return Read_Failed; }

  bool Value_Exists(const std::string& Section, const std::string& Ident) const;
  std::string Read_String(const std::string& Section, const std::string& Ident,
                          const std::string& Default) const;
  // Decimal (an optional sign); anything else, or a value outside 32 bits, gives Default.
  int32_t Read_Integer(const std::string& Section, const std::string& Ident, int32_t Default) const;
  // Read as an integer: non-zero is true.
  bool Read_Bool(const std::string& Section, const std::string& Ident, bool Default) const;

  // Line breaks in a value become spaces: a value is one line.
  void Write_String(const std::string& Section, const std::string& Ident, const std::string& Value);
  void Write_Integer(const std::string& Section, const std::string& Ident, int32_t Value);
  void Write_Bool(const std::string& Section, const std::string& Ident, bool Value);
  void Delete_Key(const std::string& Section, const std::string& Ident);
  void Erase_Section(const std::string& Section);

  // Writes the file; false (and the old file stays as it was) when it could not.
  bool Update_File();
  // Update_File writes under this name from then on (the values read stay).
  void Set_File_Name(const std::string& File_Name) { Name = File_Name; }

 private:
  struct TImpl;
  std::string Name;
  std::unique_ptr<TImpl> Impl;
  bool Read_Failed = false;
};
