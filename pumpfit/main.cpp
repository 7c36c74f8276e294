// pumpfit: reads a pumping test, fits a model by least squares and writes what it found.
// Exit status 0 fitted, 1 the fit did not converge, 2 bad input or options.
#include <fmt/core.h>

#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/fit.h"
#include "plot/pictures.h"
#include "program_info.h"
#include "read/input.h"
#include "read/options.h"
#include "read/unconfit_file.h"
#include "write/bundled_curves.h"
#include "write/output_files.h"
#include "write/report.h"

namespace {

constexpr int kFitted = 0;
constexpr int kNotConverged = 1;
constexpr int kBadInput = 2;

bool writeStream(std::FILE* stream, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
         std::fflush(stream) == 0;
}

// The one place where the command reports a failure. The message goes out whole, whatever it
// holds; when even the standard error cannot take it, the exit status still tells.
// Bytes of the files and the arguments in it are shown escaped: the message is one line, and a
// terminal takes no command from it.
int fail(const std::string& message, bool usage = false) {
  writeStream(stderr, fmt::format("pumpfit: {}\n{}", pumpfit::escapeControls(message),
                                  usage ? "Try 'pumpfit --help'.\n" : ""));
  return kBadInput;
}

// The output files the options ask for, with their contents still empty.
std::vector<pumpfit::OutputFile> requestedFiles(const pumpfit::Options& options) {
  std::vector<pumpfit::OutputFile> files;
  if (options.json && *options.json != "-") files.push_back({"--json", *options.json, ""});
  if (options.residualTable) files.push_back({"--residual-table", *options.residualTable, ""});
  if (options.unconfit) files.push_back({"--unconfit", *options.unconfit, ""});
  if (options.plot) files.push_back({"--plot", *options.plot, ""});
  if (options.report) files.push_back({"--report", *options.report, ""});
  return files;
}

// The pictures' formats follow from their names: checked with the paths, before the work. The
// drawing module is opened here, so that a run asking for a picture it cannot draw costs no fit.
bool checkPictureNames(const pumpfit::Options& options, std::string& error) {
  if (!options.plot && !options.report) return true;
  const pumpfit::PictureModule* pictures = pumpfit::pictureModule(error);
  if (pictures == nullptr) return false;
  int format = 0;
  if (options.plot && !pictures->plotFormatOf(*options.plot, format, error)) {
    error = "--plot " + error;
    return false;
  }
  if (options.report && (!pictures->plotFormatOf(*options.report, format, error) ||
                         format != pumpfit::pdfPictureFormat)) {
    error = "--report " + *options.report + ": the report is a PDF file (name it .pdf)";
    return false;
  }
  return true;
}

// The plot options of the command line: the kind as the plots name it, the distance plot's
// time in seconds (0: the latest time all wells share).
pumpfit::PlotOptions plotOptionsOf(const pumpfit::Options& options, const pumpfit::Test& test) {
  pumpfit::PlotOptions plot{options.title.value_or(""), options.smoothing, std::nullopt, 0.0};
  constexpr std::pair<pumpfit::PlotChoice, pumpfit::PlotKind> kinds[] = {
      {pumpfit::PlotChoice::logLog, pumpfit::PlotKind::logLog},
      {pumpfit::PlotChoice::semiLog, pumpfit::PlotKind::semiLog},
      {pumpfit::PlotChoice::composite, pumpfit::PlotKind::composite},
      {pumpfit::PlotChoice::distance, pumpfit::PlotKind::distance}};
  for (const auto& [choice, kind] : kinds) {
    if (options.plotKind == choice) plot.kind = kind;
  }
  if (options.distanceTime) plot.distanceTime = pumpfit::boundSeconds(*options.distanceTime, test);
  return plot;
}

// Jacob's distance-drawdown line for a test of several wells (its JSON) or when the plot asks
// for it; a warning when the plot asks and there is none.
std::optional<pumpfit::DistanceLine> distanceOf(const pumpfit::Options& options,
                                                const pumpfit::ReadTest& read,
                                                pumpfit::FitResult& result) {
  const bool asked = options.plotKind == pumpfit::PlotChoice::distance;
  if (read.test.wells.size() < 2 && !asked) return std::nullopt;
  pumpfit::DistanceLine line;
  std::string why;
  if (pumpfit::distanceLine(read.test, plotOptionsOf(options, read.test).distanceTime, line, why)) {
    return line;
  }
  if (asked && options.plot) {
    result.warnings.push_back("--plot-kind distance: " + why + "; the plot is log-log instead");
  }
  return std::nullopt;
}

// One test as read and fitted, with what its outputs need besides.
struct Fitted {
  pumpfit::ReadTest read;
  pumpfit::FitResult result;
  pumpfit::ReportExtras extras;
  std::optional<pumpfit::DistanceLine> distance;
};

// What the PDF report needs of one fitted test. The report has its own plots: the fit's own
// kind first, then for several wells the composite and the distance-drawdown plots.
pumpfit::ReportPart reportPartOf(const pumpfit::Options& options, const Fitted& fitted) {
  pumpfit::ReportPart part{&fitted.read.test, &fitted.result,
                           [&fitted](int well, const std::vector<double>& times) {
                             return pumpfit::modelDrawdown(fitted.read.test, well, fitted.result,
                                                           times);
                           },
                           plotOptionsOf(options, fitted.read.test), fitted.read.report};
  part.options.kind.reset();
  return part;
}

// The bytes of --plot or --report.
bool pictureContents(const pumpfit::OutputFile& file, const pumpfit::Options& options,
                     const std::vector<Fitted>& tests, std::string& bytes, std::string& error) {
  const pumpfit::PictureModule* pictures = pumpfit::pictureModule(error);
  if (pictures == nullptr) return false;
  if (file.option == "--report") {
    std::vector<pumpfit::ReportPart> parts;
    for (const Fitted& fitted : tests) parts.push_back(reportPartOf(options, fitted));
    return pictures->report(parts, bytes, error);
  }
  const pumpfit::ReadTest& read = tests.front().read;
  const pumpfit::FitResult& result = tests.front().result;
  const pumpfit::ModelDrawdown model = [&](int well, const std::vector<double>& times) {
    return pumpfit::modelDrawdown(read.test, well, result, times);
  };
  const pumpfit::PlotOptions plotOptions = plotOptionsOf(options, read.test);
  int format = 0;
  return pictures->plotFormatOf(file.path, format, error) &&
         pictures->plot(read.test, result, model, plotOptions, format, options.plotWidth,
                        options.plotHeight, bytes, error);
}

std::string contentsFor(const std::string& option, const pumpfit::ReadTest& read,
                        const pumpfit::FitResult& result,
                        const std::optional<pumpfit::DistanceLine>& distance) {
  if (option == "--json") {
    return pumpfit::formatJson(result, read.report, pumpfit::straightLines(read.test, result),
                               read.test.wells.size() > 1 && distance ? &*distance : nullptr);
  }
  if (option == "--residual-table") return pumpfit::formatResidualTable(read.test, result);
  return pumpfit::unconfitDataFile(read.test, 0, result.wells.front(), read.unconfitUnits);
}

// With --unconfit: the nearest curve of the bundled family, or a warning why there is none.
pumpfit::ReportExtras reportExtras(const pumpfit::Options& options, const pumpfit::ReadTest& read,
                                   pumpfit::FitResult& result) {
  pumpfit::ReportExtras extras;
  if (!options.unconfit || result.wells.empty()) return extras;
  extras.unconfitWell = read.test.wells.front().name;
  if (!pumpfit::hasBeta(result.model)) return extras;
  pumpfit::NearestCurve nearest;
  std::string error;
  if (pumpfit::nearestBundledCurve(result.wells.front().beta, nearest, error)) {
    extras.nearest = nearest;
  } else {
    result.warnings.push_back(error);
  }
  return extras;
}

// The whole command; main() only catches what escapes it.
int run(int argc, char** argv) {
  pumpfit::Options options;
  std::string error;
  if (!pumpfit::parseOptions(argc - 1, argv + 1, options, error)) return fail(error, true);
  if (options.help) return printInfo(pumpfit::usageText().c_str());
  if (options.version) return printVersion("pumpfit");
  pumpfit::setSolverLogging(options.verbose);
  // The outputs are checked before the work, so that a wrong path costs no fit.
  std::vector<pumpfit::OutputFile> files = requestedFiles(options);
  std::vector<std::string> named = {options.input};
  named.insert(named.end(), options.moreInputs.begin(), options.moreInputs.end());
  if (!checkPictureNames(options, error) || !pumpfit::checkOutputPaths(files, error, named)) {
    return fail(error);
  }

  // Each input is read and fitted before anything is written: a fault in the last one costs
  // no output of the first.
  std::vector<std::string> inputs = {options.input};
  inputs.insert(inputs.end(), options.moreInputs.begin(), options.moreInputs.end());
  std::vector<std::string> sources = inputs;
  std::vector<Fitted> tests;
  for (const std::string& input : inputs) {
    pumpfit::Options one = options;
    one.input = input;
    Fitted fitted;
    pumpfit::InputError inputError;
    if (!pumpfit::readInput(one, fitted.read, inputError)) {
      return fail(pumpfit::formatInputError(inputError));
    }
    // A description's tables are known only now.
    for (const pumpfit::Well& well : fitted.read.test.wells) sources.push_back(well.source);
    if (!pumpfit::checkOutputPaths(files, error, sources)) return fail(error);
    pumpfit::FitOptions fitOptions;
    if (!pumpfit::makeFitOptions(one, fitted.read.test, fitOptions, error)) {
      return fail(error, true);
    }
    if (!pumpfit::fitTest(fitted.read.test, fitOptions, fitted.result, error)) {
      return fail(input + ": " + error);
    }
    if (fitted.result.wells.empty()) return fail(input + ": the fit gave no wells");
    fitted.extras = reportExtras(one, fitted.read, fitted.result);
    fitted.distance = distanceOf(one, fitted.read, fitted.result);
    tests.push_back(std::move(fitted));
  }

  // One test's JSON is its document; several tests' an array of theirs.
  const auto json = [&] {
    if (tests.size() == 1)
      return contentsFor("--json", tests[0].read, tests[0].result, tests[0].distance);
    std::vector<std::string> documents;
    for (const Fitted& t : tests)
      documents.push_back(contentsFor("--json", t.read, t.result, t.distance));
    return pumpfit::formatJsonArray(documents);
  };
  for (pumpfit::OutputFile& file : files) {
    if (file.option == "--plot" || file.option == "--report") {
      if (!pictureContents(file, options, tests, file.contents, error)) return fail(error);
    } else if (file.option == "--json") {
      file.contents = json();
    } else {
      file.contents = contentsFor(file.option, tests[0].read, tests[0].result, tests[0].distance);
    }
  }
  if (!pumpfit::writeOutputFiles(files, error)) return fail(error);

  // With the JSON on the standard output, the report goes to the standard error; the reports
  // of several tests one after the other, a blank line between.
  const bool jsonOnStdout = options.json && *options.json == "-";
  std::string report;
  bool converged = true;
  for (const Fitted& t : tests) {
    if (!report.empty()) report += "\n";
    report += pumpfit::formatReport(t.read, t.result, t.extras);
    converged = converged && t.result.converged;
  }
  if (!writeStream(jsonOnStdout ? stderr : stdout, report) ||
      (jsonOnStdout && !writeStream(stdout, json()))) {
    return fail("cannot write to the standard output");
  }
  return converged ? kFitted : kNotConverged;
}

}  // namespace

// Nothing leaves the program as an exception: memory that runs out, a thread that cannot be
// started (a tight address-space limit) or a library's own throw ends the run with a message
// and the status of bad input.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  } catch (const std::system_error& e) {
    return fail(std::string("the system refused what the run needs: ") + e.what());
  } catch (const std::exception& e) {
    return fail(std::string("unexpected failure: ") + e.what());
  } catch (...) {
    return fail("unexpected failure");
  }
}
