#include "unconfit/parameters.h"

#include <cmath>
#include <limits>

#include "templates.h"
#include "unconfit/console.h"
#include "unconfit/platform.h"
#include "unconfit/screen.h"
#include "unconfit/test_data.h"
#include "unconfit/type_curves.h"

namespace unconfit {

namespace {

constexpr float kUndefined = std::numeric_limits<float>::quiet_NaN();

// A quotient whose divisor is zero has no value: it is held as NaN, which the templates show
// as "UNDEFINED", instead of dividing by zero.
float quotient(float dividend, float divisor) {
  return divisor == 0.0f ? kUndefined : dividend / divisor;
}

void writeScreenLine(Screen& screen, const std::string& line) {
  for (const char c : line) putCharacter(screen, c);
  lineBreak(screen);
}

// The beta of the current curve; NaN when curveNumber is not one of 1..20.
float currentBeta(const TypeCurveFamily& family, const MatchPosition& position) {
  const int c = position.curveNumber;
  if (c < 1 || c > kCurveCount) return kUndefined;
  return family.curves[static_cast<std::size_t>(c)].beta;
}

}  // namespace

void computeParameters(const PumpingTest& test, const MatchPosition& position,
                       AquiferParameters& parameters) {
  parameters.dimensionlessDrawdown = drawdownUnderReference(position);
  const float timeMatch = timeUnderReference(position);
  const bool late = position.curveType == CurveType::late;
  (late ? parameters.lateDimensionlessTime : parameters.earlyDimensionlessTime) = timeMatch;

  // T = Q * fT / (4 pi) / sD, left to right as the program always computed it.
  const float fT = test.units.transmissivity.factor;
  parameters.reportedTransmissivity =
      quotient(test.dischargeRate * fT * kQuarterOverPi, parameters.dimensionlessDrawdown);
  // Dividing by fT brings T back to square feet per minute: S and Sy have no unit.
  const float coefficient =
      quotient(parameters.reportedTransmissivity, test.radius * test.radius * fT) * timeMatch;
  (late ? parameters.specificYield : parameters.storageCoefficient) = coefficient;
}

StatusLines statusLines(const MatchContext& match) {
  const AquiferParameters& parameters = match.parameters;
  return {fillTemplate(kStatusTransmissivityTemplate,
                       {parameters.reportedTransmissivity, match.test.units.transmissivity.label}),
          fillTemplate(kStatusStorageTemplate,
                       {parameters.storageCoefficient, parameters.specificYield}),
          fillTemplate(kStatusMisfitTemplate,
                       {match.position.misfit, static_cast<int>(match.position.curveNumber),
                        currentBeta(match.family, match.position)})};
}

void writeStatusLines(Screen& screen, const StatusLines& lines) {
  setCursor(screen, 1, 1);
  for (const std::string& line : lines) writeScreenLine(screen, line);
}

void showStatusLines(Screen& screen, const MatchContext& match) {
  writeStatusLines(screen, statusLines(match));
}

DerivedResults deriveResults(const PumpingTest& test, const AquiferParameters& parameters,
                             float beta) {
  const float r = test.radius;
  const float b = test.thickness;
  DerivedResults derived;
  // beta = (Kz/Kr)*(r/b)^2 solved for Kz/Kr.
  derived.conductivityRatio = quotient(beta, r * r) * b * b;
  derived.horizontalConductivity = quotient(parameters.reportedTransmissivity, b);
  derived.verticalConductivity = derived.conductivityRatio * derived.horizontalConductivity;
  derived.sigma = quotient(parameters.storageCoefficient, parameters.specificYield);
  derived.specificStorage = quotient(parameters.storageCoefficient, b);
  return derived;
}

std::vector<std::string> resultsReportLines(const MatchContext& match, bool forPrinter) {
  const PumpingTest& test = match.test;
  const AquiferParameters& parameters = match.parameters;
  std::vector<std::string> lines;
  auto blank = [&] { lines.emplace_back(); };
  auto text = [&](const char* line) { lines.emplace_back(line); };
  if (!forPrinter) {
    blank();
    blank();
  }
  renderTemplate(lines, kReportDataFileTemplate, {test.dataFileName});
  renderTemplate(lines, kReportCurveFileTemplate, {match.family.fileName});
  blank();
  blank();
  renderTemplate(lines, kReportTransmissivityTemplate,
                 {parameters.reportedTransmissivity, test.units.transmissivity.label});
  blank();
  renderTemplate(lines, kReportSpecificYieldTemplate, {parameters.specificYield});
  if (forPrinter) blank();
  renderTemplate(lines, kReportStorageTemplate, {parameters.storageCoefficient});
  blank();
  text("          MATCH POINTS");
  text("               TIME                       = 1 MINUTE");
  text("               DRAWDOWN                   = 1 FOOT");
  renderTemplate(lines, kReportEarlyTimeTemplate, {parameters.earlyDimensionlessTime});
  renderTemplate(lines, kReportLateTimeTemplate, {parameters.lateDimensionlessTime});
  renderTemplate(lines, kReportDrawdownTemplate, {parameters.dimensionlessDrawdown});
  blank();
  const float beta = currentBeta(match.family, match.position);
  const DerivedResults derived = deriveResults(test, parameters, beta);
  renderTemplate(lines, kReportBetaTemplate, {beta});
  renderTemplate(lines, kReportHorizontalTemplate, {derived.horizontalConductivity});
  renderTemplate(lines, kReportVerticalTemplate, {derived.verticalConductivity});
  renderTemplate(lines, kReportSigmaTemplate, {derived.sigma});
  renderTemplate(lines, kReportSpecificStorageTemplate, {derived.specificStorage});
  if (!forPrinter) {
    blank();
    text("          TYPE ANY KEY TO RETURN TO MENU");
  }
  return lines;
}

void showResultsReport(Screen& screen, const MatchContext& match) {
  clearScreen(screen);
  for (const std::string& line : resultsReportLines(match, false)) {
    writeScreenLine(screen, line);
  }
  waitForKey(screen);
}

void printResultsReport(Screen& screen, const MatchContext& match) {
  clearScreen(screen);
  writeBlankLine(screen);
  writeLine(screen, "  PREPARE PRINTER  TYPE ANY KEY TO CONTINUE");
  waitForKey(screen);
  clearScreen(screen);
  setCursor(screen, 10, 20);
  writeLine(screen, "PRINTING OUTPUT");
  // The report goes out as one job; the screen says so while the printer takes it.
  platformShowScreen(screen);
  std::string message;
  if (!platformPrintLines(resultsReportLines(match, true), message)) {
    fatalError(screen, message);
  }
}

}  // namespace unconfit
