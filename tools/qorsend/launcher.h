// Starting tarvolk when no window of its class answers, for qorsend --start.
#pragma once

#include <string>

namespace qorsend {

// The tarvolk to start: `setting` (QORWIN_TARVOLK) when not null or empty; else "tarvolk" in
// the directory of `selfPath` (qorsend's own executable); else "../../shell/tarvolk" from that
// directory, where a build tree keeps it; else the bare name "tarvolk", to be found on PATH.
// The two candidates beside qorsend count only when they are executable files.
std::string FindTarvolk(const char* setting, const std::string& selfPath);

// The path of this process's own executable, or empty when it cannot be told.
std::string OwnExecutable();

// Starts `program` (a path, or a bare name searched on PATH) with no arguments, detached: in a
// session of its own, standard input from /dev/null, standard output and error appended to
// "tarvolk.log" in the channel directory (/dev/null when there is no such directory yet, or the
// log cannot be opened), and no other
// descriptor of the caller's open in it, whether close-on-exec or not. Then waits up
// to `waitMs` milliseconds, asking every tenth of a second, until a window of class Tarvolk
// answers. False with a message in `error` when it cannot be started, ends first, or does not
// answer in time.
bool StartTarvolk(const std::string& program, int waitMs, std::string* error);

}  // namespace qorsend
