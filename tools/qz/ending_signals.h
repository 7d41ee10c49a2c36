// SIGINT, SIGTERM, SIGHUP and SIGPIPE end qz at once, as they end gzip, with nothing of qz's
// left behind: the temporary file beside a destination (the destination stays as it was) and
// every scratch directory of qz's own are removed first, and qz then ends by that very signal
// (a shell sees 128 + its number: 130, 143, 129, 141). Standard output that turns out to be a
// closed pipe (EPIPE) ends qz the same way, quietly, as SIGPIPE would: status 141 (an exit
// status of 141 where qz's parent left SIGPIPE ignored). A signal that the parent left ignored
// (nohup ignores SIGHUP) stays ignored, as gzip leaves it.
//
// The signals are taken by a thread of their own (sigwait), not by a handler, so that the
// clean-up is ordinary code; the kernel layer then lets no other thread make or open a file
// (qorwin::EndFileCreation), so nothing is made after the clean-up.
#pragma once

#include <string>

namespace qz {

// Blocks the four signals in the calling thread, and so in every thread it starts later, and
// starts the thread that waits for them. Called first thing in main, before any other thread.
void WatchEndingSignals();

// Makes a directory from the mkdtemp(3) pattern `*pattern` (its Xs replaced) that an ending
// removes with everything in it. False when it cannot be made.
bool MakeScratchDirectory(std::string* pattern);

// Removes the scratch directory `path`, with everything in it, and forgets it.
void RemoveScratchDirectory(const std::string& path);

// Ends qz as SIGPIPE would, after the same clean-up: for a write to standard output that
// failed with EPIPE. Writes nothing.
[[noreturn]] void EndOnBrokenPipe();

}  // namespace qz
