/*
 * Draws a status line for long work and limits how often it is redrawn. Progress arrives either by
 * direct calls to Advance or through a transfer watcher, installed by FollowReadsOf or
 * FollowWrites, that turns file positions into such calls. Advance decides whether to draw,
 * ProgressText builds the line, and the destructor removes the watcher and the line.
 */
#include "tools/qz/progress.h"

#include <cstdio>
#include <utility>

#include "platform/kernel/kernel.h"
#include "tools/qz/console.h"
#include "tools/qz/shown_text.h"

namespace qz {

namespace {

std::string Duration(double seconds) {
  // Rounds to the nearest second: 59.6 becomes 60 and shows as 1:00, while 3725 shows as 1:02:05.
  const auto whole = static_cast<uint64_t>(seconds + 0.5);
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof(text), "%llu:%02llu:%02llu",
                  static_cast<unsigned long long>(whole / 3600),
                  static_cast<unsigned long long>(whole / 60 % 60),
                  static_cast<unsigned long long>(whole % 60));
  } else {
    std::snprintf(text, sizeof(text), "%llu:%02llu", static_cast<unsigned long long>(whole / 60),
                  static_cast<unsigned long long>(whole % 60));
  }
  return text;
}

}  // namespace

std::string ProgressText(std::string_view name, uint64_t done, uint64_t total, double seconds) {
  // Keeps the percentage within 100 and stops the unsigned total - done below from wrapping round.
  if (done > total) done = total;
  const unsigned percent =
      total == 0 ? 100u : static_cast<unsigned>(done * 100 / total);
  char numbers[96];
  std::snprintf(numbers, sizeof(numbers), "  %3u%%", percent);
  std::string text = "qz: " + Escaped(name) + numbers;
  // Speed and time left mean something once a little time has passed.
  if (seconds >= 0.05 && done > 0) {
    const double bytesPerSecond = static_cast<double>(done) / seconds;
    std::snprintf(numbers, sizeof(numbers), "  %.1f MB/s", bytesPerSecond / 1e6);
    text += numbers;
    // With 30 MB of 40 MB done in 3 seconds, the speed is 10 MB/s and the remaining 10 MB give
    // 0:01 left.
    text += "  " + Duration(static_cast<double>(total - done) / bytesPerSecond) + " left";
  }
  return text;
}

Progress::Progress(std::string name, uint64_t total, bool wanted)
    : name_(std::move(name)),
      total_(total),
      wanted_(wanted && ErrorIsTerminal()),
      start_(std::chrono::steady_clock::now()) {}

Progress::~Progress() {
  // The watcher holds a pointer to this object, so it must not outlive it.
  if (watching_) qorwin::WatchTransfers(nullptr);
  if (drawn_) ClearStatus();
}

void Progress::Advance(uint64_t done) {
  // An unknown total is 0 and so falls below the threshold: nothing is drawn until the total is
  // set.
  if (!wanted_ || total_ < kProgressThreshold) return;
  const auto now = std::chrono::steady_clock::now();
  // drawn_ is tested first because lastDrawn_ holds no drawing time before the first draw.
  if (drawn_ && now - lastDrawn_ < kRedrawInterval) return;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  DrawStatus(ProgressText(name_, done, total_, seconds));
  lastDrawn_ = now;
  drawn_ = true;
}

void Progress::FollowReadsOf(const std::string& hostPath) {
  if (!wanted_) return;
  watching_ = true;
  qorwin::WatchTransfers([this, hostPath](const qorwin::Transfer& transfer) {
    if (transfer.write || transfer.hostPath != hostPath) return;
    // The sum is where the transfer ended: 4096 bytes at position 65536 report 69632 done.
    Advance(static_cast<uint64_t>(transfer.position) + transfer.count);
  });
}

void Progress::FollowWrites() {
  if (!wanted_) return;
  watching_ = true;
  qorwin::WatchTransfers([this](const qorwin::Transfer& transfer) {
    if (transfer.write) Advance(static_cast<uint64_t>(transfer.position) + transfer.count);
  });
}

}  // namespace qz
