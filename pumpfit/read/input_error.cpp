#include "read/input_error.h"

namespace pumpfit {

std::string formatInputError(const InputError& error) {
  std::string place = error.file;
  if (error.line > 0) place += ":" + std::to_string(error.line);
  if (error.line > 0 && error.column > 0) place += ":" + std::to_string(error.column);
  return place + ": " + error.message;
}

}  // namespace pumpfit
