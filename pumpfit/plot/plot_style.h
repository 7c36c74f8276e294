// The look shared by the plot and the report: colours, the sizes of type, lines and marks as
// fractions of the em, the marks themselves, tables of text, and a cairo stream into memory.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "plot/text.h"

namespace pumpfit {

struct Colour {
  double r = 0.0, g = 0.0, b = 0.0;
};

// One colour a well, distinct for the colour-blind as far as six go (Okabe-Ito order, blue first).
Colour wellColour(int well);
inline constexpr Colour paper{1.0, 1.0, 1.0};
inline constexpr Colour ink{0.13, 0.13, 0.13};
inline constexpr Colour softInk{0.42, 0.42, 0.42};
inline constexpr Colour gridMajor{0.83, 0.83, 0.83};
inline constexpr Colour gridMinor{0.93, 0.93, 0.93};
inline constexpr Colour unusedGrey{0.68, 0.68, 0.68};
inline constexpr Colour boxEdge{0.60, 0.60, 0.60};

void setColour(cairo_t* cr, const Colour& colour, double alpha = 1.0);

TextStyle tickStyle(double em);
TextStyle axisTitleStyle(double em);
TextStyle headingStyle(double em);
TextStyle boxStyle(double em);

double markRadius(double em);
double residualRadius(double em);
double fittedLineWidth(double em);
void setDerivativeDash(cairo_t* cr, double em);

// A filled disc (observed drawdown) and an open triangle (the data's derivative), each one
// path of its own.
void drawDot(cairo_t* cr, double x, double y, const Colour& colour, double radius);

// The mark of a well's drawdowns, its own shape as well as its own colour, so that a print in
// black and white tells the wells apart: a disc for the first well, then a square, a diamond,
// a triangle pointing down (the data's derivative points up), a star and a pentagon.
enum class MarkShape { disc, square, diamond, triangleDown, star, pentagon };
MarkShape wellShape(int well);

// A mark of that shape and about the disc's area for `radius`, filled, or drawn as an outline
// (hollow: a pair left out of the fit).
void drawMark(cairo_t* cr, double x, double y, MarkShape shape, const Colour& colour, double radius,
              bool hollow);

// A colour faded toward the paper by `amount` (0: itself, 1: white).
Colour faded(const Colour& colour, double amount);
void drawTriangle(cairo_t* cr, double x, double y, const Colour& colour, double em);

// A table of markup cells: columns as wide as their widest cell, a row's first cell across
// the whole width when `span` is set.
struct TableRow {
  std::vector<std::string> cells;
  TextStyle style;
  Colour colour = ink;
  bool span = false;
  double spaceBefore = 0.0;  // in the row style's em
};

struct TextTable {
  std::vector<TableRow> rows;
  std::vector<Align> align;  // per column; start by default
  double columnGap = 0.0;
  double lineSpacing = 1.18;  // row height over the text height
};

struct TableSize {
  std::vector<double> columns;
  std::vector<double> rows;
  double width = 0.0;
  double height = 0.0;
};

TableSize measureTable(cairo_t* cr, const TextTable& table);
void drawTable(cairo_t* cr, const TextTable& table, const TableSize& size, double x, double y);

// A white box with a thin edge, for legend and parameters.
void drawBoxBackground(cairo_t* cr, double x, double y, double width, double height, double em);

// Parameter names and units as set in type: "Kz/Kr" as K_z/K_r, "m2/d" with a superscript.
std::string prettyName(const std::string& name);
std::string prettyUnit(const std::string& unit);
// Numbers in a text as formatNumber writes them, with "e-05" set as "×10⁻⁵".
std::string prettyNumbers(const std::string& text);

// Ends the drawing and frees both; false, with "WHAT: cairo's reason" in error, when cairo
// failed anywhere on the way (out of memory, a stream that would not take the bytes).
bool finishSurface(cairo_surface_t* surface, cairo_t* cr, const std::string& what,
                   std::string& error);

// The write function of cairo's streams, appending to the std::string given as closure.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length);

}  // namespace pumpfit
