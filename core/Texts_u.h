// User-interface texts: the table of 1000 entries every shown text comes from, the built-in
// English defaults, the language files that replace them entry by entry, and the level file
// names with their goal and help texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Declars.h"
#include "platform/text/Utf16.h"

inline constexpr int32_t Text_Count = 1000;
inline constexpr int32_t Level_Name_Count = 40;

// A "~" inside a text is a line break for the drawing code. Entries nobody set are empty.
extern std::u16string Texts[Text_Count];

// The level file names of the level list, in list order.
extern const std::string Level_Names[Level_Name_Count];

// What a language load changes outside this unit. The two windows relabel themselves through
// their hooks; unset hooks do nothing.
struct TText_Hooks {
  std::function<void()> Apply_Options_Texts;                     // the options window
  std::function<void()> Apply_Start_Language;                    // the start window
  std::function<void(const std::u16string&)> Set_Version_Label;  // the start window's label
  // Where the desktop names the program: the start window's title.
  std::function<void(const std::u16string&)> Show_Application_Title;
};
extern TText_Hooks Text_Hooks;

// Product_Title + " " + Texts[999] + " " + Version_Number after the last language load.
extern std::u16string Application_Title;

// Sets the 294 built-in English entries; the others keep their value.
void Set_Default_Texts();
int32_t Default_Text_Count();
// The built-in English entries in index order (index, text with "~" line breaks).
std::vector<std::pair<int32_t, std::u16string>> Default_Text_Entries();

// Entries the program reads that no built-in text sets: only the language files hold them.
inline constexpr int32_t Text_Compressed_Textures = 830;  // the second texture-compression entry
inline constexpr int32_t Text_Display_Check_Failed = 905;
inline constexpr int32_t Text_Version = 999;               // "version", before the number
// The program's own messages: a page no browser opened (the first text, the address, then the
// second), a file it could not save (likewise with the file), and the sound list's entry for
// the system's default device.
inline constexpr int32_t Text_No_Browser = 950;
inline constexpr int32_t Text_Open_It_Yourself = 951;
inline constexpr int32_t Text_Save_Failed = 952;
inline constexpr int32_t Text_Old_File_Kept = 953;
inline constexpr int32_t Text_Default_Sound_Device = 954;

// Every entry the program reads, in index order: the built-in ones and those above. Each
// language file the game ships sets all of them.
std::vector<int32_t> Read_Text_Numbers();

// ---------------------------------------------------------------------------------------------
// Encodings of language files

// The 8-bit code page a file without a byte-order mark is read in: Central European for the
// Slovak, Czech and Polish files, Western otherwise.
enum class TCode_Page { Windows_1250, Windows_1252 };

// Chosen by the file name: "...SK.txt", "...CZ.txt", "...PL.txt" (any letter case) are 1250.
TCode_Page Language_File_Code_Page(std::string_view Path);

// One 8-bit character in the code page. Bytes the code page leaves undefined map to the code
// point of the same number, as the system's own converter does.
char16_t Code_Page_Char(uint8_t Byte, TCode_Page Page);

// Whole text of a file: UTF-16LE (FF FE), UTF-16BE (FE FF) or UTF-8 (EF BB BF) by the byte-order
// mark, else 8-bit text in Page. Malformed UTF-8 becomes U+FFFD; an odd last byte of UTF-16 is
// dropped.
std::u16string Decode_Text_File(const std::vector<uint8_t>& Bytes, TCode_Page Page);

// Lines ended by CR LF, CR or LF; a final line break adds no empty line.
std::vector<std::u16string> Split_Lines(std::u16string_view Text);

// UTF-8 <-> UTF-16 for the places where 8-bit strings meet game text (settings, forms):
// Utf8_To_Wide and Wide_To_Utf8 of platform/text/Utf16.h.

// ---------------------------------------------------------------------------------------------
// Language files

// Applies the lines of a language file to Texts (an index line "~N" starts entry N, which is
// cleared; the lines after it are joined with "~").
void Apply_Language_Lines(const std::vector<std::u16string>& Lines);

// Applies a language file's bytes, then sets Application_Title and the start window's version
// label.
void Load_Language_Data(const std::vector<uint8_t>& Bytes, TCode_Page Page);

// Loads an archive entry (Exe_Dir + "Languages\...") when the archives hold it; false, and
// nothing changes, when they do not.
bool Load_Language_File(const std::string& Path);

// Defaults, then the file of the named language (English when the name is unknown or its file
// is missing), then the two windows relabel themselves. Name is UTF-8.
void Select_Language(const std::string& Name);

// The archive path (below Exe_Dir) of a language name's file, or empty for an unknown name.
std::string Language_File_For(const std::string& Name);

// ---------------------------------------------------------------------------------------------
// Text references and level texts

// N for "~N..." with N below 1000 (the digits up to the first non-digit); -1 otherwise.
int32_t Parse_Text_Index(std::u16string_view S);
int32_t Parse_Text_Index(std::string_view S);

// Texts[N] for a reference "~N", an empty text otherwise.
std::u16string Text_By_Ref(std::u16string_view S);
std::u16string Text_By_Ref(std::string_view S);

// -2 for "zendrils.map" in any letter case; else the index in Level_Names (exact comparison);
// -1 when absent.
int32_t Level_Text_Index(const std::string& File_Name);

// The level's goal text and help text.
std::u16string Level_Goal_Text(const std::string& File_Name);
std::u16string Level_Hint(const std::string& File_Name);
