// Where a logger's export begins: the lines before the header that are no data (the
// logger's metadata, a title), the header, a row of units under it, then the data. The
// finder looks at the first lines of a table, split into fields, and says which is the header
// and which the first line of data; it also reads the units that a header names in brackets,
// "Level (ft)", "Pressure [psi]", or in its row of units.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pumpfit {

// One line of the first lines of a table, split into fields.
struct HeadLine {
  int number = 0;  // in the file, from 1
  std::vector<std::string_view> fields;
  bool split = true;  // false: its quotes did not close (no data, no header)
};

struct HeaderChoice {
  int header = -1;  // index into the lines; -1: none
  int units = -1;   // the row of units under the header; -1: none
  int data = 0;     // the first line of data
};

// Whether a field reads as a value of a data line: a number (with a decimal comma when
// `decimalComma`), a date-time in any form (date_forms.h) or an elapsed h:mm:ss.
bool looksLikeField(std::string_view text, bool decimalComma);

// A line of data: two or more fields, at least half of them values.
bool isDataLine(const HeadLine& line, bool decimalComma);

// The header and the first data line among `lines` (the first lines with content of a
// table). Data begin at the first line that has two or more fields, at least half of them
// values, and that is the last line or is followed by another such line. The header is the
// last line before it that holds every name of `names` (matched as headerNameMatches does);
// with no names, the line right before the data when it has as many fields, or the one
// before that when that line is a row of units. The data then begin right after the header
// (and its row of units), so that a faulty line among the first is read, and refused, as data. No
// data line: the first line is taken for data, unless none of its fields is a value (then it is the
// header).
HeaderChoice findHeader(std::span<const HeadLine> lines, std::span<const std::string> names,
                        bool decimalComma);

// Whether a header's field names a column asked for by `name`: equal without regard to case,
// or equal once the unit in brackets at its end is taken off ("Level (ft)" is "level"); blanks
// around either are ignored.
bool headerNameMatches(std::string_view field, std::string_view name);

// The unit a header's field gives in brackets at its end, "Level (ft)" gives "ft" and
// "Depth [m BTOC]" gives "m" (a bracket holding more than a unit gives its first word); ""
// for none.
std::string bracketUnit(std::string_view field);

// The first word of a field of a row of units, "(ft)" or "ft" gives "ft".
std::string unitRowWord(std::string_view field);

}  // namespace pumpfit
