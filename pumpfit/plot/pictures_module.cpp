// The table of the drawing module (pictures.h): built into pumpfit-pictures.so only, with the
// plot library's code and the few functions of core/ and read/ it uses.
#include "plot/pdf_report.h"
#include "plot/pictures.h"
#include "plot/plot.h"
#include "version.h"

namespace pumpfit {
namespace {

// The command knows PDF only as the number 2, so renumbering PlotFormat stops the build here.
static_assert(static_cast<int>(PlotFormat::pdf) == pdfPictureFormat);

bool formatOf(const std::string& path, int& format, std::string& error) {
  PlotFormat f = PlotFormat::png;
  // On failure format keeps the caller's value; "a.pdf" sets it to 2, which plotBytes casts back
  // to PlotFormat::pdf.
  if (!plotFormatOf(path, f, error)) return false;
  format = static_cast<int>(f);
  return true;
}

bool plotBytes(const Test& test, const FitResult& result, const ModelDrawdown& model,
               const PlotOptions& options, int format, int width, int height, std::string& bytes,
               std::string& error) {
  return renderPlot(makePlotData(test, result, model, options), static_cast<PlotFormat>(format),
                    width, height, bytes, error);
}

bool reportBytes(const std::vector<ReportPart>& parts, std::string& bytes, std::string& error) {
  // Read once, before the loop, so that parts made across midnight UTC still carry one date.
  const std::string today = todayUtc();
  std::vector<PdfReport> reports;
  for (const ReportPart& part : parts) {
    // The part only points to its test and result: both must be non-null and outlive this call.
    reports.push_back(
        makePdfReport(*part.test, *part.result, part.model, part.options, today, part.fields));
  }
  return renderPdfReports(reports, bytes, error);
}

}  // namespace
}  // namespace pumpfit

// C linkage keeps the name unmangled, as dlsym looks it up by the text in pictureModuleEntry;
// rename both together.
extern "C" __attribute__((visibility("default"))) const pumpfit::PictureModule*
pumpfit_picture_module() {
  // Static, since the loader keeps the pointer; the values follow the field order of
  // PictureModule.
  static const pumpfit::PictureModule table{PUMPTESTS_VERSION, pumpfit::formatOf,
                                            pumpfit::plotBytes, pumpfit::reportBytes};
  return &table;
}
