// A source that another program changes while it is compressed: replaced by another file under
// its name, rewritten, grown or cut short. A container made of pieces read before and after the
// change would pass its own checks and restore to neither file, so the compress fails with the
// read message naming the source, and the older destination stays as it was.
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
#include "tests/support/change_clock.h"

namespace tarvolk::operations_test {
namespace {

namespace fs = std::filesystem;
using test_support::WaitForTheChangeClockToPass;

constexpr size_t kPiece = 65520;
constexpr char kSource[] = "C:\\SRC.DAT";
constexpr char kContainer[] = "C:\\SRC.QZ";
constexpr char kRestored[] = "C:\\BACK.DAT";
const std::vector<uint8_t> kOlder = {'o', 'l', 'd', 'e', 'r'};
const size_t kSourceSize = 2 * kPiece + 3000;

void WriteBytes(const std::string& hostPath, const std::vector<uint8_t>& bytes,
                std::ios::openmode mode) {
  std::ofstream(hostPath, std::ios::binary | mode)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct ChangeCase {
  const char* name;
  // Done to the source's host file just before the compress reads its second piece.
  void (*change)(const std::string& hostPath);
};

const ChangeCase kChangeCases[] = {
    {"ReplacedByRename",
     [](const std::string& hostPath) {
       // Another file of the same size, put in the source's place in one step, as an editor
       // saves.
       WriteBytes(hostPath + ".new", NoiseBytes(kSourceSize, 4), std::ios::trunc);
       fs::rename(hostPath + ".new", hostPath);
     }},
    {"RewrittenInPlaceAtTheSameSize",
     [](const std::string& hostPath) {
       std::fstream file(hostPath, std::ios::binary | std::ios::in | std::ios::out);
       file.seekp(static_cast<std::streamoff>(2 * kPiece));
       const std::vector<uint8_t> other = NoiseBytes(100, 5);
       file.write(reinterpret_cast<const char*>(other.data()), 100);
     }},
    {"GrowsByMoreThanAPiece",
     [](const std::string& hostPath) { WriteBytes(hostPath, NoiseBytes(70000, 9), std::ios::app); }},
    {"ShrinksInsideTheSecondPiece",
     [](const std::string& hostPath) { fs::resize_file(hostPath, kPiece + 100); }},
    {"ShrinksToTheEndOfTheFirstPiece",
     [](const std::string& hostPath) { fs::resize_file(hostPath, kPiece); }},
};

class ChangingSource : public OperationTest,
                       public ::testing::WithParamInterface<std::tuple<ChangeCase, int>> {
 protected:
  void SetUp() override {
    OperationTest::SetUp();
    WriteHostFile(Host(kSource), original_);
    SetStamp(Host(kSource), Stamp{2001, 2, 3, 4, 5, 6});
    WriteHostFile(Host(kContainer), kOlder);
    SetStamp(Host(kContainer), Stamp{1990, 1, 1, 0, 0, 0});
    threads_ = std::get<1>(GetParam());
    WaitForTheChangeClockToPass(Host(kSource));
  }

  // Compresses the source, running `change` on its host file when the compress is about to read
  // from `position`; gives the result and whether the change was made. The hook is asked from
  // the thread that reads and the one that writes alike.
  int32_t PackChangingAt(qorwin::LONG position, void (*change)(const std::string&),
                         std::atomic<bool>* changed) {
    const std::string sourceHost = fs::canonical(Host(kSource)).string();
    *changed = false;
    qorwin::testing::FailTransfersWhere([&](const qorwin::testing::Transfer& transfer) {
      if (!*changed && !transfer.write && transfer.hostPath == sourceHost &&
          transfer.position == position) {
        change(sourceHost);
        *changed = true;
      }
      return false;
    });
    const int32_t packed = Pack(kSource, kContainer);
    qorwin::testing::FailTransfersWhere(nullptr);
    return packed;
  }

  void ExpectFailedAndOlderDestinationKept(int32_t packed) {
    EXPECT_EQ(Outcome(packed), FailureOutcome(kReadFailedText, kSource));
    EXPECT_EQ(ReadHostFile(Host(kContainer)), kOlder);
    EXPECT_TRUE(TemporaryFiles().empty());
  }

  const std::vector<uint8_t> original_ = TextBytes(kSourceSize, 17);
};

TEST_P(ChangingSource, FailsWithTheReadMessageAndKeepsTheOlderDestination) {
  std::atomic<bool> changed = false;
  const int32_t packed =
      PackChangingAt(static_cast<qorwin::LONG>(kPiece), std::get<0>(GetParam()).change, &changed);
  ASSERT_TRUE(changed);
  ExpectFailedAndOlderDestinationKept(packed);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangingSource,
                         ::testing::Combine(::testing::ValuesIn(kChangeCases),
                                            ::testing::ValuesIn(kOperationWays)),
                         CaseAndWayName<ChangeCase>);

// The same changes after the last piece has been read: every byte came from the file that was
// measured, but the name no longer names it as it was, as a reopening would have found.
class SourceChangedAfterItsLastPiece : public ChangingSource {};

TEST_P(SourceChangedAfterItsLastPiece, FailsAsWell) {
  std::atomic<bool> changed = false;
  const int32_t packed = PackChangingAt(static_cast<qorwin::LONG>(2 * kPiece),
                                        std::get<0>(GetParam()).change, &changed);
  ASSERT_TRUE(changed);
  // Cut to the end of the first piece, the last piece's read finds less than was measured.
  ExpectFailedAndOlderDestinationKept(packed);
}

INSTANTIATE_TEST_SUITE_P(Cases, SourceChangedAfterItsLastPiece,
                         ::testing::Combine(::testing::ValuesIn(kChangeCases),
                                            ::testing::ValuesIn(kOperationWays)),
                         CaseAndWayName<ChangeCase>);

// Reading the source changes nothing that the compress compares: an unchanged source, read
// in every way, restores as it was.
class UnchangedSource : public ChangingSource {};

TEST_P(UnchangedSource, RestoresAsItWas) {
  const int32_t packed = Pack(kSource, kContainer);
  ASSERT_GT(packed, 0) << Outcome(packed);
  threads_ = 1;
  const int32_t restored = Unpack(kContainer, kRestored);
  EXPECT_EQ(restored, static_cast<int32_t>(original_.size())) << Outcome(restored);
  EXPECT_TRUE(ReadHostFile(Host(kRestored)) == original_);
}

INSTANTIATE_TEST_SUITE_P(Ways, UnchangedSource,
                         ::testing::Combine(::testing::Values(kChangeCases[0]),
                                            ::testing::ValuesIn(kOperationWays)),
                         [](const auto& info) { return WayName(std::get<1>(info.param)); });

}  // namespace
}  // namespace tarvolk::operations_test
