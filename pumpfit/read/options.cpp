#include "read/options.h"

#include <array>
#include <climits>

#include "read/date_time.h"
#include "read/plot_size.h"

namespace pumpfit {

namespace {

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// ---- handlers: one per option that takes a value -------------------------------------------

using Handler = bool (*)(Options&, std::string_view, std::string&);

bool column(std::optional<ColumnRef>& target, std::string_view value, std::string& error) {
  ColumnRef ref;
  if (!parseColumnRef(value, ref)) {
    error = "a column is a header name or a number from 1 (got " + quoted(value) + ")";
    return false;
  }
  target = ref;
  return true;
}

bool timeColumn(Options& o, std::string_view v, std::string& e) {
  return column(o.well.time, v, e);
}
bool levelColumn(Options& o, std::string_view v, std::string& e) {
  return column(o.well.level, v, e);
}

bool timeUnit(Options& o, std::string_view v, std::string& e) {
  TimeUnit unit{};
  if (!parseTimeUnit(v, unit)) {
    e = "the time unit is s, min, h or d (got " + quoted(v) + ")";
    return false;
  }
  o.well.timeUnit = unit;
  return true;
}

bool start(Options& o, std::string_view v, std::string& e) {
  double seconds = 0.0;
  if (!parseDateTime(v, seconds)) {
    e = "the start is a date-time like \"2024-05-01 10:00:00\" (got " + quoted(v) + ")";
    return false;
  }
  o.well.start = seconds;
  return true;
}

bool levelKind(Options& o, std::string_view v, std::string& e) {
  LevelKind kind{};
  if (!parseLevelKind(v, kind)) {
    e = "the level kind is drawdown, depth or elevation (got " + quoted(v) + ")";
    return false;
  }
  o.well.levelKind = kind;
  return true;
}

bool staticLevel(Options& o, std::string_view v, std::string& e) {
  Quantity check;
  if (!parseQuantity(v, QuantityKind::length, "m", check, e)) return false;
  o.well.staticLevel = std::string(v);
  return true;
}

bool lengthUnit(Options& o, std::string_view v, std::string& e) {
  LengthUnit unit{};
  if (!parseLengthUnit(v, unit)) {
    e = "the length unit is ft or m (got " + quoted(v) + ")";
    return false;
  }
  o.well.lengthUnit = unit;
  return true;
}

bool quantity(std::optional<Quantity>& target, QuantityKind kind, std::string_view v,
              std::string& e) {
  Quantity q;
  if (!parseQuantity(v, kind, "", q, e)) return false;
  if (!(q.si > 0.0)) {
    e = quoted(v) + " is not positive";
    return false;
  }
  target = q;
  return true;
}

bool rate(Options& o, std::string_view v, std::string& e) {
  return quantity(o.test.rate, QuantityKind::rate, v, e);
}
bool radius(Options& o, std::string_view v, std::string& e) {
  return quantity(o.well.radius, QuantityKind::length, v, e);
}
bool thickness(Options& o, std::string_view v, std::string& e) {
  return quantity(o.test.thickness, QuantityKind::length, v, e);
}

bool pumped(Options& o, std::string_view v, std::string& e) {
  std::array<double, 2> depths{};
  if (!parseDepthPair(v, depths)) {
    e = "the pumped screen is d,l with 0 <= d < l <= 1 (got " + quoted(v) + ")";
    return false;
  }
  o.test.pumped = depths;
  return true;
}

bool wellScreen(Options& o, std::string_view v, std::string& e) {
  std::array<double, 2> depths{};
  if (!parseDepthPair(v, depths)) {
    e = "the observation screen is z1,z2 with 0 <= z1 < z2 <= 1 (got " + quoted(v) + ")";
    return false;
  }
  o.well.observation = Observation{ObservationKind::screen, depths[0], depths[1]};
  o.wellGiven = true;
  return true;
}

bool piezometer(Options& o, std::string_view v, std::string& e) {
  double z = 0.0;
  if (!parseDepth(v, z)) {
    e = "the piezometer depth is z with 0 <= z <= 1 (got " + quoted(v) + ")";
    return false;
  }
  o.well.observation = Observation{ObservationKind::piezometer, z, z};
  o.piezometerGiven = true;
  return true;
}

bool model(Options& o, std::string_view v, std::string& e) {
  if (parseModel(v, o.model)) return true;
  e = "the model is " + modelWordList() + " (got " + quoted(v) + ")";
  return false;
}

bool residuals(Options& o, std::string_view v, std::string& e) {
  if (v == "log10")
    o.residuals = Residuals::log10;
  else if (v == "linear")
    o.residuals = Residuals::linear;
  else {
    e = "the residuals are log10 or linear (got " + quoted(v) + ")";
    return false;
  }
  return true;
}

bool timeBound(std::optional<TimeBound>& target, std::string_view v, std::string& e) {
  Quantity q;
  // A bare number is in the table's time unit, which is not known yet: "s" stands in for it
  // and the unit is dropped again.
  if (!parseQuantity(v, QuantityKind::time, "s", q, e)) return false;
  double bare = 0.0;
  target = TimeBound{q.value, parseNumber(v, bare) ? std::string() : q.unit};
  return true;
}

bool from(Options& o, std::string_view v, std::string& e) {
  return timeBound(o.from, v, e);
}
bool to(Options& o, std::string_view v, std::string& e) {
  return timeBound(o.to, v, e);
}

// A pair number of --exclude: 1 to a bound far above any table.
bool pairNumber(std::string_view text, int& number) {
  double value = 0.0;
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string_view::npos || !parseNumber(text, value) ||
      value < 1.0) {
    return false;
  }
  number = static_cast<int>(value);
  return true;
}

bool exclude(Options& o, std::string_view v, std::string& e) {
  std::vector<NumberRange> ranges;
  std::size_t at = 0;
  while (at <= v.size()) {
    std::size_t comma = v.find(',', at);
    if (comma == std::string_view::npos) comma = v.size();
    const std::string_view item = v.substr(at, comma - at);
    const std::size_t dash = item.find('-');
    NumberRange range;
    const bool ok = dash == std::string_view::npos
                        ? pairNumber(item, range.first) && pairNumber(item, range.last)
                        : pairNumber(item.substr(0, dash), range.first) &&
                              pairNumber(item.substr(dash + 1), range.last) &&
                              range.first <= range.last;
    if (!ok) {
      e = "--exclude takes pair numbers and ranges like 3,7-9 (got " + quoted(v) + ")";
      return false;
    }
    ranges.push_back(range);
    at = comma + 1;
  }
  o.excluded.insert(o.excluded.end(), ranges.begin(), ranges.end());
  return true;
}

bool fix(Options& o, std::string_view v, std::string& e) {
  const std::size_t equals = v.find('=');
  double value = 0.0;
  if (equals == std::string_view::npos || equals == 0 ||
      !parseNumber(v.substr(equals + 1), value)) {
    e = "--fix takes NAME=VALUE, e.g. Sy=0.2 (got " + quoted(v) + ")";
    return false;
  }
  const std::string name(v.substr(0, equals));
  if (!(value > 0.0)) {
    e = "--fix " + name + ": the value must be positive (got " + quoted(v.substr(equals + 1)) + ")";
    return false;
  }
  for (const FixedParameter& fixed : o.fixed) {
    if (fixed.name == name) {
      e = "--fix " + name + " is given twice";
      return false;
    }
  }
  o.fixed.push_back({name, value});
  return true;
}

bool units(Options& o, std::string_view v, std::string& e) {
  if (v == "m")
    o.units = OutputUnits::m;
  else if (v == "ft")
    o.units = OutputUnits::ft;
  else {
    e = "the output units are m or ft (got " + quoted(v) + ")";
    return false;
  }
  return true;
}

bool path(std::optional<std::string>& target, std::string_view v, std::string& e) {
  if (v.empty()) {
    e = "an empty file name";
    return false;
  }
  target = std::string(v);
  return true;
}

bool json(Options& o, std::string_view v, std::string& e) {
  return path(o.json, v, e);
}
bool residualTable(Options& o, std::string_view v, std::string& e) {
  return path(o.residualTable, v, e);
}
bool unconfitFile(Options& o, std::string_view v, std::string& e) {
  return path(o.unconfit, v, e);
}
bool plot(Options& o, std::string_view v, std::string& e) {
  return path(o.plot, v, e);
}
bool report(Options& o, std::string_view v, std::string& e) {
  return path(o.report, v, e);
}

bool title(Options& o, std::string_view v, std::string& e) {
  if (v.empty()) {
    e = "an empty title";
    return false;
  }
  o.title = std::string(v);
  return true;
}

// One side of --size: digits only, within the bounds.
bool side(std::string_view text, int low, int high, int& value) {
  double number = 0.0;
  if (text.empty() || text.size() > 5 ||
      text.find_first_not_of("0123456789") != std::string_view::npos ||
      !parseNumber(text, number) || number < low || number > high) {
    return false;
  }
  value = static_cast<int>(number);
  return true;
}

bool size(Options& o, std::string_view v, std::string& e) {
  const std::size_t x = v.find('x');
  int width = 0, height = 0;
  if (x == std::string_view::npos || !side(v.substr(0, x), minPlotWidth, maxPlotSide, width) ||
      !side(v.substr(x + 1), minPlotHeight, maxPlotSide, height)) {
    e = "the size is WIDTHxHEIGHT in pixels, from " + std::to_string(minPlotWidth) + "x" +
        std::to_string(minPlotHeight) + " to " + std::to_string(maxPlotSide) + "x" +
        std::to_string(maxPlotSide) + " (got " + quoted(v) + ")";
    return false;
  }
  o.plotWidth = width;
  o.plotHeight = height;
  return true;
}

bool smoothing(Options& o, std::string_view v, std::string& e) {
  double cycles = 0.0;
  if (!parseNumber(v, cycles) || !(cycles >= 0.0) || cycles > 10.0) {
    e = "the smoothing is a number of log cycles from 0 to 10 (got " + quoted(v) + ")";
    return false;
  }
  o.smoothing = cycles;
  return true;
}

// ---- the table of options -------------------------------------------------------------------

struct OptionRow {
  const char* name;
  Handler handler;  // null: a flag
};

constexpr std::array<OptionRow, 31> kOptions = {{
    {"--time", timeColumn},
    {"--level", levelColumn},
    {"--time-unit", timeUnit},
    {"--start", start},
    {"--level-kind", levelKind},
    {"--static", staticLevel},
    {"--length-unit", lengthUnit},
    {"--rate", rate},
    {"--radius", radius},
    {"--thickness", thickness},
    {"--full", nullptr},
    {"--pumped", pumped},
    {"--well", wellScreen},
    {"--piezometer", piezometer},
    {"--model", model},
    {"--residuals", residuals},
    {"--from", from},
    {"--to", to},
    {"--exclude", exclude},
    {"--fix", fix},
    {"--units", units},
    {"--json", json},
    {"--residual-table", residualTable},
    {"--unconfit", unconfitFile},
    {"--plot", plot},
    {"--report", report},
    {"--title", title},
    {"--size", size},
    {"--smoothing", smoothing},
    {"--help", nullptr},
    {"--version", nullptr},
}};

const OptionRow* findOption(std::string_view name) {
  if (name == "-h") name = "--help";
  for (const OptionRow& row : kOptions) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

void setFlag(Options& options, std::string_view name) {
  if (name == "--full")
    options.test.full = true;
  else if (name == "--help")
    options.help = true;
  else if (name == "--version")
    options.version = true;
}

bool checkGeometry(const Options& options, std::string& error) {
  if (options.wellGiven && options.piezometerGiven) {
    error = "give either --well or --piezometer, not both";
    return false;
  }
  if (options.test.full && (options.test.pumped || options.wellGiven || options.piezometerGiven)) {
    error = "--full cannot be combined with --pumped, --well or --piezometer";
    return false;
  }
  return true;
}

}  // namespace

bool parseModel(std::string_view word, std::string& model) {
  if (!findModel(word)) return false;
  model = word;
  return true;
}

bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
  options = Options{};
  bool optionsEnd = false;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
      if (!options.input.empty()) {
        error = "one input file only (got " + quoted(options.input) + " and " + quoted(arg) + ")";
        return false;
      }
      options.input = std::string(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnd = true;
      continue;
    }
    // --name=value is --name value.
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const OptionRow* row = findOption(name);
    if (!row) {
      error = "unknown option " + quoted(name);
      return false;
    }
    if (!row->handler) {
      if (equals != std::string_view::npos) {
        error = "option " + std::string(name) + " takes no value";
        return false;
      }
      setFlag(options, name);
      continue;
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      error = "option " + std::string(name) + " needs a value";
      return false;
    }
    std::string why;
    if (!row->handler(options, value, why)) {
      error = std::string(name) + ": " + why;
      return false;
    }
  }
  if (options.help || options.version) return true;
  if (!checkGeometry(options, error)) return false;
  if (options.input.empty()) {
    error = "no input: give a table, an unconfit data file or a test description (.toml)";
    return false;
  }
  return true;
}

std::string usageText() {
  return "Usage: pumpfit [OPTIONS] INPUT\n"
         "\n"
         "Fits a model of an aquifer to the drawdowns of a pumping test by least squares and\n"
         "reports the parameters with 95 % intervals. INPUT is a test description (.toml), an\n"
         "unconfit data file, or a table of time and water level. A quantity with a unit is one\n"
         "argument: \"1170 gpm\" or 1170gpm.\n"
         "\n"
         "Table:\n"
         "  --time COL            time column, a header name or a number from 1 (default 1)\n"
         "  --level COL           level column (default 2)\n"
         "  --time-unit U         s, min, h or d (default min)\n"
         "  --start DATE-TIME     the time column holds date-times; pumping started at DATE-TIME,\n"
         "                        e.g. \"2024-05-01 10:00:00\"\n"
         "  --level-kind K        drawdown (default), depth or elevation\n"
         "  --static L            static level for depth or elevation, e.g. \"25.5 ft\" (a bare\n"
         "                        number is in the length unit)\n"
         "  --length-unit U       ft or m (default m)\n"
         "Test:\n"
         "  --rate Q              pumping rate: gpm, cfm, cfs, ft3/d, L/s, m3/min, m3/h, m3/d\n"
         "  --radius R            distance of the observation well, ft or m\n"
         "  --thickness B         saturated thickness, ft or m\n"
         "  --full                both wells screened over the whole thickness (the default)\n"
         "  --pumped d,l          pumped screen from depth d to l (fractions of the thickness),\n"
         "                        with --well z1,z2 (observation screen) or --piezometer z\n"
         "Fit:\n"
         "  --model M             theis, cooper-jacob, neuman or moench (gradual drainage)\n"
         "                        (default neuman)\n"
         "  --residuals R         log10 (default) or linear\n"
         "  --from T, --to T      the fitted window, in the time unit\n"
         "  --exclude LIST        pair numbers to leave out, e.g. 3,7-9\n"
         "  --fix NAME=VALUE      hold a parameter, e.g. Sy=0.2 (in the output units)\n"
         "Output:\n"
         "  --units U             m (default: m2/d, m/d, 1/m) or ft (ft2/d, ft/d, 1/ft)\n"
         "  --json FILE           the results as JSON (- for the standard output)\n"
         "  --residual-table FILE well, time, observed, fitted and residual as CSV\n"
         "  --unconfit FILE       at most 50 pairs of the fitted window as an unconfit data file\n"
         "  --plot FILE           the data, the fit and the derivative as a picture: .png, .svg\n"
         "                        or .pdf (semi-log with the straight line for cooper-jacob)\n"
         "  --report FILE.pdf     a report of one or more A4 pages: test, parameters, plot, fit\n"
         "                        statistics, warnings and the data table\n"
         "  --title TEXT          the title of plot and report (default: the test's name, else\n"
         "                        the data file's name)\n"
         "  --size WxH            the PNG's size in pixels (default 1600x1000)\n"
         "  --smoothing L         the derivative of the data over at least L log cycles each\n"
         "                        side (default 0.2)\n"
         "  -h, --help            this text\n"
         "  --version             the version\n"
         "\n"
         "Exit status: 0 fitted, 1 the fit did not converge (the best point is reported),\n"
         "2 bad input or options.\n";
}

}  // namespace pumpfit
