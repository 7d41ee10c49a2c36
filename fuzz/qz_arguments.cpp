// qz's command line over arbitrary arguments (the input cut at each zero byte): the reading
// ends, and a line it runs fits the rules it promises: a command, -o with one file and no -r,
// never -f with -u, -c and -o apart, "-" at most once and never for info, --name only for
// pack of standard input, a number of threads within its bounds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/qz/arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments(1);
  for (size_t at = 0; at < size; ++at) {
    if (data[at] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back().push_back(static_cast<char>(data[at]));
    }
  }
  qz::Options options;
  std::string error;
  const qz::Parsed parsed = qz::ParseArguments(arguments, &options, &error);
  if (parsed == qz::Parsed::kUsageError && error.empty()) std::abort();
  if (parsed != qz::Parsed::kRun) return 0;
  if (options.command == qz::Command::kNone) std::abort();
  if (!options.output.empty() && (options.files.size() > 1 || options.recursive)) std::abort();
  if (!options.output.empty() && options.toStandardOutput) std::abort();
  if (options.force && options.update) std::abort();
  if (options.threads < 0 || options.threads > qz::kMostThreads) std::abort();
  int fromInput = 0;
  for (const std::string& file : options.files) {
    if (file != "-") continue;
    ++fromInput;
    if (options.command == qz::Command::kInfo) std::abort();
  }
  if (fromInput > 1) std::abort();
  if (!options.name.empty()) {
    if (options.command != qz::Command::kPack) std::abort();
    if (!options.files.empty() && fromInput == 0) std::abort();
    if (options.name.find('/') != std::string::npos) std::abort();
  }
  return 0;
}
