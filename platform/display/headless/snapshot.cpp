/*
 * Numbers each modal box handed to WriteModalSnapshot and passes its surface, with a file path, to
 * a writer function plugged in from outside. Directory, counter and list of written paths share
 * one state, filled from the environment on first use and kept until ResetSnapshots. The writer is
 * held apart from that state, so a reset does not unplug it.
 */
#include "platform/display/headless/snapshot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/display/headless/headless.h"

namespace qorwin::headless {
namespace {

struct Snapshots {
  bool configured = false;
  std::string directory;  // empty: no snapshots
  int next = 1;
  std::vector<std::string> written;
  bool toldNoWriter = false;
};

Snapshots& State() {
  static Snapshots state;
  return state;
}

// Outside State: starting the numbering again keeps what the program has built in.
SnapshotWriter& Writer() {
  static SnapshotWriter writer = nullptr;
  return writer;
}

// Reads the variable once; a later change counts only after ResetSnapshots. Unset and empty both
// leave the directory empty.
void Configure() {
  Snapshots& state = State();
  if (state.configured) return;
  state.configured = true;
  const char* directory = std::getenv("QORWIN_SNAPSHOTS");
  state.directory = directory != nullptr ? directory : "";
}

// The kind as it may stand in a file name: nothing that could leave the directory.
std::string FileKind(const char* kind) {
  std::string safe;
  for (const char* at = kind != nullptr ? kind : ""; *at != '\0'; ++at) {
    const char c = *at;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_') {
      safe += c;
    }
  }
  // "My Box!" becomes "MyBox"; a null kind, or one like "../" that loses every character, becomes
  // "window".
  return safe.empty() ? "window" : safe;
}

}  // namespace

void WriteModalSnapshot(HWND /*window*/, const Surface& surface, const char* kind) {
  Configure();
  Snapshots& state = State();
  if (state.directory.empty()) return;
  if (Writer() == nullptr) {
    if (!state.toldNoWriter) {
      std::fprintf(stderr, "qorwin: this program writes no snapshots (QORWIN_SNAPSHOTS)\n");
      state.toldNoWriter = true;
    }
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(state.directory, error);
  char number[16];
  // The number is used up even when the write fails: if 0001 fails, the next snapshot is 0002.
  std::snprintf(number, sizeof number, "%04d", state.next++);
  std::string path = state.directory + "/" + number + "-" + FileKind(kind) + ".png";
  if (!Writer()(surface, path.c_str())) {
    std::fprintf(stderr, "qorwin: cannot write the snapshot %s\n", path.c_str());
    return;
  }
  state.written.push_back(path);
}

void BuildInSnapshotWriter(SnapshotWriter writer) { Writer() = writer; }

void ResetSnapshots() {
  State() = Snapshots{};
  Configure();
}

std::vector<std::string> SnapshotPaths() {
  return State().written;
}

}  // namespace qorwin::headless
