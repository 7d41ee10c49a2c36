// qz: the program's compress and restore operations for a terminal. Host paths are taken into
// the DOS namespace of the drive table, the operations run exactly as the program runs them,
// and every message box they show is printed to standard error by the platform's box log.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "codec/container_format.h"
#include "codec/file_dates.h"
#include "codec/lzss.h"
#include "codec/pack_file.h"
#include "codec/unpack_file.h"
#include "files/slot_table.h"
#include "platform/kernel/host_paths.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/resources.h"
#include "platform/user/user.h"
#include "resources/program_resources.h"
#include "shell/program_state.h"
#include "text/text_buffers.h"
#include "tools/qz/container_listing.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 64;

const char kUsage[] =
    "Usage: qz pack SRC DST     compress the file SRC into the QZ container DST\n"
    "       qz unpack SRC DST   restore the file held in the QZ container SRC as DST\n"
    "       qz info FILE        show the header, the chunk table and the ratio of FILE\n"
    "       qz --help           show this help\n"
    "\n"
    "pack and unpack run Tarvolk's own compress and restore operations. Nothing is done\n"
    "when DST is already as new as the file it would be made from (for unpack: as new as\n"
    "the date recorded in SRC); qz then says so. Both give DST the date of the original file.\n"
    "The program's messages are printed to standard error as the message boxes it shows.\n"
    "\n"
    "Paths are host paths; they must lie on a drive of the drive table (QORWIN_DRIVES, by\n"
    "default z: is /) and have a Shift-JIS form of at most 127 bytes as DOS paths.\n"
    "\n"
    "Exit status: 0 on success and when there was nothing to do, 1 after a failure,\n"
    "64 for a usage error.\n";

int UsageError(const std::string& message) {
  std::fprintf(stderr, "qz: %s\nTry 'qz --help'.\n", message.c_str());
  return kExitUsage;
}

int Failure(const std::string& message) {
  std::fprintf(stderr, "qz: %s\n", message.c_str());
  return kExitFailure;
}

// The DOS path of the host path `hostPath`, or false after saying why there is none.
bool ToDosPath(const std::string& hostPath, std::string* dosPath) {
  std::string error;
  if (qorwin::OpenableDosPath(hostPath, dosPath, &error)) return true;
  Failure(error);
  return false;
}

// What the operations need of the program: its resources, the caption and memory prompt, the
// slot table. Boxes are answered by the headless display and printed once, by its log.
void SetUpProgram() {
  setenv("QORWIN_DISPLAY", "headless", 1);
  setenv("QORWIN_BOX_LOG", "1", 1);
  tarvolk::ProgramInstance = qorwin::CreateProgramInstance(tarvolk::ProgramResources());
  qorwin::LoadString(tarvolk::ProgramInstance, 2, tarvolk::CaptionText, tarvolk::kCaptionTextSize);
  qorwin::LoadString(tarvolk::ProgramInstance, 8, tarvolk::MemoryPromptText,
                     tarvolk::kTextBufferSize);
  tarvolk::InitSlotTable();
}

// The two work blocks of a command, locked for the run of qz.
struct WorkBlocks {
  qorwin::HGLOBAL handles[2] = {0, 0};
  uint8_t* plain = nullptr;
  uint8_t* packed = nullptr;

  bool Take() {
    uint8_t* pointers[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
      handles[i] = qorwin::GlobalAlloc(qorwin::GMEM_MOVEABLE, tarvolk::kLzssAreaSize);
      if (handles[i] == 0) return false;
      pointers[i] = static_cast<uint8_t*>(qorwin::GlobalLock(handles[i]));
      if (pointers[i] == nullptr) return false;
    }
    plain = pointers[0];
    packed = pointers[1];
    return true;
  }
  ~WorkBlocks() {
    for (qorwin::HGLOBAL handle : handles) {
      if (handle == 0) continue;
      while (qorwin::GlobalUnlock(handle) != 0) {
      }
      qorwin::GlobalFree(handle);
    }
  }
};

// The restore's newer-destination rule, so that qz can tell "nothing to do" from a restore:
// the operation gives the recorded size either way.
bool RestoreIsUpToDate(const std::string& containerHost, const std::string& destinationDos) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(containerHost, error)) return false;  // a FIFO would block
  std::ifstream in(containerHost, std::ios::binary);
  uint8_t bytes[tarvolk::kContainerHeaderSize];
  if (!in.read(reinterpret_cast<char*>(bytes), sizeof(bytes))) return false;
  const tarvolk::ContainerHeader header = tarvolk::ReadContainerHeader(bytes);
  qorwin::WORD date = 0;
  qorwin::WORD time = 0;
  if (!tarvolk::ReadFileDate(destinationDos.c_str(), &date, &time)) return false;
  const int32_t destinationDate = tarvolk::DosDateToDecimal(date);
  const int32_t destinationTime = tarvolk::DosTimeToDecimal(time);
  return destinationDate > header.sourceDate ||
         (destinationDate == header.sourceDate && destinationTime >= header.sourceTime);
}

int Pack(const std::string& source, const std::string& destination) {
  std::string sourceDos;
  std::string destinationDos;
  if (!ToDosPath(source, &sourceDos) || !ToDosPath(destination, &destinationDos)) {
    return kExitFailure;
  }
  SetUpProgram();
  // The program's compress answers a missing source with "nothing to do"; a person who names
  // one wants to hear that it is not there.
  std::error_code error;
  if (std::filesystem::is_directory(source, error)) return Failure(source + ": is a directory");
  qorwin::OFSTRUCT info{};
  if (qorwin::OpenFile(sourceDos.c_str(), &info, qorwin::OF_EXIST) == qorwin::HFILE_ERROR) {
    return Failure(source + ": no such file, or it cannot be read");
  }
  WorkBlocks blocks;
  if (!blocks.Take()) return Failure("out of memory");
  const int32_t result = tarvolk::PackFile(nullptr, sourceDos.c_str(), destinationDos.c_str(),
                                           blocks.plain, blocks.packed);
  if (result < 0) return kExitFailure;
  if (result == 0) {
    std::printf("qz: %s is up to date (as new as %s); nothing to do\n", destination.c_str(),
                source.c_str());
    return kExitSuccess;
  }
  std::printf("qz: packed %s into %s (%ld bytes)\n", source.c_str(), destination.c_str(),
              static_cast<long>(result));
  return kExitSuccess;
}

int Unpack(const std::string& container, const std::string& destination) {
  std::string containerDos;
  std::string destinationDos;
  if (!ToDosPath(container, &containerDos) || !ToDosPath(destination, &destinationDos)) {
    return kExitFailure;
  }
  SetUpProgram();
  const bool upToDate = RestoreIsUpToDate(container, destinationDos);
  WorkBlocks blocks;
  if (!blocks.Take()) return Failure("out of memory");
  const int32_t result = tarvolk::UnpackFile(nullptr, containerDos.c_str(), destinationDos.c_str(),
                                             blocks.plain, blocks.packed);
  if (result < 0) return kExitFailure;
  if (upToDate) {
    std::printf("qz: %s is up to date (as new as the date recorded in %s); nothing to do\n",
                destination.c_str(), container.c_str());
    return kExitSuccess;
  }
  std::printf("qz: restored %s from %s (%ld bytes)\n", destination.c_str(), container.c_str(),
              static_cast<long>(result));
  return kExitSuccess;
}

int Info(const std::string& file) {
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) return Failure(file + ": is a directory");
  const uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return Failure(file + ": " + error.message());
  std::ifstream in(file, std::ios::binary);
  if (!in) return Failure(file + ": cannot be read");
  std::cout << "file:           " << file << "\n";
  const bool sound = qz::DescribeContainer(in, size, std::cout);
  std::cout.flush();
  return sound ? kExitSuccess : kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  qorwin::IgnoreFileSizeLimitSignal();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.empty()) return UsageError("no command given");
  const std::string& command = arguments[0];
  if (command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return kExitSuccess;
  }
  if (command == "pack" || command == "unpack") {
    if (arguments.size() != 3) return UsageError(command + " takes SRC and DST");
    return command == "pack" ? Pack(arguments[1], arguments[2])
                             : Unpack(arguments[1], arguments[2]);
  }
  if (command == "info") {
    if (arguments.size() != 2) return UsageError("info takes one FILE");
    return Info(arguments[1]);
  }
  return UsageError("unknown command '" + command + "'");
}
