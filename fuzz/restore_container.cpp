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
#include "files/slot_table.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/resources.h"
#include "platform/user/user.h"
#include "resources/program_resources.h"
#include "shell/program_state.h"
#include "text/text_buffers.h"

namespace {

struct Program {
  std::string root;
  std::vector<uint8_t> plain = std::vector<uint8_t>(tarvolk::kLzssAreaSize);
  std::vector<uint8_t> packed = std::vector<uint8_t>(tarvolk::kLzssAreaSize);
};

void CleanUp();

Program& TheProgram() {
  static Program* program = [] {
    auto* made = new Program;
    char pattern[] = "/tmp/tarvolk-restore-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    made->root = pattern;
    setenv("QORWIN_DRIVES", ("c=" + made->root).c_str(), 1);
    setenv("QORWIN_DISPLAY", "headless", 1);
    setenv("QORWIN_BOX_LOG", "0", 1);
    qorwin::testing::ResetDosNamespace();
    tarvolk::ProgramInstance = qorwin::CreateProgramInstance(tarvolk::ProgramResources());
    qorwin::LoadString(tarvolk::ProgramInstance, 2, tarvolk::CaptionText,
                       tarvolk::kCaptionTextSize);
    tarvolk::InitSlotTable();
    std::atexit(CleanUp);
    return made;
  }();
  return *program;
}

void CleanUp() {
  const Program& program = TheProgram();
  unlink((program.root + "/IN.QZ").c_str());
  unlink((program.root + "/OUT.DAT").c_str());
  rmdir(program.root.c_str());
}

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
  Program& program = TheProgram();
  const std::string container = program.root + "/IN.QZ";
  const std::string restored = program.root + "/OUT.DAT";
  FILE* file = std::fopen(container.c_str(), "wb");
  Check(file != nullptr, "cannot write the input");
  if (size != 0) Check(std::fwrite(data, 1, size, file) == size, "cannot write the input");
  std::fclose(file);
  unlink(restored.c_str());

  const int32_t result = tarvolk::UnpackFile(nullptr, "C:\\IN.QZ", "C:\\OUT.DAT",
                                             program.plain.data(), program.packed.data());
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
