// A command's output is never written over its destination in place. It goes into a temporary
// file beside the destination, which the command opens by its temporary name whenever it
// reopens its output, and which takes the destination's place in one rename only once it is
// complete; a command that fails removes it. An existing destination is therefore either the
// old file, whole, or the new one, whole; after a crash at most a temporary file is left
// ("~TV#####.TMP" in the destination's directory).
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

  // Prepares to write `destination`, a DOS path. A destination that is a symbolic link is
  // written at the file the link finally names, as writing through the link would. Refuses,
  // making nothing, what could not be written in place either: an existing file that does not
  // open for reading and writing (read-only, no permission), a directory, a FIFO or a device,
  // a name that does not resolve, a directory where no file may be made, and a directory whose
  // DOS path leaves no room for the temporary name. Otherwise creates the empty temporary file
  // in the target's directory, under a name no other file has (two commands, even nested ones,
  // never share one), and gives true.
  bool Begin(const char* destination);

  // The DOS path of the temporary file, to open (OF_CREATE, OF_WRITE, OF_READWRITE) for every
  // write of the output. Empty before Begin.
  const char* TemporaryName() const { return temporary_; }

  // Puts the temporary file in the destination's place: an existing destination's permission
  // bits (and, for root, its owner) go over to it, then it is renamed over the destination in
  // one step. The caller sets its date first, through TemporaryName. Gives true when the
  // destination is now the new file; false when the rename failed, the temporary file then
  // being removed and the destination left as it was.
  bool Commit();

  // Removes the temporary file; the destination stays as it was. Harmless when nothing was
  // made or the file was committed.
  void Abandon();

 private:
  char target_[qorwin::OFS_MAXPATHNAME] = {};     // the file replaced, links followed
  char temporary_[qorwin::OFS_MAXPATHNAME] = {};  // the file written
  bool made_ = false;                             // the temporary file exists and is ours
};

}  // namespace tarvolk
