/*
 * Holds the colours, text styles, marks, tables and number markup that the parts of a picture
 * share, together with the closing of a cairo surface. Sizes are multiples of em or of a mark's
 * radius, so a drawing keeps its proportions at any scale. A table is measured first and then
 * drawn with the sizes found. The drawing functions leave their colour, line width, line join or
 * dash set on the context, so a caller sets what it needs before its own strokes.
 */
#include "plot/plot_style.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace pumpfit {

Colour wellColour(int well) {
  // Okabe and Ito (2008), "Color Universal Design": blue, vermilion, bluish green, reddish
  // purple, orange, sky blue.
  static constexpr Colour palette[] = {{0.000, 0.447, 0.698}, {0.835, 0.369, 0.000},
                                       {0.000, 0.620, 0.451}, {0.800, 0.475, 0.655},
                                       {0.902, 0.624, 0.000}, {0.337, 0.706, 0.914}};
  // The remainder keeps the index inside the table: the seventh well, index 6, is blue again.
  return palette[static_cast<size_t>(well) % std::size(palette)];
}

void setColour(cairo_t* cr, const Colour& colour, double alpha) {
  cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

// With em 10 the four styles come to sizes 10, 10.8, 13 and 9.2.
TextStyle tickStyle(double em) {
  return {em, false, false};
}
TextStyle axisTitleStyle(double em) {
  return {1.08 * em, false, false};
}
TextStyle headingStyle(double em) {
  return {1.3 * em, true, false};
}
TextStyle boxStyle(double em) {
  return {0.92 * em, false, false};
}

double markRadius(double em) {
  return 0.3 * em;
}
double residualRadius(double em) {
  return 0.24 * em;
}
double fittedLineWidth(double em) {
  return 0.13 * em;
}

// Leaves the dash on the context: the caller strokes its line and must then clear the pattern, as
// drawSymbol does, or later outlines break up.
void setDerivativeDash(cairo_t* cr, double em) {
  const double dash[] = {0.6 * em, 0.32 * em};
  cairo_set_line_width(cr, 0.11 * em);
  cairo_set_dash(cr, dash, 2, 0.0);
}

void drawDot(cairo_t* cr, double x, double y, const Colour& colour, double radius) {
  // Without a fresh path cairo would join the arc to a point left over from earlier drawing.
  cairo_new_path(cr);
  cairo_arc(cr, x, y, radius, 0.0, 2.0 * std::numbers::pi);
  setColour(cr, colour);
  cairo_fill(cr);
}

MarkShape wellShape(int well) {
  static constexpr MarkShape shapes[] = {MarkShape::disc,    MarkShape::square,
                                         MarkShape::diamond, MarkShape::triangleDown,
                                         MarkShape::star,    MarkShape::pentagon};
  // There are as many shapes as colours, so both repeat together: wells 0 and 6 look the same.
  return shapes[static_cast<size_t>(well) % std::size(shapes)];
}

namespace {

// A regular polygon (or star, alternating with the inner radius) around (x, y), its first
// corner at `start` radians from straight up.
void polygonPath(cairo_t* cr, double x, double y, int corners, double radius, double inner,
                 double start) {
  // A star has twice as many points as corners, the odd ones on the inner radius: 5 corners give
  // 10 points, 36 degrees apart.
  const int points = inner > 0.0 ? 2 * corners : corners;
  for (int k = 0; k < points; ++k) {
    const double r = inner > 0.0 && k % 2 == 1 ? inner : radius;
    const double a = start + 2.0 * std::numbers::pi * k / points;
    // The y axis points down, so minus the cosine puts angle 0 straight above the centre, and
    // angles grow clockwise.
    const double px = x + r * std::sin(a), py = y - r * std::cos(a);
    if (k == 0)
      cairo_move_to(cr, px, py);
    else
      cairo_line_to(cr, px, py);
  }
  cairo_close_path(cr);
}

}  // namespace

void drawMark(cairo_t* cr, double x, double y, MarkShape shape, const Colour& colour, double radius,
              bool hollow) {
  // Only the filled disc takes this short way; a hollow one needs the stroke at the end.
  if (shape == MarkShape::disc && !hollow) {
    drawDot(cr, x, y, colour, radius);
    return;
  }
  cairo_new_path(cr);
  const double pi = std::numbers::pi;
  switch (shape) {
    case MarkShape::disc:
      cairo_arc(cr, x, y, radius, 0.0, 2.0 * pi);
      break;
    case MarkShape::square:
      // A polygon inside a circle covers less than the circle, so the corners reach beyond the
      // disc's radius, by a factor chosen per shape. The start of 45 degrees gives the square
      // level sides; the triangle's start of half a turn points it down.
      polygonPath(cr, x, y, 4, 1.1 * radius, 0.0, pi / 4.0);
      break;
    case MarkShape::diamond:
      polygonPath(cr, x, y, 4, 1.3 * radius, 0.0, 0.0);
      break;
    case MarkShape::triangleDown:
      polygonPath(cr, x, y, 3, 1.4 * radius, 0.0, pi);
      break;
    case MarkShape::star:
      polygonPath(cr, x, y, 5, 1.5 * radius, 0.65 * radius, 0.0);
      break;
    case MarkShape::pentagon:
      polygonPath(cr, x, y, 5, 1.2 * radius, 0.0, 0.0);
      break;
  }
  setColour(cr, colour);
  if (!hollow) {
    cairo_fill(cr);
    return;
  }
  // The stroke lies half outside the path, so a hollow mark reaches about 0.15 radius further than
  // a filled one along its sides.
  cairo_set_line_width(cr, 0.3 * radius);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_stroke(cr);
}

Colour faded(const Colour& colour, double amount) {
  return {colour.r + (1.0 - colour.r) * amount, colour.g + (1.0 - colour.g) * amount,
          colour.b + (1.0 - colour.b) * amount};
}

void drawTriangle(cairo_t* cr, double x, double y, const Colour& colour, double em) {
  const double r = 0.36 * em;  // circumradius: a touch larger than the dots, it is open
  cairo_new_path(cr);
  cairo_move_to(cr, x, y - r);
  // The factors 0.866 and 0.5 are the cosine and sine of 30 degrees, which makes the triangle
  // equilateral around (x, y).
  cairo_line_to(cr, x + 0.866 * r, y + 0.5 * r);
  cairo_line_to(cr, x - 0.866 * r, y + 0.5 * r);
  cairo_close_path(cr);
  setColour(cr, colour);
  cairo_set_line_width(cr, 0.09 * em);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_stroke(cr);
}

TableSize measureTable(cairo_t* cr, const TextTable& table) {
  TableSize size;
  double spanned = 0.0;
  for (const TableRow& row : table.rows) {
    // Rows as high as plain letters: superscripts fit in the spacing, and a superscript's
    // height differs between image and vector surfaces.
    const double height = measureText(cr, "Mg", row.style).height;
    for (size_t c = 0; c < row.cells.size(); ++c) {
      const TextSize text = measureText(cr, row.cells[c], row.style);
      // A spanning row counts with its first cell only and widens no column. It just sets a least
      // width for the table: columns of 40 and 30 with a gap of 7 make 77, but a spanning text of
      // 90 makes it 90.
      if (row.span) {
        spanned = std::max(spanned, text.width);
        break;
      }
      if (size.columns.size() <= c) size.columns.resize(c + 1, 0.0);
      size.columns[c] = std::max(size.columns[c], text.width);
    }
    size.rows.push_back(height * table.lineSpacing + row.spaceBefore * row.style.size);
  }
  for (double w : size.columns) size.width += w;
  // The test also guards the subtraction: the size is unsigned, and 0 - 1 would wrap to a huge
  // number.
  if (!size.columns.empty())
    size.width += table.columnGap * static_cast<double>(size.columns.size() - 1);
  size.width = std::max(size.width, spanned);
  for (double h : size.rows) size.height += h;
  return size;
}

// The size must come from measureTable for this same table, since its rows are indexed in step
// with the table's.
void drawTable(cairo_t* cr, const TextTable& table, const TableSize& size, double x, double y) {
  double top = y;
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const TableRow& row = table.rows[r];
    // Cells of a row share the baseline of plain letters; a superscript rises above it into
    // the row's spacing and moves nothing else.
    const double baseline = measureText(cr, "Mg", row.style).baseline;
    const double textTop = top + row.spaceBefore * row.style.size;
    const auto cellTop = [&](const std::string& cell) {
      return textTop + baseline - measureText(cr, cell, row.style).baseline;
    };
    setColour(cr, row.colour);
    double left = x;
    for (size_t c = 0; c < row.cells.size(); ++c) {
      if (row.span) {
        drawText(cr, row.cells[c], x, cellTop(row.cells[c]), row.style, Align::start, Align::start);
        break;
      }
      const Align align = c < table.align.size() ? table.align[c] : Align::start;
      const double width = c < size.columns.size() ? size.columns[c] : 0.0;
      // The anchor depends on the alignment: for a column from 100 with width 40 it is 140 at the
      // end, 120 in the middle and 100 at the start.
      const double at = align == Align::end      ? left + width
                        : align == Align::middle ? left + width / 2.0
                                                 : left;
      drawText(cr, row.cells[c], at, cellTop(row.cells[c]), row.style, align, Align::start);
      left += width + table.columnGap;
    }
    // The row height already includes the space before the row, which is why only textTop adds it
    // separately.
    top += size.rows[r];
  }
}

void drawBoxBackground(cairo_t* cr, double x, double y, double width, double height, double em) {
  cairo_new_path(cr);
  cairo_rectangle(cr, x, y, width, height);
  setColour(cr, paper, 0.94);
  // Keeps the path, so the same rectangle can be stroked as the edge. The fill covers nearly all
  // of what lies beneath, so the box's contents must be drawn after it.
  cairo_fill_preserve(cr);
  setColour(cr, boxEdge);
  cairo_set_line_width(cr, 0.05 * em);
  cairo_stroke(cr);
}

std::string prettyName(const std::string& name) {
  static const std::pair<const char*, const char*> names[] = {
      {"T", "<i>T</i>"},
      {"S", "<i>S</i>"},
      {"Sy", "<i>S</i><sub>y</sub>"},
      {"Ss", "<i>S</i><sub>s</sub>"},
      {"Kz/Kr", "<i>K</i><sub>z</sub>/<i>K</i><sub>r</sub>"},
      {"Kr", "<i>K</i><sub>r</sub>"},
      {"Kz", "<i>K</i><sub>z</sub>"},
      {"sigma", "<i>σ</i>"},
      {"beta", "<i>β</i>"},
  };
  for (const auto& [plain, set] : names) {
    if (name == plain) return set;
  }
  // A name not in the table is plain text and could hold markup characters, unlike the entries
  // above.
  return escapeMarkup(name);
}

std::string prettyUnit(const std::string& unit) {
  std::string out;
  for (size_t i = 0; i < unit.size(); ++i) {
    // Only the digit right after a letter is raised; one after a slash, a space or another digit
    // stays on the line. The cast is needed because isalpha is undefined for negative char values.
    const char c = unit[i];
    // A power digit follows a letter: "m2/d", "ft3/s".
    if ((c == '2' || c == '3') && i > 0 && std::isalpha(static_cast<unsigned char>(unit[i - 1]))) {
      out += std::string("<sup>") + c + "</sup>";
    } else {
      out += escapeMarkup(std::string(1, c));
    }
  }
  return out;
}

std::string prettyNumbers(const std::string& text) {
  // "9.000e-05" -> "9.000×10<sup>−5</sup>": a mantissa's digit, 'e', a sign, digits.
  std::string out, plain;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool afterDigit = i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1]));
    // Requiring a digit before it leaves the letter in words such as "fixed" and "not determined"
    // alone. An interval holds two numbers, and each is converted in turn.
    if (text[i] == 'e' && afterDigit) {
      size_t j = i + 1;
      const bool minus = j < text.size() && text[j] == '-';
      if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
      // Stops at the last digit, so "e+00" still yields the power 0.
      while (j + 1 < text.size() && text[j] == '0' &&
             std::isdigit(static_cast<unsigned char>(text[j + 1]))) {
        ++j;  // "e-05": the power is 5
      }
      const size_t digits = j;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      // With no digits after the letter this is not a power, and the letter is kept as plain text
      // below.
      if (j > digits) {
        out += escapeMarkup(plain) + "\u00d710<sup>" + (minus ? "\u2212" : "") +
               text.substr(digits, j - digits) + "</sup>";
        plain.clear();
        // The loop's own increment then moves to the first character after the power.
        i = j - 1;
        continue;
      }
    }
    plain += text[i];
  }
  return out + escapeMarkup(plain);
}

bool finishSurface(cairo_surface_t* surface, cairo_t* cr, const std::string& what,
                   std::string& error) {
  // Read before the context is destroyed, as its status goes with it. Finishing the surface writes
  // out what is pending, so a failed write shows only in the surface's status afterwards. Both
  // objects are released whatever the outcome, and the caller must not use them again.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = what + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  // Cairo may deliver the output in several pieces, so each is appended. The closure must point to
  // a std::string that lives until the surface is finished.
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace pumpfit
