#include "plot/plot.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "ascii_case.h"
#include "plot/plot_boxes.h"
#include "plot/plot_style.h"
#include "plot/text.h"
#include "read/plot_size.h"
#include "version.h"

namespace pumpfit {

namespace {

// ---- ranges ----

// The extent of the values a panel must show.
struct Extent {
  double lo = 0.0, hi = 0.0;  // of the positive values (log axes)
  double low = 0.0;           // of all, and 0 (linear axes)
  bool any = false;

  void take(double value, bool log) {
    if (!std::isfinite(value) || (log && value <= 0.0)) return;
    lo = any ? std::min(lo, value) : value;
    hi = any ? std::max(hi, value) : value;
    low = std::min(low, value);
    any = true;
  }
};

// Drawdowns, the data's derivative and the model's derivative over the data's times (its dip
// under delayed yield must show whole). The model's curves count down to a decade below the
// smallest datum and no further: a far well's curve at a near well's first times, orders of
// magnitude below any datum, would squeeze the data into a corner. A derivative far below the
// drawdowns (the first pairs of a Theis curve) would squeeze the picture too: the axis reaches
// four decades down at most. `extra` decades (or pairs of steps) above make room for the boxes.
AxisRange valueRangeOf(const PlotData& data, int extra) {
  const bool log = logValues(data.kind);
  Extent extent, marks;
  for (const PlotWell& well : data.wells) {
    for (const PlotMark& m : well.drawdown) {
      extent.take(m.value, log);
      marks.take(m.value, log);
    }
  }
  for (const PlotWell& well : data.wells) {
    if (!log) break;
    // Each well's curve over its own pairs' times.
    double first = 0.0, last = 0.0;
    for (const PlotMark& m : well.drawdown) {
      first = first == 0.0 ? m.time : std::min(first, m.time);
      last = std::max(last, m.time);
    }
    for (const PlotMark& m : well.derivative) {
      extent.take(m.value, log);
      marks.take(m.value, log);
    }
    const PlotLine& line = well.fittedDerivative;
    for (size_t i = 0; i < line.time.size() && i < line.value.size(); ++i) {
      if (line.time[i] >= first && line.time[i] <= last) extent.take(line.value[i], log);
    }
  }
  if (!log) {
    AxisRange range = linearRange(extent.low, extent.any && extent.hi > 0.0 ? extent.hi : 1.0);
    range.hi += extra * 2 * range.step;
    return range;
  }
  if (!extent.any) return AxisRange{};
  AxisRange range = decadeRange(std::max({extent.lo, extent.hi * 1e-4, marks.lo * 0.1}), extent.hi);
  range.hi *= std::pow(10.0, extra);
  return range;
}

AxisRange residualRangeOf(const PlotData& data) {
  double largest = 0.0;
  for (const PlotWell& well : data.wells) {
    for (const PlotMark& m : well.residual) {
      if (m.used && std::isfinite(m.value)) largest = std::max(largest, std::fabs(m.value));
    }
  }
  if (largest == 0.0) largest = 0.01;
  return linearRange(-largest, largest);
}

// ---- placing the boxes ----

bool inside(const Rect& r, double x, double y, double margin) {
  return x >= r.x - margin && x <= r.x + r.width + margin && y >= r.y - margin &&
         y <= r.y + r.height + margin;
}

bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Liang-Barsky: whether the segment meets the rectangle.
bool segmentMeets(const Rect& r, double x0, double y0, double x1, double y1) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - r.x, r.x + r.width - x0, y0 - r.y, r.y + r.height - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

double plotX(const PlotLayout& layout, double time) {
  return layout.main.x + axisFraction(layout.time, time) * layout.main.width;
}

double plotY(const PlotLayout& layout, double value) {
  return layout.main.y + (1.0 - axisFraction(layout.value, value)) * layout.main.height;
}

double residualY(const PlotLayout& layout, double residual) {
  return layout.residual.y +
         (1.0 - axisFraction(layout.residualRange, residual)) * layout.residual.height;
}

namespace {

// Whether a value can stand on the main panel's axis.
bool plottable(const PlotLayout& layout, double value) {
  return std::isfinite(value) && (!layout.value.log || value > 0.0);
}

// How much of the drawing a box would hide: marks under it and curve pieces through it.
int coverage(const PlotData& data, const PlotLayout& layout, const Rect& box) {
  const double margin = markRadius(layout.em) * 1.5;
  int count = 0;
  for (const PlotWell& well : data.wells) {
    for (const auto* marks : {&well.drawdown, &well.derivative}) {
      for (const PlotMark& m : *marks) {
        if (plottable(layout, m.value) &&
            inside(box, plotX(layout, m.time), plotY(layout, m.value), margin)) {
          ++count;
        }
      }
    }
    for (const auto* line : {&well.fitted, &well.fittedDerivative, &data.line}) {
      if (line == &data.line && &well != &data.wells.front()) continue;
      const Rect grown{box.x - margin, box.y - margin, box.width + 2 * margin,
                       box.height + 2 * margin};
      for (size_t i = 1; i < line->time.size(); ++i) {
        if (!plottable(layout, line->value[i - 1]) || !plottable(layout, line->value[i])) continue;
        const double y0 = std::clamp(plotY(layout, line->value[i - 1]), -1e6, 1e6);
        const double y1 = std::clamp(plotY(layout, line->value[i]), -1e6, 1e6);
        if (segmentMeets(grown, plotX(layout, line->time[i - 1]), y0, plotX(layout, line->time[i]),
                         y1)) {
          ++count;
        }
      }
    }
  }
  return count;
}

// The corners and edge middles of the main panel, in order of preference.
std::vector<Rect> candidates(const PlotLayout& layout, double w, double h, bool legendFirst) {
  const Rect& m = layout.main;
  const double inset = 0.8 * layout.em;
  const double left = m.x + inset, right = m.x + m.width - inset - w;
  const double top = m.y + inset, bottom = m.y + m.height - inset - h;
  const double middle = m.x + (m.width - w) / 2.0;
  const Rect tl{left, top, w, h}, tr{right, top, w, h}, bl{left, bottom, w, h},
      br{right, bottom, w, h}, tc{middle, top, w, h}, bc{middle, bottom, w, h};
  if (legendFirst) return {br, tl, tr, bl, bc, tc};
  return {tl, br, tr, bl, tc, bc};
}

// Places the box where it hides nothing and meets no box placed before; false when every
// place hides something (then the least bad one is taken).
bool placeBox(const PlotData& data, const PlotLayout& layout, double w, double h, bool legendFirst,
              const std::vector<Rect>& taken, Rect& chosen) {
  int best = -1;
  for (const Rect& r : candidates(layout, w, h, legendFirst)) {
    if (std::any_of(taken.begin(), taken.end(), [&](const Rect& t) { return overlap(r, t); })) {
      continue;
    }
    const int c = coverage(data, layout, r);
    if (best < 0 || c < best) {
      best = c;
      chosen = r;
    }
    if (c == 0) return true;
  }
  return false;
}

// The height of a row of tick labels with room for a raised exponent. Measured on plain
// letters: Pango sizes a superscript's line differently on image and vector surfaces, and the
// layout must be the same on all.
double tickLabelHeight(cairo_t* cr, double em) {
  return measureText(cr, "Mg", tickStyle(em)).height + 0.2 * em;
}

// The frame of the panels; `legendRoom` is the width kept free right of them for a legend that
// stands outside.
PlotLayout frameLayout(cairo_t* cr, const PlotData& data, double width, double height, double em,
                       int extra, double legendRoom) {
  PlotLayout layout;
  layout.width = width;
  layout.height = height;
  layout.em = em;
  layout.time = timeRangeOf(data);
  layout.value = valueRangeOf(data, extra);
  layout.residualRange = residualRangeOf(data);

  const double pad = em;
  // Without a title (the report sets its own above the picture) the panels take its room.
  const double titleHeight =
      data.title.empty() ? -0.7 * em : measureText(cr, "Mg", headingStyle(em)).height;
  const double axisTitleHeight = measureText(cr, "Mg", axisTitleStyle(em)).height;
  const double labelHeight = tickLabelHeight(cr, em);
  double labelWidth = 0.0;
  for (const AxisRange* range : {&layout.value, &layout.residualRange}) {
    for (const AxisTick& t : axisTicks(*range)) {
      labelWidth = std::max(labelWidth, measureText(cr, t.label, tickStyle(em)).width);
    }
  }
  const double top = pad + titleHeight + 0.7 * em;
  const double left = pad + axisTitleHeight + 0.6 * em + labelWidth + 0.5 * em;
  const double right = width - 1.8 * em - legendRoom;
  const double bottom = height - pad - axisTitleHeight - 0.3 * em - labelHeight - 0.4 * em;
  const double gap = 0.9 * em;
  const double available = bottom - top - gap;
  const double residualHeight = 0.27 * available;
  layout.main = {left, top, right - left, available - residualHeight};
  layout.residual = {left, top + layout.main.height + gap, right - left, residualHeight};
  return layout;
}

// The size of the type for a picture of width x height: about 21 px at 1600 x 1000.
double defaultEm(double width, double height) {
  return std::clamp(std::min(width / 76.0, height / 47.5), 8.0, 80.0);
}

}  // namespace

PlotLayout layoutPlot(cairo_t* cr, const PlotData& data, double width, double height, double em) {
  const TextSize box = parameterBoxSize(cr, data, em);
  const TextSize key = legendSize(cr, data, em);
  PlotLayout layout;
  // Room above the data, a decade (or two steps) at a time, until both boxes find a free place.
  for (int extra = 0; extra <= 2; ++extra) {
    layout = frameLayout(cr, data, width, height, em, extra, 0.0);
    std::vector<Rect> taken;
    const bool boxFree =
        placeBox(data, layout, box.width, box.height, false, taken, layout.parameterBox);
    taken.push_back(layout.parameterBox);
    const bool keyFree = placeBox(data, layout, key.width, key.height, true, taken, layout.legend);
    if (boxFree && keyFree) return layout;
  }
  // No place on the panel leaves the data free for the legend (many wells, data in every
  // corner): it stands right of the panels, and the parameter box takes the panel's free place.
  const double gap = 0.8 * em;
  for (int extra = 0; extra <= 2; ++extra) {
    layout = frameLayout(cr, data, width, height, em, extra, key.width + gap);
    const bool boxFree =
        placeBox(data, layout, box.width, box.height, false, {}, layout.parameterBox);
    layout.legend = {layout.main.x + layout.main.width + gap, layout.main.y, key.width, key.height};
    if (boxFree) break;
  }
  return layout;
}

PlotLayout plotLayout(const PlotData& data, int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  const PlotLayout layout = layoutPlot(cr, data, width, height, defaultEm(width, height));
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return layout;
}

// ---- drawing ----

namespace {

void fillRect(cairo_t* cr, const Rect& r) {
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_fill(cr);
}

void clipTo(cairo_t* cr, const Rect& r) {
  cairo_save(cr);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_clip(cr);
}

// Grid lines of one panel: light at the labelled ticks, fainter at the minor ones.
void drawGrid(cairo_t* cr, const Rect& panel, const AxisRange& x, const AxisRange& y, double em) {
  for (bool major : {false, true}) {
    setColour(cr, major ? gridMajor : gridMinor);
    cairo_set_line_width(cr, (major ? 0.06 : 0.045) * em);
    for (const AxisTick& t : axisTicks(x)) {
      if (t.major != major) continue;
      const double px = panel.x + axisFraction(x, t.value) * panel.width;
      cairo_move_to(cr, px, panel.y);
      cairo_line_to(cr, px, panel.y + panel.height);
    }
    for (const AxisTick& t : axisTicks(y)) {
      if (t.major != major) continue;
      const double py = panel.y + (1.0 - axisFraction(y, t.value)) * panel.height;
      cairo_move_to(cr, panel.x, py);
      cairo_line_to(cr, panel.x + panel.width, py);
    }
    cairo_stroke(cr);
  }
}

// The frame and its inward ticks on all four sides; labels left and, when asked, below.
void drawFrame(cairo_t* cr, const Rect& panel, const AxisRange& x, const AxisRange& y, bool xLabels,
               double em) {
  setColour(cr, ink);
  cairo_set_line_width(cr, 0.07 * em);
  for (const AxisTick& t : axisTicks(x)) {
    const double px = panel.x + axisFraction(x, t.value) * panel.width;
    const double length = (t.major ? 0.5 : 0.28) * em;
    cairo_move_to(cr, px, panel.y + panel.height);
    cairo_rel_line_to(cr, 0.0, -length);
    cairo_move_to(cr, px, panel.y);
    cairo_rel_line_to(cr, 0.0, length);
  }
  for (const AxisTick& t : axisTicks(y)) {
    const double py = panel.y + (1.0 - axisFraction(y, t.value)) * panel.height;
    const double length = (t.major ? 0.5 : 0.28) * em;
    cairo_move_to(cr, panel.x, py);
    cairo_rel_line_to(cr, length, 0.0);
    cairo_move_to(cr, panel.x + panel.width, py);
    cairo_rel_line_to(cr, -length, 0.0);
  }
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.08 * em);
  cairo_rectangle(cr, panel.x, panel.y, panel.width, panel.height);
  cairo_stroke(cr);
  for (const AxisTick& t : axisTicks(y)) {
    if (t.label.empty()) continue;
    const double py = panel.y + (1.0 - axisFraction(y, t.value)) * panel.height;
    drawText(cr, t.label, panel.x - 0.45 * em, py, tickStyle(em), Align::end, Align::middle);
  }
  if (!xLabels) return;
  for (const AxisTick& t : axisTicks(x)) {
    if (t.label.empty()) continue;
    const double px = panel.x + axisFraction(x, t.value) * panel.width;
    drawText(cr, t.label, px, panel.y + panel.height + 0.35 * em, tickStyle(em), Align::middle,
             Align::start);
  }
}

// A polyline through the plottable points, broken where a value cannot be shown.
void strokeLine(cairo_t* cr, const PlotLayout& layout, const PlotLine& line) {
  bool drawing = false;
  for (size_t i = 0; i < line.time.size() && i < line.value.size(); ++i) {
    if (!plottable(layout, line.value[i])) {
      drawing = false;
      continue;
    }
    const double x = plotX(layout, line.time[i]);
    const double y = std::clamp(plotY(layout, line.value[i]), -1e6, 1e6);
    if (drawing)
      cairo_line_to(cr, x, y);
    else
      cairo_move_to(cr, x, y);
    drawing = true;
  }
  cairo_stroke(cr);
}

void drawCurves(cairo_t* cr, const PlotData& data, const PlotLayout& layout) {
  const double em = layout.em;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (size_t w = 0; w < data.wells.size(); ++w) {
    setColour(cr, wellColour(static_cast<int>(w)));
    cairo_set_line_width(cr, fittedLineWidth(em));
    strokeLine(cr, layout, data.wells[w].fitted);
    setDerivativeDash(cr, em);
    strokeLine(cr, layout, data.wells[w].fittedDerivative);
    cairo_set_dash(cr, nullptr, 0, 0.0);
  }
  if (!data.line.time.empty()) {
    setColour(cr, ink);
    cairo_set_line_width(cr, fittedLineWidth(em));
    strokeLine(cr, layout, data.line);
  }
}

// How a pair left out of the fit is drawn: one well's in grey; with several, each well's in
// its own colour and shape, hollow, so that the wells stay told apart.
struct LeftOut {
  bool several = false;
  Colour colour(int well) const { return several ? wellColour(well) : unusedGrey; }
  Colour derivativeColour(int well) const {
    return several ? faded(wellColour(well), 0.55) : unusedGrey;
  }
};

void drawMarks(cairo_t* cr, const PlotData& data, const PlotLayout& layout) {
  const double em = layout.em;
  const LeftOut leftOut{data.wells.size() > 1};
  // Those left out first, so that a used pair is never hidden under one left out.
  for (bool used : {false, true}) {
    for (size_t w = 0; w < data.wells.size(); ++w) {
      const int well = static_cast<int>(w);
      const Colour colour = used ? wellColour(well) : leftOut.colour(well);
      const Colour derivative = used ? wellColour(well) : leftOut.derivativeColour(well);
      for (const PlotMark& m : data.wells[w].derivative) {
        if (m.used == used && plottable(layout, m.value)) {
          drawTriangle(cr, plotX(layout, m.time), plotY(layout, m.value), derivative, em);
        }
      }
      for (const PlotMark& m : data.wells[w].drawdown) {
        if (m.used == used && plottable(layout, m.value)) {
          drawMark(cr, plotX(layout, m.time), plotY(layout, m.value), wellShape(well), colour,
                   markRadius(em), !used && leftOut.several);
        }
      }
    }
  }
}

void drawResiduals(cairo_t* cr, const PlotData& data, const PlotLayout& layout) {
  const double em = layout.em;
  setColour(cr, ink);
  cairo_set_line_width(cr, 0.07 * em);
  cairo_move_to(cr, layout.residual.x, residualY(layout, 0.0));
  cairo_rel_line_to(cr, layout.residual.width, 0.0);
  cairo_stroke(cr);
  const LeftOut leftOut{data.wells.size() > 1};
  for (bool used : {false, true}) {
    for (size_t w = 0; w < data.wells.size(); ++w) {
      const int well = static_cast<int>(w);
      const Colour colour = used ? wellColour(well) : leftOut.colour(well);
      for (const PlotMark& m : data.wells[w].residual) {
        if (m.used != used || !std::isfinite(m.value)) continue;
        drawMark(cr, plotX(layout, m.time), residualY(layout, m.value), wellShape(well), colour,
                 residualRadius(em), !used && leftOut.several);
      }
    }
  }
}

void drawTitles(cairo_t* cr, const PlotData& data, const PlotLayout& layout) {
  const double em = layout.em;
  setColour(cr, ink);
  drawText(cr, escapeMarkup(data.title), layout.main.x + layout.main.width / 2.0, em,
           headingStyle(em), Align::middle, Align::start);
  const double xTitleTop =
      layout.residual.y + layout.residual.height + 0.35 * em + tickLabelHeight(cr, em) + 0.3 * em;
  drawText(
      cr, data.xTitle.empty() ? "time <i>t</i> (" + escapeMarkup(data.timeUnit) + ")" : data.xTitle,
      layout.main.x + layout.main.width / 2.0, xTitleTop, axisTitleStyle(em), Align::middle,
      Align::start);
  const std::string unit = " (" + escapeMarkup(data.lengthUnit) + ")";
  const std::string valueTitle = data.kind == PlotKind::logLog
                                     ? "drawdown <i>s</i> and d<i>s</i>/d ln <i>t</i>" + unit
                                     : "drawdown <i>s</i>" + unit;
  drawText(cr, valueTitle, em, layout.main.y + layout.main.height / 2.0, axisTitleStyle(em),
           Align::middle, Align::start, true);
  drawText(cr, data.residualTitle, em, layout.residual.y + layout.residual.height / 2.0,
           axisTitleStyle(em), Align::middle, Align::start, true);
}

}  // namespace

void drawPlot(cairo_t* cr, const PlotData& data, const PlotLayout& layout) {
  cairo_save(cr);
  setColour(cr, paper);
  fillRect(cr, {0.0, 0.0, layout.width, layout.height});
  drawGrid(cr, layout.main, layout.time, layout.value, layout.em);
  drawGrid(cr, layout.residual, layout.time, layout.residualRange, layout.em);

  clipTo(cr, layout.main);
  drawCurves(cr, data, layout);
  drawMarks(cr, data, layout);
  cairo_restore(cr);
  clipTo(cr, layout.residual);
  drawResiduals(cr, data, layout);
  cairo_restore(cr);

  drawFrame(cr, layout.main, layout.time, layout.value, false, layout.em);
  drawFrame(cr, layout.residual, layout.time, layout.residualRange, true, layout.em);
  drawTitles(cr, data, layout);
  drawLegend(cr, data, layout.legend, layout.em);
  drawParameterBox(cr, data, layout.parameterBox, layout.em);
  cairo_restore(cr);
}

// ---- files ----

bool plotFormatOf(const std::string& path, PlotFormat& format, std::string& error) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  std::string extension;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    extension = path.substr(dot + 1);
  }
  if (asciicase::equalsIgnoringCase(extension, "png"))
    format = PlotFormat::png;
  else if (asciicase::equalsIgnoringCase(extension, "svg"))
    format = PlotFormat::svg;
  else if (asciicase::equalsIgnoringCase(extension, "pdf"))
    format = PlotFormat::pdf;
  else {
    error = path + ": unknown plot format (name the file .png, .svg or .pdf)";
    return false;
  }
  return true;
}

namespace {

// Vector pictures: 160 px an inch, so that 1600 px are 10 inches.
constexpr double pointsPerPixel = 72.0 / 160.0;

}  // namespace

bool renderPlot(const PlotData& data, PlotFormat format, int width, int height, std::string& bytes,
                std::string& error) {
  if (width < minPlotWidth || height < minPlotHeight || width > maxPlotSide ||
      height > maxPlotSide) {
    error = fmt::format("plot size {}x{} out of range ({}x{} to {}x{})", width, height,
                        minPlotWidth, minPlotHeight, maxPlotSide, maxPlotSide);
    return false;
  }
  bytes.clear();
  cairo_surface_t* surface = nullptr;
  const double w = width * pointsPerPixel, h = height * pointsPerPixel;
  switch (format) {
    case PlotFormat::png:
      surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
      break;
    case PlotFormat::svg:
      surface = cairo_svg_surface_create_for_stream(appendToString, &bytes, w, h);
      break;
    case PlotFormat::pdf:
      surface = cairo_pdf_surface_create_for_stream(appendToString, &bytes, w, h);
      cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                     validUtf8(data.title).c_str());
      cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR,
                                     "pumpfit " PUMPTESTS_VERSION);
      break;
  }
  cairo_t* cr = cairo_create(surface);
  if (format != PlotFormat::png) cairo_scale(cr, pointsPerPixel, pointsPerPixel);
  drawPlot(cr, data, layoutPlot(cr, data, width, height, defaultEm(width, height)));
  if (format == PlotFormat::png) {
    cairo_surface_flush(surface);
    const cairo_status_t status =
        cairo_surface_write_to_png_stream(surface, appendToString, &bytes);
    if (status != CAIRO_STATUS_SUCCESS) {
      cairo_destroy(cr);
      cairo_surface_destroy(surface);
      error = std::string("cannot make the PNG: ") + cairo_status_to_string(status);
      return false;
    }
  }
  return finishSurface(surface, cr, "cannot draw the plot", error);
}

}  // namespace pumpfit
