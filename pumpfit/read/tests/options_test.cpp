// The command line: every option and its value, the forms of an argument, and the faults
// with their messages.
#include "read/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/model.h"

namespace pumpfit {
namespace {

// Gives whole argument lists to the command-line parser and reads back either the filled Options
// or the exact error text. This wrapper turns a list of C strings into the count and pointer
// parseOptions takes; the list holds no program name, so its first element is already an argument.
// The middle tests hold the help text against the registered models and a list of options. The
// last test compares marked blocks of the manual page on disk with freshly made ones and, when an
// environment variable is set, rewrites that file instead.
bool parse(std::vector<const char*> args, Options& options, std::string& error) {
  return parseOptions(static_cast<int>(args.size()), args.data(), options, error);
}

// The options in this one list have to be compatible: a pumped screen goes with --piezometer here,
// so --full and --well, which would be refused beside it, are left out.
TEST(Options, TakesEveryOptionOfTheCommandLine) {
  Options o;
  std::string error;
  // ASSERT, not EXPECT, because the checks below dereference optionals that stay empty when the
  // parse fails. The list mixes the forms a value may take: a separate argument, --level=3 joined
  // by an equals sign, and a quantity with and without a blank before its unit.
  ASSERT_TRUE(parse({"--time",
                     "Date Time",
                     "--level=3",
                     "--time-unit",
                     "h",
                     "--start",
                     "2024-05-01T10:00:00",
                     "--level-kind",
                     "depth",
                     "--static",
                     "25.5 ft",
                     "--length-unit",
                     "ft",
                     "--rate",
                     "1170gpm",
                     "--radius",
                     "63 ft",
                     "--thickness",
                     "39.4 ft",
                     "--pumped",
                     "0,1",
                     "--piezometer",
                     "0.5",
                     "--model",
                     "theis",
                     "--residuals",
                     "linear",
                     "--from",
                     "10",
                     "--to",
                     "2 d",
                     "--exclude",
                     "3,7-9",
                     "--exclude",
                     "12",
                     "--fix",
                     "Sy=0.2",
                     "--fix",
                     "Kz/Kr=0.25",
                     "--units",
                     "ft",
                     "--json",
                     "-",
                     "--residual-table",
                     "r.csv",
                     "--unconfit",
                     "u.dat",
                     "data.csv"},
                    o, error))
      << error;
  EXPECT_EQ(o.input, "data.csv");
  EXPECT_EQ(o.well.time->name, "Date Time");
  // A value of digits alone is a column number, while "Date Time" above is kept as a header name.
  EXPECT_EQ(o.well.level->number, 3);
  EXPECT_EQ(o.well.timeUnit, TimeUnit::h);
  EXPECT_TRUE(o.well.start.has_value());
  EXPECT_EQ(o.well.levelKind, LevelKind::depth);
  EXPECT_EQ(*o.well.staticLevel, "25.5 ft");
  EXPECT_EQ(o.well.lengthUnit, LengthUnit::ft);
  // Quantities are stored in SI with the unit word kept beside them: 1170 gpm is 1170 *
  // 3.785411784e-3 m3 over 60 s, about 0.0738 m3/s. The tolerance is absolute, so it is tight only
  // for a value of about this size.
  EXPECT_NEAR(o.test.rate->si, 1170 * 3.785411784e-3 / 60, 1e-15);
  EXPECT_EQ(o.test.rate->unit, "gpm");
  EXPECT_DOUBLE_EQ(o.well.radius->si, 63 * 0.3048);
  EXPECT_DOUBLE_EQ(o.test.thickness->si, 39.4 * 0.3048);
  EXPECT_EQ((*o.test.pumped)[0], 0.0);
  EXPECT_EQ((*o.test.pumped)[1], 1.0);
  EXPECT_EQ(o.well.observation->kind, ObservationKind::piezometer);
  EXPECT_EQ(o.well.observation->z1, 0.5);
  EXPECT_EQ(o.model, "theis");
  EXPECT_EQ(o.residuals, Residuals::linear);
  // The bounds of the window keep the number and the unit as given and are not turned into
  // seconds: "2 d" stays 2 with "d".
  EXPECT_EQ(o.from->value, 10.0);
  EXPECT_EQ(o.from->unit, "") << "a bare bound is in the table's time unit";
  EXPECT_EQ(o.to->value, 2.0);
  EXPECT_EQ(o.to->unit, "d");
  // A repeated --exclude adds to the list rather than replacing it: "3,7-9" gives the ranges 3 and
  // 7-9, and the second option appends 12, which makes three.
  ASSERT_EQ(o.excluded.size(), 3u);
  EXPECT_EQ(o.excluded[1].first, 7);
  EXPECT_EQ(o.excluded[1].last, 9);
  EXPECT_EQ(o.excluded[2].first, 12);
  // --fix adds up in the same way. The name is what stands before the equals sign, so the slash in
  // Kz/Kr belongs to it.
  ASSERT_EQ(o.fixed.size(), 2u);
  EXPECT_EQ(o.fixed[1].name, "Kz/Kr");
  EXPECT_EQ(o.fixed[1].value, 0.25);
  EXPECT_EQ(o.units, OutputUnits::ft);
  EXPECT_EQ(*o.json, "-");
  EXPECT_EQ(*o.residualTable, "r.csv");
  EXPECT_EQ(*o.unconfit, "u.dat");
}

// One Options goes through all four calls, so after the first call only the field that the latest
// arguments set is looked at.
TEST(Options, DefaultsAndFlags) {
  Options o;
  std::string error;
  ASSERT_TRUE(parse({"--full", "in.csv"}, o, error)) << error;
  EXPECT_EQ(o.model, "neuman");
  EXPECT_FALSE(o.residuals) << "the model's own default";
  EXPECT_EQ(o.units, OutputUnits::m);
  EXPECT_TRUE(o.test.full);
  EXPECT_FALSE(o.json || o.residualTable || o.unconfit);
  ASSERT_TRUE(parse({"--help"}, o, error));
  EXPECT_TRUE(o.help) << "--help needs no input";
  ASSERT_TRUE(parse({"--version"}, o, error));
  EXPECT_TRUE(o.version);
  // After "--" an argument is an input even when it begins with a dash.
  ASSERT_TRUE(parse({"--", "-odd name.csv"}, o, error));
  EXPECT_EQ(o.input, "-odd name.csv");
}

// An argument list and the complete message it must be refused with. The list may be empty; its
// data pointer may then be null, and only the count of 0 tells the parser that there is nothing to
// read.
struct Refused {
  std::vector<const char*> args;
  const char* message;
};

TEST(Options, ThePictureOptions) {
  Options o;
  std::string error;
  ASSERT_TRUE(parse({"data.csv"}, o, error)) << error;
  EXPECT_FALSE(o.plot || o.report || o.title);
  // The defaults have to be checked before the next call, which overwrites them in the same
  // Options.
  EXPECT_EQ(o.plotWidth, 1600);
  EXPECT_EQ(o.plotHeight, 1000);
  EXPECT_DOUBLE_EQ(o.smoothing, 0.2);
  // "400x10000" takes the smallest width together with the largest height, so it shows that both
  // limits are inclusive and that any such proportion is accepted. A smoothing of 0 is the lower
  // limit and is valid.
  ASSERT_TRUE(parse({"--plot", "p.svg", "--report=r.pdf", "--title", "Well 7, May", "--size",
                     "400x10000", "--smoothing", "0", "data.csv"},
                    o, error))
      << error;
  EXPECT_EQ(*o.plot, "p.svg");
  EXPECT_EQ(*o.report, "r.pdf");
  EXPECT_EQ(*o.title, "Well 7, May");
  EXPECT_EQ(o.plotWidth, 400);
  EXPECT_EQ(o.plotHeight, 10000);
  EXPECT_DOUBLE_EQ(o.smoothing, 0.0);
  const std::string size = "the size is WIDTHxHEIGHT in pixels, from 400x300 to 10000x10000";
  // The first three sizes miss a limit by one pixel: width too small, height too small, width too
  // large. The others break the form: blanks, a missing number, a capital X, an exponent, a third
  // number; "0x0" has the form but lies below the limits.
  for (const char* bad : {"399x300", "400x299", "10001x300", "800 x 500", "800x", "x500", "800X500",
                          "0x0", "1e3x500", "800x500x2"}) {
    EXPECT_FALSE(parse({"--size", bad, "data.csv"}, o, error)) << bad;
    EXPECT_EQ(error, "--size: " + size + " (got \"" + bad + "\")");
  }
  // Only the refusal is checked here, not its text. The values are below zero, too large, not
  // finite, empty, and a valid number with text after it.
  for (const char* bad : {"-0.1", "10.5", "inf", "", "0.2 cycles"}) {
    EXPECT_FALSE(parse({"--smoothing", bad, "data.csv"}, o, error)) << bad;
  }
  // An empty name counts as a fault, not as an option that was not given.
  EXPECT_FALSE(parse({"--plot", "", "data.csv"}, o, error));
  EXPECT_EQ(error, "--plot: an empty file name");
}

TEST(Options, RefusedArgumentsSayWhy) {
  // A fault in a value is reported with the option and a colon in front; a fault of the option
  // itself, such as an unknown one, a missing value or a forbidden combination, has a sentence of
  // its own. Several cases sit next to a valid form: "3,9-7" runs backwards, "0" lies below the
  // first pair number, "3," ends in an empty item, and a pumped screen of "0.6,0.5" has its ends
  // in the wrong order.
  const Refused cases[] = {
      {{}, "no input: give a table, an unconfit data file or a test description (.toml)"},
      {{"a.csv", "b.csv", "--plot", "p.png"},
       "--plot is written for one test (got 2 inputs); several tests go into one --report and "
       "one --json"},
      {{"a.csv", "--unconfit", "u.dat", "b.csv", "c.csv"},
       "--unconfit is written for one test (got 3 inputs); several tests go into one --report "
       "and one --json"},
      {{"--chart", "x.pdf", "a.csv"}, "unknown option \"--chart\""},
      {{"a.csv", "--rate"}, "option --rate needs a value"},
      {{"--full=1", "a.csv"}, "option --full takes no value"},
      {{"--rate", "1170", "a.csv"},
       "--rate: \"1170\" needs a unit: gpm, cfm, cfs, ft3/d, L/s, m3/min, m3/h, m3/d"},
      {{"--rate", "1170 gal", "a.csv"},
       "--rate: unknown unit \"gal\" in \"1170 gal\" (units of a pumping rate: gpm, cfm, cfs, "
       "ft3/d, L/s, m3/min, m3/h, m3/d)"},
      {{"--radius", "-3 m", "a.csv"}, "--radius: \"-3 m\" is not positive"},
      {{"--thickness", "12 gpm", "a.csv"},
       "--thickness: unknown unit \"gpm\" in \"12 gpm\" (units of a length: ft, m, cm, mm)"},
      {{"--time", "0", "a.csv"},
       "--time: a column is a header name or a number from 1 (got \"0\")"},
      {{"--time-unit", "sec", "a.csv"},
       "--time-unit: the time unit is s, min, h or d (got \"sec\")"},
      {{"--start", "2024-13-01 10:00", "a.csv"},
       "--start: the start is a date-time like \"2024-05-01 10:00:00\" (got \"2024-13-01 10:00\")"},
      {{"--level-kind", "head", "a.csv"},
       "--level-kind: the level kind is drawdown, depth, elevation, pressure or recovery (got "
       "\"head\")"},
      {{"--static", "x", "a.csv"}, "--static: \"x\" is not a length (a number and a unit)"},
      {{"--length-unit", "feet", "a.csv"},
       "--length-unit: the length unit is ft or m (got \"feet\")"},
      {{"--pumped", "0.5", "a.csv"},
       "--pumped: the pumped screen is d,l with 0 <= d < l <= 1 (got \"0.5\")"},
      {{"--pumped", "0.6,0.5", "a.csv"},
       "--pumped: the pumped screen is d,l with 0 <= d < l <= 1 (got \"0.6,0.5\")"},
      {{"--well", "0,1.5", "a.csv"},
       "--well: the observation screen is z1,z2 with 0 <= z1 < z2 <= 1 (got \"0,1.5\")"},
      {{"--piezometer", "-0.1", "a.csv"},
       "--piezometer: the piezometer depth is z with 0 <= z <= 1 (got \"-0.1\")"},
      {{"--well", "0,0.2", "--piezometer", "0.5", "--pumped", "0,1", "a.csv"},
       "give either --well or --piezometer, not both"},
      {{"--full", "--pumped", "0,1", "--well", "0,1", "a.csv"},
       "--full cannot be combined with --pumped, --well or --piezometer"},
      {{"--model", "boulton", "a.csv"},
       "--model: the model is theis, cooper-jacob, neuman, moench or hantush-jacob (got "
       "\"boulton\")"},
      {{"--residuals", "log", "a.csv"},
       "--residuals: the residuals are log10 or linear (got \"log\")"},
      {{"--from", "ten", "a.csv"}, "--from: \"ten\" is not a time (a number and a unit)"},
      {{"--exclude", "3,9-7", "a.csv"},
       "--exclude: --exclude takes pair numbers and ranges like 3,7-9 (got \"3,9-7\")"},
      {{"--exclude", "0", "a.csv"},
       "--exclude: --exclude takes pair numbers and ranges like 3,7-9 (got \"0\")"},
      {{"--exclude", "3,", "a.csv"},
       "--exclude: --exclude takes pair numbers and ranges like 3,7-9 (got \"3,\")"},
      {{"--fix", "Sy", "a.csv"}, "--fix: --fix takes NAME=VALUE, e.g. Sy=0.2 (got \"Sy\")"},
      {{"--fix", "Sy=0", "a.csv"}, "--fix: --fix Sy: the value must be positive (got \"0\")"},
      {{"--fix", "T=1", "--fix", "T=2", "a.csv"}, "--fix: --fix T is given twice"},
      {{"--units", "SI", "a.csv"}, "--units: the output units are m or ft (got \"SI\")"},
      {{"--json", "", "a.csv"}, "--json: an empty file name"},
  };
  for (const Refused& c : cases) {
    // Each case starts from fresh Options, so an observation or a fixed parameter of one case
    // cannot cause a conflict in the next.
    Options o;
    std::string error;
    EXPECT_FALSE(parse(c.args, o, error)) << c.message;
    EXPECT_EQ(error, c.message);
  }
}

// The words come from the registry of models, found here through the libraries above the
// core; the --help lines that list them are written out, so each registered word must be in them.
TEST(Options, EveryRegisteredModelIsAWordOfTheOptionAndOfTheHelp) {
  // The list is compared with its order, which is also the order in which the message for a wrong
  // --model names the words. A model added to the registry has to be added here.
  const std::vector<std::string> words = modelWords();
  EXPECT_EQ(words, (std::vector<std::string>{"theis", "cooper-jacob", "neuman", "moench",
                                             "hantush-jacob"}));
  const std::string help = usageText();
  // The blanks on both sides tie the search to the option's own entry, so that a mention of
  // --model elsewhere in the text is not taken for it.
  const std::size_t at = help.find("  --model M ");
  ASSERT_NE(at, std::string::npos);
  // The entry runs on over lines that continue it, up to its default.
  const std::string line = help.substr(at, help.find("(default neuman)", at) - at);
  for (const std::string& word : words) {
    std::string back;
    ASSERT_TRUE(parseModel(word, back)) << word;
    EXPECT_EQ(back, word);
    EXPECT_NE(line.find(word), std::string::npos) << word << " is not in: " << line;
  }
  // The word is set beforehand so that a write by a refused call would show. "Theis" is refused
  // because case counts.
  std::string back = "neuman";
  EXPECT_FALSE(parseModel("darcy", back));
  EXPECT_FALSE(parseModel("Theis", back));
  EXPECT_EQ(back, "neuman") << "a refused word leaves the model as it was";
}

TEST(Options, HelpNamesEveryOption) {
  const std::string help = usageText();
  for (const char* name : {"--time",       "--level",      "--time-unit",      "--start",
                           "--level-kind", "--static",     "--length-unit",    "--rate",
                           "--radius",     "--thickness",  "--full",           "--pumped",
                           "--well",       "--piezometer", "--model",          "--residuals",
                           "--from",       "--to",         "--exclude",        "--fix",
                           "--units",      "--json",       "--residual-table", "--unconfit",
                           "--help",       "--version"}) {
    // The blank after the name matters: without it "--time" would be found inside "--time-unit"
    // even if its own entry were gone.
    EXPECT_NE(help.find(std::string(name) + " "), std::string::npos) << name;
  }
  // Walks the text line by line: end is the next newline and the following line starts one past
  // it. For "ab\ncd\n" the lengths are 2 and 2, then the search from 6 finds nothing and the loop
  // ends. Text after the last newline would not be measured.
  for (std::size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 90u) << help.substr(start, end - start);
  }
}

// Several inputs: the first is the input, the rest follow in their order, wherever the options
// stand among them.
TEST(Options, SeveralInputsAreTakenInOrder) {
  Options o;
  std::string error;
  const char* args[] = {"a.toml", "--report", "r.pdf", "b.toml", "--json", "-", "c.csv"};
  // The count is written by hand and must follow the array. The "-" is the value of --json and not
  // an input, so b.toml and c.csv are the only further ones.
  ASSERT_TRUE(parseOptions(7, args, o, error)) << error;
  EXPECT_EQ(o.input, "a.toml");
  EXPECT_EQ(o.moreInputs, (std::vector<std::string>{"b.toml", "c.csv"}));
}

// The manual page's parts made from the model records are what the records make now, so that
// a model added is a model the manual names. PUMPFIT_UPDATE_MAN=1 writes them into the page.
TEST(ManPage, ThePartsMadeFromTheModelRecordsAreCurrent) {
  // The path comes from the source tree and not from the working directory, so update mode changes
  // the page in the sources themselves.
  const std::string path = std::string(PUMPFIT_SOURCE_DIR) + "/pumpfit/pumpfit.1";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  // The extra parentheses around the first iterator keep this line from being read as the
  // declaration of a function.
  std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only the presence of the variable counts: set to 0 or to nothing, it still switches the update
  // on.
  const bool update = std::getenv("PUMPFIT_UPDATE_MAN") != nullptr;
  for (const std::string name : {"models", "model-words"}) {
    const std::string begin = ".\\\" begin " + name + "\n", end = ".\\\" end " + name + "\n";
    const std::size_t from = page.find(begin);
    ASSERT_NE(from, std::string::npos) << begin;
    // The block begins after the marker line, and the end marker is searched from there on. Both
    // positions are found anew for each name, because replacing the first block can shift the
    // second.
    const std::size_t start = from + begin.size();
    const std::size_t to = page.find(end, start);
    ASSERT_NE(to, std::string::npos) << end;
    const std::string made = manPageBlock(name);
    ASSERT_FALSE(made.empty()) << name;
    for (const std::string& word : modelWords()) {
      std::string roff;
      // In the page's markup a hyphen is written with a backslash, so cooper-jacob is looked for
      // as cooper\-jacob followed by a blank and an opening parenthesis.
      for (char c : word) roff += c == '-' ? std::string("\\-") : std::string(1, c);
      EXPECT_NE(manPageBlock("model-words").find(roff + " ("), std::string::npos) << word;
    }
    if (update) {
      // Only the text between the markers is replaced; the markers stay, so a later run finds the
      // block again.
      page.replace(start, to - start, made);
    } else {
      EXPECT_EQ(page.substr(start, to - start), made)
          << name << ": PUMPFIT_UPDATE_MAN=1 ctest -R ManPage writes it";
    }
  }
  // The file is written once, after both blocks are replaced in memory. A missing marker or an
  // empty block returns from the test earlier through ASSERT and leaves the page as it was.
  if (update) std::ofstream(path, std::ios::binary) << page;
  // An unknown name gives an empty text, which is why an empty block above means a name that
  // manPageBlock does not know.
  EXPECT_EQ(manPageBlock("no such part"), "");
}

}  // namespace
}  // namespace pumpfit
