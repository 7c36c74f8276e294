// Tests' and benchmarks' support: a minimal workbook (.xlsx) written with libzip from its XML
// parts: the workbook with its sheets and date base, their relations, the shared strings and
// each sheet's rows. Cells are given as written in a row, "n:1.5" a number, "s:text" a shared
// string, "i:text" an inline string, "" no cell.
#pragma once

#include <fmt/core.h>
#include <zip.h>

#include <string>
#include <vector>

namespace pumpfit::workbook_writer {

// A cell that is not empty needs its kind letter and the colon, since the writers take the value
// with substr(2), which throws on a single character. An empty row keeps its place, so later rows
// keep their numbers.
struct Sheet {
  std::string name;
  std::vector<std::vector<std::string>> rows;  // row 1 first
};

// Column numbers start at 1, and 1 is taken off before each division because the letters have no
// zero. For 28, 27 % 26 = 1 gives B, then 27 / 26 = 1 gives A in front: "AB". Column 0 gives an
// empty text.
inline std::string letters(int column) {
  std::string text;
  while (column > 0) {
    text.insert(text.begin(), static_cast<char>('A' + (column - 1) % 26));
    column = (column - 1) / 26;
  }
  return text;
}

// The quote is escaped too because sheet names go into attributes, not only into element text.
inline std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

// Shared strings are appended to the caller's list, which runs on from sheet to sheet, so the
// indexes written here hold for the whole workbook and not just for this sheet.
inline std::string sheetXml(const Sheet& sheet, std::vector<std::string>& strings) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    // A skipped row leaves a gap in the r attributes: in a sheet whose third row is empty, the
    // next row element after r="2" is r="4". A reader has to go by r, not by counting elements.
    if (sheet.rows[r].empty()) continue;
    xml += fmt::format("<row r=\"{}\">", r + 1);
    for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
      const std::string& cell = sheet.rows[r][c];
      if (cell.empty()) continue;
      const std::string ref = letters(static_cast<int>(c) + 1) + std::to_string(r + 1);
      const std::string value = cell.substr(2);
      if (cell[0] == 'n') {
        xml += fmt::format("<c r=\"{}\"><v>{}</v></c>", ref, value);
      } else if (cell[0] == 's') {
        // The index is the list's size before the push, so the order of these two statements
        // matters: the first string gets 0. Equal texts are not merged; each cell adds its own
        // entry.
        xml += fmt::format("<c r=\"{}\" t=\"s\"><v>{}</v></c>", ref, strings.size());
        strings.push_back(value);
      } else {
        xml +=
            fmt::format("<c r=\"{}\" t=\"inlineStr\"><is><t>{}</t></is></c>", ref, escaped(value));
      }
    }
    xml += "</row>";
  }
  return xml + "</sheetData></worksheet>";
}

// A zip of the given parts, written in memory.
inline std::string zipOf(const std::vector<std::pair<std::string, std::string>>& parts) {
  // Receives the faults of creating the buffer and opening the archive; it is released by
  // zip_error_fini at the end.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  // ZIP_TRUNCATE starts from an empty archive instead of trying to read one from the empty buffer.
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  // The archive takes over the buffer and drops its reference on closing. This second reference
  // keeps the buffer alive so that the bytes can be read afterwards.
  zip_source_keep(buffer);
  for (const auto& [name, text] : parts) {
    // The last argument 0 means libzip neither copies nor frees the text. It reads it when the
    // archive is closed, so the parts must live until then; the loop therefore binds by reference.
    zip_source_t* part = zip_source_buffer(archive, text.data(), text.size(), 0);
    zip_file_add(archive, name.c_str(), part, ZIP_FL_OVERWRITE);
  }
  // The archive is written into the buffer here, so its size and bytes can only be read after this
  // call.
  zip_close(archive);
  std::string bytes;
  zip_source_open(buffer);
  // The size is found by seeking to the end and asking for the position; the seek back to the
  // start is needed before reading.
  zip_source_seek(buffer, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(buffer);
  zip_source_seek(buffer, 0, SEEK_SET);
  bytes.resize(static_cast<std::size_t>(size));
  zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(size));
  zip_source_close(buffer);
  // Gives back the extra reference taken by zip_source_keep, which frees the buffer.
  zip_source_free(buffer);
  zip_error_fini(&error);
  return bytes;
}

// An OpenDocument spreadsheet (.ods) of the given sheets: "n:" cells are floats, "d:" dates
// (ISO 8601), others strings; a run of equal cells is written once, repeated, and the sheet
// ends in a block of a million empty rows, as spreadsheet programs write it.
inline std::string openDocumentBytes(const std::vector<Sheet>& sheets) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
      "<office:spreadsheet>";
  for (const Sheet& sheet : sheets) {
    xml += fmt::format("<table:table table:name=\"{}\">", escaped(sheet.name));
    // These rows carry no number of their own, so an empty row is written too; without its element
    // the rows below would move up.
    for (const auto& row : sheet.rows) {
      xml += "<table:table-row>";
      for (std::size_t c = 0; c < row.size(); ++c) {
        // The length of the run of equal cells from c on. For {"", "", "n:1"} it is 2 at the first
        // cell, which is written once with a repeat of 2.
        std::size_t same = 1;
        while (c + same < row.size() && row[c + same] == row[c]) ++same;
        const std::string repeated =
            same > 1 ? fmt::format(" table:number-columns-repeated=\"{}\"", same) : "";
        const std::string& cell = row[c];
        if (cell.empty()) {
          xml += "<table:table-cell" + repeated + "/>";
        } else if (cell[0] == 'n') {
          // The number stands twice, as the typed value in the attribute and as the displayed
          // text.
          xml += fmt::format(
              "<table:table-cell office:value-type=\"float\" office:value=\"{}\"{}>"
              "<text:p>{}</text:p></table:table-cell>",
              cell.substr(2), repeated, cell.substr(2));
        } else if (cell[0] == 'd') {
          // The displayed text is x and not the date, so a reader has to take the date from the
          // attribute.
          xml += fmt::format(
              "<table:table-cell office:value-type=\"date\" "
              "office:date-value=\"{}\"{}><text:p>x</text:p></table:table-cell>",
              cell.substr(2), repeated);
        } else {
          xml += fmt::format(
              "<table:table-cell office:value-type=\"string\"{}><text:p>{}"
              "</text:p></table:table-cell>",
              repeated, escaped(cell.substr(2)));
        }
        // Together with the loop's own step this passes over the whole run.
        c += same - 1;
      }
      xml += "</table:table-row>";
    }
    // Repeats of 1048000 rows by 1024 columns stand for over a billion empty cells, so a reader
    // that expanded them one by one would run out of time or memory.
    xml +=
        "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell "
        "table:number-columns-repeated=\"1024\"/></table:table-row></table:table>";
  }
  xml += "</office:spreadsheet></office:body></office:document-content>";
  return zipOf(
      {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", xml}});
}

// The bytes of a workbook of the given sheets.
inline std::string workbookBytes(const std::vector<Sheet>& sheets, bool base1904 = false) {
  // The sheets are written first because sheetXml fills the list of shared strings as it goes; the
  // part that holds the strings can only be built after the last sheet.
  std::vector<std::pair<std::string, std::string>> parts;
  std::vector<std::string> strings;
  std::string workbook =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
  workbook += fmt::format("<workbookPr date1904=\"{}\"/><sheets>", base1904 ? 1 : 0);
  std::string rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  // The same number ties three places together: the sheet element names rId2, the relation rId2
  // names worksheets/sheet2.xml, and the part is stored under xl/ with that name. The order of the
  // sheet elements is the workbook's sheet order.
  for (std::size_t k = 0; k < sheets.size(); ++k) {
    workbook += fmt::format("<sheet name=\"{}\" sheetId=\"{}\" r:id=\"rId{}\"/>",
                            escaped(sheets[k].name), k + 1, k + 1);
    rels += fmt::format(
        "<Relationship Id=\"rId{}\" Type=\"worksheet\" "
        "Target=\"worksheets/sheet{}.xml\"/>",
        k + 1, k + 1);
    parts.push_back(
        {fmt::format("xl/worksheets/sheet{}.xml", k + 1), sheetXml(sheets[k], strings)});
  }
  parts.push_back({"xl/workbook.xml", workbook + "</sheets></workbook>"});
  parts.push_back({"xl/_rels/workbook.xml.rels", rels + "</Relationships>"});
  std::string shared =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  // Written in list order, since a cell refers to its string by position.
  for (const std::string& s : strings) shared += "<si><t>" + escaped(s) + "</t></si>";
  parts.push_back({"xl/sharedStrings.xml", shared + "</sst>"});
  parts.push_back({"[Content_Types].xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
                   "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"});
  return zipOf(parts);
}

}  // namespace pumpfit::workbook_writer
