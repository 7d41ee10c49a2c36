// A scratch file of qz's own that no other program sees and that nothing can leave behind: it
// has no name from the first moment to the last, and the system frees it when qz closes it or
// ends, however it ends (a signal, SIGKILL, a crash).
#pragma once

#include <string>

namespace qz {

// Opens a new, empty file for reading and writing in $TMPDIR (or /tmp): made without a name
// (O_TMPFILE) where the file system can, else made in a scratch directory of qz's own
// (tools/qz/ending_signals.h) and unlinked at once, the directory then removed. Gives its
// descriptor, with the directory it lies in in `*where`; -1 after a line that says that none
// can be made there, and why.
int OpenScratchFile(std::string* where);

}  // namespace qz
