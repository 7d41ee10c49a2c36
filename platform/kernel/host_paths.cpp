/*
 * Turns a host path into the DOS path that the file calls can open: made absolute first, then
 * tidied, then mapped to a drive, then measured. The first step that fails writes a message and
 * returns false, and the DOS path is handed over only after the last check.
 */
#include "platform/kernel/host_paths.h"

#include <filesystem>
#include <system_error>

#include "platform/kernel/kernel.h"
#include "platform/kernel/printable_text.h"

namespace qorwin {

bool OpenableDosPath(const std::string& hostPath, std::string* dosPath, std::string* error) {
  const std::string shown = EscapeControlCharacters(hostPath);
  if (hostPath.empty()) {
    *error = "an empty file name names no file";
    return false;
  }
  std::error_code failure;
  const std::filesystem::path absolute = std::filesystem::absolute(hostPath, failure);
  if (failure) {
    *error = "cannot make " + shown + " absolute: " + failure.message();
    return false;
  }
  // This works on the text alone, without following links: "/a/b/../c/" becomes "/a/c/", and the
  // loop below takes the last slash off.
  std::string normal = absolute.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  std::string dos;
  if (!HostPathToDos(normal, &dos)) {
    *error = EscapeControlCharacters(normal) +
             " has no DOS path: it is not on a drive of the drive table (QORWIN_DRIVES), or a "
             "name in it has no Shift-JIS form";
    return false;
  }
  constexpr size_t kLongest = OFS_MAXPATHNAME - 1;
  // Bytes are counted, not characters: a kanji takes two in Shift-JIS.
  if (dos.size() > kLongest) {
    const std::string dosShown = EscapeControlCharacters(Utf8FromCp932(dos).value_or(dos));
    *error = shown + " is " + std::to_string(dos.size()) + " bytes long as a DOS path (" +
             dosShown + "); files are opened by paths of at most " + std::to_string(kLongest) +
             " bytes";
    return false;
  }
  *dosPath = std::move(dos);
  return true;
}

}  // namespace qorwin
