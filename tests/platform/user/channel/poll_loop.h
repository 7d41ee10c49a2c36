// A small event loop over poll(2) for tests and test programs that run a channel server without
// the user layer: sources may be added and removed from inside callbacks, and a callback may run
// the loop again (as a modal loop does).
#pragma once

#include <poll.h>

#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/user/channel/channel_server.h"

namespace qorwin::channel::testing {

class PollLoop {
 public:
  FdWatcher Watcher() {
    return FdWatcher{
        [this](int fd, std::function<void()> onReadable) { return Add(fd, std::move(onReadable)); },
        [this](int id) { Remove(id); }};
  }

  int Add(int fd, std::function<void()> onReadable) {
    const int id = nextId_++;
    sources_[id] = Source{fd, std::make_shared<std::function<void()>>(std::move(onReadable))};
    return id;
  }

  void Remove(int id) { sources_.erase(id); }

  // Polls every source once, waiting at most `timeoutMs` (-1: until one is ready), and runs the
  // callbacks of the ready ones that are still watched. Gives true when any ran.
  bool RunOnce(int timeoutMs) {
    std::vector<int> ids;
    std::vector<pollfd> watched;
    for (const auto& [id, source] : sources_) {
      ids.push_back(id);
      watched.push_back(pollfd{source.fd, POLLIN, 0});
    }
    const int ready = ::poll(watched.data(), watched.size(), timeoutMs);
    if (ready <= 0) return false;
    bool ran = false;
    for (size_t i = 0; i < watched.size(); ++i) {
      if (watched[i].revents == 0) continue;
      auto found = sources_.find(ids[i]);
      if (found == sources_.end()) continue;  // removed by an earlier callback
      std::shared_ptr<std::function<void()>> callback = found->second.callback;
      (*callback)();
      ran = true;
    }
    return ran;
  }

  size_t SourceCount() const { return sources_.size(); }

 private:
  struct Source {
    int fd;
    std::shared_ptr<std::function<void()>> callback;
  };
  std::map<int, Source> sources_;
  int nextId_ = 1;
};

}  // namespace qorwin::channel::testing
