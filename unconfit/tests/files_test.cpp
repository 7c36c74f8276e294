// Opening the named files: where a name leads, the messages of the system's faults, and a save
// that leaves the earlier file as it was when it fails.
#include "unconfit/files.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "run_program.h"
#include "test_files.h"
#include "unconfit/library_folder.h"

namespace fs = std::filesystem;

// ---- A kill at any step of a save --------------------------------------------------------------
//
// The calls a save makes on its files go through these definitions first (the test program's
// own come before the C library's). Once armed, each of them counts, and the one that reaches
// the count kills the process before it is made: a kill between any two steps of a save.
namespace {
bool counting = false;
int killAtCall = 0;  // 0: counted only
int callsSoFar = 0;

template <typename Function>
Function nextDefinition(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

void stepOfASave() {
  if (!counting) return;
  if (++callsSoFar == killAtCall) ::raise(SIGKILL);
}
}  // namespace

extern "C" {
int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  stepOfASave();
  return nextDefinition<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}
int flock(int fd, int operation) {
  stepOfASave();
  return nextDefinition<int (*)(int, int)>("flock")(fd, operation);
}
int ftruncate(int fd, off_t length) {
  stepOfASave();
  return nextDefinition<int (*)(int, off_t)>("ftruncate")(fd, length);
}
int fchmod(int fd, mode_t mode) {
  stepOfASave();
  return nextDefinition<int (*)(int, mode_t)>("fchmod")(fd, mode);
}
ssize_t write(int fd, const void* bytes, size_t count) {
  if (fd > 2) stepOfASave();
  return nextDefinition<ssize_t (*)(int, const void*, size_t)>("write")(fd, bytes, count);
}
int fsync(int fd) {
  stepOfASave();
  return nextDefinition<int (*)(int)>("fsync")(fd);
}
int rename(const char* from, const char* to) {
  stepOfASave();
  return nextDefinition<int (*)(const char*, const char*)>("rename")(from, to);
}
int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  stepOfASave();
  return nextDefinition<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(
      fromFolder, from, toFolder, to, flags);
}
int close(int fd) {
  stepOfASave();
  return nextDefinition<int (*)(int)>("close")(fd);
}
}

namespace unconfit {
namespace {

// The names in the folder, to see that a save leaves nothing of its own behind.
TEST(FileNames, TheBPrefixNamesTheCurveLibrary) {
  std::string library = curveLibraryBesideProgram();
  ASSERT_FALSE(library.empty());
  EXPECT_EQ(library.back(), '/');
  EXPECT_EQ(resolveFileName("B:SN0001.DAT", library), library + "SN0001.DAT");
  EXPECT_EQ(resolveFileName("b:sn0002.dat", library), library + "SN0002.DAT");
  EXPECT_EQ(resolveFileName("TEST.DAT", library), "TEST.DAT");
  EXPECT_EQ(resolveFileName("A:TEST.DAT", library), "A:TEST.DAT");
  EXPECT_EQ(resolveFileName("data/B:X", library), "data/B:X");
}

constexpr std::size_t kNoLimit = std::size_t{1} << 30;

// The folder that "B:" names where a test reads names of its own: the bundled library.
std::string bundledLibrary() {
  return curveLibraryBesideProgram();
}

// File names were not case-sensitive on the system the programs come from: "B:" and the names
// of the library's files match in any case and open the file as the library names it. A name
// the library does not hold, and every name outside it, is the system's, case and all.
TEST(FileNames, LibraryNamesMatchInAnyCase) {
  ScratchFolder scratch;
  fs::create_directory("LIBRARY");
  writeBytes("LIBRARY/SN0001.DAT", "curves");
  writeBytes("LIBRARY/lower.dat", "lower");
  fs::create_directory("LIBRARY/SUB");
  writeBytes("LIBRARY/SUB/IN.DAT", "inside");
  writeBytes("TEST.DAT", "data");
  const std::string library = (fs::current_path() / "LIBRARY").string() + "/";
  struct Case {
    const char* typed;
    std::string path;
    const char* contents;  // nullptr: "File not found"
  };
  const Case cases[] = {
      {"B:SN0001.DAT", library + "SN0001.DAT", "curves"},
      {"B:sn0001.dat", library + "SN0001.DAT", "curves"},
      {"b:SN0001.DAT", library + "SN0001.DAT", "curves"},
      {"B:Sn0001.Dat", library + "SN0001.DAT", "curves"},
      {"b:LOWER.DAT", library + "lower.dat", "lower"},
      {"B:sub", library + "sub", nullptr},  // a folder is no file of the library
      {"B:sub/in.dat", library + "sub/in.dat", nullptr},
      {"B:SN0009.DAT", library + "SN0009.DAT", nullptr},
      {"b:sn0009.dat", library + "sn0009.dat", nullptr},
      {"TEST.DAT", "TEST.DAT", "data"},
      {"test.dat", "test.dat", nullptr},
      {"LIBRARY/sn0001.dat", "LIBRARY/sn0001.dat", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolveFileName(c.typed, library), c.path) << c.typed;
    std::string contents;
    std::string message;
    if (c.contents != nullptr) {
      EXPECT_TRUE(readTextFile(c.typed, library, kNoLimit, contents, message))
          << c.typed << ": " << message;
      EXPECT_EQ(contents, c.contents) << c.typed;
    } else {
      EXPECT_FALSE(readTextFile(c.typed, library, kNoLimit, contents, message)) << c.typed;
      EXPECT_EQ(message, "File not found") << c.typed;
    }
  }
}

TEST(ReadTextFile, ReadsEveryByte) {
  ScratchFolder scratch;
  std::string bytes("3,1\r\n\x1a\0\xff tail", 12);
  writeBytes("TEST.DAT", bytes);
  std::string contents;
  std::string message;
  ASSERT_TRUE(readTextFile("TEST.DAT", bundledLibrary(), kNoLimit, contents, message)) << message;
  EXPECT_EQ(contents, bytes);
  std::string big(100000, 'x');
  writeBytes("BIG.DAT", big);
  ASSERT_TRUE(readTextFile("BIG.DAT", bundledLibrary(), kNoLimit, contents, message)) << message;
  EXPECT_EQ(contents, big);
}

// No more than the limit is read, whatever the size of the file, and a shorter file is read
// to its end.
TEST(ReadTextFile, ReadsNoMoreThanItsLimit) {
  ScratchFolder scratch;
  std::string big;
  for (int i = 0; i < 30000; ++i) big += std::to_string(i % 10);
  writeBytes("BIG.DAT", big);
  for (std::size_t limit :
       {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{4097},
        std::size_t{29999}, std::size_t{30000}, std::size_t{30001}}) {
    std::string contents = "old";
    std::string message;
    ASSERT_TRUE(readTextFile("BIG.DAT", bundledLibrary(), limit, contents, message)) << message;
    EXPECT_EQ(contents, big.substr(0, limit)) << limit;
  }
}

TEST(ReadTextFile, FaultsGiveTheirMessages) {
  ScratchFolder scratch;
  writeBytes("PLAIN.DAT", "1");
  fs::create_directory("FOLDER");
  ASSERT_EQ(::mkfifo("PIPE", 0644), 0);
  struct Case {
    std::string name;
    const char* message;
  };
  const Case cases[] = {
      {"MISSING.DAT", "File not found"},
      {"NOFOLDER/MISSING.DAT", "File not found"},
      {"", "Bad file name"},
      {std::string(300, 'N'), "Bad file name"},
      {"FOLDER/", "Bad file name"},
      {"FOLDER", "Path/File access error"},
      {"/dev/zero", "Path/File access error"},  // a device would never end
      {"PIPE", "Path/File access error"},       // a pipe would wait for a writer
      {"PLAIN.DAT/X", "Path not found"},
  };
  for (const Case& c : cases) {
    std::string contents = "kept";
    std::string message;
    EXPECT_FALSE(readTextFile(c.name, bundledLibrary(), kNoLimit, contents, message)) << c.name;
    EXPECT_EQ(message, c.message) << c.name;
  }
}

TEST(ReplaceTextFile, WritesANewFileAndReplacesAnOldOne) {
  ScratchFolder scratch;
  std::string message;
  ASSERT_TRUE(replaceTextFile("NEW.DAT", "first\r\n\x1a", message)) << message;
  EXPECT_EQ(readBytes("NEW.DAT"), "first\r\n\x1a");
  writeBytes("OLD.DAT", std::string(5000, 'o'));
  ::chmod("OLD.DAT", 0640);
  ASSERT_TRUE(replaceTextFile("OLD.DAT", "short", message)) << message;
  EXPECT_EQ(readBytes("OLD.DAT"), "short");
  struct stat info {};
  ASSERT_EQ(::stat("OLD.DAT", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);  // the replacement keeps the old file's permissions
  EXPECT_EQ(folderNames("."), "NEW.DAT OLD.DAT");
}

TEST(ReplaceTextFile, FaultsGiveTheirMessagesAndKeepWhatWasThere) {
  ScratchFolder scratch;
  fs::create_directory("FOLDER");
  writeBytes("FOLDER/KEEP.DAT", "inside");
  ASSERT_EQ(::mkfifo("FOLDER/PIPE", 0644), 0);
  struct Case {
    std::string name;
    const char* message;
  };
  const Case cases[] = {
      {"", "Bad file name"},
      {"NOFOLDER/X.DAT", "Path not found"},
      {"FOLDER", "Path/File access error"},
      {"FOLDER/", "Bad file name"},
      {"FOLDER/KEEP.DAT/X", "Path not found"},
      {"FOLDER/PIPE", "Path/File access error"},  // never replaced by a plain file
      {std::string(300, 'N'), "Bad file name"},
  };
  for (const Case& c : cases) {
    std::string message;
    EXPECT_FALSE(replaceTextFile(c.name, "data", message)) << c.name;
    EXPECT_EQ(message, c.message) << c.name;
  }
  EXPECT_EQ(readBytes("FOLDER/KEEP.DAT"), "inside");
  EXPECT_EQ(folderNames("."), "FOLDER");
  EXPECT_EQ(folderNames("FOLDER"), "KEEP.DAT PIPE");
  EXPECT_TRUE(fs::is_fifo("FOLDER/PIPE"));
}

// The bundled curve library is the program's own data: a save under a "B:" name, old or new,
// is refused as write-protected and leaves the library as it was.
TEST(ReplaceTextFile, TheCurveLibraryIsNeverWritten) {
  ScratchFolder scratch;
  fs::create_directory("LIBRARY");
  writeBytes("LIBRARY/SN0001.DAT", "curves");
  for (const char* name : {"B:SN0001.DAT", "b:SN0001.DAT", "B:NEW.DAT"}) {
    std::string message;
    EXPECT_FALSE(replaceTextFile(name, "data", message)) << name;
    EXPECT_EQ(message, "Disk Write Protect") << name;
  }
  EXPECT_EQ(readBytes("LIBRARY/SN0001.DAT"), "curves");
  EXPECT_EQ(folderNames("LIBRARY"), "SN0001.DAT");
  EXPECT_EQ(folderNames("."), "LIBRARY");
}

// A disk that fills during the save: the file size limit makes the system refuse the bytes past
// it, a real short write. The earlier file must stay whole and nothing else may remain.
TEST(ReplaceTextFile, AShortWriteLeavesTheEarlierFileAsItWas) {
  ScratchFolder scratch;
  const std::string earlier = "3,1,\"MINUTES\"\r\n1,2\r\n\x1a";
  writeBytes("TEST.DAT", earlier);
  std::string message;
  bool saved_ok = false;
  {
    FileSizeLimit small(100);
    saved_ok = replaceTextFile("TEST.DAT", std::string(1000, 'n'), message);
  }
  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(message, "Disk full");
  EXPECT_EQ(readBytes("TEST.DAT"), earlier);
  EXPECT_EQ(folderNames("."), "TEST.DAT");
}

// A folder that may not be written. The save runs in a child process, as an unprivileged user
// when the tests run as the superuser (who may write anywhere).
TEST(ReplaceTextFile, AProtectedFolderLeavesTheEarlierFileAsItWas) {
  ScratchFolder scratch;
  fs::create_directory("LOCKED");
  writeBytes("LOCKED/TEST.DAT", "earlier");
  ::chmod(".", 0755);
  ::chmod("LOCKED/TEST.DAT", 0644);
  ::chmod("LOCKED", 0555);
  EXPECT_EXIT(
      {
        if (!dropSuperuserRights()) std::_Exit(2);
        std::string message;
        bool ok = replaceTextFile("LOCKED/TEST.DAT", "new text", message);
        std::fprintf(stderr, "[%s]\n", message.c_str());
        std::_Exit(ok ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "\\[Disk Write Protect\\]");
  ::chmod("LOCKED", 0755);
  EXPECT_EQ(readBytes("LOCKED/TEST.DAT"), "earlier");
  EXPECT_EQ(folderNames("LOCKED"), "TEST.DAT");
}

// Runs `save` in a child process that is killed before its `call`-th call of a file step (0:
// not killed). Returns the number of calls the save made when it ran to its end, else -1.
int saveKilledAt(int call, const std::function<bool()>& save) {
  const pid_t child = ::fork();
  if (child == 0) {
    killAtCall = call;
    counting = true;
    const bool ok = save();
    counting = false;
    std::_Exit(ok ? std::min(callsSoFar, 250) : 255);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return -1;
  return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -2;
}

// A save killed before each of its steps in turn: the earlier file is whole or the new one is,
// nothing but the one temporary file of that name is left, and the next save of the name
// leaves nothing but its file. Killed again and again at the same step, the saves of one name
// leave one temporary file, not one each.
TEST(ReplaceTextFile, ASaveKilledAtAnyStepLeavesOneFileTheNextSaveRemoves) {
  ScratchFolder scratch;
  const std::string earlier = "EARLIER\r\n\x1a";
  const std::string newer = std::string(9000, 'n') + "\r\n\x1a";
  const std::string last = "LAST\r\n\x1a";
  auto saveNewer = [&] {
    std::string message;
    return replaceTextFile("OUT.DAT", newer, message);
  };
  for (bool fileThere : {true, false}) {
    std::filesystem::remove("OUT.DAT");
    if (fileThere) writeBytes("OUT.DAT", earlier);
    const int steps = saveKilledAt(0, saveNewer);
    ASSERT_GT(steps, 4) << "the save runs to its end when it is not killed";
    for (int call = 1; call <= steps; ++call) {
      SCOPED_TRACE("killed before call " + std::to_string(call) + " of " + std::to_string(steps));
      std::filesystem::remove("OUT.DAT");
      if (fileThere) writeBytes("OUT.DAT", earlier);
      ASSERT_EQ(saveKilledAt(call, saveNewer), -1);
      const std::string now = readBytes("OUT.DAT");
      if (!std::filesystem::exists("OUT.DAT")) {
        EXPECT_FALSE(fileThere);
      } else {
        EXPECT_TRUE(now == newer || (fileThere && now == earlier)) << now.size() << " bytes";
      }
      const std::string listing = folderNames(".");
      EXPECT_TRUE(listing == "OUT.DAT" || listing == ".OUT.DAT.unconfit-save OUT.DAT" ||
                  listing == ".OUT.DAT.unconfit-save" || (!fileThere && listing.empty()))
          << listing;
      std::string message;
      ASSERT_TRUE(replaceTextFile("OUT.DAT", last, message)) << message;
      EXPECT_EQ(readBytes("OUT.DAT"), last);
      EXPECT_EQ(folderNames("."), "OUT.DAT");
    }
  }
  // 60 saves of the name killed one after another, at each step in turn.
  const int steps = saveKilledAt(0, saveNewer);
  for (int kill = 0; kill < 60; ++kill) {
    ASSERT_EQ(saveKilledAt(1 + kill % steps, saveNewer), -1);
    const std::string listing = folderNames(".");
    EXPECT_TRUE(listing == "OUT.DAT" || listing == ".OUT.DAT.unconfit-save OUT.DAT") << listing;
  }
  std::string message;
  ASSERT_TRUE(replaceTextFile("OUT.DAT", last, message)) << message;
  EXPECT_EQ(folderNames("."), "OUT.DAT");
}

// A save of a name whose temporary file another save holds waits for it; the file of the name
// that the other left in place is not touched.
TEST(ReplaceTextFile, ASaveWaitsWhileAnotherSaveOfTheNameHoldsItsTemporaryFile) {
  ScratchFolder scratch;
  const int held = ::open(".OUT.DAT.unconfit-save", O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  std::string message;
  EXPECT_FALSE(replaceTextFile("OUT.DAT", "text", message));
  EXPECT_EQ(message, "File already open");
  EXPECT_FALSE(std::filesystem::exists("OUT.DAT"));
  ::close(held);
  ASSERT_TRUE(replaceTextFile("OUT.DAT", "text", message)) << message;
  EXPECT_EQ(folderNames("."), "OUT.DAT");
}

TEST(CreateTextFile, WritesANewFileAndNeverReplacesOne) {
  ScratchFolder scratch;
  std::string message;
  ASSERT_TRUE(createTextFile("NEW-1.DAT", "NEW.DAT", "first", message)) << message;
  EXPECT_EQ(readBytes("NEW-1.DAT"), "first");
  EXPECT_FALSE(createTextFile("NEW-1.DAT", "NEW.DAT", "second", message));
  EXPECT_EQ(message, "File already exists");
  EXPECT_EQ(readBytes("NEW-1.DAT"), "first");
  ASSERT_TRUE(createTextFile("NEW-2.DAT", "NEW.DAT", "second", message)) << message;
  EXPECT_EQ(folderNames("."), "NEW-1.DAT NEW-2.DAT");
  EXPECT_FALSE(createTextFile("NOFOLDER/NEW.DAT", "NEW.DAT", "x", message));
  EXPECT_EQ(message, "Path not found");
}

TEST(ReplaceTextFile, ALinkStaysAndItsFileIsReplaced) {
  ScratchFolder scratch;
  writeBytes("REAL.DAT", "old");
  fs::create_symlink("REAL.DAT", "LINK.DAT");
  std::string message;
  ASSERT_TRUE(replaceTextFile("LINK.DAT", "new", message)) << message;
  EXPECT_TRUE(fs::is_symlink("LINK.DAT"));
  EXPECT_EQ(readBytes("REAL.DAT"), "new");
  EXPECT_EQ(folderNames("."), "LINK.DAT REAL.DAT");
}

// A file that may not be read, as an unprivileged user in a child process.
TEST(ReadTextFile, AFileThatMayNotBeReadIsRefused) {
  ScratchFolder scratch;
  writeBytes("SECRET.DAT", "1");
  ::chmod(".", 0755);
  ::chmod("SECRET.DAT", 0);
  EXPECT_EXIT(
      {
        if (!dropSuperuserRights()) std::_Exit(2);
        std::string contents;
        std::string message;
        bool ok = readTextFile("SECRET.DAT", bundledLibrary(), kNoLimit, contents, message);
        std::fprintf(stderr, "[%s]\n", message.c_str());
        std::_Exit(ok ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "\\[Permission Denied\\]");
}

// A file that may not be written is not replaced, even in a folder that may be written.
TEST(ReplaceTextFile, AProtectedFileIsNotReplaced) {
  ScratchFolder scratch;
  writeBytes("TEST.DAT", "earlier");
  ::chmod(".", 0777);
  ::chmod("TEST.DAT", 0444);
  EXPECT_EXIT(
      {
        if (!dropSuperuserRights()) std::_Exit(2);
        std::string message;
        bool ok = replaceTextFile("TEST.DAT", "new text", message);
        std::fprintf(stderr, "[%s]\n", message.c_str());
        std::_Exit(ok ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "\\[Disk Write Protect\\]");
  EXPECT_EQ(readBytes("TEST.DAT"), "earlier");
  EXPECT_EQ(folderNames("."), "TEST.DAT");
}

}  // namespace
}  // namespace unconfit
