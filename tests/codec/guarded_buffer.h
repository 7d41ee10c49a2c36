// A byte area that ends right before an unreadable page, so that reading or writing even one
// byte past its end stops the test with a fault. The area itself may be made unreadable too,
// so that the system cannot read into it.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tarvolk::testing_support {

class GuardedBuffer {
 public:
  // Who may touch the area's own bytes.
  enum class Access { kReadWrite, kNone };

  explicit GuardedBuffer(size_t size, Access access = Access::kReadWrite) : size_(size) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t dataPages = (size + page - 1) / page;
    mapped_ = (dataPages + 1) * page;
    void* base = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) std::abort();
    base_ = static_cast<uint8_t*>(base);
    if (mprotect(base_ + dataPages * page, page, PROT_NONE) != 0) std::abort();
    if (access == Access::kNone && mprotect(base_, dataPages * page, PROT_NONE) != 0) std::abort();
    data_ = base_ + dataPages * page - size;
  }
  GuardedBuffer(const uint8_t* bytes, size_t size) : GuardedBuffer(size) {
    if (size != 0) std::memcpy(data_, bytes, size);
  }
  explicit GuardedBuffer(const std::vector<uint8_t>& bytes)
      : GuardedBuffer(bytes.data(), bytes.size()) {}
  ~GuardedBuffer() { munmap(base_, mapped_); }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  uint8_t* data() { return data_; }
  size_t size() const { return size_; }
  std::vector<uint8_t> Take(size_t count) const { return {data_, data_ + count}; }

 private:
  uint8_t* base_ = nullptr;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;
};

}  // namespace tarvolk::testing_support
