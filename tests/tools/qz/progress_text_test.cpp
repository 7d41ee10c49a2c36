// The text of the progress line.
#include "tools/qz/progress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ProgressTextCase {
  const char* name;
  uint64_t done;
  uint64_t total;
  double seconds;
  const char* text;
};

// A megabyte is 1000000 bytes, and the time left is the remainder over the average speed: in
// Hours, 3999000000 bytes at 1.0 MB/s are 3999 seconds, 1:06:39. PastTheTotal holds the count to
// the total before the speed is taken, as 8000000 bytes in 4 seconds give 2.0.
const ProgressTextCase kProgressTextCases[] = {
    {"AtTheStart", 0, 8000000, 0.0, "qz: big    0%"},
    {"TooEarlyForASpeed", 100, 8000000, 0.01, "qz: big    0%"},
    {"Halfway", 4000000, 8000000, 2.0, "qz: big   50%  2.0 MB/s  0:02 left"},
    {"Minutes", 1000000, 100000000, 1.0, "qz: big    1%  1.0 MB/s  1:39 left"},
    {"Hours", 1000000, 4000000000, 1.0, "qz: big    0%  1.0 MB/s  1:06:39 left"},
    {"Done", 8000000, 8000000, 4.0, "qz: big  100%  2.0 MB/s  0:00 left"},
    {"PastTheTotal", 9000000, 8000000, 4.0, "qz: big  100%  2.0 MB/s  0:00 left"},
};

class ProgressTextGives : public ::testing::TestWithParam<ProgressTextCase> {};

TEST_P(ProgressTextGives, PercentSpeedAndTimeLeft) {
  EXPECT_EQ(qz::ProgressText("big", GetParam().done, GetParam().total, GetParam().seconds),
            GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressTextGives, ::testing::ValuesIn(kProgressTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressText, EscapesTheName) {
  // The literal is split because a hex escape would swallow the "b" as another digit. Only the
  // line's beginning is compared.
  EXPECT_EQ(qz::ProgressText("a\x1b" "b", 0, 10, 0).rfind("qz: a\\x1Bb", 0), 0u);
}

}  // namespace
