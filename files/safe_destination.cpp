#include "files/safe_destination.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "text/text.h"

namespace tarvolk {

namespace {

// "~TV" and five hexadecimal digits, ".TMP": a DOS name, so that the DOS namespace opens it
// like any other, and one that a person sees at once is not theirs.
constexpr int kTemporaryNameLength = 12;
constexpr int kNamesTried = 100;

// The next number to try. It starts somewhere different in every run, so that two programs
// writing into one directory seldom meet; when they do, creating the file fails for one of
// them and it takes the next number.
uint32_t NextTemporaryNumber() {
  static uint32_t next = static_cast<uint32_t>(
      std::chrono::system_clock::now().time_since_epoch().count() ^
      reinterpret_cast<uintptr_t>(&next));
  return next++ & 0xFFFFF;
}

bool CopyText(char* to, size_t size, const std::string& text) {
  if (text.size() >= size) return false;
  std::memcpy(to, text.c_str(), text.size() + 1);
  return true;
}

// Whether `name` names a file that can be written in place: it opens for reading and writing
// and is a regular file. A missing file (`*exists` false) can be made instead.
bool IsWritableFile(const char* name, bool* exists) {
  qorwin::OFSTRUCT info{};
  const qorwin::HFILE file = qorwin::OpenFile(name, &info, qorwin::OF_READWRITE);
  if (file == qorwin::HFILE_ERROR) {
    *exists = !qorwin::IsMissingFileError(info.nErrCode);
    return !*exists;
  }
  *exists = true;
  const bool regular = qorwin::IsRegularFile(file) != qorwin::FALSE;
  qorwin::_lclose(file);
  return regular;
}

}  // namespace

SafeDestination::~SafeDestination() { Abandon(); }

bool SafeDestination::Begin(const char* destination) {
  Abandon();
  std::string target;
  if (qorwin::FollowLinks(destination, &target) != 0) return false;
  if (!CopyText(target_, sizeof(target_), target)) return false;
  bool exists = false;
  if (!IsWritableFile(target_, &exists)) return false;

  // Beside the target, so that the rename is one step within one directory.
  const int16_t backslash = FindLastChar(target_, '\\');
  if (backslash < 0) return false;
  const std::string directory(target_, static_cast<size_t>(backslash) + 1);
  if (directory.size() + kTemporaryNameLength >= sizeof(temporary_)) return false;
  for (int attempt = 0; attempt < kNamesTried; ++attempt) {
    char name[kTemporaryNameLength + 1];
    std::snprintf(name, sizeof(name), "~TV%05X.TMP", static_cast<unsigned>(NextTemporaryNumber()));
    CopyText(temporary_, sizeof(temporary_), directory + name);
    qorwin::WORD error = 0;
    const qorwin::HFILE file = qorwin::CreateNewFile(temporary_, &error);
    if (file != qorwin::HFILE_ERROR) {
      qorwin::_lclose(file);
      made_ = true;
      return true;
    }
    if (error != qorwin::kDosErrorFileExists) break;
  }
  temporary_[0] = '\0';
  return false;
}

bool SafeDestination::Commit() {
  if (!made_) return false;
  // A destination that vanished meanwhile has no bits to hand on; the new file keeps its own.
  qorwin::CopyFileAccess(target_, temporary_);
  if (qorwin::ReplaceFile(temporary_, target_) != 0) {
    Abandon();
    return false;
  }
  made_ = false;
  temporary_[0] = '\0';
  return true;
}

void SafeDestination::Abandon() {
  if (!made_) return;
  qorwin::OFSTRUCT info{};
  qorwin::OpenFile(temporary_, &info, qorwin::OF_DELETE);
  made_ = false;
  temporary_[0] = '\0';
}

}  // namespace tarvolk
