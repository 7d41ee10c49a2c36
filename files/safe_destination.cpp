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
      static_cast<uintptr_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
      reinterpret_cast<uintptr_t>(&next));
  return next++ & 0xFFFFF;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Whether a host file name has the form of this program's temporary files.
bool IsTemporaryName(std::string_view name) {
  if (name.size() != kTemporaryNameLength) return false;
  if (name.substr(0, 3) != "~TV" || name.substr(8) != ".TMP") return false;
  for (size_t i = 3; i < 8; ++i) {
    if (!IsHexDigit(name[i])) return false;
  }
  return true;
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

bool SafeDestination::Begin(const char* destination, const char* madeFrom) {
  Abandon();
  // Read now, while the file it is made from is surely there; given to the new file at the end.
  hasAccess_ = madeFrom != nullptr && qorwin::ReadFileAccess(madeFrom, &access_) == 0;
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
  // The directory without its last backslash, but for a drive's root ("C:\").
  const std::string listed =
      directory.size() > 3 ? directory.substr(0, directory.size() - 1) : directory;
  qorwin::RemoveStaleTemporaryFiles(listed.c_str(), IsTemporaryName);
  for (int attempt = 0; attempt < kNamesTried; ++attempt) {
    char name[kTemporaryNameLength + 1];
    std::snprintf(name, sizeof(name), "~TV%05X.TMP", static_cast<unsigned>(NextTemporaryNumber()));
    CopyText(temporary_, sizeof(temporary_), directory + name);
    qorwin::WORD error = 0;
    file_ = qorwin::CreateTemporaryFile(temporary_, &error);
    if (file_ >= 0) return true;
    if (error != qorwin::kDosErrorFileExists) break;
  }
  temporary_[0] = '\0';
  return false;
}

bool SafeDestination::Commit() {
  if (file_ < 0) return false;
  if (qorwin::CommitTemporaryFile(file_, target_, hasAccess_ ? &access_ : nullptr) != 0) {
    Abandon();
    return false;
  }
  file_ = -1;
  temporary_[0] = '\0';
  return true;
}

void SafeDestination::Abandon() {
  if (file_ < 0) return;
  qorwin::RemoveTemporaryFile(file_);
  file_ = -1;
  temporary_[0] = '\0';
}

bool IsUnreplaceable(const char* destination) {
  return qorwin::KindOfFile(destination) == qorwin::FileKind::kOther;
}

}  // namespace tarvolk
