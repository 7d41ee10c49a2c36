#include "codec/file_dates.h"

#include "codec/container_format.h"
#include "platform/kernel/kernel.h"

namespace tarvolk {

bool ReadFileDate(const char* name, qorwin::WORD* date, qorwin::WORD* time) {
  qorwin::OFSTRUCT info{};
  const qorwin::HFILE file = qorwin::OpenFile(name, &info, qorwin::OF_READ);
  if (file == qorwin::HFILE_ERROR) return false;
  qorwin::WORD readDate = 0;
  qorwin::WORD readTime = 0;
  const unsigned error = qorwin::_dos_getftime(file, &readDate, &readTime);
  qorwin::_lclose(file);
  if (error != 0) return false;
  *date = readDate;
  *time = readTime;
  return true;
}

void ReadDecimalFileDate(const char* name, int32_t* date, int32_t* time) {
  qorwin::WORD dosDate = 0;
  qorwin::WORD dosTime = 0;
  *date = 0;
  *time = 0;
  if (ReadFileDate(name, &dosDate, &dosTime)) {
    *date = DosDateToDecimal(dosDate);
    *time = DosTimeToDecimal(dosTime);
  }
}

bool SetFileDate(const char* name, qorwin::WORD date, qorwin::WORD time) {
  qorwin::OFSTRUCT info{};
  const qorwin::HFILE file = qorwin::OpenFile(name, &info, qorwin::OF_WRITE);
  if (file == qorwin::HFILE_ERROR) return false;
  const unsigned error = qorwin::_dos_setftime(file, date, time);
  qorwin::_lclose(file);
  return error == 0;
}

}  // namespace tarvolk
