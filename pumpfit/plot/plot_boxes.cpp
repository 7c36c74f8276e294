/*
 * Builds the contents of the legend and the parameter box from the plot data, measures them and
 * draws them. Each box takes two passes: a size function tells how much room it needs, and a draw
 * function later fills the rectangle it is given. Both passes build their rows afresh and keep
 * nothing between them, so they must get the same data and em or the text will not fit its box.
 * Labels and cells are markup, which is why plain names are escaped on the way in.
 */
#include "plot/plot_boxes.h"

#include <fmt/core.h>

#include <algorithm>

#include "plot/plot.h"
#include "plot/plot_style.h"

namespace pumpfit {

namespace {

double padding(double em) {
  return 0.6 * em;
}

// ---- the legend ----

enum class Symbol { dot, triangle, line, dash, dotOnLine };

struct Entry {
  Symbol symbol;
  Colour colour;
  std::string label;  // markup
  MarkShape shape = MarkShape::disc;
  bool hollow = false;
};

// With several wells the first rows tie each name to its colour and shape, and the key below turns
// to ink because it then stands for all of them. A single well gets no name row; the key takes its
// colour.
std::vector<Entry> legendEntries(const PlotData& data) {
  std::vector<Entry> entries;
  const bool several = data.wells.size() > 1;
  bool anyUnused = false;
  for (const PlotWell& well : data.wells) {
    for (const PlotMark& m : well.drawdown) anyUnused = anyUnused || !m.used;
  }
  for (size_t w = 0; several && w < data.wells.size(); ++w) {
    entries.push_back({Symbol::dotOnLine, wellColour(static_cast<int>(w)),
                       escapeMarkup(data.wells[w].name), wellShape(static_cast<int>(w))});
  }
  const Colour key = several ? ink : wellColour(0);
  // Pairs left out: grey for one well, hollow for several (each in its well's colour).
  const auto leftOut = [&](const char* label) {
    if (!anyUnused) return;
    entries.push_back({Symbol::dot, several ? ink : unusedGrey, label, MarkShape::disc, several});
  };
  const char* leftOutLabel = several ? "left out of the fit (open)" : "left out of the fit";
  if (data.kind == PlotKind::distance) {
    entries.push_back({Symbol::dot, key, "drawdown at the time <i>t</i>"});
    entries.push_back({Symbol::line, ink, "Jacob\u2019s straight line"});
    return entries;
  }
  // Catches composite plots and semi-log plots of a model that is not a straight line. The
  // straight-line semi-log plot goes on to the next test, and only log-log reaches the end, with
  // its derivative rows.
  if (data.kind != PlotKind::logLog && !(data.kind == PlotKind::semiLog && data.straightLine)) {
    entries.push_back({Symbol::dot, key, "observed drawdown"});
    entries.push_back({Symbol::line, key, "fitted drawdown"});
    leftOut(leftOutLabel);
    return entries;
  }
  if (data.kind == PlotKind::semiLog) {
    entries.push_back({Symbol::dot, key, "pairs of the straight line"});
    entries.push_back({Symbol::line, key, "fitted straight line"});
    leftOut(several ? "other pairs (open)" : "other pairs");
    return entries;
  }
  entries.push_back({Symbol::dot, key, "observed drawdown"});
  entries.push_back({Symbol::line, key, "fitted drawdown"});
  entries.push_back(
      {Symbol::triangle, key,
       fmt::format("d<i>s</i>/d ln <i>t</i> of the data (<i>L</i> = {:g})", data.smoothing)});
  entries.push_back({Symbol::dash, key, "d<i>s</i>/d ln <i>t</i> of the model"});
  leftOut(leftOutLabel);
  return entries;
}

double symbolWidth(double em) {
  return 2.4 * em;
}
// Measured on fixed letters, so a subscript in a label does not make its row taller than the
// others.
double rowHeight(cairo_t* cr, double em) {
  return measureText(cr, "Mg", boxStyle(em)).height * 1.2;
}

void drawSymbol(cairo_t* cr, const Entry& entry, double x, double y, double em) {
  // The symbol stops 0.6 em short of its column, which leaves the gap before the label: with em 10
  // the column is 24 wide and the symbol 18.
  const double w = symbolWidth(em) - 0.6 * em;
  switch (entry.symbol) {
    case Symbol::dot:
      drawMark(cr, x + w / 2.0, y, entry.shape, entry.colour, markRadius(em), entry.hollow);
      break;
    case Symbol::triangle:
      drawTriangle(cr, x + w / 2.0, y, entry.colour, em);
      break;
    case Symbol::line:
    case Symbol::dash:
    case Symbol::dotOnLine:
      cairo_new_path(cr);
      setColour(cr, entry.colour);
      if (entry.symbol == Symbol::dash) {
        setDerivativeDash(cr, em);
      } else {
        cairo_set_line_width(cr, fittedLineWidth(em));
      }
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + w, y);
      cairo_stroke(cr);
      // The dash pattern stays in the cairo context after the stroke; without this reset later
      // lines would be dashed too.
      cairo_set_dash(cr, nullptr, 0, 0.0);
      if (entry.symbol == Symbol::dotOnLine)
        drawMark(cr, x + w / 2.0, y, entry.shape, entry.colour, markRadius(em), false);
      break;
  }
}

// ---- the parameter box ----

TextTable parameterTable(const PlotData& data, double em) {
  TextTable table;
  table.columnGap = 0.7 * em;
  table.align = {Align::start, Align::end, Align::start, Align::start};
  const TextStyle style = boxStyle(em);
  TextStyle bold = style;
  bold.bold = true;
  TextStyle small = style;
  small.size = 0.8 * em;
  table.rows.push_back({{escapeMarkup(data.model)}, bold, ink, true});
  // Derived parameters are skipped below, so the headings are left out when no row would stand
  // under them.
  const bool any = std::any_of(data.parameters.begin(), data.parameters.end(),
                               [](const ParameterRow& p) { return !p.derived; });
  if (any)
    table.rows.push_back({{"", "value", "95 % interval", "unit"}, small, softInk, false, 0.25});
  for (const ParameterRow& p : data.parameters) {
    if (p.derived) continue;
    table.rows.push_back({{prettyName(p.name), prettyNumbers(p.value), prettyNumbers(p.interval),
                           prettyUnit(p.unit)},
                          style,
                          ink});
  }
  // Already markup, so it is not escaped. It spans the columns, and a long text does not widen the
  // first one.
  if (!data.rms.empty()) table.rows.push_back({{data.rms}, style, ink, true, 0.3});
  return table;
}

}  // namespace

TextSize legendSize(cairo_t* cr, const PlotData& data, double em) {
  double width = 0.0;
  const std::vector<Entry> entries = legendEntries(data);
  for (const Entry& e : entries)
    width = std::max(width, measureText(cr, e.label, boxStyle(em)).width);
  // With em 10 and a longest label of 100 the width is 100 + 24 + 12 = 136.
  return {width + symbolWidth(em) + 2.0 * padding(em),
          rowHeight(cr, em) * static_cast<double>(entries.size()) + 2.0 * padding(em)};
}

void drawLegend(cairo_t* cr, const PlotData& data, const Rect& box, double em) {
  drawBoxBackground(cr, box.x, box.y, box.width, box.height, em);
  const double row = rowHeight(cr, em);
  double y = box.y + padding(em);
  for (const Entry& e : legendEntries(data)) {
    drawSymbol(cr, e, box.x + padding(em), y + row / 2.0, em);
    // Set again for each row, since drawSymbol leaves the entry's colour as the source.
    setColour(cr, ink);
    drawText(cr, e.label, box.x + padding(em) + symbolWidth(em), y + row / 2.0, boxStyle(em),
             Align::start, Align::middle);
    y += row;
  }
}

TextSize parameterBoxSize(cairo_t* cr, const PlotData& data, double em) {
  const TableSize size = measureTable(cr, parameterTable(data, em));
  return {size.width + 2.0 * padding(em), size.height + 2.0 * padding(em)};
}

void drawParameterBox(cairo_t* cr, const PlotData& data, const Rect& box, double em) {
  drawBoxBackground(cr, box.x, box.y, box.width, box.height, em);
  const TextTable table = parameterTable(data, em);
  drawTable(cr, table, measureTable(cr, table), box.x + padding(em), box.y + padding(em));
}

}  // namespace pumpfit
