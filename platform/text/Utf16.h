// UTF-8 <-> UTF-16 for the places where 8-bit strings meet 16-bit text (window events, forms,
// settings, game text).
#pragma once

#include <string>
#include <string_view>

// Strict UTF-8: each malformed sequence becomes one U+FFFD.
std::u16string Utf8_To_Wide(std::string_view S);
// A lone surrogate becomes U+FFFD.
std::string Wide_To_Utf8(std::u16string_view S);
