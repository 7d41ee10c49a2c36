// A command's output is never written over its destination in place. It goes into a temporary
// file beside the destination, which the command opens by its temporary name whenever it
// reopens its output, and which takes the destination's place in one rename only once it is
// complete; a command that fails removes it. An existing destination is therefore either the
// old file, whole, or the new one, whole.
//
// The temporary files are named "~TV#####.TMP" (five hexadecimal digits) in the destination's
// directory. While its command writes it, such a file is locked and marked as one
// (qorwin::CreateTemporaryFile); one that a killed or crashed program left behind carries the
// mark without the lock, and the next command that makes a temporary file in that directory
// removes it. A file that only looks like one (a user's own ~TV00001.TMP, without the mark) is
// never touched.
//
// The new file takes the permission bits of the file it is made from (the source for a
// container, the container for a restored file) and, where the system allows (as root), its
// owner and group, as gzip and zstd do; a destination that existed is replaced by a file of that
// access too, not of its own.
#pragma once

#include "platform/kernel/kernel.h"

namespace tarvolk {

// One destination being written. Abandoned (its temporary file removed) when it goes out of
// scope without a successful commit, so that no failure path can leave the file behind.
class SafeDestination {
 public:
  SafeDestination() = default;
  ~SafeDestination();
  SafeDestination(const SafeDestination&) = delete;
  SafeDestination& operator=(const SafeDestination&) = delete;

  // Prepares to write `destination`, a DOS path, made from the file `madeFrom` (a DOS path,
  // whose access the new file takes at the commit; null for none: the new file then keeps the
  // bits it was made with, 0666 less the umask, or those of the file the caller puts under the
  // temporary name). A destination that is a symbolic link is written at the file the link
  // finally names, as writing through the link would. Refuses, making nothing, what could not
  // be written in place either: an existing file that does not open for reading and writing
  // (read-only, no permission), a directory, a FIFO or a device, a name that does not resolve,
  // a directory where no file may be made, and a directory whose DOS path leaves no room for
  // the temporary name. Otherwise removes the temporary files that gone programs left in the
  // target's directory, creates the empty temporary file there, under a name no other file has
  // (two commands, even nested ones, never share one), and gives true.
  bool Begin(const char* destination, const char* madeFrom);

  // The DOS path of the temporary file, to open (OF_CREATE, OF_WRITE, OF_READWRITE) for every
  // write of the output. Empty before Begin.
  const char* TemporaryName() const { return temporary_; }

  // Puts the temporary file in the destination's place: it takes the access of the file it is
  // made from (see Begin), then is renamed over the destination in one step (flushed to the
  // disk before and after when qorwin::DurableReplacement() is on). The caller sets its date
  // first, through TemporaryName. Gives true when the destination is now the new file; false
  // when the rename failed, the temporary file then being removed and the destination left as
  // it was.
  bool Commit();

  // Removes the temporary file; the destination stays as it was. Harmless when nothing was
  // made or the file was committed.
  void Abandon();

 private:
  char target_[qorwin::OFS_MAXPATHNAME] = {};     // the file replaced, links followed
  char temporary_[qorwin::OFS_MAXPATHNAME] = {};  // the file written
  int file_ = -1;                                 // the temporary file held, or -1
  qorwin::FileAccess access_{};                   // what the new file takes over
  bool hasAccess_ = false;                        // false: nothing to take over
};

// Whether `destination` names something that is not a regular file (a directory, a FIFO, a
// device, a socket; symbolic links followed), which no command replaces. The operations refuse
// such a destination (message 66) before the newer-destination rule: its date says nothing of
// what it holds.
bool IsUnreplaceable(const char* destination);

}  // namespace tarvolk
