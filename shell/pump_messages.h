// Letting waiting messages through in the middle of a piece of work: the step the restore runs
// between its pieces (codec/unpack_file.h), here beside the message loop it stands in for.
#pragma once

namespace tarvolk {

// Takes every waiting message of the program off the queue, translates and dispatches it, and
// returns as soon as none is left; it waits for nothing and translates no accelerators. A quit
// message is not dispatched: it is posted again with its exit code and the function returns,
// so that the main loop still finds it and ends.
void PumpMessages();

}  // namespace tarvolk
