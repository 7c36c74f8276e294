#include "plot/pdf_report.h"

#include <cairo-pdf.h>
#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>

#include "core/numbers.h"
#include "plot/plot.h"
#include "plot/plot_style.h"
#include "plot/text.h"
#include "read/quantity.h"
#include "version.h"
#include "write/straight_lines.h"

namespace pumpfit {

namespace {

// ---- the record ----

std::string fixed(double value, int decimals) {
  return fmt::format("{:.{}f}", value, decimals);
}

// A correlation with a true minus sign: "−0.859".
std::string signed3(double value) {
  const std::string text = fixed(std::fabs(value), 3);
  return value < 0.0 && text != "0.000" ? "\u2212" + text : text;
}

// A rate in two of the input's units: gpm and ft3/d, or m3/d and L/s.
std::string rateText(double rate, OutputUnits units) {
  const char* first = units == OutputUnits::ft ? "gpm" : "m3/d";
  const char* second = units == OutputUnits::ft ? "ft3/d" : "L/s";
  double a = 1.0, b = 1.0;
  unitToSI(first, QuantityKind::rate, a);
  unitToSI(second, QuantityKind::rate, b);
  return formatNumber(rate / a) + " " + first + " (" + formatNumber(rate / b) + " " + second + ")";
}

std::string lengthText(double metres, OutputUnits units) {
  const LengthUnit unit = units == OutputUnits::ft ? LengthUnit::ft : LengthUnit::m;
  return formatNumber(metres / metresPer(unit)) + " " + lengthUnitWord(unit);
}

std::string observationText(const Well& well) {
  switch (well.observation) {
    case ObservationKind::wholeThickness:
      return "over the whole thickness";
    case ObservationKind::screen:
      return "screen from z1/b = " + fixed(well.z1, 2) + " to z2/b = " + fixed(well.z2, 2);
    case ObservationKind::piezometer:
      return "piezometer at z/b = " + fixed(well.z1, 2);
  }
  return "";
}

std::vector<std::pair<std::string, std::string>> testLines(const Test& test,
                                                           const FitResult& result) {
  std::vector<std::pair<std::string, std::string>> lines;
  lines.push_back({"data file", test.source});
  lines.push_back({"pumping rate", rateText(test.rate, result.units)});
  lines.push_back({"saturated thickness", lengthText(test.thickness, result.units)});
  const bool whole = test.fullPenetration || (test.pumpTop <= 0.0 && test.pumpBottom >= 1.0);
  lines.push_back({"pumped well", whole ? "screened over the whole thickness"
                                        : "screened from d/b = " + fixed(test.pumpTop, 2) +
                                              " to l/b = " + fixed(test.pumpBottom, 2)});
  for (const Well& well : test.wells) {
    std::string text = fmt::format("r = {}, {}, {} pairs", lengthText(well.radius, result.units),
                                   observationText(well), well.points.size());
    if (!well.source.empty() && well.source != test.source) text += " from " + well.source;
    lines.push_back({well.name.empty() ? "observation well" : well.name, text});
  }
  return lines;
}

// Metres per unit of the first well's drawdowns, in which the plot and the table stand.
double factorOf(const Test& test) {
  return metresPer(test.wells.empty() ? LengthUnit::m : test.wells[0].lengthUnit);
}

std::vector<std::pair<std::string, std::string>> statisticLines(const Test& test,
                                                                const FitResult& result,
                                                                const PlotData& plot,
                                                                const ModelDrawdown& model) {
  std::vector<std::pair<std::string, std::string>> lines;
  const std::string iterations = fmt::format("{} iterations", result.iterations);
  lines.push_back({"converged", result.converged ? "yes, after " + iterations
                                                 : "no: the best point after " + iterations});
  size_t pairs = 0;
  for (const Well& w : test.wells) pairs += w.points.size();
  lines.push_back({"pairs used", fmt::format("{} of {}", result.pointsUsed, pairs)});
  const bool log = result.residuals == Residuals::log10;
  lines.push_back({"residuals", log ? "log10(observed/fitted)" : "observed - fitted"});
  const double factor =
      log ? 1.0 : metresPer(test.wells.empty() ? LengthUnit::m : test.wells[0].lengthUnit);
  lines.push_back({"rms residual", formatNumber(result.rmse / factor) +
                                       (log ? " log10 cycles" : " " + plot.lengthUnit)});
  for (const WellFit& w : result.wells) {
    if (w.beta > 0.0) lines.push_back({"beta, " + w.name, formatNumber(w.beta)});
  }
  // The straight line's slope and intercept, in the data's units: what a reviewer reads off
  // the semi-log plot by hand.
  const std::vector<StraightLine> straight = straightLinesOf(test, result, model);
  for (size_t k = 0; k < straight.size() && k < test.wells.size(); ++k) {
    const std::string of = test.wells.size() > 1 ? ", " + test.wells[k].name : "";
    lines.push_back(
        {"drawdown a log cycle" + of,
         formatNumber(straight[k].perLogCycle / factorOf(test)) + " " + plot.lengthUnit});
    lines.push_back({"t0" + of, formatNumber(straight[k].t0 / secondsPer(test.wells[k].timeUnit)) +
                                    " " + timeUnitWord(test.wells[k].timeUnit)});
  }
  return lines;
}

const char* noteOf(PointUse use) {
  switch (use) {
    case PointUse::used:
      return "";
    case PointUse::outsideWindow:
      return "window";
    case PointUse::excluded:
      return "excluded";
  }
  return "";
}

std::vector<ReportRow> dataRows(const Test& test, const FitResult& result,
                                const ModelDrawdown& model) {
  std::vector<ReportRow> rows;
  const double timeFactor = secondsPer(test.wells.empty() ? TimeUnit::min : test.wells[0].timeUnit);
  const double lengthFactor =
      metresPer(test.wells.empty() ? LengthUnit::m : test.wells[0].lengthUnit);
  const bool log = result.residuals == Residuals::log10;
  for (size_t w = 0; w < test.wells.size(); ++w) {
    const Well& well = test.wells[w];
    const WellFit* fit = w < result.wells.size() ? &result.wells[w] : nullptr;
    std::vector<double> fitted;
    if (fit != nullptr && fit->fitted.size() == well.points.size()) {
      fitted = fit->fitted;
    } else {
      std::vector<double> times;
      for (const Point& p : well.points) times.push_back(p.time);
      fitted = model(static_cast<int>(w), times);
    }
    for (size_t i = 0; i < well.points.size(); ++i) {
      const Point& p = well.points[i];
      const double f = i < fitted.size() ? fitted[i] : 0.0;
      ReportRow row;
      row.well = test.wells.size() > 1 ? well.name : "";
      row.number = p.number;
      row.time = p.time / timeFactor;
      row.drawdown = p.drawdown / lengthFactor;
      row.fitted = f / lengthFactor;
      row.residual = log ? (p.drawdown > 0.0 && f > 0.0 ? std::log10(p.drawdown / f)
                                                        : std::numeric_limits<double>::quiet_NaN())
                         : (p.drawdown - f) / lengthFactor;
      if (fit != nullptr && i < fit->use.size()) row.note = noteOf(fit->use[i]);
      rows.push_back(row);
    }
  }
  // Cooper-Jacob's line takes only some of the used pairs: say which are not on it.
  // Marked by the rows' places, not searched for each row: a logger's record has a million.
  if (result.model && result.model->straightLine && !result.lineUsed.empty()) {
    std::vector<size_t> firstRow(test.wells.size() + 1, 0);
    for (size_t w = 0; w < test.wells.size(); ++w)
      firstRow[w + 1] = firstRow[w] + test.wells[w].points.size();
    std::vector<bool> onLine(rows.size(), false);
    for (const auto& [w, i] : result.lineUsed) {
      if (w < 0 || static_cast<size_t>(w) >= test.wells.size() || i < 0 ||
          static_cast<size_t>(i) >= test.wells[w].points.size())
        continue;
      onLine[firstRow[w] + static_cast<size_t>(i)] = true;
    }
    for (size_t k = 0; k < rows.size() && k < firstRow.back(); ++k) {
      if (!onLine[k] && rows[k].note.empty()) rows[k].note = "off the line";
    }
  }
  return rows;
}

}  // namespace

std::string todayUtc() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return fmt::format("{}-{:02}-{:02}", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
}

PdfReport makePdfReport(const Test& test, const FitResult& result, const ModelDrawdown& model,
                        const PlotOptions& options, const std::string& date,
                        const ReportFields& fields) {
  PdfReport report;
  report.fields = givenFields(fields);
  report.plot = makePlotData(test, result, model, options);
  report.title = report.plot.title;
  // The page carries the title, and its table the parameters: the picture's box keeps the
  // model and the rms residual, and leaves the data their room.
  report.plot.title.clear();
  report.plot.parameters.clear();
  report.date = date;
  report.program = "pumpfit " PUMPTESTS_VERSION;
  report.test = testLines(test, result);
  report.model = modelTitle(result.model);
  report.parameters = parameterRows(result);
  report.statistics = statisticLines(test, result, report.plot, model);
  report.correlationNames = result.correlationNames;
  report.correlation = result.correlation;
  report.warnings = test.warnings;
  report.warnings.insert(report.warnings.end(), result.warnings.begin(), result.warnings.end());
  report.timeUnit = report.plot.timeUnit;
  report.lengthUnit = report.plot.lengthUnit;
  report.residualUnit =
      result.residuals == Residuals::log10 ? "log<sub>10</sub>" : report.plot.lengthUnit;
  report.rows = dataRows(test, result, model);
  report.rowsInTest = static_cast<int>(report.rows.size());
  if (test.wells.size() > 1) {
    const std::pair<const char*, PlotKind> kinds[] = {
        {"Composite plot: every well against t/r\u00b2", PlotKind::composite},
        {"Distance-drawdown", PlotKind::distance}};
    for (const auto& [heading, kind] : kinds) {
      PlotOptions more = options;
      more.kind = kind;
      std::string why;
      PlotData plot = makePlotData(test, result, model, more, &why);
      if (!why.empty()) continue;
      plot.title.clear();
      if (kind != PlotKind::distance) plot.parameters.clear();
      report.morePlots.push_back({heading, std::move(plot)});
    }
  }
  return report;
}

// ---- the pages ----

namespace {

// A4 in points, and the type of the pages.
constexpr double pageWidth = 595.276;
constexpr double pageHeight = 841.89;
constexpr double margin = 50.0;
constexpr double contentWidth = pageWidth - 2.0 * margin;
constexpr double contentBottom = pageHeight - margin - 14.0;  // the footer below

const TextStyle titleStyle{17.0, true, false};
const TextStyle metaStyle{8.5, false, false};
const TextStyle sectionStyle{10.5, true, false};
const TextStyle bodyStyle{8.5, false, false};
const TextStyle smallStyle{7.5, false, false};
const TextStyle tableStyle{7.6, false, false};
const TextStyle tableHeadStyle{7.6, true, false};

// Something that goes down the page: its height and how to draw it at a given top.
struct Block {
  double height = 0.0;
  std::function<void(cairo_t*, double)> draw;
  bool newPage = false;       // starts a page of its own
  bool keepWithNext = false;  // a heading: on the page of what follows it
};

Block tableBlock(cairo_t* cr, const TextTable& table, double indent = 0.0, double above = 0.0) {
  const TableSize size = measureTable(cr, table);
  return {size.height + above, [table, size, indent, above](cairo_t* c, double y) {
            drawTable(c, table, size, margin + indent, y + above);
          }};
}

// The correlations of the fitted parameters, the lower triangle of their matrix.
TextTable correlationTable(const PdfReport& report) {
  TextTable table;
  table.columnGap = 14.0;
  const size_t n = report.correlationNames.size();
  std::vector<std::string> head{"correlation"};
  for (const std::string& name : report.correlationNames) head.push_back(prettyName(name));
  table.align.assign(n + 1, Align::end);
  table.align[0] = Align::start;
  table.rows.push_back({head, bodyStyle, softInk});
  for (size_t i = 0; i < n; ++i) {
    std::vector<std::string> row{prettyName(report.correlationNames[i])};
    for (size_t j = 0; j <= i; ++j) {
      const bool known = i < report.correlation.size() && j < report.correlation[i].size();
      row.push_back(known ? escapeMarkup(signed3(report.correlation[i][j])) : "");
    }
    table.rows.push_back({row, bodyStyle, ink});
  }
  return table;
}

Block headingBlock(cairo_t* cr, const std::string& text) {
  TextTable table;
  table.rows.push_back({{text}, sectionStyle, ink, true, 0.9});
  table.lineSpacing = 1.35;
  Block block = tableBlock(cr, table);
  block.keepWithNext = true;
  return block;
}

TextTable labelValueTable(const std::vector<std::pair<std::string, std::string>>& lines) {
  TextTable table;
  table.columnGap = 12.0;
  for (const auto& [label, value] : lines) {
    table.rows.push_back({{escapeMarkup(label), escapeMarkup(value)}, bodyStyle, ink});
  }
  return table;
}

TextTable parameterTable(const PdfReport& report) {
  TextTable table;
  table.columnGap = 14.0;
  table.align = {Align::start, Align::end, Align::start, Align::start};
  table.rows.push_back({{"", "value", "95 % interval", "unit"}, tableHeadStyle, softInk});
  bool derivedSeen = false;
  for (const ParameterRow& p : report.parameters) {
    const double space = p.derived && !derivedSeen ? 0.5 : 0.0;
    derivedSeen = derivedSeen || p.derived;
    table.rows.push_back({{prettyName(p.name), prettyNumbers(p.value), prettyNumbers(p.interval),
                           prettyUnit(p.unit)},
                          bodyStyle,
                          ink,
                          false,
                          space});
  }
  return table;
}

// The header block of the report's fields in a light frame: two pairs of label and text a row,
// each long text (the notes) across the whole width below them.
Block fieldsBlock(cairo_t* cr, const std::vector<ReportField>& fields) {
  TextTable table;
  table.columnGap = 10.0;
  std::vector<std::string> longOnes;
  std::vector<std::string> row;
  for (const ReportField& f : fields) {
    const std::string value = escapeMarkup(f.value);
    if (std::string(f.key) == "notes" || measureText(cr, value, bodyStyle).width > 150.0) {
      longOnes.push_back("<b>" + escapeMarkup(f.label) + "</b>  " + value);
      continue;
    }
    row.push_back("<b>" + escapeMarkup(f.label) + "</b>");
    row.push_back(value);
    if (row.size() == 4) {
      table.rows.push_back({row, bodyStyle, ink});
      row.clear();
    }
  }
  if (!row.empty()) {
    row.resize(4);
    table.rows.push_back({row, bodyStyle, ink});
  }
  const TableSize size = measureTable(cr, table);
  const double pad = 6.0;
  double height = table.rows.empty() ? 0.0 : size.height;
  std::vector<double> paragraphs;
  for (const std::string& text : longOnes) {
    paragraphs.push_back(paragraphHeight(cr, text, bodyStyle, contentWidth - 2.0 * pad));
    height += paragraphs.back() + 2.0;
  }
  const double boxHeight = height + 2.0 * pad;
  return {boxHeight + 10.0,
          [table, size, longOnes, paragraphs, boxHeight, pad](cairo_t* c, double y) {
            const double top = y + 8.0;
            drawBoxBackground(c, margin, top, contentWidth, boxHeight, 7.0);
            double at = top + pad;
            if (!table.rows.empty()) {
              drawTable(c, table, size, margin + pad, at);
              at += size.height;
            }
            setColour(c, ink);
            for (size_t i = 0; i < longOnes.size(); ++i) {
              drawParagraph(c, longOnes[i], margin + pad, at, bodyStyle, contentWidth - 2.0 * pad);
              at += paragraphs[i] + 2.0;
            }
          }};
}

std::vector<Block> firstPageBlocks(cairo_t* cr, const PdfReport& report) {
  std::vector<Block> blocks;
  TextTable head;
  head.rows.push_back({{escapeMarkup(report.title)}, titleStyle, ink, true});
  head.rows.push_back(
      {{escapeMarkup(report.program + " \u00b7 " + report.date + " \u00b7 " + report.model)},
       metaStyle,
       softInk,
       true,
       0.2});
  blocks.push_back(tableBlock(cr, head));
  if (!report.fields.empty()) blocks.push_back(fieldsBlock(cr, report.fields));
  blocks.push_back(headingBlock(cr, "Test"));
  blocks.push_back(tableBlock(cr, labelValueTable(report.test)));
  blocks.push_back(headingBlock(cr, "Parameters"));
  blocks.push_back(tableBlock(cr, parameterTable(report)));

  const double plotHeight = contentWidth * 0.66;
  const PlotData& plot = report.plot;
  blocks.push_back({plotHeight + 10.0, [&plot, plotHeight](cairo_t* c, double y) {
                      cairo_save(c);
                      cairo_translate(c, margin, y + 10.0);
                      drawPlot(c, plot, layoutPlot(c, plot, contentWidth, plotHeight, 7.2));
                      cairo_restore(c);
                    }});
  for (const auto& entry : report.morePlots) {
    // A reference of its own: a lambda may not capture a structured binding (before C++20).
    const PlotData& more = entry.second;
    blocks.push_back(headingBlock(cr, entry.first));
    const double height = contentWidth * 0.6;
    blocks.push_back({height + 4.0, [&more, height](cairo_t* c, double y) {
                        cairo_save(c);
                        cairo_translate(c, margin, y + 4.0);
                        drawPlot(c, more, layoutPlot(c, more, contentWidth, height, 7.2));
                        cairo_restore(c);
                      }});
  }
  blocks.push_back(headingBlock(cr, "Fit"));
  blocks.push_back(tableBlock(cr, labelValueTable(report.statistics)));
  if (report.correlationNames.size() > 1) {
    blocks.push_back(tableBlock(cr, correlationTable(report), 0.0, 6.0));
  }
  if (!report.warnings.empty()) blocks.push_back(headingBlock(cr, "Warnings"));
  for (const std::string& warning : report.warnings) {
    const std::string text = "\u2022 " + escapeMarkup(warning);
    blocks.push_back(
        {paragraphHeight(cr, text, bodyStyle, contentWidth) + 2.0, [text](cairo_t* c, double y) {
           setColour(c, ink);
           drawParagraph(c, text, margin, y, bodyStyle, contentWidth);
         }});
  }
  return blocks;
}

// ---- the summary of several tests ----

// A parameter's row of a report by its name, or null.
const ParameterRow* rowNamed(const PdfReport& report, const std::string& name) {
  for (const ParameterRow& p : report.parameters) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

// The first page of a report of several tests: each test's model, T, S, Sy (or the leakage
// factor c) with their 95 % intervals, and its rms residual, a test a pair of rows.
std::vector<Block> summaryBlocks(cairo_t* cr, const PdfReport& summary,
                                 const std::vector<const PdfReport*>& reports) {
  std::vector<Block> blocks;
  TextTable head;
  head.rows.push_back({{escapeMarkup(summary.title)}, titleStyle, ink, true});
  head.rows.push_back(
      {{escapeMarkup(summary.program + " \u00b7 " + summary.date)}, metaStyle, softInk, true, 0.2});
  blocks.push_back(tableBlock(cr, head));
  if (!summary.fields.empty()) blocks.push_back(fieldsBlock(cr, summary.fields));
  blocks.push_back(headingBlock(cr, "Summary"));
  TextTable table;
  table.columnGap = 9.0;
  table.align = {Align::start, Align::start, Align::end, Align::end, Align::end, Align::end};
  table.rows.push_back(
      {{"test", "model", "<i>T</i>", "<i>S</i>", "<i>S</i><sub>y</sub> or <i>c</i>", "rms"},
       tableHeadStyle,
       softInk});
  for (const PdfReport* r : reports) {
    std::vector<std::string> values{escapeMarkup(r->title), escapeMarkup(r->model)};
    std::vector<std::string> intervals{"", ""};
    for (const char* name : {"T", "S", "Sy"}) {
      const ParameterRow* p = rowNamed(*r, name);
      if (std::string(name) == "Sy" && !p) p = rowNamed(*r, "c");
      values.push_back(p ? prettyNumbers(p->value) +
                               (p->unit.empty() ? "" : " " + prettyUnit(p->unit))
                         : "\u2014");
      intervals.push_back(p ? prettyNumbers(p->interval) : "");
    }
    std::string rms;
    for (const auto& [label, value] : r->statistics) {
      if (label == "rms residual") rms = escapeMarkup(value);
    }
    values.push_back(rms);
    intervals.push_back("");
    table.rows.push_back({values, tableStyle, ink, false, 0.5});
    table.rows.push_back({intervals, smallStyle, softInk});
  }
  blocks.push_back(tableBlock(cr, table));
  TextTable note;
  note.rows.push_back({{"Each test\u2019s report follows on pages of its own, in this order; "
                        "the intervals are 95 %."},
                       smallStyle,
                       softInk,
                       true,
                       0.8});
  blocks.push_back(tableBlock(cr, note));
  return blocks;
}

// ---- the data table ----

// Residuals to four decimals, log10 cycles or feet and metres alike: small ones read as
// small, not as powers of ten.
std::string residualText(double value) {
  if (!std::isfinite(value)) return "\u2014";
  const std::string text = fixed(std::fabs(value), 4);
  return (value < 0.0 && text != "0.0000" ? "\u2212" : "") + text;
}

TextTable dataTable(const PdfReport& report, const std::vector<ReportRow>& rows, size_t first,
                    size_t count) {
  TextTable table;
  table.columnGap = 7.0;
  table.lineSpacing = 1.12;
  // Two rows of heads, the quantity over its unit, to keep the columns narrow.
  table.rows.push_back(
      {{"#", "time", "drawdown", "fitted", "residual", ""}, tableHeadStyle, softInk});
  table.rows.push_back(
      {{"", "(" + escapeMarkup(report.timeUnit) + ")", "(" + escapeMarkup(report.lengthUnit) + ")",
        "(" + escapeMarkup(report.lengthUnit) + ")", "(" + report.residualUnit + ")", ""},
       tableStyle,
       softInk});
  table.align.assign(6, Align::end);
  table.align.back() = Align::start;
  for (size_t i = first; i < first + count && i < rows.size(); ++i) {
    const ReportRow& r = rows[i];
    // A joint fit's wells one after the other, each under its name.
    if (!r.well.empty() && (i == first || rows[i - 1].well != r.well)) {
      table.rows.push_back({{escapeMarkup(r.well)}, tableHeadStyle, ink, true, 0.3});
    }
    table.rows.push_back(
        {{fmt::format("{}", r.number), prettyNumbers(formatNumber(r.time)),
          prettyNumbers(formatNumber(r.drawdown)), prettyNumbers(formatNumber(r.fitted)),
          residualText(r.residual), escapeMarkup(r.note)},
         tableStyle,
         r.note.empty() ? ink : softInk});
  }
  return table;
}

// Keeps about `keep` rows, spread evenly in log time within each well (a logger's table is
// dense late, where one row says what a hundred do).
std::vector<ReportRow> thinned(const std::vector<ReportRow>& rows, size_t keep) {
  if (rows.size() <= keep) return rows;
  std::vector<ReportRow> out;
  size_t start = 0;
  while (start < rows.size()) {
    size_t end = start;
    while (end < rows.size() && rows[end].well == rows[start].well) ++end;
    const size_t quota = std::max<size_t>(2, keep * (end - start) / rows.size());
    double lo = 0.0, hi = 0.0;
    for (size_t i = start; i < end; ++i) {
      if (rows[i].time <= 0.0) continue;
      lo = lo == 0.0 ? rows[i].time : std::min(lo, rows[i].time);
      hi = std::max(hi, rows[i].time);
    }
    long last = -1;
    for (size_t i = start; i < end; ++i) {
      if (rows[i].time <= 0.0 || hi <= lo) continue;
      const long bin = std::lround(std::log(rows[i].time / lo) / std::log(hi / lo) *
                                   static_cast<double>(quota - 1));
      if (bin > last) {
        out.push_back(rows[i]);
        last = bin;
      } else if (rows[i].time == hi) {
        out.back() =
            rows[i];  // the last pair stands for its bin: the table ends where the test did
      }
    }
    start = end;
  }
  return out;
}

// The heading of the table's pages and the notes under it, above the column heads.
constexpr double tableHeading = 44.0;
constexpr double sharedGap = 12.0;

struct TablePlan {
  std::vector<ReportRow> rows;
  size_t blocksPerPage = 1;
  double rowHeight = 10.0;
  double heads = 20.0;  // the column heads and room for the wells' names
  double blockWidth = 0.0;
  std::vector<double> columns;  // the same in every block, on every page
  bool thinned = false;

  // The rows of each block in a space of the given height.
  size_t rowsIn(double height) const {
    const double room = height - tableHeading - heads;
    return room > rowHeight ? static_cast<size_t>(room / rowHeight) : 0;
  }
};

// How the data table goes onto its pages: two blocks side by side when they fit, the first
// in the `first` points left on the page before it (or on a page of its own).
TablePlan planTable(cairo_t* cr, const PdfReport& report, double first) {
  TablePlan plan;
  const size_t sample = std::min<size_t>(report.rows.size(), 400);
  const TableSize size = measureTable(cr, dataTable(report, report.rows, 0, sample));
  plan.rowHeight = size.rows[1];
  size_t wells = 0;
  for (size_t i = 0; i < report.rows.size(); ++i) {
    if (!report.rows[i].well.empty() &&
        (i == 0 || report.rows[i - 1].well != report.rows[i].well)) {
      ++wells;
    }
  }
  plan.heads = size.rows[0] + size.rows[1] + static_cast<double>(wells) * 1.3 * plan.rowHeight;
  plan.blockWidth = size.width;
  plan.columns = size.columns;
  plan.blocksPerPage = 2.0 * size.width + 20.0 <= contentWidth ? 2 : 1;
  const size_t full = plan.rowsIn(contentBottom - margin) * plan.blocksPerPage;
  const size_t shared = plan.rowsIn(first) * plan.blocksPerPage;
  const size_t capacity = shared + full * static_cast<size_t>(maxTablePages - (shared > 0 ? 1 : 0));
  plan.rows = thinned(report.rows, capacity);
  plan.thinned = plan.rows.size() < report.rows.size();
  // Thinning per well may round up: what is still too long is cut at the last page.
  if (plan.rows.size() > capacity) plan.rows.resize(capacity);
  return plan;
}

// One page's part of the table: rows [first, first + count) shared evenly between its blocks.
Block tablePart(const PdfReport& report, const TablePlan& plan, size_t first, size_t count,
                double height, double above, std::vector<std::string> notes) {
  Block part;
  part.height = height;
  const std::string heading = first == 0 ? "Data and fit" : "Data and fit (continued)";
  part.draw = [&report, plan, first, count, heading, notes, above](cairo_t* c, double top) {
    const double y = top + above;
    setColour(c, ink);
    drawText(c, heading, margin, y, sectionStyle, Align::start, Align::start);
    setColour(c, softInk);
    for (size_t n = 0; n < notes.size(); ++n) {
      drawText(c, escapeMarkup(notes[n]), margin, y + 16.0 + 10.0 * static_cast<double>(n),
               smallStyle, Align::start, Align::start);
    }
    const size_t perBlock = (count + plan.blocksPerPage - 1) / plan.blocksPerPage;
    for (size_t b = 0; b < plan.blocksPerPage && b * perBlock < count; ++b) {
      const size_t start = first + b * perBlock;
      const TextTable table =
          dataTable(report, plan.rows, start, std::min(perBlock, first + count - start));
      TableSize size = measureTable(c, table);
      size.columns = plan.columns;
      const double left = margin + static_cast<double>(b) * (contentWidth - plan.blockWidth);
      drawTable(c, table, size, left, y + tableHeading);
    }
  };
  return part;
}

// The table's parts, the first in the `first` points left on the current page when that holds
// a fair share of rows, else from a new page.
std::vector<Block> tableParts(cairo_t* cr, const PdfReport& report, double first) {
  std::vector<Block> parts;
  if (report.rows.empty()) return parts;
  const TablePlan probe = planTable(cr, report, first - sharedGap);
  if (probe.rowsIn(first - sharedGap) < 12) first = 0.0;
  const TablePlan plan = planTable(cr, report, first > 0.0 ? first - sharedGap : 0.0);
  std::vector<std::string> notes{
      "Grey rows were left out of the fit: excluded pairs, pairs outside the time window, "
      "pairs off the straight line."};
  if (plan.thinned) {
    notes.push_back(fmt::format(
        "{} of {} pairs, spread evenly in log time (--residual-table lists every pair the fit "
        "used).",
        plan.rows.size(), report.rows.size()));
  }
  size_t done = 0;
  bool shared = first > 0.0;
  while (done < plan.rows.size()) {
    // Below what stands on a shared page, the space a section's heading has above it.
    const double above = shared ? sharedGap : 0.0;
    const double height = shared ? first : contentBottom - margin;
    const size_t count =
        std::min(plan.rowsIn(height - above) * plan.blocksPerPage, plan.rows.size() - done);
    Block part = tablePart(report, plan, done, count, height, above,
                           done == 0 ? notes : std::vector<std::string>{});
    part.newPage = !shared;
    parts.push_back(std::move(part));
    done += count;
    shared = false;
  }
  return parts;
}

void drawFooter(cairo_t* cr, const PdfReport& report, int page, int pages) {
  setColour(cr, softInk);
  const double y = pageHeight - margin + 8.0;
  std::string left = report.title;
  for (const ReportField& f : report.fields) {
    if (std::string(f.key) == "project" || std::string(f.key) == "client")
      left += " \u00b7 " + f.value;
  }
  drawText(cr, escapeMarkup(left), margin, y, smallStyle, Align::start, Align::start);
  drawText(cr, fmt::format("page {} of {}", page, pages), pageWidth - margin, y, smallStyle,
           Align::end, Align::start);
}

}  // namespace

// Which page each block lands on: a block that does not fit goes over to the next page, and
// takes a heading before it along. Returns where the last block ends.
double paginate(const std::vector<Block>& blocks, std::vector<int>& pageOf) {
  pageOf.assign(blocks.size(), 1);
  int page = 1;
  double y = margin;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Block& b = blocks[i];
    double needed = b.height;
    if (b.keepWithNext && i + 1 < blocks.size() && !blocks[i + 1].newPage) {
      needed += blocks[i + 1].height;
    }
    // A part sized to the space left fills it exactly: a rounding of y + (bottom - y) above
    // the bottom must not send it to the next page.
    if (y > margin && (b.newPage || y + needed > contentBottom + 1e-6)) {
      ++page;
      y = margin;
    }
    pageOf[i] = page;
    y += b.height;
  }
  return y;
}

namespace {

// The blocks of one test's report: its first page's, then the data table's parts from where
// they end.
void addReportBlocks(cairo_t* cr, const PdfReport& report, std::vector<Block>& blocks,
                     std::vector<const PdfReport*>& owner) {
  std::vector<Block> own = firstPageBlocks(cr, report);
  std::vector<int> pageOf;
  const double y = paginate(own, pageOf);
  for (Block& b : tableParts(cr, report, contentBottom - y)) own.push_back(std::move(b));
  // A test after another starts on a page of its own.
  if (!blocks.empty()) own.front().newPage = true;
  for (Block& b : own) {
    blocks.push_back(std::move(b));
    owner.push_back(&report);
  }
}

// Draws the blocks onto their pages, each page's footer that of the report its blocks are of,
// counted over the whole document.
bool drawDocument(const std::string& title, const std::string& program,
                  const std::vector<const PdfReport*>& reports, const PdfReport* summary,
                  std::string& bytes, std::string& error) {
  bytes.clear();
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(appendToString, &bytes, pageWidth, pageHeight);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, validUtf8(title).c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, program.c_str());
  cairo_t* cr = cairo_create(surface);

  std::vector<Block> blocks;
  std::vector<const PdfReport*> owner;
  if (summary) {
    for (Block& b : summaryBlocks(cr, *summary, reports)) {
      blocks.push_back(std::move(b));
      owner.push_back(summary);
    }
  }
  for (const PdfReport* report : reports) addReportBlocks(cr, *report, blocks, owner);
  std::vector<int> pageOf;
  paginate(blocks, pageOf);
  const int pages = pageOf.back();
  int page = 1;
  double y = margin;
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (pageOf[i] != page) {
      drawFooter(cr, *owner[i - 1], page, pages);
      cairo_show_page(cr);
      page = pageOf[i];
      y = margin;
    }
    blocks[i].draw(cr, y);
    y += blocks[i].height;
  }
  drawFooter(cr, *owner.back(), page, pages);
  cairo_show_page(cr);
  return finishSurface(surface, cr, "cannot make the report", error);
}

}  // namespace

bool renderPdfReport(const PdfReport& report, std::string& bytes, std::string& error) {
  return drawDocument(report.title, report.program, {&report}, nullptr, bytes, error);
}

bool renderPdfReports(const std::vector<PdfReport>& reports, std::string& bytes,
                      std::string& error) {
  if (reports.size() == 1) return renderPdfReport(reports.front(), bytes, error);
  if (reports.empty()) {
    error = "cannot make the report: no test";
    return false;
  }
  // The summary page: a title of its own, the date, and the first test's project and client
  // in its footer.
  PdfReport summary;
  summary.title = fmt::format("Summary of {} pumping tests", reports.size());
  summary.date = reports.front().date;
  summary.program = reports.front().program;
  for (const ReportField& f : reports.front().fields) {
    if (std::string(f.key) == "project" || std::string(f.key) == "client") {
      summary.fields.push_back(f);
    }
  }
  std::vector<const PdfReport*> list;
  for (const PdfReport& r : reports) list.push_back(&r);
  return drawDocument(summary.title, summary.program, list, &summary, bytes, error);
}

}  // namespace pumpfit
