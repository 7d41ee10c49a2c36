// A source that another program changes while it is compressed: the container holds exactly the
// bytes its header records, so that it restores; a source that ends before that fails the
// compress, which then leaves the older destination as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "tests/codec/operations/message_texts.h"
#include "tests/codec/operations/operation_fixture.h"

namespace tarvolk::operations_test {
namespace {

namespace fs = std::filesystem;

constexpr size_t kPiece = 65520;
constexpr char kSource[] = "C:\\SRC.DAT";
constexpr char kContainer[] = "C:\\SRC.QZ";
constexpr char kRestored[] = "C:\\BACK.DAT";
const std::vector<uint8_t> kOlder = {'o', 'l', 'd', 'e', 'r'};

struct ChangeCase {
  const char* name;
  // Done to the source's host file just before the compress reads its second piece.
  void (*change)(const std::string& hostPath);
  bool restores;  // else the compress fails, naming the source
};

void AppendNoise(const std::string& hostPath) {
  const std::vector<uint8_t> more = NoiseBytes(70000, 9);
  std::ofstream(hostPath, std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(more.data()), static_cast<std::streamsize>(more.size()));
}

const ChangeCase kChangeCases[] = {
    {"GrowsByMoreThanAPiece", AppendNoise, true},
    {"ShrinksInsideTheSecondPiece",
     [](const std::string& hostPath) { fs::resize_file(hostPath, kPiece + 100); }, false},
    {"ShrinksToTheEndOfTheFirstPiece",
     [](const std::string& hostPath) { fs::resize_file(hostPath, kPiece); }, false},
};

class ChangingSource : public OperationTest,
                       public ::testing::WithParamInterface<std::tuple<ChangeCase, int>> {};

TEST_P(ChangingSource, GivesAContainerThatRestoresOrFails) {
  const ChangeCase& c = std::get<0>(GetParam());
  const std::vector<uint8_t> original = TextBytes(2 * kPiece + 3000, 17);
  WriteHostFile(Host(kSource), original);
  SetStamp(Host(kSource), Stamp{2001, 2, 3, 4, 5, 6});
  WriteHostFile(Host(kContainer), kOlder);
  SetStamp(Host(kContainer), Stamp{1990, 1, 1, 0, 0, 0});
  threads_ = std::get<1>(GetParam());

  const std::string sourceHost = fs::canonical(Host(kSource)).string();
  // Asked about every transfer, from the thread that reads and the one that writes.
  std::atomic<bool> changed = false;
  qorwin::testing::FailTransfersWhere([&](const qorwin::testing::Transfer& transfer) {
    if (!changed && !transfer.write && transfer.hostPath == sourceHost &&
        transfer.position == static_cast<qorwin::LONG>(kPiece)) {
      c.change(sourceHost);
      changed = true;
    }
    return false;
  });
  const int32_t packed = Pack(kSource, kContainer);
  qorwin::testing::FailTransfersWhere(nullptr);
  ASSERT_TRUE(changed);

  if (!c.restores) {
    EXPECT_EQ(Outcome(packed), FailureOutcome(kReadFailedText, kSource));
    EXPECT_EQ(ReadHostFile(Host(kContainer)), kOlder);
    EXPECT_TRUE(TemporaryFiles().empty());
    return;
  }
  ASSERT_GT(packed, 0) << Outcome(packed);
  // The bytes the source had when it was measured, restored as they were.
  threads_ = 1;
  const int32_t restored = Unpack(kContainer, kRestored);
  EXPECT_EQ(restored, static_cast<int32_t>(original.size())) << Outcome(restored);
  EXPECT_TRUE(ReadHostFile(Host(kRestored)) == original);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangingSource,
                         ::testing::Combine(::testing::ValuesIn(kChangeCases),
                                            ::testing::ValuesIn(kOperationWays)),
                         CaseAndWayName<ChangeCase>);

}  // namespace
}  // namespace tarvolk::operations_test
