// The records of a level's menus, screens and text hints, and the small routines around them
// that need no level: the row mapping of the level-choice page, the list window of the list
// drawer, the held-key repeat, typed text and the boost-icon picture names.
#pragma once

#include <cstdint>
#include <string>

#include "core/Declars.h"

// Auto-repeat of the held menu keys: a hold counter and "first repeat still due" per key.
struct TMenu_Repeat {
  int32_t Count[3] = {0, 0, 0};  // up, down, select
  uint8_t First_Due[3] = {1, 1, 1};
};

// One held key's repeat: true when the event fires on this step. A held key fires after
// First + 1 steps, then every Later + 1 steps; a released key starts over.
bool Menu_Key_Repeat(TMenu_Repeat& R, int32_t Key, bool Held, int32_t First, int32_t Later);

// The name typed into a name entry; active only while its page asks for it in every step.
struct TText_Entry {
  std::u16string Text;
  uint8_t Active = 0;
  int32_t Max_Length = 0;
};

// Appends one typed character as the main window's key-press handler does: a blank into an
// empty text, Enter and Backspace are ignored; the text is cut to the maximum length.
void Text_Entry_Type(TText_Entry& Entry, char16_t C);
// Backspace: removes the last character of a non-empty text.
void Text_Entry_Back(TText_Entry& Entry);

// The typed character of a key-press code. The platform hands over Unicode already, so every
// code is its own character; codes above 255 stay as they are.
char16_t Char_To_Wide_By_Layout(uint32_t Code);

// Selection and scroll state of each menu page.
struct TMenu_Rows {
  int32_t Players = 0, Players_Top = 0;
  int32_t Settings = 0;
  int32_t Level_Choice = 0, Chosen_Level = 0, Level_Choice_Top = 0;
  int32_t Confirm = 0;
  int32_t Web = 0;
};

// The level-choice page: 47 rows, row 0 the back entry, the chapter headings at 1, 13, 20, 29,
// 36 and 40, the 40 levels of the level list in the other rows.
inline constexpr int32_t Level_Choice_Rows = 47;
inline constexpr int32_t Level_Choice_Headings[6] = {1, 13, 20, 29, 36, 40};
int32_t Row_To_Level(int32_t Row);
int32_t Level_To_Row(int32_t Index);  // -1 (a level outside the list) gives row 1

// One step of list navigation: Up/Down move Row, skip rows are passed over in their order in the
// same direction, and Row wraps within 0..Count-1.
void Navigate_Rows(int32_t& Row, int32_t Count, bool Up, bool Down, const int32_t* Skip,
                   int32_t Skip_Count);

// The list window of the list drawer for a list of Count entries: Visible rows from Top. Wrap
// keeps Row in the middle; clamp keeps Row inside the window. Visible comes back reduced to Count
// when the list is shorter, with Y_Shift (in line spacings) the downward move that centres it.
void Menu_List_Window(int32_t Count, int32_t& Visible, int32_t& Top, int32_t& Row, bool Wrap,
                      float& Y_Shift);

// The picture of a boost kind on the help screen: "BoostIcons\BoostIcon07.png".
std::string Boost_Icon_Name(int32_t Kind);

// True when a level file name, upper-cased, is longer than 7 characters and begins with
// "TUTORIAL".
bool Is_Tutorial_File(const std::string& File_Name);

// A floating text shown by a particle burst.
struct TXHint {
  int32_t Id = 0;
  std::u16string Text;
  float X = 0, Y = 0;  // centre on the HUD screen
  int32_t Age = 0, Life = 150;
  int32_t Hold = 0, Hold_Length = 0;
  uint32_t Colour = 0;  // ARGB; its alpha is the starting alpha
  uint8_t Flag = 0;
};

// The pulsing notice arrows: counter (0 stopped) and phase.
struct TNotice_Pulse {
  int32_t Counter = 0, Phase = 0;
  void Advance(int32_t Steps);
  // Starts a stopped pulse, or holds a running one in its visible stretch.
  void Trigger();
  // The arrows' alpha at the current counter (0..255).
  int32_t Alpha() const;
};

// The round limits of the end-screen menu's four round rows (ticks; 0 = free round).
inline constexpr int32_t Round_Limits[4] = {0, 12000, 30000, 60000};
