// TIniFile on SimpleIni, in its case-insensitive form (templates built here), with values kept as raw bytes (UTF-8).
#include "platform/ini/Ini.h"

// Values stay UTF-8 bytes: no wide-character conversion.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cerrno>
#include <charconv>
#include <cstdio>

#include "platform/app/Files.h"

struct TIniFile::TImpl {
  // SimpleIni's three constructor flags are all off: no UTF-8 mode, no repeated keys, no
  // multi-line values.
  CSimpleIniA Ini{false, false, false};
};

namespace {

// Strips spaces, tabs and line breaks from both ends; an all-blank string gives "".
std::string Trim(const std::string& S) {
  size_t B = S.find_first_not_of(" \t\r\n");
  if (B == std::string::npos) return {};
  size_t E = S.find_last_not_of(" \t\r\n");
  return S.substr(B, E - B + 1);
}

// Line breaks become spaces, so a value or key cannot start a new line in the saved file.
std::string One_Line(const std::string& S) {
  std::string R = S;
  for (char& C : R)
    if (C == '\r' || C == '\n') C = ' ';
  return R;
}

}  // namespace

TIniFile::TIniFile(const std::string& File_Name) : Name(File_Name), Impl(std::make_unique<TImpl>()) {
  // Saved lines take the form "key=value", with no spaces around '='.
  Impl->Ini.SetSpaces(false);
  FILE* F = std::fopen(Name.c_str(), "rb");
  if (!F) {
    // A missing file is not a failure, and Update_File may create it later; any other open error
    // marks the file unreadable.
    Read_Failed = (errno != ENOENT);
    return;
  }
  // Read in pieces: a folder opens but cannot be read, and a size from the system is not
  // trusted. A settings file is small; anything larger is not one of ours.
  constexpr size_t Max_Size = 16u << 20;
  std::string Text;
  char Buffer[4096];
  size_t N = 0;
  // Reading stops once the text has passed Max_Size; one chunk over the limit is enough for the
  // check below to catch it.
  while ((N = std::fread(Buffer, 1, sizeof Buffer, F)) > 0 && Text.size() <= Max_Size)
    Text.append(Buffer, N);
  Read_Failed = std::ferror(F) != 0 || Text.size() > Max_Size;
  std::fclose(F);
  // On a parse error the partly loaded data is dropped, so every read gives its default and
  // Update_File refuses to write.
  if (Read_Failed || Impl->Ini.LoadData(Text.data(), Text.size()) < 0) {
    Impl->Ini.Reset();
    Read_Failed = true;
  }
}

TIniFile::~TIniFile() = default;

bool TIniFile::Value_Exists(const std::string& Section, const std::string& Ident) const {
  // Only the key is trimmed, so " Key " finds "Key"; the section name is used as given.
  return Impl->Ini.GetValue(Section.c_str(), Trim(Ident).c_str(), nullptr) != nullptr;
}

std::string TIniFile::Read_String(const std::string& Section, const std::string& Ident,
                                  const std::string& Default) const {
  const char* V = Impl->Ini.GetValue(Section.c_str(), Trim(Ident).c_str(), nullptr);
  // A present but blank value gives "", not Default.
  return V ? Trim(V) : Default;
}

int32_t TIniFile::Read_Integer(const std::string& Section, const std::string& Ident,
                               int32_t Default) const {
  std::string V = Read_String(Section, Ident, "");
  const char* B = V.data();
  const char* E = V.data() + V.size();
  // from_chars accepts a leading '-' but not '+', so a '+' is skipped by hand.
  if (B != E && *B == '+') ++B;
  int32_t R = 0;
  auto [P, Ec] = std::from_chars(B, E, R);
  // Examples: " 42 " gives 42 (Read_String trimmed it), "12abc" stops early and "3000000000" is
  // out of range, so both give Default, as does an empty value.
  if (Ec != std::errc() || P != E || B == E) return Default;
  return R;
}

bool TIniFile::Read_Bool(const std::string& Section, const std::string& Ident, bool Default) const {
  // An absent or non-numeric value such as "yes" keeps Default; "2" reads as true.
  return Read_Integer(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile::Write_String(const std::string& Section, const std::string& Ident,
                            const std::string& Value) {
  // The value keeps its outer spaces when stored, but Read_String trims them on the way back.
  Impl->Ini.SetValue(Section.c_str(), One_Line(Trim(Ident)).c_str(), One_Line(Value).c_str());
}

void TIniFile::Write_Integer(const std::string& Section, const std::string& Ident, int32_t Value) {
  Write_String(Section, Ident, std::to_string(Value));
}

void TIniFile::Write_Bool(const std::string& Section, const std::string& Ident, bool Value) {
  Write_String(Section, Ident, Value ? "1" : "0");
}

void TIniFile::Delete_Key(const std::string& Section, const std::string& Ident) {
  // The true argument also removes the section once its last key is gone.
  Impl->Ini.Delete(Section.c_str(), Trim(Ident).c_str(), true);
}

void TIniFile::Erase_Section(const std::string& Section) { Impl->Ini.Delete(Section.c_str(), nullptr); }

bool TIniFile::Update_File() {
  // Without this, an unreadable file would be replaced by the empty in-memory copy.
  if (Read_Failed) return false;
  std::string Text;
  // false writes no byte-order mark; the text then replaces the file through Write_File_Atomic.
  if (Impl->Ini.Save(Text, false) < 0) return false;
  return Write_File_Atomic(Name, Text.data(), Text.size());
}
