// Sets of files replaced whole: what a set leaves, the targets refused, links written through,
// the fixed temporary names locked and taken over, a full disk, and a kill before any call.
#include "file_replace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "injected_faults.h"
#include "test_files.h"

namespace filereplace {
namespace {

constexpr const char* kOut = ".set-out";
constexpr const char* kOld = ".set-old";

bool replace(const std::vector<FileToWrite>& files, WriteFault& fault) {
  return replaceFileSet(files, kOut, kOld, fault);
}

TEST(ReplaceFileSet, WritesEveryFileKeepsTheModesAndLeavesNothingOfItsOwn) {
  ScratchDir folder;
  const std::string older = folder.write("a.txt", "older");
  ::chmod(older.c_str(), 0640);
  WriteFault fault;
  ASSERT_TRUE(replace({{older, "new a"}, {folder.file("b.txt"), "new b"}}, fault)) << fault.why;
  EXPECT_EQ(readBytes(older), "new a");
  EXPECT_EQ(readBytes(folder.file("b.txt")), "new b");
  EXPECT_EQ(folderNames(folder.path), "a.txt b.txt");
  struct stat info {};
  ASSERT_EQ(::stat(older.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u) << "a replaced file keeps its permissions";
}

// A folder, a pipe, a socket and a device (through a link, as /dev/null may not be written in
// a test) are never replaced: the set fails before anything is written.
TEST(ReplaceFileSet, TargetsThatAreNoPlainFilesAreRefused) {
  ScratchDir folder;
  folder.write("folder/x", "");
  ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0644), 0);
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = folder.file("socket");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::symlink("/dev/null", folder.file("null").c_str()), 0);
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"folder", "is a folder"},
      {"pipe", "is a pipe (FIFO), not a regular file"},
      {"socket", "is a socket, not a regular file"},
      {"null", "is a device, not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(whyNotATarget(folder.file(c.name)), c.why);
    WriteFault fault;
    EXPECT_FALSE(replace({{folder.file("first.txt"), "x"}, {folder.file(c.name), "y"}}, fault));
    EXPECT_EQ(fault.file, 1u);
    EXPECT_EQ(fault.why, c.why);
    EXPECT_EQ(folderNames(folder.path), "folder null pipe socket");
  }
  ::close(listening);
  struct stat info {};
  ASSERT_EQ(::stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// A link stays a link: the file it leads to is replaced, its temporary file made in that file's
// folder.
TEST(ReplaceFileSet, ALinkIsWrittenThroughInItsFilesFolder) {
  ScratchDir folder;
  const std::string real = folder.write("there/r.json", "older");
  folder.write("here/keep", "");
  ASSERT_EQ(::symlink("../there/r.json", folder.file("here/r.json").c_str()), 0);
  WriteFault fault;
  ASSERT_TRUE(replace({{folder.file("here/r.json"), "newer"}}, fault)) << fault.why;
  EXPECT_TRUE(std::filesystem::is_symlink(folder.file("here/r.json")));
  EXPECT_EQ(readBytes(real), "newer");
  EXPECT_EQ(folderNames(folder.file("here")), "keep r.json");
  EXPECT_EQ(folderNames(folder.file("there")), "r.json");
}

// Another program writing the same target holds its temporary file: the set fails at once and
// says so, and touches neither the target nor the other's file. Once that is let go, the next
// set takes the stale file over.
TEST(ReplaceFileSet, ALockedTemporaryFileIsRefusedAndAStaleOneTakenOver) {
  ScratchDir folder;
  const std::string target = folder.write("r.json", "older");
  const std::string temporary = folder.file(std::string(".r.json") + kOut);
  const int held = ::open(temporary.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::write(held, "other's", 7), 7);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  WriteFault fault;
  EXPECT_FALSE(replace({{folder.file("a.txt"), "a"}, {target, "newer"}}, fault));
  EXPECT_EQ(fault.file, 1u);
  EXPECT_EQ(fault.why,
            "another program is writing it (its temporary file " + temporary + " is locked)");
  EXPECT_EQ(readBytes(target), "older");
  EXPECT_EQ(readBytes(temporary), "other's");
  EXPECT_EQ(folderNames(folder.path), ".r.json.set-out r.json");
  ::close(held);
  // A stale temporary file, and a kept name that is a second name of the target itself (a run
  // killed between keeping the earlier file and its rename): taken over without harm to the
  // target's earlier text.
  ASSERT_EQ(::link(target.c_str(), folder.file(std::string(".r.json") + kOld).c_str()), 0);
  ASSERT_TRUE(replace({{target, "newer"}}, fault)) << fault.why;
  EXPECT_EQ(readBytes(target), "newer");
  EXPECT_EQ(folderNames(folder.path), "r.json");
}

// A full disk: the first write is refused as a full disk refuses it. The earlier file stays
// as it was, and nothing of the set's own is left.
TEST(ReplaceFileSet, AFullDiskLeavesTheEarlierFileAsItWas) {
  ScratchDir folder;
  const std::string target = folder.write("OUT.DAT", "earlier");
  std::vector<std::string> made;
  int firstWrite = 0;
  {
    const InjectedFaults counted(0);
    WriteFault fault;
    ASSERT_TRUE(replace({{target, "newer"}}, fault)) << fault.why;
    made = counted.made();
  }
  for (std::size_t i = 0; i < made.size() && firstWrite == 0; ++i) {
    if (made[i] == "write") firstWrite = static_cast<int>(i) + 1;
  }
  ASSERT_GT(firstWrite, 0);
  writeBytes(target, "earlier");
  WriteFault fault;
  {
    const InjectedFaults full(firstWrite);
    EXPECT_FALSE(replace({{target, "newer"}}, fault));
  }
  EXPECT_EQ(fault.why, std::strerror(ENOSPC));
  EXPECT_EQ(readBytes(target), "earlier");
  EXPECT_EQ(folderNames(folder.path), "OUT.DAT");
}

// Runs the set in a child process killed just before its `call`-th system call (0: not killed).
// The number of calls the set made when it ran to its end, -1 when it was killed.
int setKilledAt(int call, const std::vector<FileToWrite>& files) {
  const pid_t child = ::fork();
  if (child == 0) {
    const InjectedFaults faults(0, call);
    WriteFault fault;
    const bool ok = replace(files, fault);
    std::_Exit(ok ? std::min(static_cast<int>(faults.made().size()), 250) : 255);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return -1;
  return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -2;
}

// A set of three, two over earlier files and one new, killed before each of its system calls
// in turn: every target is whole (earlier, new, or for the new one absent), nothing but the
// fixed names is left, and the next set leaves nothing but the targets.
TEST(ReplaceFileSet, ASetKilledBeforeAnyCallLeavesWholeTargetsAndOnlyTheFixedNames) {
  ScratchDir folder;
  const std::vector<std::string> names = {"r.json", "r.png", "r.pdf"};
  const std::vector<std::string> earlier = {"{older}", std::string(5000, 'p'), ""};
  std::vector<FileToWrite> files;
  for (const std::string& name : names) {
    files.push_back({folder.file(name), "new " + name + std::string(3000, 'n')});
  }
  auto setEarlier = [&] {
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::filesystem::remove(files[i].path);
      if (!earlier[i].empty()) writeBytes(files[i].path, earlier[i]);
    }
  };
  setEarlier();
  const int calls = setKilledAt(0, files);
  ASSERT_GT(calls, 20);
  for (int call = 1; call <= calls; ++call) {
    SCOPED_TRACE("killed before call " + std::to_string(call) + " of " + std::to_string(calls));
    setEarlier();
    ASSERT_EQ(setKilledAt(call, files), -1);
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string now = readBytes(files[i].path);
      const bool there = std::filesystem::exists(files[i].path);
      EXPECT_TRUE(now == files[i].contents || (earlier[i].empty() ? !there : now == earlier[i]))
          << names[i] << ": " << now.size() << " bytes";
    }
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(folder.path)) {
      const std::string name = entry.path().filename().string();
      bool known = false;
      for (const std::string& target : names) {
        known =
            known || name == target || name == "." + target + kOut || name == "." + target + kOld;
      }
      EXPECT_TRUE(known) << name;
    }
    WriteFault fault;
    ASSERT_TRUE(replace(files, fault)) << fault.why;
    EXPECT_EQ(folderNames(folder.path), "r.json r.pdf r.png");
  }
  std::printf("%d kills, one before each system call of the set\n", calls);
}

}  // namespace
}  // namespace filereplace
