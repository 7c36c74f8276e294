// Names compared as the users of these programs type them: the same but for the case of the
// ASCII letters. Every other byte, those of a UTF-8 or Latin-1 letter included, must match
// exactly, whatever the locale.
#pragma once

#include <string_view>

namespace asciicase {

// Whether `a` and `b` are the same text but for the case of ASCII letters.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace asciicase
