#include "platform/user/channel/exit_cleanup.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace qorwin::channel {
namespace {

// Plain data only: the table must still be there when the exit hook runs, after other
// program-wide objects may already have been destroyed.
struct ExitEntry {
  bool used;
  pid_t owner;  // a forked child inherits the table but not the sockets
  dev_t device;
  ino_t inode;
  char path[sizeof(sockaddr_un::sun_path)];
};

constexpr int kExitEntries = 16;
ExitEntry g_entries[kExitEntries];
std::mutex g_entriesMutex;
std::once_flag g_hookInstalled;

void RemoveSocketsAtExit() {
  std::lock_guard<std::mutex> guard(g_entriesMutex);
  const pid_t self = ::getpid();
  for (ExitEntry& entry : g_entries) {
    if (entry.used && entry.owner == self) RemoveOwnSocket(entry.path, entry.device, entry.inode);
    entry.used = false;
  }
}

}  // namespace

int RemoveSocketAtExit(const std::string& path, dev_t device, ino_t inode) {
  if (path.size() >= sizeof(ExitEntry::path)) return -1;
  std::call_once(g_hookInstalled, [] { std::atexit(RemoveSocketsAtExit); });
  std::lock_guard<std::mutex> guard(g_entriesMutex);
  for (int slot = 0; slot < kExitEntries; ++slot) {
    ExitEntry& entry = g_entries[slot];
    if (entry.used) continue;
    entry.used = true;
    entry.owner = ::getpid();
    entry.device = device;
    entry.inode = inode;
    std::memcpy(entry.path, path.c_str(), path.size() + 1);
    return slot;
  }
  return -1;
}

void ForgetSocketAtExit(int slot) {
  if (slot < 0 || slot >= kExitEntries) return;
  std::lock_guard<std::mutex> guard(g_entriesMutex);
  g_entries[slot].used = false;
}

void RemoveOwnSocket(const char* path, dev_t device, ino_t inode) {
  struct stat info;
  if (::lstat(path, &info) != 0) return;
  if (!S_ISSOCK(info.st_mode) || info.st_dev != device || info.st_ino != inode) return;
  ::unlink(path);
}

}  // namespace qorwin::channel
