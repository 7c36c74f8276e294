// The plot's formats: chosen by the file name's extension, with the bytes each format begins
// with; sizes out of range refused; and the PDF holds the parameters as text.
#include <gtest/gtest.h>

#include "plot/plot.h"
#include "plot/tests/picture_support.h"
#include "plot/tests/plot_support.h"

namespace pumpfit {
namespace {

using namespace pumpfit::fixtures;

// One well at 30 m with 25 pairs from 2 s to 500 s. The same case feeds the drawdowns, the result
// and the model curve, so they agree, and the result must be built from this very test because its
// per-point lists follow the test's wells and points.
PlotData knownPlot() {
  const TheisCase c;
  const pumpfit::Test test = theisTest(c, {theisWell(c, "OW-1", 30.0, logTimes(2.0, 500.0, 25))});
  return makePlotData(test, theisResult(c, test), theisModel(c, test), {});
}

TEST(PlotFileTest, TheExtensionChoosesTheFormat) {
  const PlotData data = knownPlot();
  // The rows cover a folder in the path, upper and mixed case, and several dots, where only the
  // last part decides.
  const struct {
    const char* name;
    PlotFormat format;
    std::string magic;
  } cases[] = {{"plot.png", PlotFormat::png, "\x89PNG\r\n"},
               {"plot.svg", PlotFormat::svg, "<?xml"},
               {"out/plot.pdf", PlotFormat::pdf, "%PDF-"},
               {"UPPER.PNG", PlotFormat::png, "\x89PNG\r\n"},
               {"dots.in.name.Svg", PlotFormat::svg, "<?xml"}};
  for (const auto& c : cases) {
    PlotFormat format{};
    std::string error, bytes;
    ASSERT_TRUE(plotFormatOf(c.name, format, error)) << c.name << ": " << error;
    EXPECT_EQ(format, c.format) << c.name;
    ASSERT_TRUE(renderPlot(data, format, 1600, 1000, bytes, error)) << c.name << ": " << error;
    // Only the signature's length is compared; substr clips at the end, so output that is too
    // short fails the check instead of throwing.
    EXPECT_EQ(bytes.substr(0, c.magic.size()), c.magic) << c.name;
  }
  // A size other than the 1600x1000 used above, read back from the decoded picture.
  std::string bytes, error;
  ASSERT_TRUE(renderPlot(data, PlotFormat::png, 1200, 700, bytes, error));
  const Picture small(bytes);
  EXPECT_EQ(small.width(), 1200);
  EXPECT_EQ(small.height(), 700);
}

TEST(PlotFileTest, OtherNamesAndSizesAreRefused) {
  const PlotData data = knownPlot();
  // A dot in a folder name gives no extension, and a trailing dot leaves an empty one.
  for (const std::string name : {"plot.jpg", "plot", "folder.d/plot", "plot.png.", ".png/x"}) {
    PlotFormat format{};
    std::string error;
    EXPECT_FALSE(plotFormatOf(name, format, error)) << name;
    EXPECT_EQ(error, name + ": unknown plot format (name the file .png, .svg or .pdf)");
  }
  const struct {
    // Each row breaks one limit by a single pixel while the other side stays in range.
    int width, height;
  } sizes[] = {{399, 1000}, {1600, 299}, {10001, 1000}, {1600, 10001}};
  for (const auto& s : sizes) {
    std::string bytes = "old", error;
    EXPECT_FALSE(renderPlot(data, PlotFormat::png, s.width, s.height, bytes, error));
    EXPECT_EQ(error, "plot size " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                         " out of range (400x300 to 10000x10000)");
  }
}

TEST(PlotFileTest, ThePdfPlotHoldsTheParametersAsText) {
  const ScratchDir folder;
  std::string bytes, error;
  ASSERT_TRUE(renderPlot(knownPlot(), PlotFormat::pdf, 1600, 1000, bytes, error)) << error;
  ASSERT_TRUE(writeBytes(folder.file("plot.pdf"), bytes));
  // T is 0.01 m2/s * 86400 = 864.0 m2/d; the fixture's bounds, 0.97 and 1.03 times that, are
  // 838.08 and 889.92, shown as 838.1 and 889.9. The strings sought have no spaces, to match the
  // squeezed text.
  const std::string text = squeezed(pdfText(folder.file("plot.pdf")));
  // T = 864 m2/d with its interval; S = 1e-4 set as 1.000×10⁻⁴; axis titles with units.
  EXPECT_NE(text.find("T864.0838.1\u2013889.9m2/d"), std::string::npos) << text;
  EXPECT_NE(text.find("S1.000\u00d710\u22124"), std::string::npos) << text;
  EXPECT_NE(text.find("timet(s)"), std::string::npos) << text;
  EXPECT_NE(text.find("drawdownsandds/dlnt(m)"), std::string::npos) << text;
  EXPECT_NE(text.find("Theis(confined)"), std::string::npos) << text;
}

TEST(PlotFileTest, TitlesAndNamesAreShownAsTypedNotAsMarkup) {
  const ScratchDir folder;
  PlotData data = knownPlot();
  data.title = "Well <b>7</b> & \"old\" one \xff";  // markup, quotes and a byte that is not UTF-8
  data.wells[0].name = "OW <1>";
  std::string bytes, error;
  ASSERT_TRUE(renderPlot(data, PlotFormat::pdf, 1600, 1000, bytes, error)) << error;
  ASSERT_TRUE(writeBytes(folder.file("plot.pdf"), bytes));
  const std::string text = squeezed(pdfText(folder.file("plot.pdf")));
  // The tags, ampersand and quotes must survive literally, and the stray byte must appear as the
  // replacement character U+FFFD.
  EXPECT_NE(text.find("Well<b>7</b>&\"old\"one\ufffd"), std::string::npos) << text;
}

}  // namespace
}  // namespace pumpfit
