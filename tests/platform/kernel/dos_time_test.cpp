// The DOS date and time of open files: packed form, local time, even seconds, clamping.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "tests/platform/kernel/kernel_fixture.h"

namespace qorwin_test {
namespace {

using qorwin::HFILE;
using qorwin::HFILE_ERROR;
using qorwin::WORD;

// Checks that the DOS stamp calls and the host's modification time agree in both directions.
// PackDate puts the years since 1980 from bit 9 up, the month from bit 5 and the day below:
// 1990-06-01 is 10 << 9 | 6 << 5 | 1 = 5313. The fixture opens one file with the zone set to UTC,
// so packed local fields can be compared directly with UtcSeconds. Tests set the stamp and look at
// the host, or set the host and read the stamp.
constexpr WORD PackDate(int year, int month, int day) {
  return static_cast<WORD>((year - 1980) << 9 | month << 5 | day);
}
// Halving the second drops its lowest bit, so 8 and 9 pack alike: 7:08:09 gives 7 << 11 | 8 << 5 |
// 4 = 14596.
constexpr WORD PackTime(int hour, int minute, int second) {
  return static_cast<WORD>(hour << 11 | minute << 5 | second / 2);
}

// timegm ignores TZ, so this also works in the static case table below, which is filled before any
// SetUp runs.
time_t UtcSeconds(int year, int month, int day, int hour, int minute, int second) {
  struct tm fields {};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return timegm(&fields);
}

class DosTimeTest : public KernelFixture {
 protected:
  // TZ belongs to the process, so setting it here undoes a zone left by an earlier test; tzset
  // makes the C library read it again.
  void SetUp() override {
    KernelFixture::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
    WriteHostFile("c/dated.txt", "dated");
    qorwin::OFSTRUCT info;
    file_ = qorwin::OpenFile("C:\\DATED.TXT", &info, qorwin::OF_READWRITE);
    ASSERT_NE(file_, HFILE_ERROR);
  }
  // A test that closes the file itself must set file_ to HFILE_ERROR, or this would close the same
  // handle number twice.
  void TearDown() override {
    qorwin::_lclose(file_);
    KernelFixture::TearDown();
  }
  // Gives access and modification time the same value. A failed ASSERT leaves this helper but not
  // the test that called it.
  void SetHostTime(time_t seconds, long nanoseconds = 0) {
    struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, Host("c/dated.txt").c_str(), times, 0), 0);
  }
  // Returns a value, so it can use EXPECT but not ASSERT, which needs a void function.
  time_t HostTime() {
    struct stat status {};
    EXPECT_EQ(stat(Host("c/dated.txt").c_str(), &status), 0);
    return status.st_mtim.tv_sec;
  }
  HFILE file_ = HFILE_ERROR;
};

struct StampCase {
  const char* name;
  int year, month, day, hour, minute, second;
};

// The seconds are even because an odd one would be lost in packing. 1980 and 2107 are the ends of
// the seven-bit year field, 0 and 127.
const StampCase kStampCases[] = {
    {"FirstMoment", 1980, 1, 1, 0, 0, 0},
    {"LeapDay", 2024, 2, 29, 13, 45, 58},
    {"EndOfCentury", 1999, 12, 31, 23, 59, 58},
    {"LastMoment", 2107, 12, 31, 23, 59, 58},
};

class DosStampRoundTrip : public DosTimeTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(DosStampRoundTrip, SetsTheHostTimeAndReadsItBack) {
  const StampCase& c = GetParam();
  WORD date = PackDate(c.year, c.month, c.day);
  WORD time = PackTime(c.hour, c.minute, c.second);
  ASSERT_EQ(qorwin::_dos_setftime(file_, date, time), 0u);
  EXPECT_EQ(HostTime(), UtcSeconds(c.year, c.month, c.day, c.hour, c.minute, c.second));
  WORD readDate = 0, readTime = 0;
  ASSERT_EQ(qorwin::_dos_getftime(file_, &readDate, &readTime), 0u);
  EXPECT_EQ(readDate, date);
  EXPECT_EQ(readTime, time);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosStampRoundTrip, ::testing::ValuesIn(kStampCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct HostTimeCase {
  const char* name;
  time_t seconds;
  long nanoseconds;
  WORD date;
  WORD time;
};

// The year 2200 would need 220 in a field that ends at 127, hence the clamp. In the last case 59 /
// 2 = 29 stands for second 58, so it needs no clamp to give the same stamp.
const HostTimeCase kHostTimeCases[] = {
    {"OddSecondRoundsDown", UtcSeconds(2001, 5, 6, 7, 8, 9), 0, PackDate(2001, 5, 6), PackTime(7, 8, 8)},
    {"FractionIgnored", UtcSeconds(2001, 5, 6, 7, 8, 10), 999999999, PackDate(2001, 5, 6), PackTime(7, 8, 10)},
    {"BeforeDosClampsToFirstMoment", UtcSeconds(1975, 6, 1, 12, 0, 0), 0, PackDate(1980, 1, 1), PackTime(0, 0, 0)},
    {"EpochClampsToFirstMoment", 0, 0, PackDate(1980, 1, 1), PackTime(0, 0, 0)},
    {"AfterDosClampsToLastMoment", UtcSeconds(2200, 1, 1, 0, 0, 0), 0, PackDate(2107, 12, 31), PackTime(23, 59, 58)},
    {"LastSecondOfRange", UtcSeconds(2107, 12, 31, 23, 59, 59), 0, PackDate(2107, 12, 31), PackTime(23, 59, 58)},
};

class DosStampOfHostTime : public DosTimeTest, public ::testing::WithParamInterface<HostTimeCase> {};

TEST_P(DosStampOfHostTime, IsPackedAndClamped) {
  const HostTimeCase& c = GetParam();
  SetHostTime(c.seconds, c.nanoseconds);
  WORD date = 0, time = 0;
  ASSERT_EQ(qorwin::_dos_getftime(file_, &date, &time), 0u);
  EXPECT_EQ(date, c.date);
  EXPECT_EQ(time, c.time);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosStampOfHostTime, ::testing::ValuesIn(kHostTimeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DosTimeTest, LocalTimeIsTheZoneOfTheHost) {
  // POSIX zone strings count westward, so "JST-9" is nine hours ahead of UTC: 9:00 local is 0:00
  // UTC.
  setenv("TZ", "JST-9", 1);
  tzset();
  ASSERT_EQ(qorwin::_dos_setftime(file_, PackDate(1990, 6, 1), PackTime(9, 0, 0)), 0u);
  EXPECT_EQ(HostTime(), UtcSeconds(1990, 6, 1, 0, 0, 0));
  // 20:30 UTC plus nine hours is 5:30 on the next day, which carries into the day, month and year
  // fields at once.
  SetHostTime(UtcSeconds(1999, 12, 31, 20, 30, 0));
  WORD date = 0, time = 0;
  ASSERT_EQ(qorwin::_dos_getftime(file_, &date, &time), 0u);
  EXPECT_EQ(date, PackDate(2000, 1, 1));
  EXPECT_EQ(time, PackTime(5, 30, 0));
}

// The month field has four bits, so 13 fits in it and reaches the call unchanged.
TEST_F(DosTimeTest, FieldsOutOfRangeRollOver) {
  // Month 13 of 1999 is January 2000.
  ASSERT_EQ(qorwin::_dos_setftime(file_, static_cast<WORD>(19 << 9 | 13 << 5 | 1), PackTime(0, 0, 0)), 0u);
  EXPECT_EQ(HostTime(), UtcSeconds(2000, 1, 1, 0, 0, 0));
}

// The order matters: the write comes before the stamp and the close after it, so a close that
// touched the time again would show up here.
TEST_F(DosTimeTest, WrittenDataKeepsTheStampSetAfterIt) {
  ASSERT_EQ(qorwin::_lwrite(file_, "more", 4), 4);
  ASSERT_EQ(qorwin::_dos_setftime(file_, PackDate(1995, 3, 4), PackTime(5, 6, 8)), 0u);
  ASSERT_EQ(qorwin::_lclose(file_), 0);
  file_ = HFILE_ERROR;
  EXPECT_EQ(HostTime(), UtcSeconds(1995, 3, 4, 5, 6, 8));
}

TEST_F(DosTimeTest, HandleThatIsNotOpen) {
  // Starting from 1 rather than 0 shows that a failed call leaves the date as it was.
  WORD date = 1, time = 1;
  EXPECT_EQ(qorwin::_dos_getftime(HFILE(300), &date, &time), qorwin::kDosErrorInvalidHandle);
  EXPECT_EQ(date, 1);
  EXPECT_EQ(qorwin::_dos_setftime(HFILE(-1), 0, 0), qorwin::kDosErrorInvalidHandle);
}

}  // namespace
}  // namespace qorwin_test
