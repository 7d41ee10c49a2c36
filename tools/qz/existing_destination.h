// A destination that already exists, as gzip and zstd treat one: never replaced unless the
// user says so (-f, -u, or yes at the terminal), and never when it is the very file it would
// be made from.
#pragma once

#include <string>

#include "tools/qz/arguments.h"

namespace qz {

enum class Replacement {
  kNew,      // no regular file has the destination's name: it is made (a directory, a FIFO
             // or a device of that name is refused by the operation, with its message)
  kReplace,  // it exists and is replaced, whatever its date: -f, or the user said yes
  kUpdate,   // it exists and is replaced only when older (-u): the program's own rule
  kRefused,  // it exists and stays as it is; the line that says so has been written
};

// What becomes of `destination` (a host path as typed; a link stands for the file it leads to)
// for a command with `options`: kNew when no regular file has its name, kUpdate with -u,
// kReplace with -f. Otherwise the user is asked at the terminal (tools/qz/terminal_question.h;
// not when quiet): kReplace for yes, kRefused after saying that it was not overwritten; when
// nobody can be asked, kRefused after a line naming -f and -u.
Replacement DecideReplacement(const Options& options, const std::string& destination);

// Whether `destinationDos` is the file `sourceDos` itself (the same file on the host, through
// any link or spelling): then it is refused, even with -f, after a line naming the destination
// as typed (`typed`); `sourceRole` says what the source is ("the file to pack").
bool RefuseItsOwnSource(const std::string& sourceDos, const std::string& destinationDos,
                        const std::string& typed, const char* sourceRole);

// Whether `destination` (as typed) is the file standard input is redirected from: then it is
// refused, even with -f, after a line naming it, as RefuseItsOwnSource refuses.
bool RefuseStandardInputItself(const std::string& destination);

}  // namespace qz
