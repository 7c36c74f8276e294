// The workbook reader of pumpfit on any bytes: as a zip of XML parts it must not crash, hang,
// exhaust memory or read past its input. A refused workbook names the file and leaves the
// table as it was; a taken sheet is a comma table of whole lines (row N on line N) that the
// table reader takes or refuses with a place in the sheet.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "read/table.h"
#include "read/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  pumpfit::SheetTable table;
  table.sheet = "untouched";
  pumpfit::InputError error;
  if (!pumpfit::readWorkbook(bytes, "f.xlsx", "", table, error)) {
    fuzzCheck(!error.message.empty() && error.file == "f.xlsx", "a refusal has a message");
    fuzzCheck(table.sheet == "untouched" && table.text.empty(), "a refusal changes nothing");
    return 0;
  }
  fuzzCheck(!table.text.empty() && table.text.back() == '\n', "the table is of whole lines");
  pumpfit::TableOptions options;
  options.time = {0, "time", 0, ""};
  options.level = {2, "", 0, ""};
  pumpfit::Well well;
  std::vector<std::string> warnings;
  if (!pumpfit::parseTable(table.text, "f.xlsx", options, well, warnings, error)) {
    pumpfit::placeInSheet(table, error);
    fuzzCheck(error.line == 0 && error.column == 0, "a fault is placed in the sheet");
    fuzzCheck(error.message.starts_with("sheet \""), "a fault names the sheet");
  }
  return 0;
}
