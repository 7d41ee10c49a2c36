/*
 * Reads and sets a file's DOS date words through a handle that lives for one call and is closed on
 * success and failure alike. The readers share one helper for the date itself; the source check
 * also sorts a failed open by its error code. No state is kept between calls.
 */
#include "codec/file_dates.h"

#include "codec/container_format.h"
#include "platform/kernel/kernel.h"

namespace tarvolk {

namespace {

// Reads the date of the open `file`; true when both words were read.
bool ReadOpenFileDate(qorwin::HFILE file, qorwin::WORD* date, qorwin::WORD* time) {
  // Locals take the result first, so a failed call leaves the caller's words untouched.
  qorwin::WORD readDate = 0;
  qorwin::WORD readTime = 0;
  if (qorwin::_dos_getftime(file, &readDate, &readTime) != 0) return false;
  *date = readDate;
  *time = readTime;
  return true;
}

}  // namespace

bool ReadFileDate(const char* name, qorwin::WORD* date, qorwin::WORD* time) {
  qorwin::OFSTRUCT info{};
  const qorwin::HFILE file = qorwin::OpenFile(name, &info, qorwin::OF_READ);
  if (file == qorwin::HFILE_ERROR) return false;
  const bool read = ReadOpenFileDate(file, date, time);
  qorwin::_lclose(file);
  return read;
}

void ReadDecimalFileDate(const char* name, int32_t* date, int32_t* time) {
  qorwin::WORD dosDate = 0;
  qorwin::WORD dosTime = 0;
  *date = 0;
  *time = 0;
  // A failed read keeps the zeros set above; a date word of 22639 (44 * 512 + 3 * 32 + 15) gives
  // 20240315.
  if (ReadFileDate(name, &dosDate, &dosTime)) {
    *date = DosDateToDecimal(dosDate);
    *time = DosTimeToDecimal(dosTime);
  }
}

SourceCheck ReadSourceDate(const char* name, qorwin::WORD* date, qorwin::WORD* time,
                           bool* dated) {
  *dated = false;
  qorwin::OFSTRUCT info{};
  const qorwin::HFILE file = qorwin::OpenFile(name, &info, qorwin::OF_READ);
  if (file == qorwin::HFILE_ERROR) {
    // BeginContainer ends silently on kMissing but shows a message on kUnreadable, so only a
    // missing-file error may give the former.
    return qorwin::IsMissingFileError(info.nErrCode) ? SourceCheck::kMissing
                                                     : SourceCheck::kUnreadable;
  }
  // A FIFO or a device has no size to record and may never end.
  if (!qorwin::IsRegularFile(file)) {
    qorwin::_lclose(file);
    return SourceCheck::kUnreadable;
  }
  *dated = ReadOpenFileDate(file, date, time);
  qorwin::_lclose(file);
  // An unreadable date still gives kReadable; `date` and `time` are then unset, so callers must
  // test `dated` first.
  return SourceCheck::kReadable;
}

bool SetFileDate(const char* name, qorwin::WORD date, qorwin::WORD time) {
  qorwin::OFSTRUCT info{};
  const qorwin::HFILE file = qorwin::OpenFile(name, &info, qorwin::OF_WRITE);
  if (file == qorwin::HFILE_ERROR) return false;
  // The result is held so that the file is closed even when the date is refused.
  const unsigned error = qorwin::_dos_setftime(file, date, time);
  qorwin::_lclose(file);
  return error == 0;
}

}  // namespace tarvolk
