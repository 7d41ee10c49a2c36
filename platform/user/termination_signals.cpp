#include "platform/user/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/user/event_sources.h"
#include "platform/user/window_state.h"

namespace qorwin {
namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler only writes a byte here; the loop reads it.
int g_signalPipe[2] = {-1, -1};
EventSourceId g_signalWatch = -1;

void NoteSignal(int number) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  // A full pipe already holds a signal that the loop has yet to see.
  if (::write(g_signalPipe[1], &byte, 1) < 0) {
  }
  errno = saved;
}

void CloseProgramWindows() {
  unsigned char bytes[64];
  while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
  }
  RequestProgramClose();
}

}  // namespace

bool WatchTerminationSignals(std::string* error) {
  if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    *error = std::string("cannot watch for signals: ") + std::strerror(errno);
    return false;
  }
  if (g_signalWatch < 0) g_signalWatch = AddEventSource(g_signalPipe[0], CloseProgramWindows);
  if (g_signalWatch < 0) {
    *error = "cannot watch for signals";
    return false;
  }
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes of a running command go on; only the loop's wait wakes up.
  action.sa_flags = SA_RESTART;
  for (int number : kTerminationSignals) {
    if (::sigaction(number, &action, nullptr) != 0) {
      *error = std::string("cannot watch for signals: ") + std::strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace qorwin
