// Keeping typed data that a run ends without saving: at a fatal error, "*Break*" or the window
// closed while a new or edited data set holds changes not yet saved, the data set is written
// whole to a recovery file, in the format and with the steps of a save.
#pragma once

#include <ctime>
#include <string>

namespace unconfit {

// The name of a recovery file written at `when`, in local time:
// "unconfit-recovered-YYYYMMDD-HHMMSS.dat".
std::string recoveryFileName(std::time_t when);

// The folder recovery files go to when the current folder cannot take one, ending in '/':
// $XDG_STATE_HOME/unconfit/ (an absolute XDG_STATE_HOME only), else ~/.local/state/unconfit/.
// Empty when no home folder is known.
std::string recoveryStateFolder();

// Writes `contents` to a new recovery file named for `when`, in the current folder or, where
// that cannot be written, in the state folder (made when missing). A name already taken (a
// second ending within the same second) is never replaced: the file takes the name of the
// next second that is free. True with the path written (the bare name in the current folder);
// false with the message of the last fault when neither folder takes the file.
bool writeRecoveryFile(const std::string& contents, std::time_t when, std::string& path,
                       std::string& message);

// The line shown below the ending's message and written to standard error: the path of the
// recovery file, or why none could be written.
std::string recoveryNote(bool written, const std::string& path, const std::string& message);

}  // namespace unconfit
