// The command end to end, as checks outside the repository use it: the Ione example against
// its published results, the JSON keys, the output files, the exit statuses, and bad input
// from a table of cases, each with status 2, its message and no output file written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "read/unconfit_file.h"
#include "run_program.h"
#include "version.h"

namespace {

const std::string kSource = PUMPFIT_SOURCE_DIR;
const std::string kIoneToml = kSource + "/examples/ione.toml";
const std::string kIoneCsv = kSource + "/examples/ione.csv";

ChildRun pumpfit(std::vector<std::string> arguments, const std::string& folder = ".") {
  ChildSetup setup;
  setup.arguments = std::move(arguments);
  setup.folder = folder;
  setup.timeLimitSeconds = 120;
  return runChild(PUMPFIT, "", setup);
}

// The published Ione results: T 22 000 to 23 000 ft2/d (Lohman 1972 by eye; a commercial
// package's fit 22 980), Sy 0.15 to 0.2: the fit must land within 10 % of that range of T and
// give Sy between 0.1 and 0.3.
void expectIoneResults(const nlohmann::json& doc) {
  const double t = doc["parameters"]["T"]["value"].get<double>();
  EXPECT_GE(t, 0.9 * 22000.0);
  EXPECT_LE(t, 1.1 * 23000.0);
  EXPECT_EQ(doc["parameters"]["T"]["unit"], "ft2/d");
  const double sy = doc["parameters"]["Sy"]["value"].get<double>();
  EXPECT_GE(sy, 0.1);
  EXPECT_LE(sy, 0.3);
}

TEST(Command, VersionAndHelp) {
  ChildRun run = pumpfit({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, std::string("pumpfit ") + PUMPTESTS_VERSION + "\n");
  run = pumpfit({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.rfind("Usage: pumpfit [OPTIONS] INPUT...\n", 0), 0u);
}

TEST(CommandRecorded, TheIoneExampleGivesThePublishedResults) {
  ScratchDir out;
  const ChildRun run =
      pumpfit({"--units", "ft", "--json", out.file("ione.json"), "--residual-table",
               out.file("r.csv"), "--unconfit", out.file("ione.dat"), kIoneToml});
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_NE(run.output.find("pumpfit: Ione, Colorado\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("nearest curve of the bundled family curves/SN0001.DAT"),
            std::string::npos)
      << run.output;
  const nlohmann::ordered_json doc =
      nlohmann::ordered_json::parse(readBytes(out.file("ione.json")));
  expectIoneResults(doc);
  std::vector<std::string> keys;
  for (const auto& item : doc.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"model", "points_used", "rmse", "residuals",
                                            "converged", "parameters", "wells"}));
  EXPECT_EQ(doc["model"], "neuman");
  EXPECT_EQ(doc["points_used"], 72);
  EXPECT_EQ(doc["converged"], true);
  for (const char* name : {"T", "S", "Sy", "Kz/Kr", "Kr", "Kz", "Ss", "sigma"}) {
    ASSERT_TRUE(doc["parameters"].contains(name)) << name;
    std::vector<std::string> fields;
    for (const auto& f : doc["parameters"][name].items()) fields.push_back(f.key());
    EXPECT_EQ(fields, (std::vector<std::string>{"value", "unit", "ci95", "determined", "fixed"}))
        << name;
  }
  ASSERT_EQ(doc["wells"].size(), 1u);
  EXPECT_EQ(doc["wells"][0]["name"], "observation well");
  EXPECT_NEAR(doc["wells"][0]["radius"].get<double>(), 63.0, 1e-9);
  EXPECT_EQ(doc["wells"][0]["radius_unit"], "ft");
  EXPECT_EQ(doc["wells"][0]["points_used"], 72);

  const std::string table = readBytes(out.file("r.csv"));
  EXPECT_EQ(table.rfind("well,time,observed,fitted,residual\n", 0), 0u);
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 73);
  EXPECT_NE(table.find("observation well,4270,4.2,"), std::string::npos);

  // The data file for unconfit: 50 pairs of the 72, in minutes and feet, as unconfit reads it.
  pumpfit::Test back;
  pumpfit::UnconfitUnits units;
  pumpfit::InputError error;
  ASSERT_TRUE(pumpfit::readUnconfitDataFile(readBytes(out.file("ione.dat")), "ione.dat", back,
                                            units, error))
      << pumpfit::formatInputError(error);
  EXPECT_EQ(back.wells[0].points.size(), 50u);
  EXPECT_EQ(units.set.time.label, "MINUTES");
  EXPECT_EQ(units.set.length.label, "DECIMAL FEET");
  EXPECT_EQ(units.set.discharge.label, "GALLONS PER MINUTE");
  EXPECT_NEAR(back.wells[0].points.front().time, 60.0, 1e-6);
  EXPECT_NEAR(back.wells[0].points.back().time, 4270 * 60.0, 1e-3);
}

// Cape Cod (examples/capecod.toml), a shallow piezometer with an intermediate segment: the
// gradual-drainage fit from the command, its JSON with the drainage constant, and its residuals
// below Neuman's (0.0302 against 0.0367 log10 cycles).
TEST(CommandRecorded, TheCapeCodExampleFitsBetterWithGradualDrainage) {
  const std::string toml = kSource + "/examples/capecod.toml";
  double rmse[2] = {0.0, 0.0};
  for (int k = 0; k < 2; ++k) {
    const ChildRun run =
        pumpfit({"--units", "ft", "--model", k == 0 ? "neuman" : "moench", "--json", "-", toml});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.errors;
    const nlohmann::json doc = nlohmann::json::parse(run.output);
    EXPECT_EQ(doc["model"], k == 0 ? "neuman" : "moench");
    EXPECT_EQ(doc["points_used"], 30);
    rmse[k] = doc["rmse"].get<double>();
    EXPECT_EQ(doc["parameters"].contains("alpha1"), k == 1);
    if (k == 1) {
      EXPECT_EQ(doc["parameters"]["alpha1"]["unit"], "1/d");
      EXPECT_EQ(doc["parameters"]["alpha1"]["fixed"], false);
      EXPECT_FALSE(doc["parameters"].contains("alpha2"));
      EXPECT_FALSE(doc["parameters"].contains("skin"));
    }
  }
  EXPECT_LT(rmse[1], 0.85 * rmse[0]);
  // --fix names the constants like any parameter, and fixed alpha2 and alpha3 add a second and
  // a third: here the three of Moench et al. (2001), 0.524, 26.1 and 593 1/d, which fit better
  // still (0.0254).
  const ChildRun run =
      pumpfit({"--units", "ft", "--model", "moench", "--fix", "alpha1=0.524", "--fix",
               "alpha2=26.06", "--fix", "alpha3=593.3", "--json", "-", toml});
  EXPECT_EQ(run.status, 0) << run.errors;
  const nlohmann::json doc = nlohmann::json::parse(run.output);
  for (const char* name : {"alpha1", "alpha2", "alpha3"}) {
    EXPECT_EQ(doc["parameters"][name]["fixed"], true) << name;
    EXPECT_TRUE(doc["parameters"][name]["ci95"].is_null()) << name;
  }
  EXPECT_NEAR(doc["parameters"]["alpha2"]["value"].get<double>(), 26.06, 1e-9);
  EXPECT_LT(doc["rmse"].get<double>(), 0.75 * rmse[0]);
}

// Ione drains quickly: the gradual-drainage fit runs alpha1 to the top of its range, where the
// model is Neuman's. That is a converged, bounded optimum: status 0, alpha1 not determined at
// its bound, and T, S, Sy and Kz/Kr where Neuman's fit of the same data puts them (within
// 1 %), determined as well as there (their intervals held with alpha1 at its bound).
TEST(CommandRecorded, TheIoneExampleWithGradualDrainageIsNeumansFit) {
  nlohmann::json doc[2];
  for (int k = 0; k < 2; ++k) {
    const ChildRun run = pumpfit(
        {"--units", "ft", "--model", k == 0 ? "neuman" : "moench", "--json", "-", kIoneToml});
    ASSERT_TRUE(run.exited);
    ASSERT_EQ(run.status, 0) << run.errors;
    doc[k] = nlohmann::json::parse(run.output);
    EXPECT_EQ(doc[k]["converged"], true);
  }
  const nlohmann::json& neuman = doc[0]["parameters"];
  const nlohmann::json& moench = doc[1]["parameters"];
  EXPECT_NEAR(doc[1]["rmse"].get<double>() / doc[0]["rmse"].get<double>(), 1.0, 1e-2);
  for (const char* name : {"T", "S", "Sy", "Kz/Kr", "Kr", "Kz"}) {
    const double value = moench[name]["value"].get<double>();
    EXPECT_NEAR(value / neuman[name]["value"].get<double>(), 1.0, 1e-2) << name;
    ASSERT_EQ(moench[name]["determined"], true) << name;
    // The interval about as wide as Neuman's (S, which trades against the drainage, a little
    // wider) and holding Neuman's value.
    const auto width = [name](const nlohmann::json& p) {
      return std::log(p[name]["ci95"][1].get<double>() / p[name]["ci95"][0].get<double>());
    };
    EXPECT_LT(width(moench), (std::string(name) == "S" ? 1.6 : 1.1) * width(neuman)) << name;
    EXPECT_GT(width(moench), 0.9 * width(neuman)) << name;
    EXPECT_LE(moench[name]["ci95"][0].get<double>(), neuman[name]["value"].get<double>()) << name;
    EXPECT_GE(moench[name]["ci95"][1].get<double>(), neuman[name]["value"].get<double>()) << name;
  }
  const nlohmann::json& alpha = moench["alpha1"];
  EXPECT_EQ(alpha["determined"], false);
  EXPECT_TRUE(alpha["ci95"].is_null());
  EXPECT_NEAR(alpha["value"].get<double>(), 10.0 * 86400, 1e-6 * 864000) << "the top of its range";
  // The report says why, and that the intervals are those with alpha1 held there.
  const ChildRun run = pumpfit({"--units", "ft", "--model", "moench", kIoneToml});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find("  converged after "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("alpha1 is not determined: alpha1 stopped at the end of its range (10 "
                            "in SI units); the drainage is quick, Neuman's model is enough\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("the intervals of the other parameters hold with alpha1 at the end "
                            "of its range\n"),
            std::string::npos);
}

// The same test as a table with the command line's options, and as the JSON on the standard
// output: one answer.
TEST(CommandRecorded, TheTableAndTheDescriptionAgree) {
  const ChildRun run = pumpfit({"--rate", "1170 gpm", "--radius", "63 ft", "--thickness", "39.4 ft",
                                "--length-unit", "ft", "--pumped", "0,1", "--piezometer", "0.5",
                                "--units", "ft", "--json", "-", kIoneCsv});
  ASSERT_EQ(run.status, 0) << run.errors;
  const nlohmann::json fromTable = nlohmann::json::parse(run.output);
  expectIoneResults(fromTable);
  EXPECT_NE(run.errors.find("pumpfit: "), std::string::npos) << "the report goes to stderr";
  const ChildRun described = pumpfit({"--units", "ft", "--json", "-", kIoneToml});
  ASSERT_EQ(described.status, 0) << described.errors;
  const nlohmann::json fromToml = nlohmann::json::parse(described.output);
  EXPECT_NEAR(fromTable["parameters"]["T"]["value"].get<double>(),
              fromToml["parameters"]["T"]["value"].get<double>(), 1e-6 * 22000);
}

// A well's name as the description gives it reaches the messages of the fit whole, however
// long: the straight line of Cooper-Jacob does not hold yet at early Ione times, and the
// warning names the well.
TEST(Command, ALongWellNameReachesTheWarningsWhole) {
  ScratchDir folder;
  const std::string name = "the well " + std::string(600, 'w') + " at the end";
  writeBytes(folder.file("long.toml"),
             "rate = \"1170 gpm\"\nthickness = \"39.4 ft\"\n"
             "[[well]]\nname = \"" +
                 name + "\"\ntable = \"" + kIoneCsv +
                 "\"\nradius = \"63 ft\"\npiezometer = 0.5\n"
                 "length_unit = \"ft\"\n");
  const ChildRun run =
      pumpfit({"--units", "ft", "--model", "cooper-jacob", folder.file("long.toml")});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find("min in \"" + name + "\"): the straight line does not hold there yet"),
            std::string::npos)
      << run.output;
}

// The report's fields of [report] and --report-field reach the JSON, the command line's over
// the description's, in the order of the header; the text report is as it was without them.
TEST(Command, TheReportFieldsReachTheJson) {
  ScratchDir folder;
  writeBytes(folder.file("fields.toml"),
             "rate = \"1170 gpm\"\nthickness = \"39.4 ft\"\n"
             "[report]\nclient = \"Town of Ione\"\nproject = \"Stage 2\"\n"
             "analyst = \"A. Analyst\"\n"
             "[[well]]\ntable = \"" +
                 kIoneCsv + "\"\nradius = \"63 ft\"\nlength_unit = \"ft\"\n");
  const ChildRun run = pumpfit({"--units", "ft", "--model", "theis", "--report-field",
                                "analyst=B. Other", "--report-field", "notes=late pairs only",
                                "--json", "-", folder.file("fields.toml")});
  ASSERT_EQ(run.status, 0) << run.errors;
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(run.output);
  EXPECT_EQ(doc.begin().key(), "report");
  EXPECT_EQ(doc["report"].dump(),
            R"({"project":"Stage 2","client":"Town of Ione","analyst":"B. Other",)"
            R"("notes":"late pairs only"})");
  const ChildRun plain =
      pumpfit({"--units", "ft", "--model", "theis", "--json", "-", folder.file("fields.toml")});
  ASSERT_EQ(plain.status, 0) << plain.errors;
  EXPECT_EQ(nlohmann::json::parse(plain.output)["report"]["analyst"], "A. Analyst");
  EXPECT_EQ(plain.errors, run.errors) << "the text report does not show the fields";
}

// The synthetic recovery example (T 432 m2/d, S 0.001; tools/synthetic-recovery.py): both
// phases fitted together, the recovery alone and the pumping alone give T within their
// intervals; the JSON carries the schedule; the same test from a table and --stop.
TEST(Command, TheRecoveryExampleGivesOneTransmissivityFromEitherPhase) {
  const std::string toml = std::string(PUMPFIT_SOURCE_DIR) + "/examples/recovery.toml";
  const auto fitted = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = {"--model", "theis", "--json", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    const ChildRun run = pumpfit(args);
    EXPECT_EQ(run.status, 0) << run.errors;
    return nlohmann::json::parse(run.output);
  };
  const nlohmann::json both = fitted({toml});
  EXPECT_EQ(both["stop"], 14400.0);
  EXPECT_EQ(both["rates"].size(), 2u);
  EXPECT_EQ(both["rates"][1][1], 0.0);
  const nlohmann::json recovery = fitted({"--from", "241", toml});
  const nlohmann::json pumping = fitted({"--to", "240", toml});
  for (const nlohmann::json* doc : {&both, &recovery, &pumping}) {
    const nlohmann::json& T = (*doc)["parameters"]["T"];
    EXPECT_LE(T["ci95"][0].get<double>(), 432.0) << T.dump();
    EXPECT_GE(T["ci95"][1].get<double>(), 432.0) << T.dump();
  }
  const std::string csv = std::string(PUMPFIT_SOURCE_DIR) + "/examples/recovery/recovery.csv";
  const nlohmann::json table = fitted({"--rate", "500 gpm", "--stop", "240 min", "--time-origin",
                                       "stop", "--radius", "20 m", "--thickness", "12 m", csv});
  EXPECT_EQ(table["parameters"]["T"].dump(), recovery["parameters"]["T"].dump());
}

// Cooper-Jacob on the Ione example: fitted in drawdown unless --residuals says otherwise, and
// its line's drawdown a log cycle and t0 as the hand formulas give them from T and S: 2.303 Q
// / (4 pi T) with Q = 1170 gpm = 225 225 ft3/d, and r^2 S / (2.25 T) with r = 63 ft, in min.
TEST(Command, CooperJacobFitsInDrawdownAndGivesItsLine) {
  const ChildRun run =
      pumpfit({"--units", "ft", "--model", "cooper-jacob", "--json", "-", kIoneToml});
  ASSERT_EQ(run.status, 0) << run.errors;
  const nlohmann::json doc = nlohmann::json::parse(run.output);
  EXPECT_EQ(doc["residuals"], "linear");
  const double T = doc["parameters"]["T"]["value"].get<double>();
  const double S = doc["parameters"]["S"]["value"].get<double>();
  const double q = 1170.0 * 3.785411784e-3 * 1440.0 / std::pow(0.3048, 3);
  const nlohmann::json& well = doc["wells"][0];
  EXPECT_NEAR(well["drawdown_per_log_cycle"].get<double>(),
              std::log(10.0) * q / (4.0 * 3.14159265358979323846 * T), 1e-9);
  EXPECT_EQ(well["drawdown_unit"], "ft");
  EXPECT_NEAR(well["t0"].get<double>(), 63.0 * 63.0 * S / (2.25 * T) * 1440.0, 1e-9);
  EXPECT_EQ(well["t0_unit"], "min");
  EXPECT_NE(run.errors.find("  model cooper-jacob, residuals linear\n"), std::string::npos)
      << run.errors;
  // The warning's time in the data's minutes: the pair at 70 min, not 4200 s.
  EXPECT_NE(run.errors.find(", at 70 min in \"observation well\"): the straight line"),
            std::string::npos)
      << run.errors;
  const ChildRun logFit = pumpfit({"--units", "ft", "--model", "cooper-jacob", "--residuals",
                                   "log10", "--json", "-", kIoneToml});
  ASSERT_EQ(logFit.status, 0) << logFit.errors;
  EXPECT_EQ(nlohmann::json::parse(logFit.output)["residuals"], "log10");
}

TEST(Command, TheisOnTheUnconfitExampleLeavesSyOut) {
  const ChildRun run =
      pumpfit({"--model", "theis", "--json", "-", kSource + "/examples/ionem.dat"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const nlohmann::json doc = nlohmann::json::parse(run.output);
  EXPECT_EQ(doc["model"], "theis");
  EXPECT_FALSE(doc["parameters"].contains("Sy"));
  EXPECT_EQ(doc["parameters"]["T"]["unit"], "m2/d");
  EXPECT_TRUE(doc["wells"][0]["beta"].is_null());
  EXPECT_EQ(doc["points_used"], 50);
}

// The logger exports of examples/, each analysed as the README does: the header found, the
// static level from the rows before pumping, the intervals widened for correlated residuals
// and holding the T each export was made with.
TEST(CommandRecorded, TheLoggerExamplesGiveTheTransmissivityTheyWereMadeWith) {
  const std::string examples = kSource + "/examples/";
  const struct {
    std::vector<std::string> arguments;
    double made;  // T, m2/d
  } runs[] = {
      {{"--time", "Date and Time", "--start", "2024-05-13 10:00:00", "--level", "Pressure",
        "--static", "auto", "--rate", "20 L/s", "--thickness", "25 m", "--radius", "30 m",
        examples + "logger-us.csv"},
       1000.0},
      {{"--time", "Datum,Uhrzeit", "--start", "2024-09-03 08:30:00", "--level", "Abstich",
        "--level-kind", "depth", "--static", "auto", "--rate", "12 L/s", "--thickness", "20 m",
        "--radius", "15 m", examples + "logger-eu.csv"},
       350.0},
      {{examples + "two-wells.toml"}, 1500.0},
  };
  for (const auto& r : runs) {
    std::vector<std::string> arguments = {"--model", "theis", "--residuals", "linear"};
    arguments.insert(arguments.end(), r.arguments.begin(), r.arguments.end());
    const ChildRun run = pumpfit(arguments);
    ASSERT_EQ(run.status, 0) << run.errors;
    // "  T      1501        m2/d   1499 to 1502 (standard error ...)"
    const std::size_t line = run.output.find("\n  T ");
    ASSERT_NE(line, std::string::npos) << run.output;
    double t = 0.0, low = 0.0, high = 0.0;
    ASSERT_EQ(std::sscanf(run.output.c_str() + line, " T %lf m2/d %lf to %lf", &t, &low, &high), 3)
        << run.output;
    EXPECT_NEAR(t, r.made, 0.01 * r.made) << r.arguments.back();
    EXPECT_LT(low, high);
    EXPECT_NE(run.output.find("header on line"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("the median of 120 rows before pumping"), std::string::npos);
    EXPECT_NE(run.output.find("correlated from point to point"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("points used, lag-1 autocorrelation of residuals 0."),
              std::string::npos);
  }
}

struct BadCase {
  const char* what;
  const char* table;                   // written to in.csv in the run's folder; null: no table
  std::vector<std::string> arguments;  // "in.csv" names the table
  std::string message;                 // the start of standard error
};

const std::vector<std::string> kTest = {"--rate", "1170 gpm",    "--radius",
                                        "63 ft",  "--thickness", "39.4 ft"};

std::vector<std::string> withTest(std::vector<std::string> more) {
  std::vector<std::string> all = kTest;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

const char* const kGoodTable = "time,s\n1,0.28\n2,0.38\n3,0.38\n4,0.44\n5,0.48\n6,0.5\n";

const BadCase kBadCases[] = {
    {"a field that is not a number", "time,s\n1,0.28\n2,0.3x\n", withTest({"in.csv"}),
     "pumpfit: in.csv:3:3: the level is not a number: \"0.3x\"\n"},
    {"a date that does not parse", "2024-05-01 10:01:00,0.28\n2024-05-32 10:02:00,0.3\n",
     withTest({"--start", "2024-05-01 10:00:00", "in.csv"}),
     "pumpfit: in.csv:2:1: not a date-time (YYYY-MM-DD hh:mm:ss): \"2024-05-32 10:02:00\"\n"},
    {"an unknown unit",
     kGoodTable,
     {"--rate", "1170 gpx", "--radius", "63 ft", "--thickness", "39.4 ft", "in.csv"},
     "pumpfit: --rate: unknown unit \"gpx\""},
    {"too few points for the model", "time,s\n1,0.28\n2,0.38\n", withTest({"in.csv"}),
     "pumpfit: in.csv: "},
    {"a missing input", nullptr, withTest({"none.csv"}),
     "pumpfit: none.csv: cannot read the file: No such file or directory\n"},
    {"an unknown option", kGoodTable, withTest({"--chart", "p.pdf", "in.csv"}),
     "pumpfit: unknown option \"--chart\"\nTry 'pumpfit --help'.\n"},
    {"an output in a missing folder", kGoodTable,
     withTest({"--json", "out.json", "--unconfit", "none/u.dat", "in.csv"}),
     "pumpfit: --unconfit none/u.dat: the folder none does not exist\n"},
    {"an output over the input", kGoodTable, withTest({"--unconfit", "in.csv", "in.csv"}),
     "pumpfit: --unconfit in.csv: is an input of this run\n"},
    {"a description with an unknown key",
     nullptr,
     {"t.toml"},
     "pumpfit: t.toml:2:11: unknown key \"radious\" in [[well]]\n"},
};

TEST(Command, BadInputEndsWithStatus2AndWritesNothing) {
  for (const BadCase& c : kBadCases) {
    SCOPED_TRACE(c.what);
    ScratchDir folder;
    if (c.table) writeBytes(folder.file("in.csv"), c.table);
    writeBytes(folder.file("t.toml"), "[[well]]\nradious = \"63 ft\"\ntable = \"in.csv\"\n");
    writeBytes(folder.file("out.json"), "older results");
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), {"--json", "out.json"});
    const std::string before = folderNames(folder.path);
    const ChildRun run = pumpfit(arguments, folder.path);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors.substr(0, c.message.size()), c.message) << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(folderNames(folder.path), before) << "no output file, no temporary one";
    EXPECT_EQ(readBytes(folder.file("out.json")), "older results");
  }
}

TEST(Command, LeftOutPairsAreWarnedOfAndTheRestFitted) {
  ScratchDir folder;
  writeBytes(folder.file("in.csv"), std::string(kGoodTable) + "0,0.1\n7,0\n8,-0.1\n9,0.55\n");
  const ChildRun run = pumpfit(withTest({"--model", "theis", "in.csv"}), folder.path);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find("in.csv: 1 pair left out at or before the start of pumping, on line 8"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("in.csv: 2 pairs left out with a drawdown of zero or less, the first "
                            "on line 9"),
            std::string::npos)
      << run.output;
}

}  // namespace
