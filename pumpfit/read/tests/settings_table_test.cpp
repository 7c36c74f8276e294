// The settings table drives the command line, the test descriptions and --help alike: every
// row is taken as an option and as a key where it has both, with the same stored result; every
// valid word is taken and a wrong one refused with its exact message; --help names every option
// and stays the text it was.
#include "read/settings_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "read/pressure.h"

namespace pumpfit {
namespace {

// Walks the settings table and gives each row a sample value, as a command-line argument and as a
// key of a small description, then compares the settings the two parsers stored. Samples are found
// by option, key and place, and the rows with a fixed set of words have a second table with their
// messages. Both tables are compared with the settings table in number as well, so a new setting
// fails here until its sample and, where it has words, its messages are added. The later tests
// cover the help text, the report fields, the plot kinds and settings that exclude each other.
bool parse(std::vector<const char*> args, Options& options, std::string& error) {
  return parseOptions(static_cast<int>(args.size()), args.data(), options, error);
}

// A description with one well that holds `key = value` where the row may stand.
std::string descriptionWith(const Setting& setting, const std::string& value) {
  // The row must have a key, since a std::string cannot be built from null. The value is TOML
  // source, so a text brings its own quotes.
  const std::string line = std::string(setting.key) + " = " + value + "\n";
  // In TOML a key belongs to the table header before it, so a top-level key has to stand ahead of
  // [[well]].
  if (setting.place == Place::top) return line + "[[well]]\ntable = \"a.csv\"\n";
  if (setting.place == Place::report) return "[report]\n" + line + "[[well]]\ntable = \"a.csv\"\n";
  // When the row is the table key itself, the usual table line is left out: the same key twice in
  // one table is an error in TOML.
  if (std::string(setting.key) == "table") return "[[well]]\n" + line;
  return "[[well]]\ntable = \"a.csv\"\n" + line;
}

bool parseKey(const Setting& setting, const std::string& value, TestDescription& d,
              InputError& error) {
  return parseDescription(descriptionWith(setting, value), "d.toml", d, error);
}

// What a description holds, as a test compares it.
bool sameDescription(const TestDescription& a, const TestDescription& b) {
  // The number of wells is compared before the loop, which uses one index for both lists.
  if (!(a.settings == b.settings) || a.wells.size() != b.wells.size()) return false;
  for (std::size_t k = 0; k < a.wells.size(); ++k) {
    // A well's name and table are kept outside its settings. Without comparing them, the samples
    // of those two keys would look as if they had stored nothing.
    if (!(a.wells[k].settings == b.wells[k].settings) || a.wells[k].name != b.wells[k].name ||
        a.wells[k].table != b.wells[k].table) {
      return false;
    }
  }
  return true;
}

// A value of each setting, as an argument and as a TOML value, that mean the same.
struct Sample {
  const char* option;  // null for a key only
  const char* key;     // null for an option only
  // The place tells rows with the same key apart: "name" exists at the top and in a well. It is
  // Place::none for a setting that is an option only.
  Place place;
  const char* argument;  // null for a flag
  // Written as it would stand after the equals sign in the file, quotes included; null for an
  // option only.
  const char* toml;
};

// Values that could be a default would prove little, because the tests also check that something
// was stored: the time origin is "stop" for this reason, as "start" is what holds without it.
// Option and key may differ in name, as with --well and screen or --rates and rate_table; the key
// rates is a separate row without an option.
const Sample kSamples[] = {
    {"--time", "time", Place::well, "Date Time", "\"Date Time\""},
    {"--level", "level", Place::well, "3", "3"},
    {"--time-unit", "time_unit", Place::well, "h", "\"h\""},
    {"--start", "start", Place::well, "2024-05-01 10:00:00", "2024-05-01T10:00:00"},
    {"--level-kind", "level_kind", Place::well, "depth", "\"depth\""},
    {"--static", "static", Place::well, "25.5 ft", "\"25.5 ft\""},
    {"--length-unit", "length_unit", Place::well, "ft", "\"ft\""},
    {"--skip", "skip", Place::well, "3", "3"},
    {"--date-order", "date_order", Place::well, "dmy", "\"dmy\""},
    {"--time-offset", "time_offset", Place::well, "90 s", "\"90 s\""},
    {"--pressure-unit", "pressure_unit", Place::well, "kPa", "\"kPa\""},
    {"--density", "density", Place::well, "1010", "1010"},
    {"--sheet", "sheet", Place::well, "Data", "\"Data\""},
    {"--baro", "baro", Place::well, "/data/baro.csv", "\"/data/baro.csv\""},
    {"--baro-efficiency", "baro_efficiency", Place::well, "0.4", "0.4"},
    {"--baro-time", "baro_time", Place::well, "Date Time", "\"Date Time\""},
    {"--baro-pressure", "baro_pressure", Place::well, "2", "2"},
    {"--rate", "rate", Place::top, "1170 gpm", "\"1170 gpm\""},
    {nullptr, "rates", Place::top, nullptr, "[[\"0 min\", \"500 gpm\"], [\"240 min\", \"0 gpm\"]]"},
    {"--rates", "rate_table", Place::top, "rates.csv", "\"rates.csv\""},
    {"--rate-time-unit", "rate_time_unit", Place::top, "h", "\"h\""},
    {"--rate-unit", "rate_unit", Place::top, "gpm", "\"gpm\""},
    {"--stop", "stop", Place::top, "480 min", "\"480 min\""},
    {"--time-origin", "time_origin", Place::well, "stop", "\"stop\""},
    {"--radius", "radius", Place::well, "63 ft", "\"63 ft\""},
    {"--resolution", "resolution", Place::well, "1 mm", "\"1 mm\""},
    {"--thickness", "thickness", Place::top, "39.4 ft", "\"39.4 ft\""},
    {"--full", nullptr, Place::none, nullptr, nullptr},
    {"--pumped", "pumped", Place::top, "0.2,0.8", "[0.2, 0.8]"},
    {"--well", "screen", Place::well, "0.6,0.8", "[0.6, 0.8]"},
    {"--piezometer", "piezometer", Place::well, "0.5", "0.5"},
    {"--model", nullptr, Place::none, "theis", nullptr},
    {"--residuals", nullptr, Place::none, "linear", nullptr},
    {"--from", nullptr, Place::none, "10", nullptr},
    {"--to", nullptr, Place::none, "2 d", nullptr},
    {"--exclude", nullptr, Place::none, "3,7-9", nullptr},
    {"--fix", nullptr, Place::none, "Sy=0.2", nullptr},
    {"--units", nullptr, Place::none, "ft", nullptr},
    {"--json", nullptr, Place::none, "-", nullptr},
    {"--residual-table", nullptr, Place::none, "r.csv", nullptr},
    {"--unconfit", nullptr, Place::none, "u.dat", nullptr},
    {"--plot", nullptr, Place::none, "p.svg", nullptr},
    {"--report", nullptr, Place::none, "r.pdf", nullptr},
    {"--plot-kind", nullptr, Place::none, "distance=2 h", nullptr},
    {"--report-field", nullptr, Place::none, "client=Town of Ione", nullptr},
    {"--title", nullptr, Place::none, "Well 7", nullptr},
    {"--size", nullptr, Place::none, "800x500", nullptr},
    {"--smoothing", nullptr, Place::none, "0.5", nullptr},
    {"--verbose", nullptr, Place::none, nullptr, nullptr},
    {"--help", nullptr, Place::none, nullptr, nullptr},
    {"--version", nullptr, Place::none, nullptr, nullptr},
    {nullptr, "name", Place::top, nullptr, "\"Ione, Colorado\""},
    {nullptr, "name", Place::well, nullptr, "\"observation well\""},
    {nullptr, "table", Place::well, nullptr, "\"logs/deep.csv\""},
    {nullptr, "pumped_well", Place::well, nullptr, "true"},
    {nullptr, "project", Place::report, nullptr, "\"Water supply 2025\""},
    {nullptr, "client", Place::report, nullptr, "\"Town of Ione\""},
    {nullptr, "site", Place::report, nullptr, "\"Ione, Colorado\""},
    {nullptr, "well", Place::report, nullptr, "\"PW-1\""},
    {nullptr, "test_date", Place::report, nullptr, "\"1970-05-01\""},
    {nullptr, "analyst", Place::report, nullptr, "\"A. Analyst\""},
    {nullptr, "checked_by", Place::report, nullptr, "\"C. Checker\""},
    {nullptr, "notes", Place::report, nullptr, "\"Observation well at mid-depth.\""},
};

bool sameName(const char* a, const char* b) {
  // Two nulls are equal through the pointer comparison. With a single null the second part is
  // false before a std::string would be built from it.
  return a == b || (a && b && std::string(a) == b);
}

const Sample* sampleOf(const Setting& setting) {
  for (const Sample& s : kSamples) {
    // The place is compared only for samples with a key, so an option without a key is found by
    // its name alone.
    if (sameName(s.option, setting.option) && sameName(s.key, setting.key) &&
        (!s.key || s.place == setting.place)) {
      return &s;
    }
  }
  return nullptr;
}

TEST(SettingsTable, EachRowHasOneSampleAndEachSampleARow) {
  for (const Setting& setting : settingTable()) {
    EXPECT_NE(sampleOf(setting), nullptr)
        << (setting.option ? setting.option : setting.key) << ": add a sample to kSamples";
  }
  // The loop shows that each row finds a sample; the equal count then shows that no sample is left
  // over, as long as no two rows share one.
  EXPECT_EQ(std::size(kSamples), settingTable().size());
}

// The option with its sample, alone and then as --name=value.
void expectOptionTaken(const Setting& setting, const Sample& sample, Options& options) {
  std::string error;
  std::vector<const char*> args = {setting.option};
  // A flag has no argument, so its list is just the option and the input.
  if (sample.argument) args.push_back(sample.argument);
  args.push_back("in.csv");
  ASSERT_TRUE(parse(args, options, error)) << setting.option << ": " << error;
  // A flag ends here because the joined form would be refused: a flag takes no value.
  if (!sample.argument) return;
  // The joined text needs a variable of its own, because the argument list holds only a pointer
  // into it.
  const std::string joined = std::string(setting.option) + "=" + sample.argument;
  Options again;
  ASSERT_TRUE(parse({joined.c_str(), "in.csv"}, again, error)) << joined << ": " << error;
  // Only the test and well settings are compared. For options stored elsewhere, such as --model or
  // --json, this shows that the joined form is accepted, not that it stores the same.
  EXPECT_EQ(again.test, options.test) << joined;
  EXPECT_EQ(again.well, options.well) << joined;
}

TEST(SettingsTable, EverySettingIsTakenAsOptionAndAsKeyWithTheSameResult) {
  // The same small description without any extra key; a row that leaves its description equal to
  // this one has stored nothing.
  TestDescription plain;
  InputError error;
  ASSERT_TRUE(parseDescription("[[well]]\ntable = \"a.csv\"\n", "d.toml", plain, error));
  for (const Setting& setting : settingTable()) {
    const Sample* sample = sampleOf(setting);
    // A row without a sample is already reported by the test before, so it is passed over here.
    if (!sample) continue;
    Options options;
    // An ASSERT that fails in the helper returns only from the helper, so this loop goes on and
    // the comparisons below may fail as well.
    if (setting.option) expectOptionTaken(setting, *sample, options);
    if (!setting.key) continue;
    TestDescription d;
    ASSERT_TRUE(parseKey(setting, sample->toml, d, error))
        << setting.key << ": " << formatInputError(error);
    EXPECT_FALSE(sameDescription(d, plain)) << setting.key << " stored nothing";
    if (!setting.option) continue;
    // Rows that get this far have both an option and a key and stand at the top or in a well; the
    // [report] keys have no option of their own and were skipped just above.
    if (setting.place == Place::top) {
      EXPECT_EQ(options.test, d.settings) << setting.option << " and " << setting.key;
      // Equality alone would also hold if neither way stored anything, hence the second comparison
      // with default settings.
      EXPECT_FALSE(options.test == TestSettings{}) << setting.option << " stored nothing";
    } else {
      EXPECT_EQ(options.well, d.wells[0].settings) << setting.option << " and " << setting.key;
      EXPECT_FALSE(options.well == WellSettings{}) << setting.option << " stored nothing";
    }
  }
}

// The rows with words: the messages for a wrong word, and what the options hold after one,
// as the word this test reads it back to.
struct WordRow {
  const char* option;
  const char* optionMessage;  // after "--option: ", before " (got ...)"
  const char* tomlMessage;    // null for an option only
  // Dereferences the optional the option fills, so it may be called only after a parse that
  // succeeded.
  std::function<std::string(const Options&)> stored;
};

// Indexed by the enum's value, so the words must stay in the order of LevelKind. They are written
// out here so that the check does not lean on the table it tests.
const char* const kLevelKindWords[] = {"drawdown", "depth", "elevation", "pressure", "recovery"};
// The empty first entry fills index 0, which none of the three words uses: mdy is 1, dmy 2 and ymd
// 3.
const char* const kDateOrderWords[] = {"", "mdy", "dmy", "ymd"};

// The two messages differ because the command line shows the wrong word after its text, while the
// description's message begins with the key and does not repeat the word. One row serves both ways
// of giving the setting and is found by its option.
const WordRow kWordRows[] = {
    {"--time-unit", "the time unit is s, min, h or d", "time_unit must be s, min, h or d",
     [](const Options& o) { return timeUnitWord(*o.well.timeUnit); }},
    {"--level-kind", "the level kind is drawdown, depth, elevation, pressure or recovery",
     "level_kind must be drawdown, depth, elevation, pressure or recovery",
     [](const Options& o) { return kLevelKindWords[static_cast<int>(*o.well.levelKind)]; }},
    {"--date-order", "the date order is mdy, dmy or ymd", "date_order must be mdy, dmy or ymd",
     [](const Options& o) { return kDateOrderWords[static_cast<int>(*o.well.dateOrder)]; }},
    {"--pressure-unit",
     "the pressure unit is psi, kPa, bar, mbar, hPa, cmH2O, mH2O, inH2O or ftH2O",
     "pressure_unit must be psi, kPa, bar, mbar, hPa, cmH2O, mH2O, inH2O or ftH2O",
     [](const Options& o) { return std::string(pressureUnitWord(*o.well.pressureUnit)); }},
    {"--rate-time-unit", "the rate table's time unit is s, min, h or d",
     "rate_time_unit must be s, min, h or d",
     [](const Options& o) { return timeUnitWord(*o.test.rateTimeUnit); }},
    {"--time-origin", "the time origin is start or stop", "time_origin must be start or stop",
     [](const Options& o) { return *o.well.timeOrigin == TimeOrigin::stop ? "stop" : "start"; }},
    {"--length-unit", "the length unit is ft or m", "length_unit must be ft or m",
     [](const Options& o) { return lengthUnitWord(*o.well.lengthUnit); }},
    {"--model", "the model is theis, cooper-jacob, neuman, moench or hantush-jacob", nullptr,
     [](const Options& o) { return o.model; }},
    {"--residuals", "the residuals are log10 or linear", nullptr,
     [](const Options& o) { return *o.residuals == Residuals::log10 ? "log10" : "linear"; }},
    {"--units", "the output units are m or ft", nullptr,
     [](const Options& o) { return o.units == OutputUnits::m ? "m" : "ft"; }},
};

const WordRow* wordRowOf(const Setting& setting) {
  for (const WordRow& row : kWordRows) {
    if (sameName(row.option, setting.option)) return &row;
  }
  return nullptr;
}

void expectWordTaken(const Setting& setting, const WordRow& row, const Word& word) {
  Options options;
  std::string error;
  ASSERT_TRUE(parse({setting.option, word.word, "in.csv"}, options, error))
      << setting.option << " " << word.word << ": " << error;
  // Reading the stored value back as a word catches a row whose word leads to the wrong enum
  // value, which a successful parse alone would not show.
  EXPECT_EQ(row.stored(options), word.word) << setting.option;
  if (!setting.key) return;
  TestDescription d;
  InputError fault;
  // The words in the table are bare, so the quotes of a TOML string are added here.
  ASSERT_TRUE(parseKey(setting, "\"" + std::string(word.word) + "\"", d, fault))
      << setting.key << " " << word.word << ": " << formatInputError(fault);
  if (setting.place == Place::top)
    EXPECT_EQ(options.test, d.settings) << setting.key << " " << word.word;
  else
    EXPECT_EQ(options.well, d.wells[0].settings) << setting.key << " " << word.word;
}

void expectWordRefused(const Setting& setting, const WordRow& row, const char* bad) {
  Options options;
  std::string error;
  EXPECT_FALSE(parse({setting.option, bad, "in.csv"}, options, error)) << bad;
  // The whole message is put together from the row, so its prefix, its wording and the quoted word
  // are all checked at once.
  EXPECT_EQ(error,
            std::string(setting.option) + ": " + row.optionMessage + " (got \"" + bad + "\")");
  if (!setting.key) return;
  TestDescription d;
  InputError fault;
  // The same wrong word as a TOML string. The fault must also carry its position, which the two
  // checks at the end work out from the way descriptionWith lays out the text.
  EXPECT_FALSE(parseKey(setting, "\"" + std::string(bad) + "\"", d, fault)) << bad;
  EXPECT_EQ(fault.message, row.tomlMessage) << bad;
  EXPECT_EQ(fault.line, setting.place == Place::top ? 1 : 3);  // a [[well]]'s key stands on 3
  // Columns count from 1 and the fault points at the value. "time_unit = " has 9 letters and 3
  // more characters, so the value starts at column 13, which is 9 + 4.
  EXPECT_EQ(fault.column, static_cast<int>(std::string(setting.key).size()) + 4);
}

TEST(SettingsTable, EveryWordIsTakenAndAWrongOneRefusedWithItsMessage) {
  int rows = 0;
  for (const Setting& setting : settingTable()) {
    const std::span<const Word> words = wordsOf(setting);
    // A setting without a fixed set of words, such as a length or a file name, gives an empty span
    // and is not counted.
    if (words.empty()) continue;
    ++rows;
    const WordRow* row = wordRowOf(setting);
    ASSERT_NE(row, nullptr) << setting.option << ": add its messages to kWordRows";
    // A row must have a TOML message exactly when its setting has a key, because expectWordRefused
    // compares with that message for every setting with a key.
    EXPECT_EQ(setting.key == nullptr, row->tomlMessage == nullptr) << setting.option;
    for (const Word& word : words) expectWordTaken(setting, *row, word);
    // Words are compared as written: no case folding, no blanks, no abbreviations.
    const std::string first = words[0].word;
    // Raises the first letter by arithmetic on its code, which needs the first word of each
    // setting to begin with a small letter.
    const std::string upper =
        std::string(1, static_cast<char>(first[0] - 'a' + 'A')) + first.substr(1);
    // A first word "drawdown" would be tried as "Drawdown", as "drawdown" with a blank after it,
    // and as "drawdow". A word of one letter shortens to the empty text, which is tried anyway.
    // The shortened word must not itself be valid for the setting, or this check would fail.
    for (const std::string& bad : {std::string("nonsense"), std::string(""), upper, first + " ",
                                   first.substr(0, first.size() - 1)}) {
      expectWordRefused(setting, *row, bad.c_str());
    }
  }
  // As many settings with words as rows of messages: a row whose option has gone from the table
  // would show up here.
  EXPECT_EQ(rows, static_cast<int>(std::size(kWordRows)));
}

TEST(SettingsTable, HelpNamesEveryOptionOfTheTable) {
  const std::string help = usageText();
  for (const Setting& setting : settingTable()) {
    // An alias is checked like the option itself; either may be null and is then skipped.
    for (const char* name : {setting.option, setting.alias}) {
      if (!name) continue;
      // A name ends in a blank or, where another spelling follows as in "-h, --help", in a comma.
      // Asking for one of the two keeps a name from being found as the beginning of a longer one.
      const bool named = help.find(std::string(name) + " ") != std::string::npos ||
                         help.find(std::string(name) + ", ") != std::string::npos;
      EXPECT_TRUE(named) << name;
    }
  }
}

// The text as it was before it was made from the table, byte for byte: scripts and the manual
// quote it.
TEST(SettingsTable, HelpIsTheTextItWas) {
  // The literals below join into one text, and each carries its own newline. A changed default, a
  // new option or a new line break in the settings table has to be repeated here by hand, while
  // the test above follows the table by itself.
  EXPECT_EQ(
      usageText(),
      "Usage: pumpfit [OPTIONS] INPUT...\n"
      "\n"
      "Fits a model of an aquifer to the drawdowns of a pumping test by least squares and\n"
      "reports the parameters with 95 % intervals. INPUT is a test description (.toml), an\n"
      "unconfit data file, or a table of time and water level; several are fitted one by one\n"
      "into one --report (a summary first) and one --json array. A quantity with a unit is one\n"
      "argument: \"1170 gpm\" or 1170gpm.\n"
      "\n"
      "Table:\n"
      "  --time COL            time column, a header name or a number from 1 (default 1)\n"
      "  --level COL           level column (default 2)\n"
      "  --time-unit U         s, min, h or d (default min)\n"
      "  --start DATE-TIME     the time column holds date-times; pumping started at DATE-TIME,\n"
      "                        e.g. \"2024-05-01 10:00:00\"\n"
      "  --level-kind K        drawdown (default), depth, elevation, pressure or recovery\n"
      "  --static L            static level for depth, elevation or pressure, e.g. \"25.5 ft\"\n"
      "                        (a bare number is in the length unit), or auto: the median of\n"
      "                        the rows before pumping\n"
      "  --skip N              lines before the header (default: the header is found)\n"
      "  --date-order O        mdy, dmy or ymd: the order of dates like 05/04/2024\n"
      "                        (default: the dates decide when a day exceeds 12)\n"
      "  --time-offset T       the logger's elapsed time at which pumping began (a bare number\n"
      "                        is in the time unit)\n"
      "  --pressure-unit U     psi, kPa, bar, mbar, hPa, cmH2O, mH2O, inH2O or ftH2O\n"
      "                        (default: the header's)\n"
      "  --density RHO         density of the water, kg/m3, for a pressure (default 999.1)\n"
      "  --sheet NAME          the sheet of a workbook (.xlsx, .ods) that holds the table\n"
      "                        (default: its first)\n"
      "  --baro FILE           a barometric logger's table: its air pressure is taken off an\n"
      "                        absolute transducer's pressure\n"
      "  --baro-efficiency BE  the aquifer's barometric efficiency, 0 to 1 (default 0)\n"
      "  --baro-time COL       the barometric table's time column (default: the level's, else 1)\n"
      "  --baro-pressure COL   its pressure column (default: the level's, else 2)\n"
      "  --length-unit U       ft or m (default m)\n"
      "Test:\n"
      "  --rate Q              pumping rate: gpm, cfm, cfs, ft3/d, L/s, m3/min, m3/h, m3/d\n"
      "  --rates FILE          the rate schedule as a table: each step's start (from the\n"
      "                        start of pumping) and rate; units in the header, \"time (min)\",\n"
      "                        or as --rate-time-unit U and --rate-unit U\n"
      "  --stop T              the pump stopped T after it started (a constant rate): the\n"
      "                        drawdown after it is the recovery's residual drawdown\n"
      "  --time-origin O       start (default) or stop: the times count from the start of\n"
      "                        pumping or from the stop (a recovery logger; needs --stop)\n"
      "  --radius R            distance of the observation well, ft, m, cm or mm\n"
      "  --resolution L        the smallest drawdown the gauge resolves, e.g. \"1 mm\": pairs\n"
      "                        below it are left out (default: none)\n"
      "  --thickness B         saturated thickness, ft, m, cm or mm\n"
      "  --full                both wells screened over the whole thickness (the default)\n"
      "  --pumped d,l          pumped screen from depth d to l (fractions of the thickness),\n"
      "                        with --well z1,z2 (observation screen) or --piezometer z\n"
      "Fit:\n"
      "  --model M             theis, cooper-jacob, neuman, moench (gradual drainage) or\n"
      "                        hantush-jacob (leaky)\n"
      "                        (default neuman)\n"
      "  --residuals R         log10 (default) or linear (default for cooper-jacob)\n"
      "  --from T, --to T      the fitted window, in the time unit\n"
      "  --exclude LIST        pair numbers to leave out, e.g. 3,7-9\n"
      "  --fix NAME=VALUE      hold a parameter, e.g. Sy=0.2 (in the output units)\n"
      "Output:\n"
      "  --units U             m (default: m2/d, m/d, 1/m) or ft (ft2/d, ft/d, 1/ft)\n"
      "  --json FILE           the results as JSON (- for the standard output)\n"
      "  --residual-table FILE well, time, observed, fitted and residual as CSV\n"
      "  --unconfit FILE       at most 50 pairs of the fitted window as an unconfit data file\n"
      "  --plot FILE           the data, the fit and the derivative as a picture: .png, .svg\n"
      "                        or .pdf (semi-log with the straight line for cooper-jacob)\n"
      "  --report FILE.pdf     a report of one or more A4 pages: test, parameters, plot, fit\n"
      "                        statistics, warnings and the data table\n"
      "  --plot-kind K         log-log (default), semi-log (cooper-jacob's default), composite\n"
      "                        (s against t/r2, every well) or distance[=TIME] (s of each well\n"
      "                        at TIME against r, Jacob's line, T and r0; default TIME: the\n"
      "                        latest all wells share)\n"
      "  --report-field K=TEXT a field K of the report's header, as in [report]: project,\n"
      "                        client, site, well, test_date, analyst, checked_by or notes,\n"
      "                        e.g. client=\"Town of Ione\" (given again for each field)\n"
      "  --title TEXT          the title of plot and report (default: the test's name, else\n"
      "                        the data file's name)\n"
      "  --size WxH            the PNG's size in pixels (default 1600x1000)\n"
      "  --smoothing L         the derivative of the data over at least L log cycles each\n"
      "                        side (default 0.2)\n"
      "  --verbose             the solver library's own log lines on the standard error\n"
      "  -h, --help            this text\n"
      "  --version             the version\n"
      "\n"
      "Exit status: 0 fitted, 1 the fit did not converge (the best point is reported),\n"
      "2 bad input or options.\n");
}

// Every field of [report] is a --report-field KEY=VALUE with the same stored result; a later
// one replaces an earlier; unknown keys and values without a key are refused with the fields.
TEST(SettingsTable, ReportFieldsFromTheCommandLineAndFromReport) {
  int fields = 0;
  for (const Setting& setting : settingTable()) {
    if (setting.place != Place::report) continue;
    ++fields;
    Options options;
    std::string error;
    // The value has an equals sign of its own, so the argument must be split at the first one
    // only: "client=a value, with = in it" gives the key client and the whole rest as its text.
    const std::string arg = std::string(setting.key) + "=a value, with = in it";
    ASSERT_TRUE(parse({"--report-field", arg.c_str(), "in.csv"}, options, error)) << error;
    TestDescription d;
    InputError fault;
    ASSERT_TRUE(parseKey(setting, "\"a value, with = in it\"", d, fault))
        << formatInputError(fault);
    EXPECT_EQ(options.test.report, d.settings.report) << setting.key;
    const std::vector<ReportField> given = givenFields(options.test.report);
    // Exactly one given field shows that the value did not land in a second field as well.
    ASSERT_EQ(given.size(), 1u) << setting.key;
    EXPECT_STREQ(given[0].key, setting.key);
    EXPECT_EQ(given[0].value, "a value, with = in it");
  }
  // Keeps the loop from passing on too few rows; a new [report] field changes this number.
  EXPECT_EQ(fields, 8);
  Options options;
  std::string error;
  // In the joined form the argument is split twice, first after --report-field and then after
  // client. The second client replaces the first, while analyst is left alone, so repeated options
  // add up by field and replace within a field.
  ASSERT_TRUE(parse({"--report-field", "client=A", "--report-field=client=B", "--report-field",
                     "analyst=C", "in.csv"},
                    options, error));
  EXPECT_EQ(options.test.report.client, "B");
  EXPECT_EQ(options.test.report.analyst, "C");
  // Four different faults: a key that is no field, a text without an equals sign, an empty key and
  // an empty value. The second and the third share a message because neither names a field.
  const std::pair<const char*, const char*> refused[] = {
      {"customer=A",
       "--report-field: unknown field \"customer\" (the fields are project, client, site, well, "
       "test_date, analyst, checked_by, notes)"},
      {"Town of Ione",
       "--report-field: --report-field takes K=TEXT, e.g. client=\"Town of Ione\" (got \"Town "
       "of Ione\")"},
      {"=A",
       "--report-field: --report-field takes K=TEXT, e.g. client=\"Town of Ione\" (got \"=A\")"},
      {"client=", "--report-field: client: an empty client"},
  };
  for (const auto& [arg, message] : refused) {
    EXPECT_FALSE(parse({"--report-field", arg, "in.csv"}, options, error)) << arg;
    EXPECT_EQ(error, message) << arg;
  }
  // The description's fields under the command line's, field by field.
  ReportFields file, line;
  file.client = "from the file";
  file.site = "the site";
  line.client = "from the line";
  // The first argument wins where it holds a field and the second fills the rest. The order
  // matters: swapped, the file would override the command line.
  const ReportFields merged = mergedFields(line, file);
  EXPECT_EQ(merged.client, "from the line");
  EXPECT_EQ(merged.site, "the site");
  TestDescription d;
  InputError fault;
  // A misspelt field in the file is refused like one on the command line, but the message names
  // the table instead of the option.
  EXPECT_FALSE(parseDescription("[report]\ncustomer = \"A\"\n[[well]]\ntable = \"a\"\n", "d.toml",
                                d, fault));
  EXPECT_EQ(fault.message, "unknown key \"customer\" in [report]");
  // Here report is an ordinary key with a text, where a table is required.
  EXPECT_FALSE(parseDescription("report = \"A\"\n[[well]]\ntable = \"a\"\n", "d.toml", d, fault));
  EXPECT_EQ(fault.message, "report must be a table of its own: [report]");
}

// --plot-kind: each kind, distance with a time of its own unit or the table's, the last given
// counting; anything else refused with the kinds.
TEST(SettingsTable, PlotKinds) {
  const struct {
    const char* arg;
    PlotChoice kind;
    // Zero can stand for no time because a time of zero is itself refused, as the last of the
    // refused cases shows.
    double time;  // 0: none
    const char* unit;
  } taken[] = {
      {"log-log", PlotChoice::logLog, 0, ""},
      {"semi-log", PlotChoice::semiLog, 0, ""},
      {"composite", PlotChoice::composite, 0, ""},
      {"distance", PlotChoice::distance, 0, ""},
      {"distance=1000", PlotChoice::distance, 1000, ""},
      {"distance=2 h", PlotChoice::distance, 2, "h"},
  };
  for (const auto& c : taken) {
    Options options;
    std::string error;
    // Each case is given after a "distance=5", so that the later option has something to replace.
    // For "log-log" and for a bare "distance" the earlier time of 5 must be gone, not just the
    // kind changed.
    ASSERT_TRUE(
        parse({"--plot-kind", "distance=5", "--plot-kind", c.arg, "in.csv"}, options, error))
        << c.arg << ": " << error;
    EXPECT_EQ(options.plotKind, c.kind) << c.arg;
    EXPECT_EQ(options.distanceTime.has_value(), c.time > 0) << c.arg;
    if (c.time > 0) {
      EXPECT_EQ(options.distanceTime->value, c.time);
      // A bare number keeps an empty unit, so "distance=1000" stays distinct from "distance=2 h",
      // which brings its own.
      EXPECT_EQ(options.distanceTime->unit, c.unit);
    }
  }
  const std::string kinds =
      "--plot-kind: the plot kind is log-log, semi-log, composite, distance or distance=TIME";
  // Only distance takes a time, so "composite=3" is refused as an unknown kind. "distance=0" is a
  // known kind with a bad time and gets a message about the time instead.
  const std::pair<const char*, std::string> refused[] = {
      {"loglog", kinds + " (got \"loglog\")"},
      {"composite=3", kinds + " (got \"composite=3\")"},
      {"", kinds + " (got \"\")"},
      {"distance=0", "--plot-kind: distance=0: the time must be positive"},
  };
  for (const auto& [arg, message] : refused) {
    Options options;
    std::string error;
    EXPECT_FALSE(parse({"--plot-kind", arg, "in.csv"}, options, error)) << arg;
    EXPECT_EQ(error, message);
  }
}

// Two settings of one group on the command line and in one [[well]], in either order.
TEST(SettingsTable, OneObservationOnly) {
  Options options;
  std::string error;
  // Both orders are tried because the conflict must not depend on which of the two options comes
  // first; the message is the same for both.
  for (const std::vector<const char*>& args :
       {std::vector<const char*>{"--well", "0,0.2", "--piezometer", "0.5", "a.csv"},
        std::vector<const char*>{"--piezometer", "0.5", "--well", "0,0.2", "a.csv"}}) {
    EXPECT_FALSE(parse(args, options, error));
    EXPECT_EQ(error, "give either --well or --piezometer, not both");
  }
  // The same option twice is no conflict, only two different ones of the group are. The call runs
  // on the Options that two refused calls have already used, so what those left behind must not
  // count as a second observation.
  ASSERT_TRUE(parse({"--well", "0,0.2", "--well", "0.1,0.3", "a.csv"}, options, error)) << error;
  EXPECT_EQ(options.well.observation->z1, 0.1) << "the last one given counts";
  // A table's keys are read in the order of their names: the fault is placed at screen.
  const std::pair<const char*, int> texts[] = {
      {"[[well]]\ntable = \"a\"\nscreen = [0, 1]\npiezometer = 0.5\n", 3},
      {"[[well]]\ntable = \"a\"\npiezometer = 0.5\nscreen = [0, 1]\n", 4}};
  for (const auto& [text, line] : texts) {
    TestDescription d;
    InputError fault;
    EXPECT_FALSE(parseDescription(text, "d.toml", d, fault)) << text;
    EXPECT_EQ(fault.message, "give either piezometer or screen, not both");
    EXPECT_EQ(fault.line, line) << text;
  }
  TestDescription d;
  InputError fault;
  // The keys that exclude each other stand in different wells here, so the check has to start anew
  // with each [[well]].
  EXPECT_TRUE(parseDescription(
      "[[well]]\ntable = \"a\"\nscreen = [0, 1]\n[[well]]\ntable = \"b\"\npiezometer = 0.5\n",
      "d.toml", d, fault))
      << "each well has its own observation";
}

}  // namespace
}  // namespace pumpfit
