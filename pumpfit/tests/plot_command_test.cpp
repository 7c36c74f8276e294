// The pictures from the command, end to end: --plot in each format and for each model, the
// report, a joint fit, and bad picture options refused with status 2 and no file written.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "plot/plot_style.h"
#include "plot/tests/picture_support.h"
#include "run_program.h"

namespace {

using namespace pumpfit::fixtures;

const std::string kSource = PUMPFIT_SOURCE_DIR;
const std::string kIoneToml = kSource + "/examples/ione.toml";
const std::string kCapeCodToml = kSource + "/examples/capecod.toml";
const std::string kIoneCsv = kSource + "/examples/ione.csv";

ChildRun pumpfit(std::vector<std::string> arguments) {
  ChildSetup setup;
  setup.arguments = std::move(arguments);
  setup.timeLimitSeconds = 120;
  return runChild(PUMPFIT, "", setup);
}

std::string pdfWords(const std::string& path) {
  return squeezed(pdfText(path));
}

int wellPixels(const Picture& picture, int well) {
  int count = 0;
  for (int y = 0; y < picture.height(); y += 2) {
    for (int x = 0; x < picture.width(); x += 2) {
      count += near(picture.at(x, y), pumpfit::wellColour(well), 30);
    }
  }
  return count;
}

TEST(PlotCommand, TheIonePlotAndReport) {
  ScratchDir out;
  const ChildRun run = pumpfit({"--units", "ft", "--plot", out.file("ione.png"), "--report",
                                out.file("ione.pdf"), kIoneToml});
  ASSERT_TRUE(run.exited);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(folderNames(out.path), "ione.pdf ione.png");
  const Picture picture(readBytes(out.file("ione.png")));
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(picture.width(), 1600);
  EXPECT_EQ(picture.height(), 1000);
  EXPECT_GT(wellPixels(picture, 0), 2000);  // the 72 dots, their derivative and the curves
  const std::string text = pdfWords(out.file("ione.pdf"));
  for (const char* want : {"Ione,Colorado", "Neuman(delayedyield)", "pumpingrate1170gpm", "ft2/d",
                           "Sy", "Kz/Kr", "pairsused72of72", "Dataandfit", "page2of2", "4270"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want;
  }
}

TEST(PlotCommand, EachModelAndFormat) {
  ScratchDir out;
  const struct {
    const char* model;
    const char* file;
    const char* title;  // as the picture writes the model
  } cases[] = {{"theis", "theis.svg", "Theis(confined)"},
               {"cooper-jacob", "cj.pdf", "Cooper-Jacob(straightline)"},
               {"neuman", "neuman.pdf", "Neuman(delayedyield)"}};
  for (const auto& c : cases) {
    const ChildRun run = pumpfit({"--units", "ft", "--model", c.model, "--plot", out.file(c.file),
                                  "--title", "Ione by " + std::string(c.model), kIoneToml});
    ASSERT_EQ(run.status, 0) << c.model << ": " << run.errors;
    const std::string bytes = readBytes(out.file(c.file));
    if (std::string(c.file).ends_with(".svg")) {
      EXPECT_EQ(bytes.rfind("<?xml", 0), 0u);
      EXPECT_NE(bytes.find("</svg>"), std::string::npos);
      continue;
    }
    const std::string text = pdfWords(out.file(c.file));
    EXPECT_NE(text.find(c.title), std::string::npos) << c.model << ": " << text;
    EXPECT_NE(text.find("Ioneby" + std::string(c.model)), std::string::npos) << c.model;
  }
  // Cooper-Jacob's picture is semi-log: its drawdown axis is labelled 0, 1, 2 ... in feet.
  EXPECT_NE(pdfWords(out.file("cj.pdf")).find("drawdowns(ft)"), std::string::npos);
}

// The gradual-drainage model draws and reports like the others, its drainage constant with its
// unit among the parameters, on two pages.
TEST(PlotCommand, TheGradualDrainageFitOfCapeCod) {
  ScratchDir out;
  const ChildRun run =
      pumpfit({"--units", "ft", "--model", "moench", "--plot", out.file("capecod.svg"), "--report",
               out.file("capecod.pdf"), kCapeCodToml});
  ASSERT_TRUE(run.exited);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(folderNames(out.path), "capecod.pdf capecod.svg");
  const std::string svg = readBytes(out.file("capecod.svg"));
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  const std::string text = pdfWords(out.file("capecod.pdf"));
  for (const char* want : {"CapeCod,Massachusetts", "Moench(gradualdrainage)", "alpha1", "1/d",
                           "pumpingrate320.0gpm", "pairsused30of30",
                           // The correlations of five parameters end page 1 on page 2, where the
                           // 30 rows of the data table still fit.
                           "page2of2"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want << " in " << text;
  }
}

TEST(PlotCommand, ASmallerPictureAndAJointFit) {
  ScratchDir out;
  const std::string toml = out.file("two.toml");
  ASSERT_TRUE(writeBytes(toml,
                         "name = \"Two wells\"\nrate = \"1170 gpm\"\nthickness = \"39.4 ft\"\n"
                         "[[well]]\nname = \"near\"\ntable = \"" +
                             kIoneCsv +
                             "\"\nradius = \"63 ft\"\nlength_unit = \"ft\"\n"
                             "[[well]]\nname = \"again\"\ntable = \"" +
                             kIoneCsv + "\"\nradius = \"63 ft\"\nlength_unit = \"ft\"\n"));
  const ChildRun run =
      pumpfit({"--model", "theis", "--size", "800x500", "--smoothing", "0.3", "--plot",
               out.file("two.png"), "--report", out.file("two.pdf"), toml});
  ASSERT_EQ(run.status, 0) << run.errors;
  const Picture picture(readBytes(out.file("two.png")));
  EXPECT_EQ(picture.width(), 800);
  EXPECT_EQ(picture.height(), 500);
  // The second well's marks lie on the first's: its colour shows, drawn last.
  EXPECT_GT(wellPixels(picture, 1), 200);
  const std::string text = pdfWords(out.file("two.pdf"));
  for (const char* want : {"Twowells", "near", "again", "(L=0.3)", "pairsused144of144"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want;
  }
}

// Two tests in one run: one JSON array of the documents each run alone writes, one report
// whose first page sums them up and whose pages are counted over the whole, each footer
// naming its own test.
TEST(PlotCommand, SeveralTestsInOneReportAndOneJsonArray) {
  ScratchDir out;
  const std::string ioneDat = kSource + "/examples/ione.dat";
  const ChildRun run = pumpfit({"--units", "ft", "--model", "theis", "--report-field",
                                "project=Ione stage 2", "--report", out.file("all.pdf"), "--json",
                                out.file("all.json"), kIoneToml, ioneDat});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(folderNames(out.path), "all.json all.pdf");
  const nlohmann::ordered_json all = nlohmann::ordered_json::parse(readBytes(out.file("all.json")));
  ASSERT_TRUE(all.is_array());
  ASSERT_EQ(all.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    const ChildRun alone =
        pumpfit({"--units", "ft", "--model", "theis", "--report-field", "project=Ione stage 2",
                 "--json", "-", k == 0 ? kIoneToml : ioneDat});
    ASSERT_EQ(alone.status, 0) << alone.errors;
    EXPECT_EQ(all[k], nlohmann::ordered_json::parse(alone.output)) << k;
    EXPECT_NE(run.output.find(alone.errors), std::string::npos) << "the text report of " << k;
  }
  const std::string raw = pdfText(out.file("all.pdf"));
  std::vector<std::string> pages;
  for (size_t start = 0, end; (end = raw.find('\f', start)) != std::string::npos; start = end + 1) {
    pages.push_back(squeezed(raw.substr(start, end - start)));
  }
  ASSERT_GE(pages.size(), 5u) << "the summary and two pages a test";
  const std::string& summary = pages[0];
  for (const char* want :
       {"Summaryof2pumpingtests", "ProjectIonestage2", "testmodelTSSyorcrms",
        "Ione,ColoradoTheis(confined)", "ione.datTheis(confined)", "log10cycles"}) {
    EXPECT_NE(summary.find(want), std::string::npos) << want << "\n" << summary;
  }
  const std::string count = std::to_string(pages.size());
  for (size_t n = 1; n <= pages.size(); ++n) {
    EXPECT_NE(pages[n - 1].find("page" + std::to_string(n) + "of" + count), std::string::npos)
        << "page " << n;
  }
  EXPECT_EQ(pages[1].rfind("Ione,Coloradopumpfit", 0), 0u) << "the first test from page 2";
  EXPECT_NE(pages[1].find("Ione,Colorado\u00b7Ionestage2page2of"), std::string::npos);
  EXPECT_NE(pages.back().find("ione.dat\u00b7Ionestage2page"), std::string::npos) << pages.back();
}

// The five-well example on the distance-drawdown plot: Jacob's line gives the T the example
// was made with (100 000 ft2/d) within 2 %, and its r0 and S agree by r0^2 = 2.25 T t / S.
TEST(PlotCommand, TheFiveWellsOnTheDistancePlot) {
  ScratchDir out;
  const ChildRun run =
      pumpfit({"--units", "ft", "--model", "theis", "--plot-kind", "distance", "--plot",
               out.file("d.svg"), "--json", "-", kSource + "/examples/five-wells.toml"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(folderNames(out.path), "d.svg");
  const nlohmann::json d = nlohmann::json::parse(run.output)["distance_drawdown"];
  EXPECT_EQ(d["T_unit"], "ft2/d");
  EXPECT_NEAR(d["T"].get<double>() / 1e5, 1.0, 0.02);
  // The latest time all five share: the last pair of each is at 2465 min.
  EXPECT_EQ(d["time"].get<double>(), 2465.0);
  EXPECT_EQ(d["time_unit"], "min");
  const double t = d["time"].get<double>() / 1440.0;  // d, as T is a day's
  const double r0 = d["r0"].get<double>();
  EXPECT_NEAR(r0 * r0, 2.25 * d["T"].get<double>() * t / d["S"].get<double>(), 1e-9 * r0 * r0);
  EXPECT_NEAR(d["drawdown_per_log_cycle"].get<double>(),
              std::log(10.0) * 540.0 * 0.133680556 * 1440.0 /
                  (2.0 * 3.14159265358979323846 * d["T"].get<double>()),
              1e-6);
}

// A fault in the second test costs the first's outputs too: nothing is written.
TEST(PlotCommand, ABadSecondTestWritesNothing) {
  ScratchDir out;
  const ChildRun run = pumpfit({"--model", "theis", "--report", out.file("all.pdf"), "--json",
                                out.file("all.json"), kIoneToml, out.file("missing.toml")});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("missing.toml"), std::string::npos) << run.errors;
  EXPECT_EQ(folderNames(out.path), "");
  EXPECT_EQ(run.output, "");
}

TEST(PlotCommand, BadPictureOptionsWriteNothing) {
  ScratchDir out;
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--plot", out.file("p.jpg")},
       "--plot " + out.file("p.jpg") + ": unknown plot format (name the file .png, .svg or .pdf)"},
      {{"--report", out.file("r.png")},
       "--report " + out.file("r.png") + ": the report is a PDF file (name it .pdf)"},
      {{"--plot", out.file("no/p.png")},
       "--plot " + out.file("no/p.png") + ": the folder " + out.file("no") + " does not exist"},
      {{"--size", "10x10"},
       "--size: the size is WIDTHxHEIGHT in pixels, from 400x300 to 10000x10000 (got \"10x10\")"},
      {{"--size", "1600"},
       "--size: the size is WIDTHxHEIGHT in pixels, from 400x300 to 10000x10000 (got \"1600\")"},
      {{"--size", "1600x-5"},
       "--size: the size is WIDTHxHEIGHT in pixels, from 400x300 to 10000x10000 (got "
       "\"1600x-5\")"},
      {{"--smoothing", "-1"},
       "--smoothing: the smoothing is a number of log cycles from 0 to 10 (got \"-1\")"},
      {{"--smoothing", "nan"},
       "--smoothing: the smoothing is a number of log cycles from 0 to 10 (got \"nan\")"},
      {{"--title", ""}, "--title: an empty title"},
      // One bad output spoils all: the good plot is not written either.
      {{"--plot", out.file("good.png"), "--json", out.file("no/r.json")},
       "--json " + out.file("no/r.json") + ": the folder " + out.file("no") + " does not exist"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--model", "theis", kIoneToml});
    const ChildRun run = pumpfit(arguments);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')), "pumpfit: " + c.message);
    EXPECT_EQ(folderNames(out.path), "") << c.message;
  }
}

}  // namespace
