// The text table, the language-file parser, text references and the level texts.
#include "core/Texts_u.h"

// Indexed 0..999 by the numbers Parse_Text_Index returns, which always stay below Text_Count.
std::u16string Texts[Text_Count];
TText_Hooks Text_Hooks;
std::u16string Application_Title;

// An entry's position is its offset in Level_Text: goal texts start at 300 and hints at 500, so
// the order here decides which texts a level shows.
const std::string Level_Names[Level_Name_Count] = {
    "Tutorial 01.map",  "Tutorial 02.map",  "Tutorial 03.map",  "Tutorial 04.map",
    "Tutorial 05.map",  "Tutorial 06.map",  "Tutorial 07.map",  "Tutorial 08.map",
    "Tutorial 09.map",  "Tutorial 10.map",  "Tutorial 11.map",  "MagicDust 01.map",
    "MagicDust 02.map", "MagicDust 03.map", "MagicDust 04.map", "MagicDust 05.map",
    "Bonus 1.map",      "Fazulky 01.map",   "Fazulky 02.map",   "Fazulky 03.map",
    "Fazulky 04.map",   "Fazulky 05.map",   "Fazulky 06.map",   "Fazulky 07.map",
    "Bonus 2.map",      "Podzemi 01.map",   "Podzemi 02.map",   "Bonus 3.map",
    "Louka 01.map",     "Louka 02.map",     "Louka 03.map",     "Louka 04.map",
    "Louka 05.map",     "Bonus 4.map",      "Jeskyne 01.map",   "Jeskyne 02.map",
    "Jeskyne 03.map",   "Jeskyne 04.map",   "Bonus 5.map",      "Jeskyne 05.map",
};

namespace {

// The digits after a leading "~", up to the first non-digit. A number of 1000 or more, however
// many digits it has, is no index: the line is ordinary text.
template <typename TChar>
int32_t Parse_Index(std::basic_string_view<TChar> S) {
  Set_Err_Site(115001);
  // A reference needs the "~" and at least one more character.
  if (S.size() < 2 || S[0] != TChar('~')) return -1;
  int32_t N = 0;
  size_t I = 1;
  for (; I < S.size() && S[I] >= TChar('0') && S[I] <= TChar('9'); ++I) {
    N = N * 10 + static_cast<int32_t>(S[I] - TChar('0'));
    // Checking at each digit keeps N from overflowing: "~12345" stops at 1234 and is no reference.
    if (N >= Text_Count) return -1;
  }
  return I == 1 ? -1 : N;
}

// The level list's first tutorials are stored in a different order from their texts.
std::u16string Level_Text(const std::string& File_Name, int32_t Zendrils_Entry, int32_t Base) {
  Set_Err_Site(115002);
  int32_t I = Level_Text_Index(File_Name);
  // zendrils.map uses one fixed entry instead of a base plus an index.
  if (I == -2) return Texts[Zendrils_Entry];
  if (I < 0) return std::u16string();
  // Indices 6..9 are turned: "Tutorial 07.map", at 6, takes slot 9, so its goal is Texts[309].
  // Indices 7, 8 and 9 each move down one, and all other indices are kept.
  switch (I) {
    case 6:
      I = 9;
      break;
    case 7:
      I = 6;
      break;
    case 8:
      I = 7;
      break;
    case 9:
      I = 8;
      break;
    default:
      break;
  }
  return Texts[Base + I];
}

}  // namespace

int32_t Parse_Text_Index(std::u16string_view S) { return Parse_Index(S); }
int32_t Parse_Text_Index(std::string_view S) { return Parse_Index(S); }

std::u16string Text_By_Ref(std::u16string_view S) {
  Set_Err_Site(115003);
  const int32_t N = Parse_Text_Index(S);
  return N >= 0 ? Texts[N] : std::u16string();
}

std::u16string Text_By_Ref(std::string_view S) {
  Set_Err_Site(115004);
  const int32_t N = Parse_Text_Index(S);
  return N >= 0 ? Texts[N] : std::u16string();
}

void Apply_Language_Lines(const std::vector<std::u16string>& Lines) {
  Set_Err_Site(115005);
  // Lines before the first index line have no entry and are dropped.
  int32_t Current = -1;
  // First marks that the next text line opens the entry: "~5", "Hello", "World" gives Texts[5] =
  // "Hello~World".
  bool First = false;
  for (const std::u16string& Line : Lines) {
    const int32_t N = Parse_Text_Index(Line);
    // Anything after the digits of an index line is discarded, and a repeated index clears the
    // earlier text.
    if (N >= 0) {
      Current = N;
      Texts[N].clear();
      First = true;
    } else if (Current >= 0) {
      if (!First) Texts[Current] += u'~';
      Texts[Current] += Line;
      First = false;
    }
  }
}

void Load_Language_Data(const std::vector<uint8_t>& Bytes, TCode_Page Page) {
  Set_Err_Site(115006);
  Apply_Language_Lines(Split_Lines(Decode_Text_File(Bytes, Page)));
  // Texts[999] is read after the file is applied, so a file without ~999 leaves the word the entry
  // held before.
  const std::u16string Version = Texts[999] + u" " + Utf8_To_Wide(Version_Number);
  Application_Title = Utf8_To_Wide(Product_Title) + u" " + Version;
  if (Text_Hooks.Show_Application_Title) Text_Hooks.Show_Application_Title(Application_Title);
  if (Text_Hooks.Set_Version_Label) Text_Hooks.Set_Version_Label(Version);
}

int32_t Level_Text_Index(const std::string& File_Name) {
  Set_Err_Site(115007);
  std::string Lower = File_Name;
  for (char& C : Lower)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  // Only this comparison ignores letter case; the list is searched with the name as given.
  if (Lower == "zendrils.map") return -2;
  for (int32_t I = 0; I < Level_Name_Count; ++I)
    if (Level_Names[I] == File_Name) return I;
  return -1;
}

std::u16string Level_Goal_Text(const std::string& File_Name) {
  Set_Err_Site(115008);
  // The goal uses entry 210 for zendrils.map, and otherwise 300 plus the list index.
  return Level_Text(File_Name, 210, 300);
}

std::u16string Level_Hint(const std::string& File_Name) {
  Set_Err_Site(115009);
  return Level_Text(File_Name, 211, 500);
}

std::string Language_File_For(const std::string& Name) {
  Set_Err_Site(115010);
  std::string Lower = Name;
  for (char& C : Lower)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  // Only ASCII letters are lowered, so the Czech name's own first letter must be lower case.
  if (Lower == "slovak" || Lower == "slovensky") return "Languages\\VuxterSK.txt";
  if (Lower == "czech" || Lower == "cesky" ||
      Lower ==
          "\xC4\x8D"
          "esky")
    return "Languages\\VuxterCZ.txt";
  if (Lower == "english") return "Languages\\VuxterEN.txt";
  if (Lower == "polski") return "Languages\\VuxterPL.txt";
  if (Lower == "italiano") return "Languages\\VuxterIT.txt";
  if (Lower == "deutsch") return "Languages\\VuxterDE.txt";
  // An empty result makes Select_Language fall back to the English file.
  return std::string();
}
