#include "read/workbook.h"

#include <fmt/core.h>
#include <libxml/xmlreader.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "ascii_case.h"

namespace pumpfit {

namespace {

// The largest part read: far above a sheet of a million rows, well below what would exhaust
// memory (a zip's sizes are what it says, so a small file may claim a huge part).
constexpr zip_uint64_t kLargestPart = 512ull << 20;
// Columns beyond this are not a logger's (the format's own limit is 16384).
constexpr int kMostColumns = 16384;

struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

struct ReaderCloser {
  void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};
using XmlReader = std::unique_ptr<xmlTextReader, ReaderCloser>;

// One part of the zip by name; false when it is not there (`missing` true) or cannot be read.
bool readPart(zip_t* archive, const std::string& name, std::string& bytes, bool& missing,
              std::string& why) {
  missing = false;
  const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
  if (index < 0) {
    missing = true;
    why = fmt::format("the workbook has no part {}", name);
    return false;
  }
  zip_stat_t stat;
  if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
      !(stat.valid & ZIP_STAT_SIZE) || stat.size > kLargestPart) {
    why = fmt::format("the part {} of the workbook is too large or unreadable", name);
    return false;
  }
  zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
  if (!file) {
    why =
        fmt::format("the part {} of the workbook cannot be read: {}", name, zip_strerror(archive));
    return false;
  }
  bytes.resize(static_cast<std::size_t>(stat.size));
  const zip_int64_t got = bytes.empty() ? 0 : zip_fread(file, bytes.data(), stat.size);
  zip_fclose(file);
  if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) {
    why = fmt::format("the part {} of the workbook is damaged", name);
    return false;
  }
  return true;
}

// libxml2's messages would go to the standard error; the reader's status tells of a fault.
void quiet(void*, const char*, xmlParserSeverities, xmlTextReaderLocatorPtr) {}

XmlReader readerOf(const std::string& bytes) {
  if (bytes.size() > kLargestPart) return nullptr;
  XmlReader reader(xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                      nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (reader) xmlTextReaderSetErrorHandler(reader.get(), quiet, nullptr);
  return reader;
}

std::string attribute(xmlTextReaderPtr reader, const char* name) {
  xmlChar* value = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(name));
  if (!value) return "";
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

std::string localName(xmlTextReaderPtr reader) {
  const xmlChar* name = xmlTextReaderConstLocalName(reader);
  return name ? reinterpret_cast<const char*>(name) : "";
}

bool isStart(xmlTextReaderPtr reader) {
  return xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT;
}

// The text inside the element the reader stands on.
std::string innerText(xmlTextReaderPtr reader) {
  xmlChar* value = xmlTextReaderReadString(reader);
  if (!value) return "";
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

struct SheetEntry {
  std::string name, relation;
};

// The sheets of xl/workbook.xml in their order, and its date base.
bool readSheets(const std::string& xml, std::vector<SheetEntry>& sheets, bool& base1904) {
  XmlReader reader = readerOf(xml);
  if (!reader) return false;
  int status = 0;
  while ((status = xmlTextReaderRead(reader.get())) == 1) {
    if (!isStart(reader.get())) continue;
    const std::string name = localName(reader.get());
    if (name == "workbookPr") {
      const std::string base = attribute(reader.get(), "date1904");
      base1904 = base == "1" || base == "true";
    } else if (name == "sheet") {
      sheets.push_back({attribute(reader.get(), "name"), attribute(reader.get(), "r:id")});
    }
  }
  return status == 0;
}

// The target of a relation of xl/_rels/workbook.xml.rels, as a part's name.
bool readTarget(const std::string& xml, const std::string& id, std::string& target) {
  XmlReader reader = readerOf(xml);
  if (!reader) return false;
  int status = 0;
  while ((status = xmlTextReaderRead(reader.get())) == 1) {
    if (!isStart(reader.get()) || localName(reader.get()) != "Relationship") continue;
    if (attribute(reader.get(), "Id") != id) continue;
    target = attribute(reader.get(), "Target");
    if (!target.empty() && target[0] == '/') {
      target.erase(0, 1);
    } else {
      target = "xl/" + target;
    }
  }
  return status == 0;
}

// The shared strings: each <si>'s text, its runs joined.
bool readSharedStrings(const std::string& xml, std::vector<std::string>& strings) {
  XmlReader reader = readerOf(xml);
  if (!reader) return false;
  int status = 0;
  while ((status = xmlTextReaderRead(reader.get())) == 1) {
    if (!isStart(reader.get())) continue;
    const std::string name = localName(reader.get());
    if (name == "si") {
      strings.emplace_back();
    } else if (name == "t" && !strings.empty()) {
      strings.back() += innerText(reader.get());
    }
  }
  return status == 0;
}

// The 1-based column and row of a reference "BC12"; false for another text.
bool cellPlace(const std::string& ref, int& column, long& row) {
  std::size_t at = 0;
  column = 0;
  while (at < ref.size() && ref[at] >= 'A' && ref[at] <= 'Z' && column <= kMostColumns) {
    column = column * 26 + (ref[at++] - 'A' + 1);
  }
  if (at == 0 || at == ref.size() || column > kMostColumns) return false;
  row = 0;
  for (; at < ref.size(); ++at) {
    if (ref[at] < '0' || ref[at] > '9' || row > 10'000'000) return false;
    row = row * 10 + (ref[at] - '0');
  }
  return row >= 1;
}

// A text as one field of a comma table: in quotes, its quotes doubled, line ends as blanks.
void appendQuoted(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    if (c == '"') {
      out += "\"\"";
    } else {
      out += c == '\n' || c == '\r' ? ' ' : c;
    }
  }
  out += '"';
}

// The sheet's cells as a comma table, row N on line N.
bool writeTable(const std::string& xml, const std::vector<std::string>& strings, std::string& out,
                std::string& why) {
  XmlReader reader = readerOf(xml);
  if (!reader) {
    why = "the sheet is not XML";
    return false;
  }
  long newlines = 0;  // row N begins after N - 1 line ends
  int column = 0;     // the cells of the current row written
  long lastRow = 0;   // a row without its number follows the last
  std::string type, value;
  bool inCell = false;
  int cellColumn = 0;
  auto endCell = [&] {
    if (!inCell) return;
    inCell = false;
    while (column + 1 < cellColumn) {
      out += ',';
      ++column;
    }
    if (column > 0) out += ',';
    column = cellColumn;
    if (type == "s") {
      char* end = nullptr;
      const unsigned long index = std::strtoul(value.c_str(), &end, 10);
      if (!value.empty() && *end == '\0' && index < strings.size())
        appendQuoted(out, strings[index]);
    } else if (type == "inlineStr" || type == "str" || type == "e") {
      appendQuoted(out, value);
    } else {
      out += value;  // a number (or a boolean) as stored
    }
  };
  int status = 0;
  while ((status = xmlTextReaderRead(reader.get())) == 1) {
    const int node = xmlTextReaderNodeType(reader.get());
    const std::string name = localName(reader.get());
    if (node == XML_READER_TYPE_ELEMENT && name == "row") {
      endCell();
      long row = lastRow + 1;
      const std::string r = attribute(reader.get(), "r");
      if (!r.empty()) row = std::strtol(r.c_str(), nullptr, 10);
      if (row <= lastRow || row > 10'000'000) {
        why = fmt::format("the rows of the sheet are out of order at row {}", r);
        return false;
      }
      while (newlines < row - 1) {
        out += '\n';
        ++newlines;
      }
      lastRow = row;
      column = 0;
    } else if (node == XML_READER_TYPE_ELEMENT && name == "c") {
      endCell();
      inCell = true;
      type = attribute(reader.get(), "t");
      value.clear();
      long row = 0;
      cellColumn = column + 1;
      const std::string ref = attribute(reader.get(), "r");
      if (!ref.empty() && (!cellPlace(ref, cellColumn, row) || cellColumn <= column)) {
        why = fmt::format("the cell {} of the sheet is out of place", ref);
        return false;
      }
    } else if (node == XML_READER_TYPE_ELEMENT && inCell && (name == "v" || name == "t")) {
      value += innerText(reader.get());
    } else if (node == XML_READER_TYPE_END_ELEMENT && name == "c") {
      endCell();
    }
  }
  endCell();
  out += '\n';
  if (status != 0) {
    why = "the sheet's XML does not parse";
    return false;
  }
  return true;
}

// An OpenDocument spreadsheet's sheets (content.xml): the names of its tables, and the one
// chosen (the first, or `wanted`) as a comma table. Repeated rows and cells are written out;
// empty ones only where a later cell needs them (a sheet ends in a million empty rows).
bool writeOpenDocument(const std::string& xml, const std::string& wanted, SheetTable& table,
                       std::vector<std::string>& names, std::string& why) {
  XmlReader reader = readerOf(xml);
  if (!reader) {
    why = "content.xml is not XML";
    return false;
  }
  bool inChosen = false, done = false, inCell = false;
  long row = 0;           // the row the cells stand in, from 1
  long lines = 0;         // line ends written: row N begins after N - 1
  long rowsRepeated = 1;  // of the current row
  int column = 0, pendingCells = 0, repeat = 1;
  std::string value, type;
  auto endCell = [&] {
    if (!inCell) return;
    inCell = false;
    if (value.empty()) {
      pendingCells += repeat;
      return;
    }
    if (pendingCells + repeat + column > kMostColumns) return;
    // A cell outside any row (row 0) stands on the first line.
    if (column == 0 && row - 1 > lines) {
      table.text.append(static_cast<std::size_t>(row - 1 - lines), '\n');
      lines = row - 1;
    }
    for (int k = 0; k < repeat; ++k) {
      table.text.append(static_cast<std::size_t>(pendingCells + (column > 0 ? 1 : 0)), ',');
      pendingCells = 0;
      if (type == "float" || type == "percentage" || type == "currency") {
        table.text += value;
      } else {
        appendQuoted(table.text, value);
      }
      ++column;
    }
  };
  int status = 0;
  while (!done && (status = xmlTextReaderRead(reader.get())) == 1) {
    const int node = xmlTextReaderNodeType(reader.get());
    const std::string name = localName(reader.get());
    if (node == XML_READER_TYPE_ELEMENT && name == "table" && !inChosen) {
      const std::string sheet = attribute(reader.get(), "table:name");
      names.push_back(sheet);
      if (table.sheet.empty() && (wanted.empty() || sheet == wanted)) {
        table.sheet = sheet;
        inChosen = true;
      }
    } else if (!inChosen) {
      continue;
    } else if (node == XML_READER_TYPE_END_ELEMENT && name == "table") {
      done = true;
    } else if (node == XML_READER_TYPE_ELEMENT && name == "table-row") {
      endCell();
      // The rows a repeated row stands for follow it (its cells are written once).
      row += rowsRepeated;
      const long repeated =
          std::strtol(attribute(reader.get(), "table:number-rows-repeated").c_str(), nullptr, 10);
      rowsRepeated = std::max(1L, std::min(repeated, 20'000'000L));
      column = 0;
      pendingCells = 0;
      if (row > 10'000'000) {
        why = "the sheet has more than 10 million rows";
        return false;
      }
    } else if (node == XML_READER_TYPE_ELEMENT &&
               (name == "table-cell" || name == "covered-table-cell")) {
      endCell();
      inCell = true;
      type = attribute(reader.get(), "office:value-type");
      value = type == "date" ? attribute(reader.get(), "office:date-value")
                             : attribute(reader.get(), "office:value");
      repeat =
          std::max(1, std::min(kMostColumns,
                               static_cast<int>(std::strtol(
                                   attribute(reader.get(), "table:number-columns-repeated").c_str(),
                                   nullptr, 10))));
      if (xmlTextReaderIsEmptyElement(reader.get())) endCell();
    } else if (node == XML_READER_TYPE_ELEMENT && inCell && name == "p" && type.empty()) {
      value += innerText(reader.get());
    } else if (node == XML_READER_TYPE_ELEMENT && inCell && name == "p" && type == "string" &&
               value.empty()) {
      value = innerText(reader.get());
    } else if (node == XML_READER_TYPE_END_ELEMENT &&
               (name == "table-cell" || name == "covered-table-cell")) {
      endCell();
    }
  }
  endCell();
  if (status < 0) {
    why = "content.xml does not parse";
    return false;
  }
  table.text += '\n';
  return true;
}

}  // namespace

bool isWorkbookName(const std::string& path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  return asciicase::equalsIgnoringCase(extension, ".xlsx") ||
         asciicase::equalsIgnoringCase(extension, ".ods");
}

std::string columnLetters(int column) {
  std::string letters;
  while (column > 0) {
    letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    column = (column - 1) / 26;
  }
  return letters;
}

bool readWorkbook(std::string_view bytes, const std::string& fileName, const std::string& sheet,
                  SheetTable& table, InputError& error) {
  auto fail = [&](std::string message) {
    error = {fileName, 0, 0, std::move(message)};
    return false;
  };
  zip_error_t zipError;
  zip_error_init(&zipError);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
  if (!source) return fail("the workbook cannot be read");
  Archive archive(zip_open_from_source(source, ZIP_RDONLY, &zipError));
  if (!archive) {
    zip_source_free(source);
    zip_error_fini(&zipError);
    return fail("not a workbook (.xlsx): the file is not a zip archive");
  }
  zip_error_fini(&zipError);
  std::string xml, why;
  bool missing = false;
  std::vector<SheetEntry> sheets;
  SheetTable read;
  if (readPart(archive.get(), "content.xml", xml, missing, why)) {
    // An OpenDocument spreadsheet (.ods): its dates are ISO 8601 texts, its numbers as stored.
    std::vector<std::string> names;
    if (!writeOpenDocument(xml, sheet, read, names, why)) return fail(why);
    if (read.sheet.empty() && !sheet.empty()) {
      std::string listed;
      for (const std::string& name : names)
        listed += fmt::format("{}\"{}\"", listed.empty() ? "" : ", ", name);
      return fail(fmt::format("no sheet \"{}\" (the workbook has {})", sheet, listed));
    }
    if (names.empty()) return fail("the workbook has no sheet");
    table = std::move(read);
    return true;
  }
  if (!readPart(archive.get(), "xl/workbook.xml", xml, missing, why)) return fail(why);
  if (!readSheets(xml, sheets, read.base1904)) return fail("xl/workbook.xml does not parse");
  if (sheets.empty()) return fail("the workbook has no sheet");
  const SheetEntry* chosen = &sheets[0];
  if (!sheet.empty()) {
    chosen = nullptr;
    std::string names;
    for (const SheetEntry& entry : sheets) {
      if (entry.name == sheet) chosen = &entry;
      names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", entry.name);
    }
    if (!chosen) return fail(fmt::format("no sheet \"{}\" (the workbook has {})", sheet, names));
  }
  read.sheet = chosen->name;
  std::string part;
  if (!readPart(archive.get(), "xl/_rels/workbook.xml.rels", xml, missing, why)) return fail(why);
  if (!readTarget(xml, chosen->relation, part) || part.empty()) {
    return fail(fmt::format("the workbook does not say where the sheet \"{}\" is", read.sheet));
  }
  std::vector<std::string> strings;
  if (readPart(archive.get(), "xl/sharedStrings.xml", xml, missing, why)) {
    if (!readSharedStrings(xml, strings)) return fail("xl/sharedStrings.xml does not parse");
  } else if (!missing) {
    return fail(why);
  }
  if (!readPart(archive.get(), part, xml, missing, why)) return fail(why);
  if (!writeTable(xml, strings, read.text, why)) {
    return fail(fmt::format("sheet \"{}\": {}", read.sheet, why));
  }
  table = std::move(read);
  return true;
}

void placeInSheet(const SheetTable& table, InputError& error) {
  if (error.line <= 0) {
    error.message = fmt::format("sheet \"{}\": {}", table.sheet, error.message);
    return;
  }
  // The field that holds the column: count the commas outside quotes before it.
  std::size_t at = 0;
  for (int line = 1; line < error.line && at != std::string::npos; ++line) {
    at = table.text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  int field = 1;
  bool quoted = false;
  for (std::size_t k = at; at != std::string::npos && k < table.text.size() &&
                           static_cast<int>(k - at) + 1 < error.column && table.text[k] != '\n';
       ++k) {
    if (table.text[k] == '"') quoted = !quoted;
    if (table.text[k] == ',' && !quoted) ++field;
  }
  error.message = fmt::format("sheet \"{}\", cell {}{}: {}", table.sheet, columnLetters(field),
                              error.line, error.message);
  error.line = 0;
  error.column = 0;
}

}  // namespace pumpfit
