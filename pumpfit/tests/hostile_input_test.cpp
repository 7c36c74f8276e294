// pumpfit, run whole, on hostile input: one table of cases, each a set of files and arguments
// with the exit status and a fragment of the message it must end with. Empty, binary, NUL,
// huge and growing files, devices, pipes, folders and symlink loops, NaN and infinite numbers,
// times that go back or repeat, wrong TOML, unknown units, screens outside the aquifer, outputs
// in conflict, fits with nothing free. Every run is bounded in time and memory: a reader that
// waits or takes a huge file whole ends killed instead of passing. No run may end by a signal,
// leave a sanitizer report, or show a control byte of its input raw.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

const std::string kSource = PUMPFIT_SOURCE_DIR;

// The arguments of a table that fits with Theis's model, before the input.
const std::vector<std::string> kTheis = {"--model",       "theis", "--rate",      "1170gpm",
                                         "--radius",      "63ft",  "--thickness", "39.4ft",
                                         "--length-unit", "ft"};

// Five pairs of the Ione test, a table that fits.
const std::string kPairs = "1,0.28\n2,0.38\n4,0.52\n8,0.69\n16,0.87\n";

// A description of one well with the given table and the settings a Theis fit needs.
std::string description(const std::string& table, const std::string& top = "") {
  return "rate = \"1170 gpm\"\nthickness = \"39.4 ft\"\n" + top + "[[well]]\ntable = \"" + table +
         "\"\nradius = \"63 ft\"\n";
}

// An unconfit data file of the given pairs ("TIME,READING" lines), depths below a static level
// of 0 in minutes and feet.
std::string unconfitFile(const std::vector<std::string>& pairs) {
  std::string text = std::to_string(pairs.size()) +
                     ",1,\"MINUTES\",1,\"DECIMAL FEET\",1440,\"FEET SQUARED PER DAY\",\"DEPTH\",0,"
                     "1,\"DECIMAL FEET\",63,39.4,.1337,\"GALLONS PER MINUTE\",1170\r\n";
  for (const std::string& pair : pairs) text += pair + "\r\n";
  return text + '\x1a';
}

constexpr off_t kSixteenGigabytes = off_t{16} << 30;

// A file of the case: its name in the scratch folder and how it is made.
struct Made {
  enum Kind { bytes, sparse, fifo, folder, symlink } kind = bytes;
  std::string name;
  std::string contents;  // the bytes; for sparse the first bytes; for symlink the target
};

struct HostileCase {
  const char* what;
  std::vector<Made> files;
  std::vector<std::string> arguments;  // "{dir}" stands for the scratch folder
  int status;
  std::string fragment;     // of the standard error (or the output, for a fit that ends 0)
  std::string absent = "";  // what must not be in the standard error; empty: nothing checked
};

Made file(std::string name, std::string contents) {
  return {Made::bytes, std::move(name), std::move(contents)};
}

std::vector<std::string> theis(const std::string& input, std::vector<std::string> more = {}) {
  std::vector<std::string> arguments = kTheis;
  arguments.insert(arguments.end(), more.begin(), more.end());
  arguments.push_back(input);
  return arguments;
}

std::vector<HostileCase> hostileCases() {
  const std::string longLine = "1," + std::string(1'000'000, '7') + "\n";
  const std::string nonUtf8 = "log\xff\xfe.csv";
  return {
      // Files with nothing to fit, or not tables at all.
      {"an empty file",
       {file("t.csv", "")},
       theis("t.csv"),
       2,
       "t.csv: no time-drawdown pairs in the table"},
      {"a header alone",
       {file("t.csv", "time,level\n")},
       theis("t.csv"),
       2,
       "t.csv: no time-drawdown pairs in the table"},
      {"a binary file",
       {file("t.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16))},
       theis("t.png"),
       2,
       "t.png:2:2: no level column 2"},
      {"a NUL in a field",
       {file("t.csv", std::string("1,0.28\n2,0.3\0x\n", 15))},
       theis("t.csv"),
       2,
       "t.csv:2:3: the level is not a number: \"0.3\\0x\""},
      {"a line of a million digits",
       {file("t.csv", kPairs + longLine)},
       theis("t.csv"),
       2,
       "t.csv:6:3: the level is not a number"},
      {"a NaN level",
       {file("t.csv", kPairs + "32,nan\n")},
       theis("t.csv"),
       2,
       "t.csv:6:4: the level is not a number: \"nan\""},
      {"an infinite time",
       {file("t.csv", "inf,0.2\n" + kPairs)},
       theis("t.csv"),
       2,
       "t.csv:1:1: the time is not a number: \"inf\""},
      {"a time past the largest double",
       {file("t.csv", kPairs + "1e400,1\n")},
       theis("t.csv"),
       2,
       "t.csv:6:1: the time is not a number: \"1e400\""},
      {"zero and negative times only",
       {file("t.csv", "0,0.5\n-1,0.6\n")},
       theis("t.csv"),
       2,
       "too few pairs for the theis model: 0 in use"},
      {"one pair",
       {file("t.csv", "1,0.5\n")},
       theis("t.csv"),
       2,
       "too few pairs for the theis model: 1 in use, at least 3 needed"},
      {"terminal escapes in a field",
       {file("t.csv", "1,0.2\n2,\x1b[2J\x1b]0;x\x07\n")},
       theis("t.csv"),
       2,
       "t.csv:2:3: the level is not a number: \"\\x1b[2J\\x1b]0;x\\x07\"",
       "\x1b"},
      // Times out of order.
      {"a time that goes back",
       {file("t.csv", "1,0.2\n3,0.3\n2,0.4\n4,0.5\n")},
       theis("t.csv"),
       2,
       "t.csv:3:1: the time goes back: 2 min here, 3 min on line 2"},
      {"the same time with another level",
       {file("t.csv", "1,0.2\n2,0.3\n2,0.4\n4,0.5\n")},
       theis("t.csv"),
       2,
       "t.csv:3:1: the time 2 min is also on line 2, with another level"},
      {"a pair repeated exactly",
       {file("t.csv", "1,0.28\n2,0.38\n2,0.38\n4,0.52\n8,0.69\n")},
       theis("t.csv"),
       0,
       "t.csv: 1 pair repeats the pair before exactly, used once, on line 3"},
      {"an unconfit data file whose time goes back",
       {file("t.dat", unconfitFile({"1,.28", "4,.52", "2,.38"}))},
       {"--model", "theis", "t.dat"},
       2,
       "t.dat:4: the time goes back: 2 min here, 4 min on line 3"},
      // Files that are not regular files, or far too large.
      {"a folder", {{Made::folder, "d", ""}}, theis("d"), 2, "d: is a folder, not a regular file"},
      {"a symlink loop",
       {{Made::symlink, "a.csv", "b.csv"}, {Made::symlink, "b.csv", "a.csv"}},
       theis("a.csv"),
       2,
       "a.csv: cannot read the file: Too many levels of symbolic links"},
      {"a FIFO with no writer",
       {{Made::fifo, "p.csv", ""}},
       theis("p.csv"),
       2,
       "p.csv: is a pipe (FIFO), not a regular file"},
      {"the device of endless zero bytes",
       {},
       theis("/dev/zero"),
       2,
       "/dev/zero: is a device, not a regular file"},
      {"a sparse table of 16 GiB",
       {{Made::sparse, "huge.dat", kPairs}},
       theis("huge.dat"),
       2,
       "huge.dat: 17179869184 bytes, larger than a table can be (2000000 pairs of 128 bytes): "
       "256000000 bytes at most are read"},
      {"a sparse description of 16 GiB",
       {{Made::sparse, "huge.toml", description("t.csv")}},
       {"huge.toml"},
       2,
       "huge.toml: 17179869184 bytes, larger than a test description can be: 1048576 bytes at "
       "most are read"},
      {"an unconfit data file of 16 GiB, read as unconfit reads it",
       {{Made::sparse, "huge.dat", unconfitFile({"1,.28", "2,.38", "4,.52", "8,.69"})}},
       {"--model", "theis", "huge.dat"},
       0,
       "huge.dat: 4 pairs"},
      // Test descriptions.
      {"a rate that is a number, not a text",
       {file("t.toml", "rate = 5\n")},
       {"t.toml"},
       2,
       "t.toml:1:8: rate must be a text in quotes"},
      {"a table that is a number",
       {file("t.toml", "[[well]]\ntable = 3\n")},
       {"t.toml"},
       2,
       "t.toml:2:9: table must be a text in quotes"},
      {"an unknown key",
       {file("t.toml", "bogus = 1\n")},
       {"t.toml"},
       2,
       "t.toml:1:9: unknown key \"bogus\""},
      {"a key given twice",
       {file("t.toml", "rate = \"1 gpm\"\nrate = \"2 gpm\"\n")},
       {"t.toml"},
       2,
       "t.toml:2:8: Error while parsing key-value pair: cannot redefine existing string"},
      {"no well",
       {file("t.toml", "rate = \"1 gpm\"\nthickness = \"10 m\"\n")},
       {"t.toml"},
       2,
       "t.toml: no observation well: add a [[well]] with its table"},
      {"a table that is missing",
       {file("t.toml", description("none.csv"))},
       {"t.toml"},
       2,
       "t.toml:3: the table none.csv: cannot read the file: No such file or directory"},
      {"a table that is a FIFO",
       {file("t.toml", description("p.csv")), {Made::fifo, "p.csv", ""}},
       {"t.toml"},
       2,
       "t.toml:3: the table p.csv: is a pipe (FIFO), not a regular file"},
      {"a table that is a folder",
       {file("t.toml", description("d")), {Made::folder, "d", ""}},
       {"t.toml"},
       2,
       "t.toml:3: the table d: is a folder, not a regular file"},
      {"a table name with a NUL",
       {file("t.toml", description("t\\u0000.csv")), file("t", kPairs)},
       {"t.toml"},
       2,
       "t.toml:3: the table t\\0.csv: a file name cannot hold a NUL byte"},
      {"a unit with an escape",
       {file("t.toml", "rate = \"1 g\\u001bpm\"\n")},
       {"t.toml"},
       2,
       "t.toml:1:8: rate: unknown unit \"g\\x1bpm\"",
       "\x1b"},
      {"a pumped screen below the aquifer",
       {file("t.toml", description("t.csv", "pumped = [0, 1.5]\n")), file("t.csv", kPairs)},
       {"t.toml"},
       2,
       "t.toml:3:10: pumped must be [top, bottom] with 0 <= top < bottom <= 1"},
      // The command line.
      {"an unknown unit",
       {file("t.csv", kPairs)},
       theis("t.csv", {"--rate", "5furlongs"}),
       2,
       "--rate: unknown unit \"furlongs\" in \"5furlongs\""},
      {"a window's end too large in seconds",
       {file("t.csv", kPairs)},
       theis("t.csv", {"--to", "1e305d"}),
       2,
       "--to: \"1e305d\" is too large for a time"},
      {"a piezometer below the aquifer",
       {file("t.csv", kPairs)},
       theis("t.csv", {"--pumped", "0,1", "--piezometer", "1.5"}),
       2,
       "--piezometer: the piezometer depth is z with 0 <= z <= 1 (got \"1.5\")"},
      {"two outputs in one file",
       {file("t.csv", kPairs)},
       theis("t.csv", {"--json", "o.json", "--residual-table", "o.json"}),
       2,
       "--residual-table o.json: is also the file of --json"},
      {"an output over the input",
       {file("t.csv", kPairs)},
       theis("t.csv", {"--json", "t.csv"}),
       2,
       "--json t.csv: is an input of this run"},
      // Fits with nothing free, or nothing the model can give.
      {"every parameter fixed",
       {file("t.csv", kPairs)},
       theis("t.csv", {"--fix", "T=23000", "--fix", "S=0.007"}),
       0,
       "converged after 0 iterations, 5 points used"},
      {"one fixed, the other run to its bound",
       {},
       theis(kSource + "/examples/ione.csv", {"--fix", "T=23000"}),
       0,
       "S      1.000e-09          not determined: S stopped at the end of its range"},
      {"one fixed, the other run to its bound, in JSON",
       {},
       theis(kSource + "/examples/ione.csv", {"--fix", "T=23000", "--json", "-"}),
       0,
       "\"fixed\": false,\n      \"at_bound\": \"lower\""},
      {"a transmissivity the model gives no drawdown with",
       {file("t.csv", kPairs)},
       theis("t.csv", {"--fix", "T=1e-9"}),
       2,
       "t.csv: the model gives no drawdown at the pairs",
       "trust_region"},
      {"a file name that is not UTF-8, with JSON",
       {file(nonUtf8, kPairs)},
       theis(nonUtf8, {"--json", "-"}),
       0,
       "\"name\": \"log\xef\xbf\xbd\xef\xbf\xbd.csv\""},
  };
}

// Makes the files of a case in `dir`.
bool make(const ScratchDir& dir, const std::vector<Made>& files) {
  for (const Made& made : files) {
    const std::string path = dir.file(made.name);
    bool ok = true;
    switch (made.kind) {
      case Made::bytes:
        ok = writeBytes(path, made.contents);
        break;
      case Made::sparse:
        ok = writeBytes(path, made.contents) && ::truncate(path.c_str(), kSixteenGigabytes) == 0;
        break;
      case Made::fifo:
        ok = ::mkfifo(path.c_str(), 0600) == 0;
        break;
      case Made::folder:
        ok = ::mkdir(path.c_str(), 0700) == 0;
        break;
      case Made::symlink:
        ok = ::symlink(made.contents.c_str(), path.c_str()) == 0;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// A control byte that the program shows raw (a line end and a tab are its own).
bool hasRawControl(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F) return true;
  }
  return false;
}

class Hostile : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Hostile, EndsWithItsStatusAndMessageWithinItsBounds) {
  const HostileCase c = hostileCases()[GetParam()];
  ScratchDir dir;
  ASSERT_TRUE(make(dir, c.files)) << c.what;
  ChildSetup setup;
  setup.folder = dir.path;
  setup.arguments = c.arguments;
  // Far more than any of these runs takes; a reader that waits for a pipe's writer, or that
  // takes a huge file whole, ends at one of the bounds.
  setup.timeLimitSeconds = 60;
  limitChildMemory(setup, long{2} << 30, long{512} << 20);
  const ChildRun run = runChild(PUMPFIT, "", setup);
  ASSERT_TRUE(run.started) << c.what;
  ASSERT_TRUE(run.exited) << c.what << ": ended by signal " << run.signal << "\n" << run.errors;
  EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.errors << run.output;
  const std::string& said = c.status == 0 ? run.output : run.errors;
  EXPECT_NE(said.find(c.fragment), std::string::npos)
      << c.what << ": expected \"" << c.fragment << "\" in\n"
      << said;
  if (!c.absent.empty()) {
    EXPECT_EQ(run.errors.find(c.absent), std::string::npos) << c.what << "\n" << run.errors;
  }
  EXPECT_FALSE(hasRawControl(run.errors)) << c.what << "\n" << run.errors;
  EXPECT_FALSE(hasRawControl(run.output)) << c.what;
  EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << c.what << "\n" << run.errors;
  if (c.status == 2) {
    EXPECT_EQ(run.errors.rfind("pumpfit: ", 0), 0u) << c.what << "\n" << run.errors;
  }
}

// Inputs that another process keeps growing, a gigabyte of zero bytes a millisecond from just
// below what their kind reads: refused as too large (by the size they had when opened, or when
// they grew past it while read), or, an unconfit data file, read to its first 64 KiB as ever.
TEST(HostileGrowth, AGrowingInputIsReadNoFurtherThanItsKindUses) {
  const struct {
    const char* name;
    std::string start;
    off_t from;
    std::vector<std::string> arguments;
    int status;
    const char* fragment;
  } cases[] = {
      {"t.csv", kPairs, off_t{250'000'000}, theis("t.csv"), 2, "larger than a table can be"},
      {"t.toml",
       description("t.csv"),
       off_t{1} << 19,
       {"t.toml"},
       2,
       "larger than a test description can be"},
      {"t.dat",
       unconfitFile({"1,.28", "2,.38", "4,.52", "8,.69"}),
       off_t{1} << 30,
       {"--model", "theis", "t.dat"},
       0,
       "t.dat: 4 pairs"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    const std::string path = dir.file(c.name);
    ASSERT_TRUE(writeBytes(path, c.start) && ::truncate(path.c_str(), c.from) == 0) << c.name;
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      for (off_t size = c.from + (off_t{1} << 30); size < (off_t{1} << 42);
           size += off_t{1} << 30) {
        if (::truncate(path.c_str(), size) != 0) ::_exit(1);  // the test's folder is gone
        ::usleep(1000);
      }
      ::_exit(0);
    }
    ChildSetup setup;
    setup.folder = dir.path;
    setup.arguments = c.arguments;
    setup.timeLimitSeconds = 60;
    limitChildMemory(setup, long{2} << 30, long{512} << 20);
    const ChildRun run = runChild(PUMPFIT, "", setup);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ASSERT_TRUE(run.exited) << c.name << ": ended by signal " << run.signal << "\n" << run.errors;
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.errors;
    const std::string& said = c.status == 0 ? run.output : run.errors;
    EXPECT_NE(said.find(c.fragment), std::string::npos) << c.name << "\n" << said;
  }
}

// The Neuman fit of Ione under address-space bounds from where the fit's threads cannot start
// to where it runs, with bounds between where memory runs out on the way: threads and memory
// that run out end the run with a one-line message and status 2, never with an exception out
// of the program.
TEST(HostileLimits, MemoryAndThreadsThatRunOutEndWithAMessage) {
  if (addressSanitizerBuild()) GTEST_SKIP() << "the sanitizer's allocator takes the address space";
  for (long megabytes : {100, 150, 200, 250, 300, 350, 400}) {
    ChildSetup setup;
    setup.arguments = {"--units", "ft", kSource + "/examples/ione.toml"};
    setup.timeLimitSeconds = 120;
    setup.memoryLimit = megabytes << 20;
    const ChildRun run = runChild(PUMPFIT, "", setup);
    ASSERT_TRUE(run.exited) << megabytes << " MB: ended by signal " << run.signal << "\n"
                            << run.errors;
    EXPECT_TRUE(run.status == 0 || run.status == 2) << megabytes << " MB: " << run.errors;
    if (run.status == 2) {
      EXPECT_EQ(run.errors.rfind("pumpfit: ", 0), 0u) << megabytes << " MB: " << run.errors;
      EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, Hostile, ::testing::Range<std::size_t>(0, hostileCases().size()));

}  // namespace
