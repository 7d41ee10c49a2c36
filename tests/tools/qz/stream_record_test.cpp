// What a stream's container records: the name that stands for it, and the moment it was packed
// in the DOS form a file's date takes.
#include "tools/qz/stream_record.h"

#include <gtest/gtest.h>
#include <time.h>

#include <string>

namespace {

struct StreamNameCase {
  const char* name;
  const char* chosen;
  const char* destination;
  const char* stands;
};

const StreamNameCase kStreamNameCases[] = {
    {"NothingGiven", "", "", "stdin"},
    {"TheDestinationWithoutItsSuffix", "", "notes.txt.qz", "notes.txt"},
    {"TheSuffixInAnyCase", "", "NOTES.TXT.QZ", "NOTES.TXT"},
    {"TheBaseNameOfADestinationInADirectory", "", "../dir/notes.txt.qz", "notes.txt"},
    {"ADestinationWithoutTheSuffix", "", "backup", "stdin"},
    {"ASuffixAlone", "", "dir/.qz", "stdin"},
    {"TheChosenOneFirst", "chosen.txt", "notes.txt.qz", "chosen.txt"},
};

class StreamNameStands : public ::testing::TestWithParam<StreamNameCase> {};

TEST_P(StreamNameStands, ForTheStream) {
  EXPECT_EQ(qz::StreamName(GetParam().chosen, GetParam().destination), GetParam().stands);
}

INSTANTIATE_TEST_SUITE_P(Cases, StreamNameStands, ::testing::ValuesIn(kStreamNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CurrentDosStamp, IsNowInLocalTimeWithEvenSeconds) {
  const time_t before = time(nullptr);
  qorwin::WORD date = 0;
  qorwin::WORD time = 0;
  qz::CurrentDosStamp(&date, &time);
  const time_t after = ::time(nullptr);
  struct tm local {};
  local.tm_year = 1980 + (date >> 9) - 1900;
  local.tm_mon = ((date >> 5) & 0x0F) - 1;
  local.tm_mday = date & 0x1F;
  local.tm_hour = time >> 11;
  local.tm_min = (time >> 5) & 0x3F;
  local.tm_sec = (time & 0x1F) * 2;
  local.tm_isdst = -1;
  const time_t stamped = mktime(&local);
  // Seconds are cut down to an even number: at most one second before the moment.
  EXPECT_GE(stamped, before - 1);
  EXPECT_LE(stamped, after);
}

}  // namespace
