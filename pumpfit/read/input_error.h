// A fault of the input, placed where it stands: the file as named, the line and column (both
// 1-based; 0 when the fault has no place, e.g. a file that cannot be opened).
#pragma once

#include <string>
#include <string_view>

namespace pumpfit {

struct InputError {
  std::string file;
  int line = 0;
  int column = 0;
  std::string message;
};

// The text as a terminal may show it: control bytes (the escape that starts a terminal's
// command, a NUL, a carriage return) as \0, \t, \n, \r or \xNN, the C1 controls of UTF-8
// as \u0080 to \u009f, and bytes that are not UTF-8 as \xNN; every other byte as it is.
std::string escapeControls(std::string_view text);

// "FILE:LINE:COLUMN: MESSAGE", or "FILE:LINE: MESSAGE" / "FILE: MESSAGE" where the place is
// not known, as compilers write it, so that editors can jump to it.
std::string formatInputError(const InputError& error);

}  // namespace pumpfit
