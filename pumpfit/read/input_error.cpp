#include "read/input_error.h"

#include <fmt/core.h>

namespace pumpfit {

std::string formatInputError(const InputError& error) {
  if (error.line > 0 && error.column > 0) {
    return fmt::format("{}:{}:{}: {}", error.file, error.line, error.column, error.message);
  }
  if (error.line > 0) return fmt::format("{}:{}: {}", error.file, error.line, error.message);
  return fmt::format("{}: {}", error.file, error.message);
}

}  // namespace pumpfit
