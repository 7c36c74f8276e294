// Opening the files the user names. A name is used as typed, relative to the current folder,
// except that the prefix "B:" names the folder of the bundled type-curve library, where the
// prefix and the names of the library's files are taken in any case. The caller names that
// folder (ending in '/'): unconfit's platform knows it, and curveLibraryBesideProgram() gives
// where the programs install it. Failures come back
// as the program's fatal messages ("File not found", "Bad file name", "Disk full",
// "Disk Write Protect", ...), for the caller to end the run with.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace unconfit {

// The path a typed name opens, "B:" naming `libraryFolder`.
std::string resolveFileName(const std::string& typedName, const std::string& libraryFolder);

// Reads the file from its start, at most `limit` bytes: a reader needs no more than its format
// can hold, and so a huge file, or one that another program keeps appending to, costs no more
// than a small one. False, with the fatal message, when it cannot be read.
bool readTextFile(const std::string& typedName, const std::string& libraryFolder, std::size_t limit,
                  std::string& contents, std::string& message);

// The two steps of readTextFile, for readers with messages of their own. openPlainFile opens
// `path` for reading without waiting for a writer (a pipe) and gives what the open file is in
// `info` (the caller refuses what is not a plain file); -1 with errno when it cannot.
int openPlainFile(const std::string& path, struct stat& info);
// Appends what the file holds from where `fd` stands until `contents` has `limit` bytes or the
// file ends; false with errno on a fault of the read.
bool readUpTo(int fd, std::size_t limit, std::string& contents);

// Writes `contents` as the file's new text; a name of the library is refused ("Disk Write
// Protect"), so that no folder is needed. A new file is written beside the old one and
// then put in its place, so a failure leaves any earlier file of that name as it was. That
// file, hidden and named after the target (".NAME.unconfit-save"), is left only when the
// program is killed during the save, and the next save of the name replaces it.
bool replaceTextFile(const std::string& typedName, const std::string& contents,
                     std::string& message);

// The message of a file that a new file may not replace.
inline constexpr const char* kFileAlreadyExists = "File already exists";

// Writes `contents` as a new file at `path` (a path, not a typed name) in the same steps, but
// never over a file that is there: then false with kFileAlreadyExists. The temporary file, in
// the folder of `path`, is named after the file name `temporaryName`, so that a family of names
// (the recovery files) shares one.
bool createTextFile(const std::string& path, const std::string& temporaryName,
                    const std::string& contents, std::string& message);

}  // namespace unconfit
