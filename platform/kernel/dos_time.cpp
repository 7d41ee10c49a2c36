// The last-write date and time of an open file in the DOS packed form, in local time.
#include <ctime>

#include "platform/kernel/file_handles.h"
#include "platform/kernel/host_calls.h"
#include "platform/kernel/kernel.h"

namespace qorwin {
namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;  // 1980 + 127, the largest the 7-bit year field holds

struct DosStamp {
  WORD date;
  WORD time;
};

DosStamp Pack(int year, int month, int day, int hour, int minute, int second) {
  return DosStamp{static_cast<WORD>((year - kFirstYear) << 9 | month << 5 | day),
                  static_cast<WORD>(hour << 11 | minute << 5 | second / 2)};
}

DosStamp DosStampOf(time_t seconds) {
  // localtime_r need not look at TZ again; mktime (used for setting) always does.
  tzset();
  struct tm local {};
  if (localtime_r(&seconds, &local) == nullptr) return Pack(kFirstYear, 1, 1, 0, 0, 0);
  int year = local.tm_year + 1900;
  if (year < kFirstYear) return Pack(kFirstYear, 1, 1, 0, 0, 0);
  if (year > kLastYear) return Pack(kLastYear, 12, 31, 23, 59, 58);
  // A leap second (60) is the last even second of its minute.
  int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  return Pack(year, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, second);
}

}  // namespace

unsigned _dos_getftime(HFILE file, WORD* date, WORD* time) {
  int fd = detail::DescriptorOf(file);
  if (fd < 0) return kDosErrorInvalidHandle;
  host::Result<struct stat> status = host::FileStatus(fd);
  if (!status.ok()) return detail::DosErrorFromErrno(status.error);
  DosStamp stamp = DosStampOf(status.value.st_mtim.tv_sec);
  if (date != nullptr) *date = stamp.date;
  if (time != nullptr) *time = stamp.time;
  return 0;
}

unsigned _dos_setftime(HFILE file, WORD date, WORD time) {
  int fd = detail::DescriptorOf(file);
  if (fd < 0) return kDosErrorInvalidHandle;
  struct tm local {};
  local.tm_year = kFirstYear + (date >> 9) - 1900;
  local.tm_mon = ((date >> 5) & 0x0F) - 1;
  local.tm_mday = date & 0x1F;
  local.tm_hour = time >> 11;
  local.tm_min = (time >> 5) & 0x3F;
  local.tm_sec = (time & 0x1F) * 2;
  local.tm_isdst = -1;
  time_t seconds = mktime(&local);
  if (seconds == static_cast<time_t>(-1)) return kDosErrorGeneralFailure;
  int error = host::SetModifiedTime(fd, seconds);
  if (error != 0) return detail::DosErrorFromErrno(error);
  return 0;
}

}  // namespace qorwin
