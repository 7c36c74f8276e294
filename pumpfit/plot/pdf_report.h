// The report a consultant attaches: A4 pages with the title, date and program version, the
// report's fields (project, client, site, ...) in a header block, the test, the parameters with
// their 95 % intervals and units, the plot, the fit statistics and warnings on the first page, and
// the data table (time, drawdown, fitted, residual) from the second page on; a footer on every page
// with the title, the project and "page N of M".
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/fit.h"
#include "core/test.h"
#include "plot/plot_data.h"
#include "read/settings.h"

namespace pumpfit {

struct ReportRow {
  std::string well;       // empty for a test of one well
  int number = 0;         // of the pair in its well, as --exclude counts
  double time = 0.0;      // PdfReport::timeUnit
  double drawdown = 0.0;  // PdfReport::lengthUnit
  double fitted = 0.0;
  double residual = 0.0;  // of the fit's kind
  std::string note;       // why the pair was left out; empty when used
};

struct PdfReport {
  std::string title;
  std::vector<ReportField> fields;                        // the header's, as given
  std::string date;                                       // "2026-12-22"
  std::string program;                                    // "pumpfit 1.0.0"
  std::vector<std::pair<std::string, std::string>> test;  // label, value (plain text)
  std::string model;
  std::vector<ParameterRow> parameters;
  std::vector<std::pair<std::string, std::string>> statistics;
  std::vector<std::string> correlationNames;  // of the fitted parameters
  std::vector<std::vector<double>> correlation;
  std::vector<std::string> warnings;
  std::string timeUnit, lengthUnit, residualUnit;  // heads of the data table (markup)
  std::vector<ReportRow> rows;
  int rowsInTest = 0;  // before any thinning (rows holds fewer when the table is long)
  PlotData plot;
  // For a test of several wells, the composite and the distance-drawdown plots, each under
  // its heading.
  std::vector<std::pair<std::string, PlotData>> morePlots;
};

// The data table fills at most this many pages (the one it may share with the sections above
// among them); a longer table is thinned evenly in log time, with a note.
constexpr int maxTablePages = 2;

// Fills the report of a fit; the plot as makePlotData makes it.
PdfReport makePdfReport(const Test& test, const FitResult& result, const ModelDrawdown& model,
                        const PlotOptions& options, const std::string& date,
                        const ReportFields& fields = {});

// Today's date in UTC, "YYYY-MM-DD".
std::string todayUtc();

// The bytes of the PDF; the command writes them with its other outputs (output_files.h).
bool renderPdfReport(const PdfReport& report, std::string& bytes, std::string& error);

// One PDF of several tests: a first page with the summary (each test's model, T, S, Sy or c
// with intervals, rms residual), then each test's pages, the pages counted over the whole;
// one report is renderPdfReport's.
bool renderPdfReports(const std::vector<PdfReport>& reports, std::string& bytes,
                      std::string& error);

}  // namespace pumpfit
