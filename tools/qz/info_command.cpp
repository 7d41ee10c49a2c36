// qz info (list, -l): the description of each container, read from its header and chunk
// headers (tools/qz/container_listing.h), as text or JSON on standard output.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "tools/qz/commands.h"
#include "tools/qz/container_listing.h"
#include "tools/qz/container_summary.h"
#include "tools/qz/ending_signals.h"
#include "tools/qz/report.h"
#include "tools/qz/shown_text.h"

namespace qz {

namespace {

// Gives true when `file` is a sound container; false also when it cannot be read.
bool InfoOne(const Options& options, const std::string& file, bool first) {
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) {
    Fail(file + ": is a directory");
    return false;
  }
  if (!std::filesystem::is_regular_file(file, error)) {
    Fail(file + (error ? ": " + error.message() : ": not a regular file"));
    return false;
  }
  const uintmax_t size = std::filesystem::file_size(file, error);
  if (error) {
    Fail(file + ": " + error.message());
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Fail(file + ": cannot be read");
    return false;
  }
  if (options.json) {
    const ContainerSummary summary = SummarizeContainer(in, size);
    std::cout << DescribeContainerAsJson(summary, file) << "\n";
    return summary.Sound();
  }
  if (!first) std::cout << "\n";
  std::cout << "file:           " << Escaped(file) << "\n";
  return DescribeContainer(in, size, std::cout);
}

}  // namespace

int InfoAll(const Options& options) {
  bool allSound = true;
  bool first = true;
  for (const std::string& file : options.files) {
    if (!InfoOne(options, file, first)) allSound = false;
    first = false;
    // A reader that went away ends qz quietly, as SIGPIPE would.
    if (!std::cout.flush() && errno == EPIPE) EndOnBrokenPipe();
  }
  std::cout.flush();
  return allSound ? kExitSuccess : kExitFailure;
}

}  // namespace qz
