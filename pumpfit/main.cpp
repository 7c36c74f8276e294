// pumpfit: reads a pumping test, fits a model by least squares and writes what it found.
// Exit status 0 fitted, 1 the fit did not converge, 2 bad input or options.
#include <fmt/core.h>

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "core/fit.h"
#include "plot/pdf_report.h"
#include "plot/plot.h"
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

// The pictures' formats follow from their names: checked with the paths, before the work.
bool checkPictureNames(const pumpfit::Options& options, std::string& error) {
  pumpfit::PlotFormat format;
  if (options.plot && !pumpfit::plotFormatOf(*options.plot, format, error)) {
    error = "--plot " + error;
    return false;
  }
  if (options.report && (!pumpfit::plotFormatOf(*options.report, format, error) ||
                         format != pumpfit::PlotFormat::pdf)) {
    error = "--report " + *options.report + ": the report is a PDF file (name it .pdf)";
    return false;
  }
  return true;
}

// The bytes of --plot or --report.
bool pictureContents(const pumpfit::OutputFile& file, const pumpfit::Options& options,
                     const pumpfit::ReadTest& read, const pumpfit::FitResult& result,
                     std::string& bytes, std::string& error) {
  const pumpfit::ModelDrawdown model = [&](int well, const std::vector<double>& times) {
    return pumpfit::modelDrawdown(read.test, well, result, times);
  };
  const pumpfit::PlotOptions plotOptions{options.title.value_or(""), options.smoothing};
  if (file.option == "--report") {
    const pumpfit::PdfReport report =
        pumpfit::makePdfReport(read.test, result, model, plotOptions, pumpfit::todayUtc());
    return pumpfit::renderPdfReport(report, bytes, error);
  }
  pumpfit::PlotFormat format;
  return pumpfit::plotFormatOf(file.path, format, error) &&
         pumpfit::renderPlot(pumpfit::makePlotData(read.test, result, model, plotOptions), format,
                             options.plotWidth, options.plotHeight, bytes, error);
}

std::string contentsFor(const std::string& option, const pumpfit::ReadTest& read,
                        const pumpfit::FitResult& result) {
  if (option == "--json") return pumpfit::formatJson(result);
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
  if (!checkPictureNames(options, error) ||
      !pumpfit::checkOutputPaths(files, error, {options.input})) {
    return fail(error);
  }

  pumpfit::ReadTest read;
  pumpfit::InputError inputError;
  if (!pumpfit::readInput(options, read, inputError)) {
    return fail(pumpfit::formatInputError(inputError));
  }
  // A description's tables are known only now.
  std::vector<std::string> inputs = {options.input};
  for (const pumpfit::Well& well : read.test.wells) inputs.push_back(well.source);
  if (!pumpfit::checkOutputPaths(files, error, inputs)) return fail(error);
  pumpfit::FitOptions fitOptions;
  if (!pumpfit::makeFitOptions(options, read.test, fitOptions, error)) return fail(error, true);
  pumpfit::FitResult result;
  if (!pumpfit::fitTest(read.test, fitOptions, result, error)) {
    return fail(options.input + ": " + error);
  }
  if (result.wells.empty()) return fail(options.input + ": the fit gave no wells");

  const pumpfit::ReportExtras extras = reportExtras(options, read, result);
  for (pumpfit::OutputFile& file : files) {
    if (file.option == "--plot" || file.option == "--report") {
      if (!pictureContents(file, options, read, result, file.contents, error)) return fail(error);
    } else {
      file.contents = contentsFor(file.option, read, result);
    }
  }
  if (!pumpfit::writeOutputFiles(files, error)) return fail(error);

  // With the JSON on the standard output, the report goes to the standard error.
  const bool jsonOnStdout = options.json && *options.json == "-";
  const std::string report = pumpfit::formatReport(read, result, extras);
  if (!writeStream(jsonOnStdout ? stderr : stdout, report) ||
      (jsonOnStdout && !writeStream(stdout, pumpfit::formatJson(result)))) {
    return fail("cannot write to the standard output");
  }
  return result.converged ? kFitted : kNotConverged;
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
