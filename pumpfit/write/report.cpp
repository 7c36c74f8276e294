#include "write/report.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "core/autocorrelation.h"
#include "core/numbers.h"
#include "read/input_error.h"
#include "read/quantity.h"

namespace pumpfit {

namespace {

// The rms residual in its kind: log10 cycles, or the output length unit for linear residuals
// (the fit gives metres).
double rmseOut(const FitResult& result) {
  return result.residuals == Residuals::linear ? outputLength(result.rmse, result.units)
                                               : result.rmse;
}

// The --model word of the fitted model; "" for a result without one.
const char* modelWord(const FitResult& result) {
  return result.model ? result.model->word : "";
}

const char* residualsWord(Residuals residuals) {
  return residuals == Residuals::linear ? "linear" : "log10";
}

// A depth as a fraction of the thickness, as it was given: 0.5, 1.
std::string depthText(double fraction) {
  return fmt::format("{:g}", fraction);
}

std::string observationText(const Well& well) {
  switch (well.observation) {
    case ObservationKind::wholeThickness:
      return "screened over the whole thickness";
    case ObservationKind::screen:
      return "screened from " + depthText(well.z1) + " to " + depthText(well.z2) +
             " of the thickness";
    case ObservationKind::piezometer:
      return "a piezometer at " + depthText(well.z1) + " of the thickness";
  }
  return "";
}

std::string pumpedText(const Test& test) {
  if (test.fullPenetration) return "pumped well over the whole thickness";
  return "pumped well screened from " + depthText(test.pumpTop) + " to " +
         depthText(test.pumpBottom) + " of the thickness";
}

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string parameterLine(const Estimate& e) {
  std::string line =
      "  " + padded(e.name, 7) + padded(formatNumber(e.value), 12) + padded(e.unit, 7);
  if (e.fixed) return line + "fixed";
  if (!e.determined) {
    return line + "not determined" + (e.whyNotDetermined.empty() ? "" : ": " + e.whyNotDetermined);
  }
  line += formatNumber(e.ci95Low) + " to " + formatNumber(e.ci95High);
  if (!e.derived && e.standardError > 0.0)
    line += " (standard error " + formatNumber(e.standardError) + ")";
  return line;
}

std::string section(const char* title) {
  return std::string("\n") + title + "\n";
}

std::string testSection(const ReadTest& read, const FitResult& result) {
  const Test& test = read.test;
  std::string out = "pumpfit: " + test.name + "\n";
  if (test.source != test.name) out += "  from " + test.source + "\n";
  out += "  rate " + read.rate + ", saturated thickness " + read.thickness + ", " +
         pumpedText(test) + "\n";
  for (std::size_t k = 0; k < test.wells.size(); ++k) {
    const Well& well = test.wells[k];
    const std::string radius = k < read.radius.size() && !read.radius[k].empty()
                                   ? read.radius[k]
                                   : formatNumber(outputLength(well.radius, result.units)) + " " +
                                         outputLengthWord(result.units);
    out += fmt::format("  {}: {} pairs", well.name, well.points.size());
    if (well.source != well.name) out += " from " + well.source;
    out += "\n    " + radius + " from the pumped well, " + observationText(well) + "\n";
    for (const std::string& note : well.notes) out += "    " + note + "\n";
  }
  return out;
}

std::string fitSection(const FitResult& result) {
  std::string out = section("Fit");
  out += std::string("  model ") + modelWord(result) + ", residuals " +
         residualsWord(result.residuals) + "\n";
  out += fmt::format(
      "  {} after {} iterations, {} points used, rms residual {} {}\n",
      result.converged ? "converged" : "did NOT converge (the best point reached)",
      result.iterations, result.pointsUsed, formatNumber(rmseOut(result)),
      result.residuals == Residuals::log10 ? "log10 cycles" : outputLengthWord(result.units));
  out += section("Parameters (value, unit, 95 % interval)");
  for (const Estimate& e : result.parameters) {
    if (!e.derived) out += parameterLine(e) + "\n";
  }
  const bool anyDerived = std::any_of(result.parameters.begin(), result.parameters.end(),
                                      [](const Estimate& e) { return e.derived; });
  if (anyDerived) {
    out += section("Derived");
    for (const Estimate& e : result.parameters) {
      if (e.derived) out += parameterLine(e) + "\n";
    }
  }
  return out;
}

std::string correlationSection(const FitResult& result) {
  const std::size_t n = result.correlationNames.size();
  if (n < 2 || result.correlation.size() != n) return "";
  std::string out = section("Correlation");
  out += padded("", 9);
  for (const std::string& name : result.correlationNames) out += padded(name, 8);
  while (out.back() == ' ') out.pop_back();
  out += "\n";
  for (std::size_t i = 0; i < n; ++i) {
    out += "  " + padded(result.correlationNames[i], 7);
    for (std::size_t j = 0; j <= i && j < result.correlation[i].size(); ++j) {
      out += fmt::format("{:<8.3f}", result.correlation[i][j]);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += "\n";
  }
  return out;
}

// The pairs of the Cooper-Jacob line by their numbers, runs written as ranges: "39-72", with
// the well's name after each run when the test has several wells.
std::string linePairs(const Test& test, const FitResult& result) {
  std::string out;
  int runWell = -1;
  int runFirst = 0;
  int runLast = 0;
  auto closeRun = [&] {
    if (runWell < 0) return;
    if (!out.empty()) out += ", ";
    out +=
        runLast != runFirst ? fmt::format("{}-{}", runFirst, runLast) : fmt::format("{}", runFirst);
    if (test.wells.size() > 1)
      out += " (" + test.wells[static_cast<std::size_t>(runWell)].name + ")";
  };
  for (const auto& [well, point] : result.lineUsed) {
    if (well < 0 || static_cast<std::size_t>(well) >= test.wells.size()) continue;
    const Well& w = test.wells[static_cast<std::size_t>(well)];
    if (point < 0 || static_cast<std::size_t>(point) >= w.points.size()) continue;
    const int number = w.points[static_cast<std::size_t>(point)].number;
    if (well == runWell && number == runLast + 1) {
      runLast = number;
      continue;
    }
    closeRun();
    runWell = well;
    runFirst = runLast = number;
  }
  closeRun();
  return out;
}

// The runs test of a well's residual signs, on a line of its own under the well's.
std::string runsLine(const RunsOfSigns& runs) {
  if (!runs.tested)
    return fmt::format("    {} {} of residual signs: too few of each sign to test\n", runs.runs,
                       runs.runs == 1 ? "run" : "runs");
  return fmt::format("    {} runs of residual signs, {} expected at random (z {}, p {})\n",
                     runs.runs, formatNumber(runs.expected), formatNumber(runs.z),
                     formatNumber(runs.p));
}

std::string wellsSection(const ReadTest& read, const FitResult& result,
                         const ReportExtras& extras) {
  std::string out = section("Wells");
  for (std::size_t k = 0; k < result.wells.size(); ++k) {
    const WellFit& well = result.wells[k];
    out += fmt::format("  {}: {} points used", well.name, well.pointsUsed);
    // A logger's dense record: how far its residuals follow one another (core/autocorrelation.h).
    if (well.pointsUsed >= kDenseRecord && k < result.autocorrelation.size())
      out += fmt::format(", lag-1 autocorrelation of residuals {:.2f}", result.autocorrelation[k]);
    const auto outside = std::count(well.use.begin(), well.use.end(), PointUse::outsideWindow);
    const auto excluded = std::count(well.use.begin(), well.use.end(), PointUse::excluded);
    if (outside > 0) out += fmt::format(", {} outside the fitted window", outside);
    if (excluded > 0) out += fmt::format(", {} excluded", excluded);
    if (hasBeta(result.model)) out += ", beta " + formatNumber(well.beta);
    if (well.leakageFactor > 0.0)
      out += fmt::format(
          ", L {} {}, r/L {}", formatNumber(outputLength(well.leakageFactor, result.units)),
          outputLengthWord(result.units), formatNumber(well.radius / well.leakageFactor));
    out += "\n";
    out += runsLine(well.runs);
  }
  if (!result.lineUsed.empty()) {
    out +=
        "  the straight line of Cooper-Jacob through pairs " + linePairs(read.test, result) + "\n";
  }
  const std::vector<StraightLine> lines = straightLines(read.test, result);
  for (std::size_t k = 0; k < lines.size() && k < result.wells.size(); ++k) {
    out += fmt::format("  {}: {} {} a log cycle of time, t0 {} {}\n", result.wells[k].name,
                       formatNumber(outputLength(lines[k].perLogCycle, result.units)),
                       outputLengthWord(result.units),
                       formatNumber(lines[k].t0 / secondsPer(lines[k].timeUnit)),
                       timeUnitWord(lines[k].timeUnit));
  }
  if (!extras.unconfitWell.empty()) {
    out += "  the unconfit data file holds " + extras.unconfitWell + "\n";
  }
  if (extras.nearest) {
    out += fmt::format(
        "  nearest curve of the bundled family {} (full penetration): curve {}, "
        "beta {}\n",
        extras.nearest->file, extras.nearest->number, formatNumber(extras.nearest->beta));
  }
  return out;
}

std::string warningsSection(const ReadTest& read, const FitResult& result) {
  if (read.test.warnings.empty() && result.warnings.empty()) return "";
  std::string out = section("Warnings");
  for (const std::string& w : read.test.warnings) out += "  " + w + "\n";
  for (const std::string& w : result.warnings) out += "  " + w + "\n";
  return out;
}

// A CSV field: quoted when it holds a comma, a quote or a line end.
std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

}  // namespace

bool hasBeta(const Model* model) {
  return model && model->betaParameter >= 0;
}

std::string formatReport(const ReadTest& read, const FitResult& result,
                         const ReportExtras& extras) {
  const std::string report = testSection(read, result) + fitSection(result) +
                             correlationSection(result) + wellsSection(read, result, extras) +
                             warningsSection(read, result);
  // Names and warnings quote the files and the arguments: each line is shown escaped, so that
  // it stays one line and a terminal takes no command from it.
  std::string shown;
  for (std::size_t at = 0; at < report.size();) {
    std::size_t end = report.find('\n', at);
    if (end == std::string::npos) end = report.size();
    shown += escapeControls(std::string_view(report).substr(at, end - at));
    if (end < report.size()) shown += '\n';
    at = end + 1;
  }
  return shown;
}

std::vector<StraightLine> straightLines(const Test& test, const FitResult& result) {
  return straightLinesOf(test, result, [&](int well, const std::vector<double>& times) {
    return modelDrawdown(test, well, result, times);
  });
}

std::string formatJson(const FitResult& result, const ReportFields& fields,
                       const std::vector<StraightLine>& lines, const DistanceLine* distance) {
  using Json = nlohmann::ordered_json;
  Json parameters = Json::object();
  for (const Estimate& e : result.parameters) {
    Json p;
    p["value"] = e.value;
    p["unit"] = e.unit;
    p["ci95"] = e.determined && !e.fixed ? Json::array({e.ci95Low, e.ci95High}) : Json(nullptr);
    p["determined"] = e.determined;
    p["fixed"] = e.fixed;
    // Only where it applies, so that the other parameters read as they always have.
    if (!e.atBound.empty()) p["at_bound"] = e.atBound;
    parameters[e.name] = p;
  }
  Json wells = Json::array();
  for (const WellFit& well : result.wells) {
    Json w;
    w["name"] = well.name;
    w["radius"] = outputLength(well.radius, result.units);
    w["radius_unit"] = outputLengthWord(result.units);
    w["beta"] = hasBeta(result.model) ? Json(well.beta) : Json(nullptr);
    w["points_used"] = well.pointsUsed;
    // Only for a leaky aquifer, so that the other models' wells read as they always have.
    if (well.leakageFactor > 0.0) {
      w["leakage_factor"] = outputLength(well.leakageFactor, result.units);
      w["leakage_factor_unit"] = outputLengthWord(result.units);
      w["r_over_L"] = well.radius / well.leakageFactor;
    }
    const std::size_t k = wells.size();
    if (k < lines.size()) {
      w["drawdown_per_log_cycle"] = outputLength(lines[k].perLogCycle, result.units);
      w["drawdown_unit"] = outputLengthWord(result.units);
      w["t0"] = lines[k].t0 / secondsPer(lines[k].timeUnit);
      w["t0_unit"] = timeUnitWord(lines[k].timeUnit);
    }
    // A dense record's residual autocorrelation, as the text report gives it; sparse records
    // have none, so their documents keep the keys they had.
    if (well.pointsUsed >= kDenseRecord && k < result.autocorrelation.size()) {
      w["lag1_autocorrelation"] = result.autocorrelation[k];
    }
    w["runs"] = well.runs.runs;
    w["runs_expected"] = well.runs.expected;
    w["runs_z"] = well.runs.tested ? Json(well.runs.z) : Json(nullptr);
    w["runs_p"] = well.runs.tested ? Json(well.runs.p) : Json(nullptr);
    wells.push_back(w);
  }
  Json document;
  const std::vector<ReportField> given = givenFields(fields);
  if (!given.empty()) {
    Json report = Json::object();
    for (const ReportField& f : given) report[f.key] = f.value;
    document["report"] = report;
  }
  document["model"] = modelWord(result);
  document["points_used"] = result.pointsUsed;
  document["rmse"] = rmseOut(result);
  document["residuals"] = residualsWord(result.residuals);
  document["converged"] = result.converged;
  document["parameters"] = parameters;
  document["wells"] = wells;
  if (result.covarianceInflation != 1.0) {
    document["covariance_inflation"] = result.covarianceInflation;
  }
  if (!result.rates.empty()) {
    // The schedule as fitted, in SI: each step's start (s) and rate (m3/s); the stop, when the
    // last rate is 0.
    Json rates = Json::array();
    for (const RateStep& step : result.rates) rates.push_back(Json::array({step.start, step.rate}));
    document["rates"] = rates;
    document["rates_unit"] = Json::array({"s", "m3/s"});
    if (result.rates.back().rate == 0.0) {
      document["stop"] = result.rates.back().start;
      document["stop_unit"] = "s";
    }
  }
  if (distance) {
    const TimeUnit unit = distance->timeUnit;
    Json d;
    d["time"] = distance->time / secondsPer(unit);
    d["time_unit"] = timeUnitWord(unit);
    d["drawdown_per_log_cycle"] = outputLength(distance->perLogCycle, result.units);
    d["drawdown_unit"] = outputLengthWord(result.units);
    d["r0"] = outputLength(distance->r0, result.units);
    d["r0_unit"] = outputLengthWord(result.units);
    d["T"] = distance->transmissivity * outputFactor(Dimension::transmissivity, result.units);
    d["T_unit"] = outputUnitName(Dimension::transmissivity, result.units);
    d["S"] = distance->storativity;
    document["distance_drawdown"] = d;
  }
  // Names come from the files and the command line, in whatever bytes they were given; JSON
  // holds Unicode, so a byte that is not UTF-8 is written as U+FFFD.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string formatJsonArray(const std::vector<std::string>& documents) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const std::string& document : documents) {
    array.push_back(nlohmann::ordered_json::parse(document));
  }
  return array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string formatResidualTable(const Test& test, const FitResult& result) {
  std::string out = "well,time,observed,fitted,residual\n";
  for (std::size_t k = 0; k < result.wells.size() && k < test.wells.size(); ++k) {
    const Well& well = test.wells[k];
    const WellFit& fit = result.wells[k];
    const double perTime = secondsPer(well.timeUnit);
    for (std::size_t i = 0; i < well.points.size(); ++i) {
      if (i >= fit.use.size() || fit.use[i] != PointUse::used) continue;
      const double fitted = i < fit.fitted.size() ? fit.fitted[i] : 0.0;
      double residual = i < fit.residual.size() ? fit.residual[i] : 0.0;
      if (result.residuals == Residuals::linear) residual = outputLength(residual, result.units);
      // Ten significant digits: the table is read back by programs.
      out += fmt::format("{},{:.10g},{:.10g},{:.10g},{:.10g}\n", csvField(well.name),
                         well.points[i].time / perTime,
                         outputLength(well.points[i].drawdown, result.units),
                         outputLength(fitted, result.units), residual);
    }
  }
  return out;
}

}  // namespace pumpfit
