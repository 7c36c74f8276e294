// The picture of a fit: a log-log panel of drawdown and its derivative with the fitted curves
// (semi-log with the straight line for Cooper-Jacob), a residual panel below on the same time
// axis, a legend and a box of the parameters, each box where no data are. Drawn with Cairo
// into PNG, SVG or PDF, or into any cairo context (the PDF report).
#pragma once

#include <cairo.h>

#include <string>

#include "plot/axis.h"
#include "plot/plot_data.h"

namespace pumpfit {

struct Rect {
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
};

// Where everything goes, in the units of the context (pixels for PNG).
struct PlotLayout {
  double width = 0.0;
  double height = 0.0;
  double em = 0.0;  // the size of the tick labels; everything else scales with it
  Rect main;        // the frame of the drawdown panel
  Rect residual;    // the frame of the residual panel, below it, same left and right
  AxisRange time;
  AxisRange value;
  AxisRange residualRange;
  Rect parameterBox;
  Rect legend;
};

// Lays the plot out, measuring text on cr.
PlotLayout layoutPlot(cairo_t* cr, const PlotData& data, double width, double height, double em);

// The same, measured on a scratch surface: what renderPlot uses for a picture of that size.
PlotLayout plotLayout(const PlotData& data, int width, int height);

// Positions on the panels: the x of a time (both panels), the y of a drawdown or derivative on
// the main panel, the y of a residual on the residual panel.
double plotX(const PlotLayout& layout, double time);
double plotY(const PlotLayout& layout, double value);
double residualY(const PlotLayout& layout, double residual);

// Draws the whole picture into cr over (0, 0, layout.width, layout.height).
void drawPlot(cairo_t* cr, const PlotData& data, const PlotLayout& layout);

enum class PlotFormat { png, svg, pdf };

// The format a file name asks for by its extension (any case). False, with a message naming
// the file, for any other.
bool plotFormatOf(const std::string& path, PlotFormat& format, std::string& error);

// The bytes of the picture: PNG of width x height pixels; SVG and PDF of the same drawing at
// 160 pixels an inch (1600 x 1000 is 10 x 6.25 inches). The command writes them with its other
// outputs (output_files.h).
bool renderPlot(const PlotData& data, PlotFormat format, int width, int height, std::string& bytes,
                std::string& error);

}  // namespace pumpfit
