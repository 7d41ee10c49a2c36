// Work blocks and the memory prompt, over the platform's real global heap and message boxes
// answered by script.
#include "files/memory_blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "tests/program/program_boxes.h"
#include "tests/resources/cp932.h"

namespace {

using qorwin::IDCANCEL;
using qorwin::IDRETRY;
using qorwin::testing::UserEventKind;
using tarvolk::AllocBlock;
using tarvolk::FreeBlock;
using tarvolk::LockBlock;

// Fixture for every test here: it notes how many global blocks are live before the test body and
// expects the same number afterwards, so a test must free whatever it allocates.
class MemoryBlocks : public tarvolk_test::ProgramBoxes {
 protected:
  void SetUp() override {
    ProgramBoxes::SetUp();
    // Taken after the base set-up, so that any block the base makes is not counted against the
    // test.
    liveBlocks_ = qorwin::testing::LiveGlobalBlocks();
  }

  void TearDown() override {
    // A case may end with refusals unspent; clearing them keeps the next test's allocations and
    // locks from failing.
    qorwin::testing::RefuseNextGlobalAllocs(0);
    qorwin::testing::RefuseNextGlobalLocks(0);
    EXPECT_EQ(qorwin::testing::LiveGlobalBlocks(), liveBlocks_) << "a block leaked";
    ProgramBoxes::TearDown();
  }

  // Every event is a beep followed by the memory prompt, `prompts` times over.
  void ExpectPrompts(size_t prompts) {
    const auto& events = Events();
    // Must be an ASSERT: the loop reads events in pairs, and an odd count would index past the
    // end. It only leaves this helper, so the calling test still runs on.
    ASSERT_EQ(events.size(), 2 * prompts);
    for (size_t i = 0; i < events.size(); i += 2) {
      EXPECT_EQ(events[i].kind, UserEventKind::Beep) << "event " << i;
      EXPECT_EQ(events[i].style, 0) << "the default beep";
      const auto& box = events[i + 1];
      EXPECT_EQ(box.kind, UserEventKind::Box) << "event " << i + 1;
      EXPECT_EQ(box.style, 0x25);
      EXPECT_EQ(box.owner, owner_);
      EXPECT_EQ(box.caption, "Tarvolk");
      EXPECT_EQ(box.text, tarvolk_test::Cp932("いやーん、メモリが確保できないわ..."));
    }
  }

  int liveBlocks_ = 0;
};

// How the platform refuses, how the user answers, and what comes of it.
struct PromptCase {
  const char* name;
  int refusals;
  // Used in order, one for each prompt shown.
  std::vector<int> answers;
  bool granted;
  size_t prompts;
};

// In RetryThenCancel the first refusal brings a prompt answered Retry, the second one answered
// Cancel. That makes two prompts, and the third refusal is never reached.
const PromptCase kPromptCases[] = {
    {"GrantedAtOnce", 0, {}, true, 0},
    {"CancelAfterOneRefusal", 1, {IDCANCEL}, false, 1},
    {"RetryTwiceThenGranted", 2, {IDRETRY, IDRETRY}, true, 2},
    {"RetryThenCancel", 3, {IDRETRY, IDCANCEL}, false, 2},
};

class AllocPrompt : public MemoryBlocks, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(AllocPrompt, RetriesWhileTheUserAsks) {
  const PromptCase& prompt = GetParam();
  qorwin::testing::RefuseNextGlobalAllocs(prompt.refusals);
  qorwin::testing::ScriptBoxAnswers(prompt.answers);
  qorwin::HGLOBAL block = AllocBlock(owner_, 65520);
  ExpectPrompts(prompt.prompts);
  if (prompt.granted) {
    ASSERT_NE(block, 0);
    EXPECT_EQ(qorwin::GlobalSize(block), 65520u);
    EXPECT_EQ(qorwin::testing::LiveGlobalBlocks(), liveBlocks_ + 1);
    FreeBlock(block);
  } else {
    EXPECT_EQ(block, 0);
    EXPECT_EQ(qorwin::testing::LiveGlobalBlocks(), liveBlocks_);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AllocPrompt, ::testing::ValuesIn(kPromptCases),
                         [](const auto& info) { return std::string(info.param.name); });

class LockPrompt : public MemoryBlocks, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(LockPrompt, RetriesWhileTheUserAsks) {
  const PromptCase& prompt = GetParam();
  // Allocated directly from the platform, before any refusal is set, so the events seen later come
  // from LockBlock alone.
  qorwin::HGLOBAL block = qorwin::GlobalAlloc(qorwin::GMEM_MOVEABLE, 100);
  ASSERT_NE(block, 0);
  qorwin::testing::RefuseNextGlobalLocks(prompt.refusals);
  qorwin::testing::ScriptBoxAnswers(prompt.answers);
  void* data = LockBlock(owner_, block);
  ExpectPrompts(prompt.prompts);
  if (prompt.granted) {
    ASSERT_NE(data, nullptr);
    std::memset(data, 0xA5, 100);  // the whole block is ours
  } else {
    EXPECT_EQ(data, nullptr);
  }
  // Runs in both outcomes: a failed lock leaves the block allocated, and after a granted one the
  // lock is still held when the block is freed.
  FreeBlock(block);
  EXPECT_EQ(block, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LockPrompt, ::testing::ValuesIn(kPromptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MemoryBlocks, FreeOfNoBlockDoesNothing) {
  qorwin::HGLOBAL block = 0;
  FreeBlock(block);
  EXPECT_EQ(block, 0);
  EXPECT_TRUE(Events().empty());
}

// The parameter is the number of locks held when the block is freed; 0 covers a block that was
// never locked.
class FreeLocked : public MemoryBlocks, public ::testing::WithParamInterface<int> {};

TEST_P(FreeLocked, RemovesEveryLockAndFrees) {
  qorwin::HGLOBAL block = AllocBlock(owner_, 65520);
  ASSERT_NE(block, 0);
  for (int i = 0; i < GetParam(); ++i) ASSERT_NE(LockBlock(owner_, block), nullptr);
  // FreeBlock zeroes the variable it is given, so a copy is needed to ask the platform about the
  // old handle.
  qorwin::HGLOBAL handle = block;
  FreeBlock(block);
  EXPECT_EQ(block, 0);
  EXPECT_EQ(qorwin::GlobalSize(handle), 0u) << "the block is still live";
  EXPECT_TRUE(Events().empty());
}

INSTANTIATE_TEST_SUITE_P(Locks, FreeLocked, ::testing::Values(0, 1, 2, 5));

TEST_F(MemoryBlocks, FreeThatThePlatformRefusesKeepsTheHandle) {
  qorwin::HGLOBAL block = AllocBlock(owner_, 16);
  ASSERT_NE(block, 0);
  qorwin::HGLOBAL stale = block;
  FreeBlock(block);
  ASSERT_EQ(block, 0);
  // The handle no longer names a block, so the platform refuses to free it.
  FreeBlock(stale);
  // FreeBlock zeroes the handle only when the platform has really freed the block; after a refusal
  // the caller's value stays.
  EXPECT_NE(stale, 0);
}

}  // namespace
