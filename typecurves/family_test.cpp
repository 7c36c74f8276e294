// Tests of the family file: rows, record layout, options of the command and the committed
// library against what the generator makes of its index.
#include "family.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace typecurves {
namespace {

// The command, run as a child with `arguments` and no input.
ChildRun runCommand(const std::vector<std::string>& arguments) {
  ChildSetup setup;
  setup.arguments = arguments;
  return runChild(TYPECURVES_EXE, "", setup);
}

// The numbers of a type-curve file the way the matching program reads them: separated by
// commas, blanks or line ends, blanks and line ends before a number skipped.
std::vector<double> readNumbers(const std::string& text) {
  std::vector<double> numbers;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\r' || text[i] == '\n')) ++i;
    if (i >= text.size() || text[i] == '\x1a') break;
    size_t end = text.find_first_of(", \r\n\x1a", i);
    if (end == std::string::npos) end = text.size();
    numbers.push_back(std::stod(text.substr(i, end - i)));
    i = end;
    if (i < text.size() && text[i] == ',') ++i;
  }
  return numbers;
}

TEST(Rows, NearestWholeRowWithHalvesGoingUp) {
  struct Case {
    double sD;
    int row;
  };
  const Case cases[] = {
      {1.0, 89},
      {10.0, 34},
      {0.1, 144},
      {0.01, 199},
      // 89 - 55 log10(sD) = 100.5 and 100.4999 / 100.5001
      {std::pow(10.0, -11.5 / 55.0), 101},
      {std::pow(10.0, -11.4999 / 55.0), 100},
      {std::pow(10.0, -11.5001 / 55.0), 101},
      {1e-5, 364},
      {1e-8, 529},
      {9.99e-9, 529},
      {1e-30, 529},
      {0.0, 529},
      {-1e-3, 529},
      {std::numeric_limits<double>::quiet_NaN(), 529},
  };
  for (const Case& c : cases) EXPECT_EQ(rowOf(c.sD), c.row) << "sD " << c.sD;
}

TEST(Rows, PointTimes) {
  EXPECT_DOUBLE_EQ(pointTs(1), 1e6);
  EXPECT_DOUBLE_EQ(pointTs(81), 1e4);
  EXPECT_DOUBLE_EQ(pointTs(241), 1.0);
  EXPECT_NEAR(pointTs(281), 0.1, 1e-15);
  EXPECT_NEAR(pointTs(2) / pointTs(1), std::pow(10.0, -1.0 / 40.0), 1e-15);
}

// A family with known rows, formatted: 20 records of a header line and 15 lines of rows, CR LF
// everywhere, lines short, a closing byte 26, and the numbers read back in record order.
TEST(FamilyFile, LayoutAndNumbersReadBack) {
  static Family family;
  family.request = standardRequest();
  family.request.geometry.fullPenetration = false;
  family.request.geometry.observation = Observation::piezometer;
  for (int k = 0; k < kCurveCount; ++k) {
    family.curves[k].beta = kStandardBetas[k];
    for (int j = 0; j < kPointCount; ++j) family.curves[k].rows[j] = 30 + k + j;
  }
  const std::string text = formatFamily(family);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\x1a');
  const std::string header = "281,1,0.001,0.0001,2\r\n";
  EXPECT_EQ(text.compare(0, header.size(), header), 0) << text.substr(0, 40);
  int lines = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    ASSERT_GT(i, 0u);
    EXPECT_EQ(text[i - 1], '\r') << "bare line feed at " << i;
    EXPECT_LE(i - start, 81u) << "line " << lines + 1;
    start = i + 1;
    ++lines;
  }
  EXPECT_EQ(lines, kCurveCount * 16);
  const std::vector<double> numbers = readNumbers(text);
  ASSERT_EQ(numbers.size(), static_cast<size_t>(kCurveCount * (5 + kPointCount)));
  for (int k = 0; k < kCurveCount; ++k) {
    const double* r = &numbers[k * (5 + kPointCount)];
    EXPECT_EQ(r[0], kPointCount);
    EXPECT_EQ(r[1], k + 1);
    EXPECT_EQ(r[2], kStandardBetas[k]);
    EXPECT_EQ(r[3], 0.0001);
    EXPECT_EQ(r[4], 2);
    for (int j = 0; j < kPointCount; ++j) EXPECT_EQ(r[5 + j], 30 + k + j);
  }
}

TEST(FamilyFile, BetasAreWrittenAsPlainDecimals) {
  static Family family;
  family.request = standardRequest();
  const double betas[4] = {0.001, 7.0, 1.5, 0.06};
  for (int k = 0; k < kCurveCount; ++k) family.curves[k].beta = betas[k % 4];
  const std::string text = formatFamily(family);
  for (const char* header : {"281,1,0.001,0.0001,0\r\n", "281,2,7,0.0001,0\r\n",
                             "281,3,1.5,0.0001,0\r\n", "281,4,0.06,0.0001,0\r\n"})
    EXPECT_NE(text.find(header), std::string::npos) << header;
  EXPECT_EQ(text.find('e'), std::string::npos);
}

std::vector<const char*> argvOf(const std::vector<std::string>& args) {
  std::vector<const char*> v;
  for (const std::string& a : args) v.push_back(a.c_str());
  return v;
}

// The table of --values: a header, a line per point of every curve with ts = ty / sigma, and
// noise below 0 (the inversion's, where the drawdown is 0 to its accuracy) written as 0.
TEST(FamilyFile, ValuesTable) {
  static Family family;
  family.request = standardRequest();
  family.request.sigma = 0.01;
  for (int k = 0; k < kCurveCount; ++k) {
    family.curves[k].beta = kStandardBetas[k];
    for (int j = 0; j < kPointCount; ++j) family.curves[k].drawdown[j] = 1.5 + k + 0.001 * j;
  }
  family.curves[3].drawdown[280] = -3e-15;
  const std::string text = formatValues(family);
  std::istringstream in(text);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "curve,beta,ts,ty,sD");
  int count = 0;
  while (std::getline(in, line)) {
    const int k = count / kPointCount, j = count % kPointCount;
    int curve = 0;
    double beta = 0, ts = 0, ty = 0, sD = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d,%lf,%lf,%lf,%lf", &curve, &beta, &ts, &ty, &sD), 5)
        << line;
    EXPECT_EQ(curve, k + 1);
    EXPECT_EQ(beta, kStandardBetas[k]);
    EXPECT_NEAR(ty, std::pow(10.0, 2.0 - j / 40.0), 1e-9 * ty);
    EXPECT_NEAR(ts, ty / 0.01, 1e-9 * ts);
    EXPECT_NEAR(sD, k == 3 && j == 280 ? 0.0 : 1.5 + k + 0.001 * j, 1e-9) << line;
    ++count;
  }
  EXPECT_EQ(count, kCurveCount * kPointCount);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_NE(text.find("\n4,0.02,0.001,1e-05,0\n"), std::string::npos);
}

TEST(Options, GoodCommandLines) {
  Options o;
  std::string error;
  std::vector<std::string> none;
  ASSERT_TRUE(parseOptions(0, nullptr, o, error)) << error;
  EXPECT_TRUE(o.request.geometry.fullPenetration);
  EXPECT_EQ(o.request.betas[19], 7.0);
  EXPECT_TRUE(o.outputPath.empty());

  std::vector<std::string> a = {"--pumped", "0.5,1", "--well", "0,0.2", "-o", "X.DAT"};
  ASSERT_TRUE(parseOptions(6, argvOf(a).data(), o, error)) << error;
  EXPECT_FALSE(o.request.geometry.fullPenetration);
  EXPECT_EQ(o.request.geometry.pumpTop, 0.5);
  EXPECT_EQ(o.request.geometry.pumpBottom, 1.0);
  EXPECT_EQ(o.request.geometry.observation, Observation::screen);
  EXPECT_EQ(o.request.geometry.obsBottom, 0.2);
  EXPECT_EQ(o.outputPath, "X.DAT");

  std::vector<std::string> b = {
      "--piezometer", "0.75",    "--pumped",
      "0.5,1",        "--betas", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"};
  ASSERT_TRUE(parseOptions(6, argvOf(b).data(), o, error)) << error;
  EXPECT_EQ(o.request.geometry.observation, Observation::piezometer);
  EXPECT_EQ(o.request.geometry.obsTop, 0.75);
  EXPECT_EQ(o.request.betas[0], 1.0);
  EXPECT_EQ(o.request.betas[19], 20.0);

  EXPECT_EQ(o.request.sigma, kSigma);
  EXPECT_EQ(o.request.drainageCount, 0);
  EXPECT_FALSE(o.values);
  std::vector<std::string> d = {"--sigma", "0.25", "--alpha", "0.5,2,1e-3", "--values"};
  ASSERT_TRUE(parseOptions(5, argvOf(d).data(), o, error)) << error;
  EXPECT_EQ(o.request.sigma, 0.25);
  EXPECT_EQ(o.request.drainageCount, 3);
  EXPECT_EQ(o.request.alpha[0], 0.5);
  EXPECT_EQ(o.request.alpha[2], 1e-3);
  EXPECT_TRUE(o.values);

  std::vector<std::string> h = {"--pumped", "0.7,0.1", "--help"};
  ASSERT_TRUE(parseOptions(3, argvOf(h).data(), o, error)) << error;
  EXPECT_TRUE(o.help);
}

TEST(Options, BadCommandLinesAreRefusedWithTheirReason) {
  const std::string twenty = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--pumped", "0.6,0.5", "--well", "0,0.2"},
       "the top of the pumped screen must lie above its bottom: d < l (got d=0.6, l=0.5)"},
      {{"--pumped", "0.5,0.5", "--piezometer", "0.2"},
       "the top of the pumped screen must lie above its bottom: d < l (got d=0.5, l=0.5)"},
      {{"--pumped", "0.5,1.2", "--well", "0,0.2"},
       "pumped screen depths must lie within 0..1 of the saturated thickness (got d=0.5, l=1.2)"},
      {{"--pumped", "0.5,1", "--well", "-0.1,0.2"},
       "observation screen depths must lie within 0..1 of the saturated thickness (got z1=-0.1, "
       "z2=0.2)"},
      {{"--pumped", "0.5,1", "--piezometer", "2"},
       "the piezometer depth must lie within 0..1 of the saturated thickness (got z=2)"},
      {{"--betas", twenty + "0"}, "beta must be greater than 0 (got 0 for curve 20)"},
      {{"--betas", "-1," + twenty.substr(2) + "20"},
       "beta must be greater than 0 (got -1 for curve 1)"},
      {{"--betas", "1,2,3"}, "--betas takes 20 numbers separated by commas (got 3)"},
      {{"--betas", twenty + "21"},
       "beta must lie within 0.0001..20, where the curves are checked (got 21 for curve 20)"},
      {{"--betas", "0.00001," + twenty.substr(2) + "20"},
       "beta must lie within 0.0001..20, where the curves are checked (got 1e-05 for curve 1)"},
      {{"--betas", "1,x"}, "--betas takes 20 numbers separated by commas (got '1,x')"},
      {{"--pumped", "0.5"},
       "--pumped takes the two depths of the pumped screen as d,l (got '0.5')"},
      {{"--pumped", "0.5,1"}, "--pumped needs an observation: --well z1,z2 or --piezometer z"},
      {{"--well", "0,0.2"}, "--well and --piezometer need the pumped screen: --pumped d,l"},
      {{"--full", "--pumped", "0,1", "--well", "0,1"},
       "--full cannot be combined with --pumped, --well or --piezometer"},
      {{"--pumped", "0,1", "--well", "0,1", "--piezometer", "0.5"},
       "give either --well or --piezometer, not both"},
      {{"--pumped"}, "option --pumped needs a value"},
      {{"--omega", "0.1"}, "unknown option '--omega'"},
      {{"--sigma", "0"}, "--sigma takes one number greater than 0 (got '0')"},
      {{"--sigma", "1e-4,2"}, "--sigma takes one number greater than 0 (got '1e-4,2')"},
      {{"--alpha", "1,2,3,4"},
       "--alpha takes 1 to 3 drainage constants separated by commas (got '1,2,3,4')"},
      {{"--alpha", "1,,3"},
       "--alpha takes 1 to 3 drainage constants separated by commas (got '1,,3')"},
      {{"--alpha", "2,-1"}, "a drainage constant must be greater than 0 (got -1 for alpha2)"},
      {{"--alpha"}, "option --alpha needs a value"},
      {{"--pumped", "0.5,nan", "--well", "0,0.2"},
       "--pumped takes the two depths of the pumped screen as d,l (got '0.5,nan')"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(parseOptions(static_cast<int>(c.args.size()), argvOf(c.args).data(), o, error))
        << c.message;
    EXPECT_EQ(error, c.message);
  }
}

// The real command: a bad option ends with status 2 and the reason on the error stream, and
// nothing is written.
TEST(Command, BadOptionsExitNonZeroWithTheReason) {
  ScratchDir folder;
  const ChildRun run =
      runCommand({"--pumped", "0.6,0.5", "--well", "0,0.2", "-o", folder.file("BAD.DAT")});
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors,
            "typecurves: the top of the pumped screen must lie above its bottom: d < l (got "
            "d=0.6, l=0.5)\nTry 'typecurves --help'.\n");
  EXPECT_EQ(folderNames(folder.path), "");
}

// -o is written beside its target and renamed over it: on a full disk (here a file size limit
// below the family's size) the command ends with status 1 and the reason, and the earlier file
// stays as it was with nothing beside it; a device is never written over.
TEST(Command, AFullDiskLeavesTheEarlierOutputAsItWas) {
  ScratchDir folder;
  const std::string out = folder.write("OUT.DAT", "earlier");
  ChildSetup setup;
  setup.arguments = {"--full", "-o", out};
  setup.fileSizeLimit = 4096;
  const ChildRun run = runChild(TYPECURVES_EXE, "", setup);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "typecurves: cannot write " + out + ": File too large\n");
  EXPECT_EQ(readBytes(out), "earlier");
  EXPECT_EQ(folderNames(folder.path), "OUT.DAT");
  const ChildRun device = runCommand({"--full", "-o", "/dev/null"});
  EXPECT_EQ(device.status, 1);
  EXPECT_EQ(device.errors, "typecurves: cannot write /dev/null: is a device, not a regular file\n");
}

TEST(Command, HelpExitsZero) {
  const ChildRun run = runCommand({"--help"});
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, usageText());
}

// The index names every family file of the library folder, each entry's geometry code is the
// one in the file's records, and the full-penetration family is remade byte for byte (the
// others are remade by typecurves_library_check, one ctest each).
TEST(Library, IndexAndFilesAgree) {
  const std::string dir = CURVES_DIR;
  const std::string index = readBytes(dir + "/INDEX.TXT");
  ASSERT_FALSE(index.empty());
  const char* files[] = {"SN0001.DAT", "SN0002.DAT", "SN0003.DAT", "SN0004.DAT",
                         "SN0005.DAT", "SN0006.DAT", "SN0007.DAT"};
  for (const char* name : files) {
    std::vector<std::string> args;
    std::string error;
    ASSERT_TRUE(indexCommand(index, name, args, error)) << error;
    Options o;
    ASSERT_TRUE(parseOptions(static_cast<int>(args.size()), argvOf(args).data(), o, error))
        << name << ": " << error;
    EXPECT_EQ(o.outputPath, name);
    const std::string text = readBytes(dir + "/" + name);
    const std::vector<double> numbers = readNumbers(text);
    ASSERT_EQ(numbers.size(), static_cast<size_t>(kCurveCount * (5 + kPointCount))) << name;
    const std::string code = std::to_string(geometryCode(o.request.geometry));
    EXPECT_NE(index.find(std::string(name) + " | " + code + " | "), std::string::npos) << name;
    for (int k = 0; k < kCurveCount; ++k)
      EXPECT_EQ(numbers[k * (5 + kPointCount) + 4], geometryCode(o.request.geometry)) << name;
  }
  std::vector<std::string> args;
  std::string error;
  EXPECT_FALSE(indexCommand(index, "SN0099.DAT", args, error));
  EXPECT_EQ(error, "no entry for SN0099.DAT in the index");
}

// Under a constant rate the drawdown at any point only grows with time, so along each stored
// curve (point 1 the latest) the rows never decrease; and the floor row, if any, only closes a
// curve at its earliest points.
TEST(Library, EveryCurveRisesWithTime) {
  for (const char* name :
       {"SN0001.DAT", "SN0002.DAT", "SN0003.DAT", "SN0004.DAT", "SN0005.DAT", "SN0006.DAT"}) {
    const std::vector<double> n = readNumbers(readBytes(std::string(CURVES_DIR) + "/" + name));
    ASSERT_EQ(n.size(), static_cast<size_t>(kCurveCount * (5 + kPointCount))) << name;
    for (int k = 0; k < kCurveCount; ++k) {
      const double* rows = &n[k * (5 + kPointCount) + 5];
      for (int j = 1; j < kPointCount; ++j) {
        EXPECT_LE(rows[j - 1], rows[j]) << name << " curve " << k + 1 << " point " << j;
        if (rows[j - 1] == kFloorRow) {
          EXPECT_EQ(rows[j], kFloorRow) << name << " " << k + 1;
        }
      }
      EXPECT_LT(rows[0], 199) << name << " curve " << k + 1 << " ends below the plot";
    }
  }
}

// With drainage constants far beyond any test's the families are Neuman's: the gradual-drainage
// route (de Hoog's inversion of the Laplace-domain solution) remakes every library file byte for
// byte, through the command, from its index line with --alpha 1e10 added.
TEST(LibraryRecordedSlow, GradualDrainageWithLargeConstantsRemakesTheLibrary) {
  const std::string dir = CURVES_DIR;
  const std::string index = readBytes(dir + "/INDEX.TXT");
  for (const char* name : {"SN0001.DAT", "SN0002.DAT", "SN0003.DAT", "SN0004.DAT", "SN0005.DAT",
                           "SN0006.DAT", "SN0007.DAT"}) {
    std::vector<std::string> args;
    std::string error;
    ASSERT_TRUE(indexCommand(index, name, args, error)) << error;
    ScratchDir folder;
    std::vector<std::string> arguments(args.begin(), args.end() - 2);  // without -o FILE
    for (const char* more : {"--alpha", "1e10", "-o"}) arguments.push_back(more);
    arguments.push_back(folder.file(name));
    const ChildRun run = runCommand(arguments);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(readBytes(folder.file(name)) == readBytes(dir + "/" + name)) << name;
  }
}

// A sigma other than the library's: the records say it, the times are ty / sigma, and the
// values are Neuman's integral at those times.
TEST(CommandRecorded, SigmaAndValues) {
  ScratchDir folder;
  const std::string out = folder.file("sigma.csv");
  const ChildRun run = runCommand(
      {"--pumped", "0.5,1", "--piezometer", "0.75", "--sigma", "0.02", "--values", "-o", out});
  ASSERT_EQ(run.status, 0) << run.errors;
  std::istringstream in(readBytes(out));
  std::string line;
  std::getline(in, line);
  int checked = 0;
  for (int n = 0; std::getline(in, line); ++n) {
    if (n % 1123 != 0) continue;  // a spread of points over the curves
    int curve = 0;
    double beta = 0, ts = 0, ty = 0, sD = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d,%lf,%lf,%lf,%lf", &curve, &beta, &ts, &ty, &sD), 5);
    NeumanCase c;
    c.geometry.fullPenetration = false;
    c.geometry.pumpTop = 0.5;
    c.geometry.observation = Observation::piezometer;
    c.geometry.obsTop = c.geometry.obsBottom = 0.75;
    c.beta = beta;
    c.sigma = 0.02;
    EXPECT_NEAR(ts, ty / 0.02, 1e-9 * ts);
    const double expected = neumanTimeDrawdown(c, ts);
    EXPECT_NEAR(sD, expected, 1e-7 * expected + 1e-12) << line;
    ++checked;
  }
  EXPECT_EQ(checked, 6);
  static Family family;
  FamilyRequest request = standardRequest();
  request.sigma = 0.02;
  computeFamily(request, family);
  EXPECT_EQ(formatFamily(family).compare(0, 19, "281,1,0.001,0.02,0\r"), 0);
}

TEST(Library, FullPenetrationFamilyIsRemadeByteForByte) {
  static Family family;
  computeFamily(standardRequest(), family);
  EXPECT_TRUE(formatFamily(family) == readBytes(std::string(CURVES_DIR) + "/SN0001.DAT"));
  // Curve 1 (beta 0.001) at ty = 100 lies above Theis with Sy; curve 20 (beta 7) on it.
  EXPECT_EQ(family.curves[19].rows[0], rowOf(theisW(1.0001 / 400.0)));
  EXPECT_LT(family.curves[0].rows[0], family.curves[19].rows[0]);
}

}  // namespace
}  // namespace typecurves
