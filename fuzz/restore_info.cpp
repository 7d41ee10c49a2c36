// qz's description of arbitrary container files, as text and as JSON: nothing may crash or
// read past the input, whatever the header and the chunk headers claim.
#include <cstdint>
#include <sstream>
#include <string>

#include "tools/qz/container_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  qz::DescribeContainer(in, size, out);
  std::istringstream again(std::string(reinterpret_cast<const char*>(data), size));
  const qz::ContainerSummary summary = qz::SummarizeContainer(again, size);
  qz::DescribeContainerAsJson(summary, "fuzzed.qz");
  return 0;
}
