// The demo data's readable sources: one command a line, words and "quoted names", "#" comments,
// indented lines continuing the line above. Every mistake names its file and line.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Declars.h"

// A mistake in a source file; what() reads "FILE:LINE: message".
class EDemo_Source : public std::runtime_error {
 public:
  EDemo_Source(const std::string& File, int32_t Line, const std::string& Message);
  std::string File;
  int32_t Line;
};

// One command with its words. Values are taken by key ("at 10,20") or in order; Finish() then
// refuses any word nothing took, so a misspelt key is an error rather than a silent default.
class TSource_Line {
 public:
  std::string File;
  int32_t Line = 0;
  std::string Command;
  std::vector<std::string> Words;  // after the command; quoted words keep their text
  std::vector<TFloatPoint> Points; // "x,y" words of continuation lines, in order

  [[noreturn]] void Fail(const std::string& Message) const;
  bool Flag(const std::string& Key);                  // the word is present
  bool Has(const std::string& Key) const;
  std::string Text(const std::string& Key, const std::string& Default);
  float Number(const std::string& Key, float Default);
  int32_t Integer(const std::string& Key, int32_t Default);
  TFloatPoint Point(const std::string& Key, TFloatPoint Default);
  TColor Colour(const std::string& Key, TColor Default);  // AARRGGBB or RRGGBB (opaque)
  std::vector<float> Numbers(const std::string& Key);    // every number after the key
  std::string Next_Text();                              // the next word not yet taken
  bool Has_Next() const;
  void Finish() const;

  // Conversions that fail with this line's position.
  float To_Number(const std::string& W) const;
  int32_t To_Integer(const std::string& W) const;
  TFloatPoint To_Point(const std::string& W) const;

 private:
  int32_t Find(const std::string& Key) const;
  std::string Take(int32_t Index);
  std::vector<bool> Taken;
};

// Splits a file's text into commands. Throws EDemo_Source on an unclosed quote or a
// continuation line with nothing above it.
std::vector<TSource_Line> Parse_Source(const std::string& File, const std::string& Text);
// Reads and parses a disk file; File names it in messages.
std::vector<TSource_Line> Read_Source(const std::string& Path, const std::string& File);
