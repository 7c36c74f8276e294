// Type for the plots and the report: Pango lays out a line of markup in DejaVu Sans (found
// through fontconfig) and Cairo draws it. Metrics are unhinted, so a layout measured on one
// surface holds on every other (PNG, SVG, PDF).
#pragma once

#include <cairo.h>

#include <string>

namespace pumpfit {

enum class Align { start, middle, end };  // left/centre/right, or top/middle/bottom

struct TextStyle {
  double size = 12.0;  // the font's em in the units of the cairo context
  bool bold = false;
  bool italic = false;
};

struct TextSize {
  double width = 0.0;
  double height = 0.0;
  double baseline = 0.0;  // from the top
};

// The extent of one line of Pango markup.
TextSize measureText(cairo_t* cr, const std::string& markup, const TextStyle& style);

// Draws the markup with its box aligned at (x, y). Turned text reads upwards (a y axis title);
// its alignments then hold along the turned line and across it.
void drawText(cairo_t* cr, const std::string& markup, double x, double y, const TextStyle& style,
              Align along, Align across, bool turned = false);

// A paragraph of markup broken into lines of at most width: its height, and drawn with its
// top left corner at (x, y).
double paragraphHeight(cairo_t* cr, const std::string& markup, const TextStyle& style,
                       double width);
void drawParagraph(cairo_t* cr, const std::string& markup, double x, double y,
                   const TextStyle& style, double width);

// Text from outside (titles, well names, file names) as UTF-8: bytes that are not (a Latin-1
// file name) become U+FFFD.
std::string validUtf8(const std::string& text);

// The same made safe to stand in markup.
std::string escapeMarkup(const std::string& text);

}  // namespace pumpfit
