// Spreadsheets as consultants receive them: an Office Open XML workbook (.xlsx) or an
// OpenDocument spreadsheet (.ods), each a zip of XML parts, read with libzip and libxml2. One sheet
// is turned into the text of a comma table, a line per row (row N on line N, so that the table
// reader's places are the sheet's), numbers as the cells store them (dates are serial days) and
// texts in quotes; the table reader then reads it as any export.
#pragma once

#include <string>
#include <string_view>

#include "read/input_error.h"

namespace pumpfit {

// Whether a path names a workbook: FILE.xlsx or FILE.ods, in any case.
bool isWorkbookName(const std::string& path);

struct SheetTable {
  std::string sheet;      // the sheet's name
  std::string text;       // the comma table
  bool base1904 = false;  // the workbook's serial days count from 1904
};

// The sheet `sheet` of a workbook (its first when empty) as a table; an .ods's dates are its
// ISO 8601 texts. False with a message
// naming the file: not a zip, a part missing, XML that does not parse, no such sheet (the
// message lists those there are), a part too large.
bool readWorkbook(std::string_view bytes, const std::string& fileName, const std::string& sheet,
                  SheetTable& table, InputError& error);

// A fault of the table reader in a sheet's table, placed as the sheet names it: the line is
// the row, the column the field's cell, "sheet Data, cell B5: ...".
void placeInSheet(const SheetTable& table, InputError& error);

// The letters of a 1-based column, "A", "Z", "AA".
std::string columnLetters(int column);

}  // namespace pumpfit
