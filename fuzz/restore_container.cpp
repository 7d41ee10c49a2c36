// The restore operation on arbitrary container files: each input is written to a file of its
// own and restored to another. Nothing may crash, every file is closed afterwards, and the
// restored file never holds more than the chunks it was read from allow.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "codec/lzss.h"
#include "codec/unpack_file.h"
#include "fuzz/restore_sandbox.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace {

uint32_t Get32(const uint8_t* at) {
  return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// The most bytes a restore can write from these chunks: a stored chunk its payload, a packed
// one at most a work area.
uint64_t LargestRestore(const uint8_t* data, size_t size) {
  uint64_t largest = 0;
  size_t at = 64;
  while (at + 10 <= size) {
    const uint16_t method = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
    const uint32_t payloadLength = Get32(data + at + 2);
    if (method != 0 && method != 2) break;
    if (payloadLength > static_cast<uint32_t>(tarvolk::kLzssAreaSize)) break;
    largest += method == 0 ? payloadLength : static_cast<uint32_t>(tarvolk::kLzssAreaSize);
    at += 10 + static_cast<size_t>(payloadLength);
  }
  return largest;
}

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "restore_container: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tarvolk_fuzz::RestoreSandbox& program = tarvolk_fuzz::TheRestoreSandbox();
  const std::string container = program.root + "/IN.QZ";
  const std::string restored = program.root + "/OUT.DAT";
  FILE* file = std::fopen(container.c_str(), "wb");
  Check(file != nullptr, "cannot write the input");
  if (size != 0) Check(std::fwrite(data, 1, size, file) == size, "cannot write the input");
  std::fclose(file);
  unlink(restored.c_str());

  const int32_t result = tarvolk::UnpackFile(nullptr, "C:\\IN.QZ", "C:\\OUT.DAT",
                                             program.plain.data(), program.packed.data(),
                                             tarvolk::kNothingBetweenPieces);
  qorwin::testing::ClearUserEvents();

  Check(qorwin::testing::OpenFileHandles() == 0, "a file was left open");
  Check(result >= -1, "a result below -1");
  struct stat status {};
  if (stat(restored.c_str(), &status) == 0) {
    Check(static_cast<uint64_t>(status.st_size) <= LargestRestore(data, size),
          "the restored file is larger than its chunks allow");
    Check(result == -1 || result == status.st_size, "the result is not the restored size");
  }
  return 0;
}
