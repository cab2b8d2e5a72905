/*
 * Splits source text into command lines and lets callers consume each line's words. Parse_Source
 * tokenises every physical line, starts a TSource_Line for each unindented one and appends
 * indented "x,y" words to the previous command's Points. Callers then pull values with the keyed
 * accessors or Next_Text; each pull goes through Find and Take, which mark words in Taken, and
 * Finish fails on whatever was left. Every failure throws EDemo_Source carrying the file name and
 * line number.
 */
#include "tools/common/Demo_Source.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

EDemo_Source::EDemo_Source(const std::string& AFile, int32_t ALine, const std::string& Message)
    : std::runtime_error(AFile + ":" + std::to_string(ALine) + ": " + Message), File(AFile),
      Line(ALine) {}

void TSource_Line::Fail(const std::string& Message) const { throw EDemo_Source(File, Line, Message); }

// Taken may be shorter than Words, since Take sizes it lazily, so missing entries count as
// untaken; with a key given twice the first untaken one is found, and a second copy left untaken
// is later refused by Finish.
int32_t TSource_Line::Find(const std::string& Key) const {
  for (size_t I = 0; I < Words.size(); ++I)
    if (Words[I] == Key && (Taken.size() <= I || !Taken[I])) return static_cast<int32_t>(I);
  return -1;
}

std::string TSource_Line::Take(int32_t Index) {
  if (Taken.size() < Words.size()) Taken.resize(Words.size(), false);
  // A key that is the last word makes Take(I + 1) land past the end, giving "a value is missing
  // after 'KEY'"; index 0 names the command instead.
  if (Index < 0 || Index >= static_cast<int32_t>(Words.size()) || Taken[size_t(Index)])
    Fail("a value is missing after '" + (Index > 0 ? Words[size_t(Index - 1)] : Command) + "'");
  Taken[size_t(Index)] = true;
  return Words[size_t(Index)];
}

bool TSource_Line::Has(const std::string& Key) const { return Find(Key) >= 0; }

bool TSource_Line::Flag(const std::string& Key) {
  const int32_t I = Find(Key);
  if (I < 0) return false;
  Take(I);
  return true;
}

std::string TSource_Line::Text(const std::string& Key, const std::string& Default) {
  const int32_t I = Find(Key);
  if (I < 0) return Default;
  // The key is marked before its value, so the value Take sees the key as taken and cannot hand it
  // out again.
  Take(I);
  return Take(I + 1);
}

float TSource_Line::To_Number(const std::string& W) const {
  // strtod only sets errno on failure, so it is cleared first to make the check below meaningful.
  errno = 0;
  char* End = nullptr;
  const double V = std::strtod(W.c_str(), &End);
  // Refuses empty words, trailing text such as "1.5x", overflow, infinities, NaN and magnitudes
  // above 1e9.
  if (W.empty() || *End != '\0' || errno != 0 || !std::isfinite(V) || std::fabs(V) > 1e9)
    Fail("'" + W + "' is not a number");
  return static_cast<float>(V);
}

int32_t TSource_Line::To_Integer(const std::string& W) const {
  errno = 0;
  char* End = nullptr;
  const long V = std::strtol(W.c_str(), &End, 10);
  if (W.empty() || *End != '\0' || errno != 0 || V < -1000000000L || V > 1000000000L)
    Fail("'" + W + "' is not a whole number");
  return static_cast<int32_t>(V);
}

TFloatPoint TSource_Line::To_Point(const std::string& W) const {
  // Splits at the first comma only; "1,2,3" leaves "2,3" for the y value, which then fails as a
  // number.
  const size_t Comma = W.find(',');
  if (Comma == std::string::npos) Fail("'" + W + "' is not a point x,y");
  return Make_Point(To_Number(W.substr(0, Comma)), To_Number(W.substr(Comma + 1)));
}

float TSource_Line::Number(const std::string& Key, float Default) {
  const int32_t I = Find(Key);
  if (I < 0) return Default;
  Take(I);
  return To_Number(Take(I + 1));
}

int32_t TSource_Line::Integer(const std::string& Key, int32_t Default) {
  const int32_t I = Find(Key);
  if (I < 0) return Default;
  Take(I);
  return To_Integer(Take(I + 1));
}

TFloatPoint TSource_Line::Point(const std::string& Key, TFloatPoint Default) {
  const int32_t I = Find(Key);
  if (I < 0) return Default;
  Take(I);
  return To_Point(Take(I + 1));
}

TColor TSource_Line::Colour(const std::string& Key, TColor Default) {
  const int32_t I = Find(Key);
  if (I < 0) return Default;
  Take(I);
  const std::string W = Take(I + 1);
  char* End = nullptr;
  const unsigned long V = std::strtoul(W.c_str(), &End, 16);
  if ((W.size() != 6 && W.size() != 8) || *End != '\0')
    Fail("'" + W + "' is not a colour RRGGBB or AARRGGBB");
  // Six digits are forced opaque: "FF8000" becomes 0xFFFF8000, while eight digits keep their own
  // alpha.
  return static_cast<TColor>(W.size() == 6 ? (V | 0xFF000000ul) : V);
}

std::vector<float> TSource_Line::Numbers(const std::string& Key) {
  std::vector<float> Out;
  int32_t I = Find(Key);
  if (I < 0) return Out;
  Take(I);
  // Collects consecutive words that parse fully as numbers and stops at the first that does not,
  // so a following key ends the list without an error; a word already taken makes Take fail, and
  // an out-of-range number still fails in To_Number.
  for (++I; I < static_cast<int32_t>(Words.size()); ++I) {
    char* End = nullptr;
    std::strtod(Words[size_t(I)].c_str(), &End);
    if (Words[size_t(I)].empty() || *End != '\0') break;
    Out.push_back(To_Number(Take(I)));
  }
  if (Out.empty()) Fail("numbers are missing after '" + Key + "'");
  return Out;
}

bool TSource_Line::Has_Next() const {
  for (size_t I = 0; I < Words.size(); ++I)
    if (Taken.size() <= I || !Taken[I]) return true;
  return false;
}

std::string TSource_Line::Next_Text() {
  for (size_t I = 0; I < Words.size(); ++I)
    if (Taken.size() <= I || !Taken[I]) return Take(static_cast<int32_t>(I));
  // Fail never returns, so no value is returned here.
  Fail("'" + Command + "' needs a value");
}

void TSource_Line::Finish() const {
  // Reports only the first leftover word, in word order.
  for (size_t I = 0; I < Words.size(); ++I)
    if (Taken.size() <= I || !Taken[I]) Fail("'" + Command + "' does not know '" + Words[I] + "'");
}

std::vector<TSource_Line> Parse_Source(const std::string& File, const std::string& Text) {
  std::vector<TSource_Line> Out;
  std::istringstream In(Text);
  std::string Raw;
  int32_t Number = 0;
  while (std::getline(In, Raw)) {
    ++Number;
    // Dropping a trailing carriage return lets files with CRLF endings parse like LF ones.
    if (!Raw.empty() && Raw.back() == '\r') Raw.pop_back();
    // Whether a line continues the previous one is judged by its first character, before
    // tokenising.
    const bool Continues = !Raw.empty() && (Raw[0] == ' ' || Raw[0] == '\t');
    std::vector<std::string> Tokens;
    for (size_t I = 0; I < Raw.size();) {
      const char C = Raw[I];
      if (C == ' ' || C == '\t') {
        ++I;
      } else if (C == '#') {
        break;
      } else if (C == '"') {
        const size_t End = Raw.find('"', I + 1);
        if (End == std::string::npos) throw EDemo_Source(File, Number, "a quote is not closed");
        Tokens.push_back(Raw.substr(I + 1, End - I - 1));
        I = End + 1;
      } else {
        size_t End = I;
        while (End < Raw.size() && Raw[End] != ' ' && Raw[End] != '\t' && Raw[End] != '#') ++End;
        Tokens.push_back(Raw.substr(I, End - I));
        I = End;
      }
    }
    // Blank and comment-only lines vanish, indented ones included, so they never count as
    // continuations.
    if (Tokens.empty()) continue;
    if (Continues) {
      if (Out.empty()) throw EDemo_Source(File, Number, "an indented line with no command above");
      for (const std::string& T : Tokens) {
        // A throwaway line only supplies file and line for To_Point's error message.
        TSource_Line Where;
        Where.File = File;
        Where.Line = Number;
        Out.back().Points.push_back(Where.To_Point(T));
      }
      continue;
    }
    TSource_Line L;
    L.File = File;
    L.Line = Number;
    L.Command = Tokens[0];
    L.Words.assign(Tokens.begin() + 1, Tokens.end());
    Out.push_back(std::move(L));
  }
  return Out;
}

std::vector<TSource_Line> Read_Source(const std::string& Path, const std::string& File) {
  std::ifstream F(Path, std::ios::binary);
  if (!F) throw EDemo_Source(File, 0, "cannot be read");
  std::ostringstream S;
  S << F.rdbuf();
  return Parse_Source(File, S.str());
}
