// The signals that ask a program to end (SIGTERM from kill and the session, SIGINT from the
// terminal, SIGHUP when the terminal goes), taken as a close request through the message loop.
#pragma once

#include <string>

namespace qorwin {

// From now on SIGTERM, SIGINT and SIGHUP post WM_CLOSE to each of the program's top-level
// windows that has no owner, the next time a loop takes messages (the quit message when there
// is no such window). A signal is never acted on inside the signal handler nor in the middle of
// a piece of work that takes no messages. Gives false with the reason in `error` when the
// signals cannot be watched.
bool WatchTerminationSignals(std::string* error);

}  // namespace qorwin
