// Injected read and write faults for tests: a device that reports an I/O error is hard to come
// by, so the file calls ask here before each transfer whether it is to fail.
#include "platform/kernel/transfer_faults.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <utility>

#include "platform/kernel/host_calls.h"
#include "platform/kernel/kernel.h"

namespace qorwin {
namespace {

std::function<bool(const testing::Transfer&)>& Faults() {
  static std::function<bool(const testing::Transfer&)> faults;
  return faults;
}

}  // namespace

namespace detail {

bool TransferFails(const OpenHandle& handle, bool write, UINT count) {
  const auto& fails = Faults();
  if (!fails) return false;
  testing::Transfer transfer;
  transfer.write = write;
  transfer.hostPath = host::DescriptorPath(handle.fd).value_or("");
  transfer.position = static_cast<LONG>(handle.regular ? handle.position
                                                       : host::Seek(handle.fd, 0, SEEK_CUR).value);
  transfer.count = count;
  host::Result<struct stat> status = host::FileStatus(handle.fd);
  transfer.fileSize = status.ok() ? static_cast<LONG>(status.value.st_size) : 0;
  return fails(transfer);
}

}  // namespace detail

namespace testing {

void FailTransfersWhere(std::function<bool(const Transfer&)> fails) {
  Faults() = std::move(fails);
}

}  // namespace testing

}  // namespace qorwin
