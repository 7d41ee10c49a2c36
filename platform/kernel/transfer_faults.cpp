// Injected read and write faults for tests: a device that reports an I/O error is hard to come
// by, so the file calls ask here before each transfer whether it is to fail. A host's watcher
// is told here after each transfer.
#include "platform/kernel/transfer_faults.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <utility>

#include "platform/kernel/host_calls.h"
#include "platform/kernel/kernel.h"

namespace qorwin {
namespace {

std::function<bool(const Transfer&)>& Faults() {
  static std::function<bool(const Transfer&)> faults;
  return faults;
}

std::function<void(const Transfer&)>& Watcher() {
  static std::function<void(const Transfer&)> watcher;
  return watcher;
}

// The file pointer of `handle` before a transfer that has moved `moved` bytes so far: a regular
// file's position is moved on only after its watcher was told; a stream's pointer is the host's.
LONG PositionBefore(const detail::OpenHandle& handle, uint32_t moved) {
  if (handle.regular) return static_cast<LONG>(handle.position);
  return static_cast<LONG>(host::Seek(handle.fd, 0, SEEK_CUR).value) - static_cast<LONG>(moved);
}

// The transfer on `handle` with its file's path and size as they are now.
Transfer DescribeTransfer(const detail::OpenHandle& handle, bool write, uint32_t count,
                          LONG position) {
  Transfer transfer;
  transfer.write = write;
  transfer.hostPath = host::DescriptorPath(handle.fd).value_or("");
  transfer.position = position;
  transfer.count = count;
  host::Result<struct stat> status = host::FileStatus(handle.fd);
  transfer.fileSize = status.ok() ? static_cast<LONG>(status.value.st_size) : 0;
  return transfer;
}

}  // namespace

void WatchTransfers(std::function<void(const Transfer&)> watcher) {
  Watcher() = std::move(watcher);
}

namespace detail {

bool TransferFails(const OpenHandle& handle, bool write, uint32_t count) {
  const auto& fails = Faults();
  if (!fails) return false;
  return fails(DescribeTransfer(handle, write, count, PositionBefore(handle, 0)));
}

void TellTransferWatcher(const OpenHandle& handle, bool write, uint32_t count) {
  const auto& watcher = Watcher();
  if (!watcher) return;
  watcher(DescribeTransfer(handle, write, count, PositionBefore(handle, count)));
}

}  // namespace detail

namespace testing {

void FailTransfersWhere(std::function<bool(const Transfer&)> fails) {
  Faults() = std::move(fails);
}

}  // namespace testing

}  // namespace qorwin
