// The pictures as the command reaches them. Cairo and Pango, and the forty libraries under
// them (fontconfig, FreeType, HarfBuzz, X11's), take some milliseconds to load and relocate at
// every start; a fit that draws nothing should not wait for them. So the drawing code is a
// module of its own, lib/pumpfit/modules/pumpfit-pictures.so under the program's prefix (in the
// build tree as installed), which the command opens only when a picture is asked.
#pragma once

#include <string>
#include <vector>

#include "core/fit.h"
#include "core/test.h"
#include "plot/plot_data.h"
#include "read/settings.h"

namespace pumpfit {

// PlotFormat::pdf of plot.h as a number, for the command, which sees no Cairo header.
constexpr int pdfPictureFormat = 2;

// One test of the PDF report: the fit and its model, the plot options and the report's fields.
struct ReportPart {
  const Test* test;
  const FitResult* result;
  ModelDrawdown model;
  PlotOptions options;
  ReportFields fields;
};

// What the module offers, through one table of functions.
struct PictureModule {
  const char* version;  // PUMPTESTS_VERSION of the build that made it
  // plotFormatOf of plot.h, the format as a number (PlotFormat).
  bool (*plotFormatOf)(const std::string& path, int& format, std::string& error);
  // makePlotData, then renderPlot of plot.h: the bytes of --plot.
  bool (*plot)(const Test& test, const FitResult& result, const ModelDrawdown& model,
               const PlotOptions& options, int format, int width, int height, std::string& bytes,
               std::string& error);
  // makePdfReport of each part dated today (UTC), then renderPdfReports of pdf_report.h: the
  // bytes of --report, one test or several.
  bool (*report)(const std::vector<ReportPart>& parts, std::string& bytes, std::string& error);
};

// The module's one exported name: a function returning its table.
constexpr char pictureModuleEntry[] = "pumpfit_picture_module";

// The module beside the program (lib/pumpfit/modules/pumpfit-pictures.so up from the folder
// of the running executable, as /proc/self/exe names it; no environment variable or working
// folder is looked at), opened on the first call and kept. Null, with a message naming the file and
// what failed, when it is missing, cannot be loaded or is of another version.
const PictureModule* pictureModule(std::string& error);

}  // namespace pumpfit
