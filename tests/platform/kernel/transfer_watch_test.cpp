// The watcher a console host sets over _lread, _lwrite and _hwrite: told of every transfer that
// moved bytes, with the file, the position before it and the bytes moved; never of a failed one.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/kernel/kernel_fixture.h"

namespace qorwin_test {
namespace {

using qorwin::HFILE;
using qorwin::OFSTRUCT;
using qorwin::Transfer;

class TransferWatchTest : public KernelFixture {
 protected:
  void TearDown() override {
    qorwin::WatchTransfers(nullptr);
    qorwin::testing::FailTransfersWhere(nullptr);
    KernelFixture::TearDown();
  }
};

TEST_F(TransferWatchTest, EveryReadAndWriteIsTold) {
  WriteHostFile("c/ten.bin", "0123456789");
  std::vector<Transfer> seen;
  qorwin::WatchTransfers([&](const Transfer& transfer) { seen.push_back(transfer); });
  OFSTRUCT info;
  const HFILE file = qorwin::OpenFile("C:\\TEN.BIN", &info, qorwin::OF_READWRITE);
  ASSERT_NE(file, qorwin::HFILE_ERROR);
  char buffer[16];
  EXPECT_EQ(qorwin::_lread(file, buffer, 4), 4u);
  EXPECT_EQ(qorwin::_lread(file, buffer, 16), 6u);
  EXPECT_EQ(qorwin::_lread(file, buffer, 16), 0u);  // the end moves nothing
  EXPECT_EQ(qorwin::_lwrite(file, "ab", 2), 2u);
  qorwin::_lclose(file);

  ASSERT_EQ(seen.size(), 3u);
  const std::string path = std::filesystem::canonical(Host("c/ten.bin")).string();
  EXPECT_FALSE(seen[0].write);
  EXPECT_EQ(seen[0].hostPath, path);
  EXPECT_EQ(seen[0].position, 0);
  EXPECT_EQ(seen[0].count, 4u);
  EXPECT_EQ(seen[1].position, 4);
  EXPECT_EQ(seen[1].count, 6u);
  EXPECT_TRUE(seen[2].write);
  EXPECT_EQ(seen[2].position, 10);
  EXPECT_EQ(seen[2].count, 2u);
  EXPECT_EQ(seen[2].fileSize, 12);

  // An empty function ends the watching.
  qorwin::WatchTransfers(nullptr);
  const HFILE again = qorwin::OpenFile("C:\\TEN.BIN", &info, qorwin::OF_READ);
  EXPECT_EQ(qorwin::_lread(again, buffer, 4), 4u);
  qorwin::_lclose(again);
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(TransferWatchTest, AFailedTransferIsNotTold) {
  WriteHostFile("c/ten.bin", "0123456789");
  int seen = 0;
  qorwin::WatchTransfers([&](const Transfer&) { ++seen; });
  qorwin::testing::FailTransfersWhere([](const Transfer&) { return true; });
  OFSTRUCT info;
  const HFILE file = qorwin::OpenFile("C:\\TEN.BIN", &info, qorwin::OF_READWRITE);
  char buffer[4];
  EXPECT_EQ(qorwin::_lread(file, buffer, 4), 0xFFFFu);
  EXPECT_EQ(qorwin::_lwrite(file, "ab", 2), 0xFFFFu);
  EXPECT_EQ(qorwin::_hwrite(file, "ab", 2), qorwin::HFILE_ERROR);
  qorwin::_lclose(file);
  EXPECT_EQ(seen, 0);
}

// A huge write is told and asked about with its whole count, beyond what a 16-bit count holds.
TEST_F(TransferWatchTest, AHugeWriteIsToldWhole) {
  std::vector<Transfer> seen;
  std::vector<Transfer> asked;
  qorwin::WatchTransfers([&](const Transfer& transfer) { seen.push_back(transfer); });
  qorwin::testing::FailTransfersWhere([&](const Transfer& transfer) {
    asked.push_back(transfer);
    return false;
  });
  OFSTRUCT info;
  const HFILE file = qorwin::OpenFile("C:\\BIG.BIN", &info, qorwin::OF_CREATE);
  ASSERT_NE(file, qorwin::HFILE_ERROR);
  const std::vector<char> data(200000, 'b');
  EXPECT_EQ(qorwin::_hwrite(file, data.data(), 200000), 200000);
  qorwin::_lclose(file);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].write);
  EXPECT_EQ(asked[0].count, 200000u);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].position, 0);
  EXPECT_EQ(seen[0].count, 200000u);
  EXPECT_EQ(seen[0].fileSize, 200000);
}

}  // namespace
}  // namespace qorwin_test
