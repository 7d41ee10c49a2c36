#include "tools/qz/ending_signals.h"

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "platform/kernel/kernel.h"

namespace qz {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The scratch directories alive. Never destroyed: an ending may come while the process exits.
struct Scratch {
  std::mutex mutex;
  std::set<std::string> directories;
  bool ending = false;
};

Scratch& Directories() {
  static Scratch* scratch = new Scratch;
  return *scratch;
}

// The signals watched: the four, but for those that qz's parent left ignored (nohup ignores
// SIGHUP), which stay ignored, as gzip leaves them.
sigset_t& Watched() {
  static sigset_t set;
  return set;
}

bool& PipeSignalIgnored() {
  static bool ignored = false;
  return ignored;
}

// Removes everything of qz's, then ends the process by signal `number`.
[[noreturn]] void EndBy(int number) {
  qorwin::EndFileCreation();
  {
    Scratch& scratch = Directories();
    // Held to the end: no directory is made or forgotten after this.
    scratch.mutex.lock();
    scratch.ending = true;
    for (const std::string& directory : scratch.directories) {
      // A file the main thread was making in it as the listing ran would keep the directory:
      // a second pass takes it.
      for (int pass = 0; pass < 3; ++pass) {
        std::error_code error;
        std::filesystem::remove_all(directory, error);
        if (!std::filesystem::exists(directory, error)) break;
      }
    }
  }
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
  // A closed pipe where SIGPIPE was left ignored: the status the signal would have given.
  if (number == SIGPIPE && PipeSignalIgnored()) _exit(128 + SIGPIPE);
  // Pending on this thread (or already so, for a SIGPIPE of a write), then let through.
  raise(number);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  _exit(128 + number);
}

void WaitForEndingSignals() {
  for (;;) {
    int number = 0;
    if (sigwait(&Watched(), &number) == 0) EndBy(number);
  }
}

}  // namespace

void WatchEndingSignals() {
  sigset_t& set = Watched();
  sigemptyset(&set);
  for (int number : kEndingSignals) {
    struct sigaction current {};
    if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
      if (number == SIGPIPE) PipeSignalIgnored() = true;
      continue;
    }
    sigaddset(&set, number);
  }
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(WaitForEndingSignals).detach();
}

bool MakeScratchDirectory(std::string* pattern) {
  Scratch& scratch = Directories();
  std::lock_guard<std::mutex> guard(scratch.mutex);
  if (scratch.ending || ::mkdtemp(pattern->data()) == nullptr) return false;
  scratch.directories.insert(*pattern);
  return true;
}

void RemoveScratchDirectory(const std::string& path) {
  Scratch& scratch = Directories();
  std::lock_guard<std::mutex> guard(scratch.mutex);
  std::error_code error;
  std::filesystem::remove_all(path, error);
  scratch.directories.erase(path);
}

void EndOnBrokenPipe() { EndBy(SIGPIPE); }

}  // namespace qz
