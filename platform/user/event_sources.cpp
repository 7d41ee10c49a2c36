// The event sources: descriptors that the program's loops poll besides the queue.
#include "platform/user/event_sources.h"

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace qorwin {
namespace {

struct EventSource {
  EventSourceId id;
  int fd;
  // Shared so that a callback keeps itself alive when it removes its own source.
  std::shared_ptr<std::function<void()>> onReadable;
};

struct Sources {
  std::vector<EventSource> list;
  EventSourceId nextId = 1;
  bool warnedIdle = false;
};

Sources& AllSources() {
  static Sources sources;
  return sources;
}

}  // namespace

EventSourceId AddEventSource(int fd, std::function<void()> onReadable) {
  if (fd < 0 || !onReadable) return -1;
  Sources& sources = AllSources();
  const EventSourceId id = sources.nextId++;
  sources.list.push_back(
      EventSource{id, fd, std::make_shared<std::function<void()>>(std::move(onReadable))});
  return id;
}

void RemoveEventSource(EventSourceId id) {
  auto& list = AllSources().list;
  std::erase_if(list, [id](const EventSource& source) { return source.id == id; });
}

bool DispatchEventSources(int timeoutMs) {
  Sources& sources = AllSources();
  // Work from a copy: callbacks may add and remove sources.
  const std::vector<EventSource> watched = sources.list;
  if (watched.empty() && timeoutMs < 0 && !sources.warnedIdle) {
    sources.warnedIdle = true;
    std::fprintf(stderr, "qorwin: waiting for a message, but nothing is left that could send one\n");
  }
  std::vector<pollfd> fds;
  fds.reserve(watched.size());
  for (const EventSource& source : watched) fds.push_back(pollfd{source.fd, POLLIN, 0});
  const int ready = poll(fds.data(), fds.size(), timeoutMs);
  if (ready <= 0) return false;  // nothing ready, or interrupted (EINTR): the caller loops
  bool ran = false;
  for (size_t i = 0; i < fds.size(); ++i) {
    if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) continue;
    // A source removed by an earlier callback of this round is not run.
    std::shared_ptr<std::function<void()>> callback;
    for (const EventSource& source : sources.list) {
      if (source.id == watched[i].id) callback = source.onReadable;
    }
    if (!callback) continue;
    (*callback)();
    ran = true;
  }
  return ran;
}

}  // namespace qorwin
