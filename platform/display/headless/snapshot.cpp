/*
 * Keeps one process-wide record of the snapshot directory, the next number and the paths written.
 * The environment is read at the first modal shown or at a reset, and then kept until the next
 * reset.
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
};

Snapshots& State() {
  static Snapshots state;
  return state;
}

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
  // "../box" gives "box"; a null kind, or one with no allowed character, gives "window".
  return safe.empty() ? "window" : safe;
}

}  // namespace

void WriteModalSnapshot(HWND /*window*/, const Surface& surface, const char* kind) {
  Configure();
  Snapshots& state = State();
  if (state.directory.empty()) return;
  std::error_code error;
  // An error here is ignored because the PNG write below then fails and reports the path.
  std::filesystem::create_directories(state.directory, error);
  char number[16];
  // The number is used up even when the write fails, so a failed 0001 is followed by 0002.
  std::snprintf(number, sizeof number, "%04d", state.next++);
  std::string path = state.directory + "/" + number + "-" + FileKind(kind) + ".png";
  if (!WriteSurfacePng(surface, path.c_str())) {
    std::fprintf(stderr, "qorwin: cannot write the snapshot %s\n", path.c_str());
    return;
  }
  state.written.push_back(path);
}

void ResetSnapshots() {
  // This also clears the configured flag, without which Configure would return before reading the
  // environment.
  State() = Snapshots{};
  Configure();
}

std::vector<std::string> SnapshotPaths() {
  return State().written;
}

}  // namespace qorwin::headless
