// Outputs written whole or not at all: all targets at once, an earlier file kept when a
// write fails, no file in a missing folder, no two outputs on one file.
#include "output_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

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

TEST(OutputFiles, AFailedWriteLeavesTheOlderFileIntact) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  ScratchDir folder;
  const std::string locked = folder.write("locked/r.json", "older results");
  ::chmod(folder.file("locked").c_str(), 0555);
  const std::vector<OutputFile> files = {{"--json", locked, "new"}};
  std::string error;
  EXPECT_FALSE(writeOutputFiles(files, error));
  EXPECT_EQ(readBytes(locked), "older results");
  ::chmod(folder.file("locked").c_str(), 0755);
}

// A full disk, as a file system that takes no more bytes: /dev/full refuses every write.
TEST(OutputFiles, AFullDiskLeavesTheOlderFileIntactAndNoTemporary) {
  ScratchDir folder;
  const std::string target = folder.write("r.json", "older results");
  // The temporary file is made beside the target; a file size limit of a few bytes makes its
  // write fail as a full disk would.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 4;
  ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool written = writeOutputFiles({{"--json", target, "a longer new text"}}, error);
  ::setrlimit(RLIMIT_FSIZE, &old);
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

}  // namespace
}  // namespace pumpfit
