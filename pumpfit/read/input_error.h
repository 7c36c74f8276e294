// A fault of the input, placed where it stands: the file as named, the line and column (both
// 1-based; 0 when the fault has no place, e.g. a file that cannot be opened).
#pragma once

#include <string>

namespace pumpfit {

struct InputError {
  std::string file;
  int line = 0;
  int column = 0;
  std::string message;
};

// "FILE:LINE:COLUMN: MESSAGE", or "FILE:LINE: MESSAGE" / "FILE: MESSAGE" where the place is
// not known, as compilers write it, so that editors can jump to it.
std::string formatInputError(const InputError& error);

}  // namespace pumpfit
