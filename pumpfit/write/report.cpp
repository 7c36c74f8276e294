#include "write/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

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
  char text[32];
  std::snprintf(text, sizeof text, "%g", fraction);
  return text;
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
    out += "  " + well.name + ": " + std::to_string(well.points.size()) + " pairs";
    if (well.source != well.name) out += " from " + well.source;
    out += "\n    " + radius + " from the pumped well, " + observationText(well) + "\n";
  }
  return out;
}

std::string fitSection(const FitResult& result) {
  std::string out = section("Fit");
  out += std::string("  model ") + modelWord(result) + ", residuals " +
         residualsWord(result.residuals) + "\n";
  out +=
      std::string("  ") +
      (result.converged ? "converged" : "did NOT converge (the best point reached)") + " after " +
      std::to_string(result.iterations) + " iterations, " + std::to_string(result.pointsUsed) +
      " points used, rms residual " + formatNumber(rmseOut(result)) +
      (result.residuals == Residuals::log10 ? " log10 cycles"
                                            : std::string(" ") + outputLengthWord(result.units)) +
      "\n";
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
      char cell[16];
      std::snprintf(cell, sizeof cell, "%-8.3f", result.correlation[i][j]);
      out += cell;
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
    out += std::to_string(runFirst);
    if (runLast != runFirst) out += "-" + std::to_string(runLast);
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

std::string wellsSection(const ReadTest& read, const FitResult& result,
                         const ReportExtras& extras) {
  std::string out = section("Wells");
  for (const WellFit& well : result.wells) {
    out += "  " + well.name + ": " + std::to_string(well.pointsUsed) + " points used";
    const auto outside = std::count(well.use.begin(), well.use.end(), PointUse::outsideWindow);
    const auto excluded = std::count(well.use.begin(), well.use.end(), PointUse::excluded);
    if (outside > 0) out += ", " + std::to_string(outside) + " outside the fitted window";
    if (excluded > 0) out += ", " + std::to_string(excluded) + " excluded";
    if (hasBeta(result.model)) out += ", beta " + formatNumber(well.beta);
    out += "\n";
  }
  if (!result.lineUsed.empty()) {
    out +=
        "  the straight line of Cooper-Jacob through pairs " + linePairs(read.test, result) + "\n";
  }
  if (!extras.unconfitWell.empty()) {
    out += "  the unconfit data file holds " + extras.unconfitWell + "\n";
  }
  if (extras.nearest) {
    out += "  nearest curve of the bundled family " + extras.nearest->file +
           " (full penetration): curve " + std::to_string(extras.nearest->number) + ", beta " +
           formatNumber(extras.nearest->beta) + "\n";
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

std::string csvNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

}  // namespace

bool hasBeta(const Model* model) {
  return model && model->betaParameter >= 0;
}

std::string formatNumber(double value) {
  if (!std::isfinite(value)) return "-";
  if (value == 0.0) return "0";
  const double magnitude = std::abs(value);
  char text[32];
  if (magnitude >= 1e-3 && magnitude < 1e6) {
    const int before = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    std::snprintf(text, sizeof text, "%.*f", std::max(0, 4 - before), value);
  } else {
    std::snprintf(text, sizeof text, "%.3e", value);
  }
  return text;
}

std::string formatReport(const ReadTest& read, const FitResult& result,
                         const ReportExtras& extras) {
  return testSection(read, result) + fitSection(result) + correlationSection(result) +
         wellsSection(read, result, extras) + warningsSection(read, result);
}

std::string formatJson(const FitResult& result) {
  using Json = nlohmann::ordered_json;
  Json parameters = Json::object();
  for (const Estimate& e : result.parameters) {
    Json p;
    p["value"] = e.value;
    p["unit"] = e.unit;
    p["ci95"] = e.determined && !e.fixed ? Json::array({e.ci95Low, e.ci95High}) : Json(nullptr);
    p["determined"] = e.determined;
    p["fixed"] = e.fixed;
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
    wells.push_back(w);
  }
  Json document;
  document["model"] = modelWord(result);
  document["points_used"] = result.pointsUsed;
  document["rmse"] = rmseOut(result);
  document["residuals"] = residualsWord(result.residuals);
  document["converged"] = result.converged;
  document["parameters"] = parameters;
  document["wells"] = wells;
  return document.dump(2) + "\n";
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
      out += csvField(well.name) + "," + csvNumber(well.points[i].time / perTime) + "," +
             csvNumber(outputLength(well.points[i].drawdown, result.units)) + "," +
             csvNumber(outputLength(fitted, result.units)) + "," + csvNumber(residual) + "\n";
    }
  }
  return out;
}

}  // namespace pumpfit
