// The PDF report, read back through poppler: it renders, its text holds the test, the
// parameters with their units, the statistics and the data, and long tables flow onto a
// bounded number of pages.
#include "plot/pdf_report.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plot/tests/picture_support.h"
#include "plot/tests/plot_support.h"

namespace pumpfit {
namespace {

using namespace pumpfit::fixtures;

PdfReport theisReport(const std::vector<double>& times, int wells = 1) {
  const TheisCase c;
  std::vector<Well> list{theisWell(c, "OW-1", 30.0, times)};
  if (wells > 1) list.push_back(theisWell(c, "OW-2", 90.0, times));
  pumpfit::Test test = theisTest(c, list);
  test.warnings = {"1 pair with a drawdown of zero or less left out (line 9 of OW-1.csv)"};
  FitResult result = theisResult(c, test, {0, 1});
  // Fitted a little low: every residual log10(observed/fitted) is 0.0123.
  for (WellFit& w : result.wells) {
    for (double& f : w.fitted) f /= std::pow(10.0, 0.0123);
  }
  result.warnings = {"u > 0.01 at 3 pairs of the straight line"};
  result.correlationNames = {"T", "S"};
  result.correlation = {{1.0, -0.93}, {-0.93, 1.0}};
  return makePdfReport(test, result, theisModel(c, test), {}, "2026-12-22");
}

// Renders the report into the folder under `name`; false when it could not be made.
bool writeReport(const PdfReport& report, const ScratchDir& folder, const std::string& name) {
  std::string bytes, error;
  if (!renderPdfReport(report, bytes, error)) return false;
  return writeBytes(folder.file(name), bytes);
}

int pages(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\f'));
}

TEST(PdfReportTest, ThePagesHoldTheTestTheParametersAndTheData) {
  const ScratchDir folder;
  ASSERT_TRUE(writeReport(theisReport(logTimes(10.0, 5e4, 72)), folder, "report.pdf"));
  const std::string raw = pdfText(folder.file("report.pdf"));
  EXPECT_EQ(pages(raw), 2);
  const std::string text = squeezed(raw);
  for (const char* want :
       {"SyntheticTheistest", "pumpfit1.0.0\u00b72026-12-22\u00b7Theis(confined)",
        "pumpingrate1728m3/d(20.00L/s)", "saturatedthickness20.00m",
        "pumpedwellscreenedoverthewholethickness", "OW-1r=30.00m,overthewholethickness,72pairs",
        "T864.0838.1\u2013889.9m2/d", "S1.000\u00d710\u22124", "Ss5.000\u00d710\u22126",
        "pairsused70of72", "rmsresidual0.01230log10cycles", "correlationTST1.000S\u22120.9301.000",
        "line9ofOW-1.csv", "u>0.01at3pairs", "Dataandfit", "page2of2",
        // The first pair, left out, with its drawdown, fit and residual.
        "110.000.17940.17440.0123excluded"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want;
  }
}

TEST(PdfReportTest, PageOneRendersWithThePlotInColour) {
  const ScratchDir folder;
  ASSERT_TRUE(writeReport(theisReport(logTimes(10.0, 5e4, 30)), folder, "report.pdf"));
  programOutput(PDFTOPPM, {"-r", "50", "-png", "-f", "1", "-l", "1", "-singlefile",
                           folder.file("report.pdf"), folder.file("page")});
  const Picture page(readBytes(folder.file("page.png")));
  ASSERT_TRUE(page.ok());
  // A4 at 50 dpi: 413 x 585 pixels.
  EXPECT_NEAR(page.width(), 413, 1);
  EXPECT_NEAR(page.height(), 585, 1);
  int coloured = 0;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) coloured += near(page.at(x, y), wellColour(0), 40);
  }
  EXPECT_GT(coloured, 200);  // the marks and the curve of the well
}

TEST(PdfReportTest, AJointFitListsBothWells) {
  const ScratchDir folder;
  ASSERT_TRUE(writeReport(theisReport(logTimes(10.0, 5e4, 40), 2), folder, "r.pdf"));
  const std::string text = squeezed(pdfText(folder.file("r.pdf")));
  EXPECT_NE(text.find("OW-2r=90.00m"), std::string::npos);
  EXPECT_NE(text.find("OW-2110.00"), std::string::npos);  // the data table's first column
  EXPECT_NE(text.find("pairsused78of80"), std::string::npos);
  // Two wells: the composite and the distance-drawdown plots follow the fit's own, with what
  // Jacob's line gives.
  for (const char* want : {"Compositeplot:everywellagainstt/r\u00b2", "t/r2(s/m2)",
                           "Distance-drawdown", "Jacob\u2019sstraightline", "distancer(m)"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want;
  }
  ASSERT_TRUE(writeReport(theisReport(logTimes(10.0, 5e4, 40)), folder, "one.pdf"));
  EXPECT_EQ(squeezed(pdfText(folder.file("one.pdf"))).find("Composite"), std::string::npos);
}

// Cooper-Jacob's line takes some of the used pairs of each well: the others are noted "off the
// line", in the row of their own well, whatever the order of the line's pairs; a pair left out
// of the fit keeps its own note (the first two of OW-1 are excluded).
TEST(PdfReportTest, PairsOffTheStraightLineAreNoted) {
  const TheisCase c;
  const std::vector<double> times = logTimes(10.0, 5e4, 6);
  pumpfit::Test test =
      theisTest(c, {theisWell(c, "OW-1", 30.0, times), theisWell(c, "OW-2", 90.0, times)});
  FitResult result = theisResult(c, test, {0, 1});
  result.model = findModel("cooper-jacob");
  result.lineUsed = {{1, 5}, {0, 4}, {0, 5}, {1, 3}, {1, 4}};
  const PdfReport report = makePdfReport(test, result, theisModel(c, test), {}, "2026-12-22");
  ASSERT_EQ(report.rows.size(), 12u);
  std::vector<std::string> notes;
  for (const ReportRow& row : report.rows) notes.push_back(row.note);
  const std::string off = "off the line";
  EXPECT_EQ(notes, (std::vector<std::string>{"excluded", "excluded", off, off, "", "", off, off,
                                             off, "", "", ""}));
}

TEST(PdfReportTest, ALoggersLongTableIsThinnedToTwoPages) {
  const ScratchDir folder;
  ASSERT_TRUE(writeReport(theisReport(logTimes(1.0, 1e5, 5000)), folder, "long.pdf"));
  const std::string raw = pdfText(folder.file("long.pdf"));
  EXPECT_EQ(pages(raw), 1 + maxTablePages);
  const std::string text = squeezed(raw);
  EXPECT_NE(text.find("of5000pairs,spreadevenlyinlogtime"), std::string::npos);
  EXPECT_NE(text.find("Dataandfit(continued)"), std::string::npos);
  // The last pair, at 10^5 s, is kept.
  EXPECT_NE(text.find("5000100000"), std::string::npos);
}

// The header block holds every field given, with its label, on the first page only; the
// footer of every page names the test, the project and the client, and counts the pages.
TEST(PdfReportTest, TheFieldsStandOnPageOneAndEveryPageIsNumbered) {
  const ScratchDir folder;
  PdfReport report = theisReport(logTimes(1.0, 1e5, 5000));
  ReportFields fields;
  fields.project = "Water supply 2025";
  fields.client = "Town of Ione";
  fields.site = "Ione, Colorado";
  fields.well = "PW-1";
  fields.testDate = "1970-05-01";
  fields.analyst = "A. Analyst";
  fields.checkedBy = "C. Checker";
  fields.notes = "Observation point at mid-depth; the late pairs read from a logger.";
  report.fields = givenFields(fields);
  ASSERT_TRUE(writeReport(report, folder, "r.pdf"));
  const std::string raw = pdfText(folder.file("r.pdf"));
  const int count = pages(raw);
  ASSERT_EQ(count, 3);
  std::vector<std::string> page;
  for (size_t start = 0, end; (end = raw.find('\f', start)) != std::string::npos; start = end + 1) {
    page.push_back(squeezed(raw.substr(start, end - start)));
  }
  ASSERT_EQ(page.size(), 3u);
  for (const char* want :
       {"ProjectWatersupply2025", "ClientTownofIone", "SiteIone,Colorado", "WellPW-1",
        "Testdate1970-05-01", "AnalystA.Analyst", "CheckedbyC.Checker",
        "NotesObservationpointatmid-depth;thelatepairsreadfromalogger."}) {
    EXPECT_NE(page[0].find(want), std::string::npos) << want << "\n" << page[0];
    EXPECT_EQ(page[1].find(want), std::string::npos) << want;
  }
  for (int n = 1; n <= count; ++n) {
    const std::string footer = "SyntheticTheistest\u00b7Watersupply2025\u00b7TownofIone";
    EXPECT_NE(page[n - 1].find(footer), std::string::npos) << "page " << n;
    EXPECT_NE(page[n - 1].find("page" + std::to_string(n) + "of3"), std::string::npos) << n;
  }
  // Without fields: no header block, the footer as before.
  ASSERT_TRUE(writeReport(theisReport(logTimes(10.0, 5e4, 30)), folder, "plain.pdf"));
  const std::string plain = squeezed(pdfText(folder.file("plain.pdf")));
  EXPECT_EQ(plain.find("Project"), std::string::npos);
  EXPECT_NE(plain.find("SyntheticTheistestpage1of2"), std::string::npos) << plain;
}

TEST(PdfReportTest, NamesFromOutsideAreShownAsTyped) {
  const ScratchDir folder;
  PdfReport report = theisReport(logTimes(10.0, 5e4, 10));
  report.title = "Test <i>3</i> & M\xfcller";  // markup and a Latin-1 byte
  report.test[0].second = "data/M\xfcller & <co>.csv";
  ASSERT_TRUE(writeReport(report, folder, "r.pdf"));
  const std::string text = squeezed(pdfText(folder.file("r.pdf")));
  EXPECT_NE(text.find("Test<i>3</i>&M\ufffdller"), std::string::npos) << text;
  EXPECT_NE(text.find("data/M\ufffdller&<co>.csv"), std::string::npos) << text;
}

}  // namespace
}  // namespace pumpfit
