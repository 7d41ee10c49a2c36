#include "tools/qz/stream_record.h"

#include <time.h>

#include "codec/container_format.h"
#include "platform/kernel/host_paths.h"
#include "tools/qz/default_names.h"

namespace qz {

namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;  // 1980 + 127, the most the 7-bit year field holds

qorwin::WORD DosDate(int year, int month, int day) {
  return static_cast<qorwin::WORD>((year - kFirstYear) << 9 | month << 5 | day);
}

qorwin::WORD DosTime(int hour, int minute, int second) {
  return static_cast<qorwin::WORD>(hour << 11 | minute << 5 | second / 2);
}

}  // namespace

std::string StreamName(const std::string& chosen, const std::string& destination) {
  if (!chosen.empty()) return chosen;
  const std::string stem = NameWithoutSuffix(destination);
  if (stem.empty()) return "stdin";
  const size_t slash = stem.rfind('/');
  return slash == std::string::npos ? stem : stem.substr(slash + 1);
}

std::string RecordedNameOf(const std::string& name) {
  // The alias is the name's Shift-JIS form wherever it has one, cut as the field cuts it.
  return qorwin::AliasOfHostName(name, tarvolk::kSourceNameSize - 1);
}

void CurrentDosStamp(qorwin::WORD* date, qorwin::WORD* time) {
  const time_t now = ::time(nullptr);
  tzset();
  struct tm local {};
  if (localtime_r(&now, &local) == nullptr || local.tm_year + 1900 < kFirstYear) {
    *date = DosDate(kFirstYear, 1, 1);
    *time = DosTime(0, 0, 0);
    return;
  }
  if (local.tm_year + 1900 > kLastYear) {
    *date = DosDate(kLastYear, 12, 31);
    *time = DosTime(23, 59, 58);
    return;
  }
  // A leap second (60) is the last even second of its minute.
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  *date = DosDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  *time = DosTime(local.tm_hour, local.tm_min, second);
}

}  // namespace qz
