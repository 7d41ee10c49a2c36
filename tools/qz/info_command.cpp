// qz info (list, -l): the description of each container, read and decoded through the
// restore's stages (tools/qz/container_listing.h), as text or JSON on standard output.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "tools/qz/commands.h"
#include "tools/qz/container_listing.h"
#include "tools/qz/container_summary.h"
#include "tools/qz/ending_signals.h"
#include "tools/qz/operations.h"
#include "tools/qz/report.h"
#include "tools/qz/shown_text.h"

namespace qz {

namespace {

// A file that cannot be read: said on standard error, and with --json as one object of its
// own on standard output, so that a script hears of every file it named. Gives false.
bool Unreadable(const Options& options, const std::string& file, const std::string& why) {
  Fail(file + ": " + why);
  if (options.json) std::cout << DescribeUnreadableAsJson(file, why) << "\n";
  return false;
}

// Gives false when the restore would refuse `file` (or it cannot be read), true for a sound
// container and for one that cannot be verified.
bool InfoOne(const Options& options, const std::string& file, bool first) {
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) {
    return Unreadable(options, file, "is a directory \u2014 -r takes the containers in it");
  }
  if (!std::filesystem::is_regular_file(file, error)) {
    return Unreadable(options, file, error ? error.message() : "not a regular file");
  }
  const uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return Unreadable(options, file, error.message());
  std::ifstream in(file, std::ios::binary);
  if (!in) return Unreadable(options, file, "cannot be read");
  const ContainerSummary summary = SummarizeContainer(in, size, ThreadsFor(options.threads));
  if (options.json) {
    std::cout << DescribeContainerAsJson(summary, file) << "\n";
  } else {
    if (!first) std::cout << "\n";
    std::cout << "file:           " << Escaped(file) << "\n";
    DescribeSummary(summary, std::cout);
  }
  return summary.verdict() != Verdict::kDamaged;
}

}  // namespace

int InfoAll(const Options& options, const std::vector<std::string>& files) {
  bool allSound = true;
  bool first = true;
  for (const std::string& file : files) {
    if (!InfoOne(options, file, first)) allSound = false;
    first = false;
    // A reader that went away ends qz quietly, as SIGPIPE would.
    if (!std::cout.flush() && errno == EPIPE) EndOnBrokenPipe();
  }
  std::cout.flush();
  return allSound ? kExitSuccess : kExitFailure;
}

}  // namespace qz
