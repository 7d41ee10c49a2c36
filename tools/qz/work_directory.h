// A private directory of qz's own (mode 0700), reached through the DOS namespace, for the
// files the program's operations write where qz itself gives a stream: the container
// `qz -c FILE` builds before copying it to standard output, and the fresh output of a forced
// command. (Standard input is read as it comes and never copied here.) Removed, with everything
// in it, when it goes, and when qz ends on a signal (tools/qz/ending_signals.h); one that a qz
// killed outright left is taken away by the next qz that makes one in the same directory.
#pragma once

#include <string>

#include "platform/kernel/host_paths.h"

namespace qz {

class WorkDirectory {
 public:
  WorkDirectory() = default;
  ~WorkDirectory();
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;

  // Makes the directory inside the host directory `where`, its files reachable by DOS paths
  // while it lives. False when it cannot be made there, or no drive letter is free to reach it.
  bool MakeIn(const std::string& where);

  // Makes the directory in $TMPDIR (or /tmp), else in the working directory: the first that
  // works. False after saying that neither does.
  bool MakeForScratch();

  // The host and the DOS path of the file `name` (a short ASCII name) inside the directory.
  std::string HostPath(const std::string& name) const;
  std::string DosPath(const std::string& name) const;

 private:
  qorwin::ReachedPath reached_;  // destroyed after the directory is removed
  int holder_ = -1;              // holds the directory's lock (tools/qz/stale_work_directories.h)
  std::string host_;
  std::string dos_;
};

}  // namespace qz
