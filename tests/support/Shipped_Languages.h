// The language files the game ships, built from their sources under data/languages as the data
// builder builds them, for tests that run the game in another language.
#pragma once

#include <string>
#include <vector>

#include "tools/common/Language_Sources.h"
#include "tools/common/Record_Writer.h"

// Every shipped file ("Languages\VuxterEN.txt" and the translations), in name order.
std::vector<TLanguage_File> Shipped_Language_Files();
// Adds every shipped file to an archive under its archive name.
void Add_Shipped_Languages(TArchive_Builder& B);
// Loads the shipped file of Code ("DE") over the built-in texts, as the game does.
void Apply_Shipped_Language(const std::string& Code);
// The first line of entry Index in the source of Code, read straight from the source, for
// comparing what the game shows with what the file says (for "EN" the built-in text, else the
// English source). Empty when the source lacks it.
std::u16string Shipped_Text(const std::string& Code, int Index);
