// -f: the operations do nothing when their destination is already as new as its original, so a
// forced command lets the operation write a fresh file of its own, where no destination can be
// newer, and then puts that file in the destination's place the way the operations do
// (files/safe_destination.h): the destination is either the old file or the new one, whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qz {

// Runs `operation` with the DOS path of a fresh file in a work directory beside the file that
// `destinationDos` names (links followed), then replaces the destination with it, keeping the
// destination's permission bits. `typed` is the destination as the user typed it, shown in
// the operation's messages for the fresh file. Gives the operation's result when it made the
// fresh file and that took the destination's place (0 too: the restore of an empty file); the
// result itself when it made nothing (0: nothing to do; -1: a failure); -1 after a failure to
// make the work directory or to replace the destination (each reported).
int32_t ReplaceEvenIfUpToDate(const std::string& destinationDos, const std::string& typed,
                              const std::function<int32_t(const std::string&)>& operation);

}  // namespace qz
