// The progress line of a long pack, unpack or test: percentage, speed and time left, on
// standard error, only when that is a terminal and the work is large enough to wait for.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace qz {

// Work on fewer bytes than this ends before a progress line would help.
inline constexpr uint64_t kProgressThreshold = 4u << 20;

// The shortest time between two redraws: the line is drawn at most four times a second.
inline constexpr std::chrono::milliseconds kRedrawInterval{250};

// The progress text for `done` of `total` bytes of the file `name` after `seconds`:
// "qz: notes.txt  42%  12.3 MB/s  0:05 left" (the speed and the time left once they can be
// told). `name` is shown escaped.
std::string ProgressText(std::string_view name, uint64_t done, uint64_t total, double seconds);

// One piece of work over `total` bytes (0: not known yet). Shows nothing unless `wanted` (qz
// is neither quiet nor verbose: the verbose box log would break the line),
// standard error is a terminal and `total` is at least kProgressThreshold; then the first
// Advance draws the line, later ones redraw it at most every kRedrawInterval, a message line
// written meanwhile clears it first (tools/qz/console.h), and it is cleared when the object goes.
class Progress {
 public:
  Progress(std::string name, uint64_t total, bool wanted);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // `done` bytes of the total are done.
  void Advance(uint64_t done);

  // The total, for work whose size is learnt only once it has begun (a container on a pipe,
  // from its header); a total already known stays.
  void SetTotalIfUnknown(uint64_t total) {
    if (total_ == 0) total_ = total;
  }

  // Advances with every read of the file whose host path, links resolved, is `hostPath`, as
  // the program's operations read it through the platform (the file pointer after each read
  // is the bytes done). Ends with the object.
  void FollowReadsOf(const std::string& hostPath);

  // Advances with every write through the platform (the file pointer after it is the bytes
  // done): the restore writes only the file it restores. Ends with the object.
  void FollowWrites();

 private:
  std::string name_;
  uint64_t total_;
  bool wanted_;
  bool watching_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_;
  bool drawn_ = false;
};

}  // namespace qz
