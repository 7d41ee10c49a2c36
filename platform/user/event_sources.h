// Sources of work for the program's one thread besides its own queue: the display's connection
// and the inter-program channel's sockets. GetMessage, PeekMessage and every modal loop poll
// them together; a readable source's callback runs on the program's thread, and may itself run
// a modal loop, so callbacks must be reentrant for other sources.
#pragma once

#include <functional>

namespace qorwin {

using EventSourceId = int;

// Watches `fd` for input; `onReadable` runs each time a loop finds it readable (or hung up).
// Sources may be added or removed from inside any callback.
EventSourceId AddEventSource(int fd, std::function<void()> onReadable);
void RemoveEventSource(EventSourceId id);

// Polls every source once, waiting at most `timeoutMs` (0: not at all, -1: until one is ready),
// and runs the callbacks of those that are ready. Gives true when any callback ran.
bool DispatchEventSources(int timeoutMs);

}  // namespace qorwin
