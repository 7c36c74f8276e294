// Outputs written whole or not at all: all targets at once, an earlier file kept when a
// write fails, no file in a missing folder, no two outputs on one file.
#include "write/output_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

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

}  // namespace
}  // namespace pumpfit
