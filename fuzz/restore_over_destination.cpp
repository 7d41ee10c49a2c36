// The restore operation on arbitrary container files, over an existing older file: whatever the
// input, that file is afterwards either replaced by a complete restored file (as long as the
// header records, matching the check value where the header carries one) or exactly as it was,
// and no temporary file is ever left behind.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec/check_value.h"
#include "codec/container_format.h"
#include "codec/unpack_file.h"
#include "fuzz/restore_sandbox.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace {

const std::string kOlder = "the older file under the destination's name";

// The files in the directory but the two of the run.
std::vector<std::string> Leftovers(const std::string& directory) {
  std::vector<std::string> names;
  for (const std::string& name : tarvolk_fuzz::FilesIn(directory)) {
    if (name != "IN.QZ" && name != "OUT.DAT") names.push_back(name);
  }
  return names;
}

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "restore_over_destination: %s\n", what);
    std::abort();
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  Check(file != nullptr, "cannot write a file");
  if (size != 0) Check(std::fwrite(data, 1, size, file) == size, "cannot write a file");
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tarvolk_fuzz::RestoreSandbox& program = tarvolk_fuzz::TheRestoreSandbox();
  const std::string container = program.root + "/IN.QZ";
  const std::string restored = program.root + "/OUT.DAT";
  WriteAll(container, data, size);
  WriteAll(restored, reinterpret_cast<const uint8_t*>(kOlder.data()), kOlder.size());
  // Older than any date a sound header can record, but for the very first DOS second.
  struct timespec times[2] = {{315532800, 0}, {315532800, 0}};
  Check(utimensat(AT_FDCWD, restored.c_str(), times, 0) == 0, "cannot date the older file");

  const int32_t result = tarvolk::UnpackFile(nullptr, "C:\\IN.QZ", "C:\\OUT.DAT",
                                             program.plain.data(), program.packed.data(),
                                             tarvolk::kNothingBetweenPieces);
  qorwin::testing::ClearUserEvents();

  Check(qorwin::testing::OpenFileHandles() == 0, "a file was left open");
  Check(Leftovers(program.root).empty(), "a temporary file was left behind");
  Check(result >= -1, "a result below -1");
  const std::string after = ReadAll(restored);
  if (result == -1 || after == kOlder) {
    Check(after == kOlder, "a failed restore changed the older file");
    return 0;
  }
  // Replaced: by the whole file the header describes.
  Check(size >= 64, "a restore without a header");
  const tarvolk::ContainerHeader header = tarvolk::ReadContainerHeader(data);
  Check(static_cast<size_t>(result) == after.size(), "the result is not the restored size");
  Check(result == header.sourceSize, "the restored size is not the recorded one");
  uint32_t recorded = 0;
  if (tarvolk::ReadCheckMark(header, &recorded)) {
    const uint32_t actual = tarvolk::ExtendCheckValue(
        tarvolk::kEmptyCheckValue, reinterpret_cast<const uint8_t*>(after.data()), after.size());
    Check(actual == recorded, "the restored bytes do not match the check value");
  }
  return 0;
}
