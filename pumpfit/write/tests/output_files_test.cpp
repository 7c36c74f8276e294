// Outputs written whole or not at all: all targets at once, an earlier file kept when a
// write fails, no file in a missing folder, no two outputs on one file, no device or pipe
// replaced, one locked temporary name per target, and a fault in any system call of the set
// leaving the older set or the newer one.
#include "write/output_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "injected_faults.h"
#include "run_program.h"
#include "test_files.h"

namespace pumpfit {
namespace {

TEST(OutputFiles, WritesEveryFileWholeAndReplacesOlderOnes) {
  ScratchDir folder;
  folder.write("r.json", "old");
  const std::vector<OutputFile> files = {{"--json", folder.file("r.json"), "{}\n"},
                                         {"--unconfit", folder.file("u.dat"), "1,2\r\n\x1a"}};
  std::string error;
  ASSERT_TRUE(writeOutputFiles(files, error)) << error;
  EXPECT_EQ(readBytes(folder.file("r.json")), "{}\n");
  EXPECT_EQ(readBytes(folder.file("u.dat")), "1,2\r\n\x1a");
  EXPECT_EQ(folderNames(folder.path), "r.json u.dat") << "no temporary file is left";
  struct stat info {};
  ASSERT_EQ(::stat(folder.file("u.dat").c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IRGRP, 0u) << "made with the umask's mode, not mkstemp's 0600";
}

TEST(OutputFiles, AMissingFolderWritesNothingAtAll) {
  ScratchDir folder;
  const std::vector<OutputFile> files = {{"--json", folder.file("r.json"), "{}"},
                                         {"--unconfit", folder.file("none/u.dat"), "x"}};
  std::string error;
  EXPECT_FALSE(checkOutputPaths(files, error));
  EXPECT_EQ(error, "--unconfit " + folder.file("none/u.dat") + ": the folder " +
                       folder.file("none") + " does not exist");
  EXPECT_FALSE(writeOutputFiles(files, error));
  EXPECT_EQ(folderNames(folder.path), "") << "not even the file whose folder exists";
}

// A folder that may not be written. The write runs in a child process, as an unprivileged user
// when the tests run as the superuser (who may write anywhere).
TEST(OutputFiles, AFailedWriteLeavesTheOlderFileIntact) {
  ScratchDir folder;
  const std::string locked = folder.write("locked/r.json", "older results");
  ::chmod(folder.path.c_str(), 0755);
  ::chmod(folder.file("locked").c_str(), 0555);
  EXPECT_EXIT(
      {
        if (!dropSuperuserRights()) std::_Exit(2);
        std::string error;
        const bool written = writeOutputFiles({{"--json", locked, "new"}}, error);
        std::fprintf(stderr, "[%s]\n", error.c_str());
        std::_Exit(written ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "\\[--json .*r\\.json: ");
  ::chmod(folder.file("locked").c_str(), 0755);
  EXPECT_EQ(readBytes(locked), "older results");
  EXPECT_EQ(folderNames(folder.file("locked")), "r.json");
}

// A full disk: a file system that takes no more bytes.
TEST(OutputFiles, AFullDiskLeavesTheOlderFileIntactAndNoTemporary) {
  ScratchDir folder;
  const std::string target = folder.write("r.json", "older results");
  // The temporary file is made beside the target; a file size limit of a few bytes makes its
  // write fail as a full disk would.
  std::string error;
  bool written = false;
  {
    const FileSizeLimit small(4);
    written = writeOutputFiles({{"--json", target, "a longer new text"}}, error);
  }
  EXPECT_FALSE(written);
  EXPECT_NE(error.find("--json " + target + ": "), std::string::npos) << error;
  EXPECT_EQ(readBytes(target), "older results");
  EXPECT_EQ(folderNames(folder.path), "r.json");
}

TEST(OutputFiles, TwoOutputsOnOneFileOrAFolderAreRefused) {
  ScratchDir folder;
  folder.write("sub/x", "");
  std::string error;
  EXPECT_FALSE(checkOutputPaths(
      {{"--json", folder.file("a.csv"), ""}, {"--residual-table", folder.file("a.csv"), ""}},
      error));
  EXPECT_EQ(error, "--residual-table " + folder.file("a.csv") + ": is also the file of --json");
  EXPECT_FALSE(checkOutputPaths({{"--json", folder.file("sub"), ""}}, error));
  EXPECT_EQ(error, "--json " + folder.file("sub") + ": is a folder");
}

TEST(OutputFiles, AnOutputOverAnInputIsRefused) {
  ScratchDir folder;
  const std::string data = folder.write("ione.dat", "data");
  std::string error;
  EXPECT_FALSE(checkOutputPaths({{"--unconfit", folder.path + "/./ione.dat", ""}}, error, {data}));
  EXPECT_EQ(error, "--unconfit " + folder.path + "/./ione.dat: is an input of this run");
  EXPECT_TRUE(checkOutputPaths({{"--unconfit", folder.file("new.dat"), ""}}, error, {data}));
}

// Targets that exist and are no plain files are refused before anything is written: a device
// (as the superuser, --json /dev/null would otherwise replace the system's /dev/null), a pipe.
TEST(OutputFiles, ADeviceOrAPipeIsRefused) {
  ScratchDir folder;
  ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0644), 0);
  std::string error;
  EXPECT_FALSE(checkOutputPaths({{"--json", "/dev/null", ""}}, error));
  EXPECT_EQ(error, "--json /dev/null: is a device, not a regular file");
  EXPECT_FALSE(writeOutputFiles(
      {{"--json", folder.file("r.json"), "{}"}, {"--plot", folder.file("pipe"), "png"}}, error));
  EXPECT_EQ(error, "--plot " + folder.file("pipe") + ": is a pipe (FIFO), not a regular file");
  EXPECT_EQ(folderNames(folder.path), "pipe");
}

// Another pumpfit writing the same target holds its temporary file locked: this run says so and
// changes nothing; a temporary file that a killed run left is taken over.
TEST(OutputFiles, AnotherRunWritingTheTargetIsRefusedAndAStaleTemporaryTakenOver) {
  ScratchDir folder;
  const std::string target = folder.write("r.json", "older");
  const std::string temporary = folder.file(std::string(".r.json") + kTemporarySuffix);
  const int held = ::open(temporary.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  std::string error;
  EXPECT_FALSE(writeOutputFiles({{"--json", target, "newer"}}, error));
  EXPECT_EQ(error, "--json " + target + ": another program is writing it (its temporary file " +
                       temporary + " is locked)");
  EXPECT_EQ(readBytes(target), "older");
  ::close(held);
  ASSERT_TRUE(writeOutputFiles({{"--json", target, "newer"}}, error)) << error;
  EXPECT_EQ(readBytes(target), "newer");
  EXPECT_EQ(folderNames(folder.path), "r.json");
}

// Every system call of writing --json, --plot and --report over older files made to fail in
// turn (the report new in the second round, so that putting back also removes a file): after
// each, the targets hold all the older contents or all the newer, never a mix, and nothing else
// is in the folder. A failed removal of an earlier file's second name once the set stands is
// the one fault that leaves a file of the set's own: that fixed name, which the next run removes.
TEST(OutputFiles, AFaultInAnySystemCallLeavesTheOlderSetOrTheNewerNeverAMix) {
  ScratchDir folder;
  const std::vector<OutputFile> newer = {
      {"--json", folder.file("r.json"), "{\"model\": \"theis\"}\n"},
      {"--plot", folder.file("r.png"), "\x89PNG new" + std::string(40000, 'p')},
      {"--report", folder.file("r.pdf"), "%PDF-1.5 new" + std::string(90000, 'd')}};
  const std::vector<std::string> older = {"{\"model\": \"neuman\"}\n",
                                          "\x89PNG old" + std::string(30000, 'o'),
                                          "%PDF-1.5 old" + std::string(70000, 'o')};
  std::map<std::string, int> failed;  // the calls failed, by name
  int faults = 0;
  for (const bool reportOlder : {true, false}) {
    const std::string before = reportOlder ? "r.json r.pdf r.png" : "r.json r.png";
    auto setOlder = [&] {
      for (std::size_t i = 0; i < newer.size(); ++i) {
        std::filesystem::remove(newer[i].path);
        if (i < 2 || reportOlder) writeBytes(newer[i].path, older[i]);
      }
    };
    auto holds = [&](bool newerSet) {
      for (std::size_t i = 0; i < newer.size(); ++i) {
        const bool absent = !reportOlder && i == 2 && !newerSet;
        const std::string now = readBytes(newer[i].path);
        if (absent ? std::filesystem::exists(newer[i].path)
                   : now != (newerSet ? newer[i].contents : older[i])) {
          return false;
        }
      }
      return true;
    };
    setOlder();
    std::size_t calls = 0;
    {
      std::string error;
      const filereplace::InjectedFaults counted(0);
      ASSERT_TRUE(writeOutputFiles(newer, error)) << error;
      calls = counted.made().size();
    }
    for (std::size_t call = 1; call <= calls; ++call) {
      setOlder();
      std::string error;
      bool written = false;
      std::string name;
      {
        const filereplace::InjectedFaults faulty(static_cast<int>(call));
        written = writeOutputFiles(newer, error);
        name = faulty.made().at(call - 1);
      }
      SCOPED_TRACE("failed call " + std::to_string(call) + " of " + std::to_string(calls) + ", " +
                   name + (reportOlder ? "" : ", the report new"));
      ++faults;
      ++failed[name];
      EXPECT_TRUE(holds(written)) << (written ? "the newer set" : "the older set") << " " << error;
      if (!written) {
        EXPECT_EQ(error.rfind("--", 0), 0u) << "the message names the option: " << error;
      }
      const std::string targets = written ? "r.json r.pdf r.png" : before;
      const std::string listing = folderNames(folder.path);
      if (written && name == "unlink" && listing != targets) {
        EXPECT_TRUE(listing == ".r.json.pumpfit-old " + targets ||
                    listing == ".r.png.pumpfit-old " + targets)
            << listing;
        ASSERT_TRUE(writeOutputFiles(newer, error)) << error;
      }
      EXPECT_EQ(folderNames(folder.path), targets);
    }
  }
  // Each kind of call the set makes on its files was among those failed.
  for (const char* kind : {"open", "flock", "fstat", "lstat", "stat", "ftruncate", "fchmod",
                           "write", "fsync", "link", "rename", "unlink", "close"}) {
    EXPECT_GT(failed[kind], 0) << kind;
  }
  std::string counts;
  for (const auto& [name, count] : failed) counts += " " + name + " " + std::to_string(count);
  ::testing::Test::RecordProperty("faults", std::to_string(faults) + ":" + counts);
  std::printf("%d faults injected:%s\n", faults, counts.c_str());
}

}  // namespace
}  // namespace pumpfit
