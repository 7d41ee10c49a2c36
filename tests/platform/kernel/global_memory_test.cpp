// Movable memory blocks: handles, lock counts, freeing and the refusal hooks.
#include <cstring>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kernel/kernel.h"

namespace qorwin_test {
namespace {

using qorwin::GlobalAlloc;
using qorwin::GlobalFree;
using qorwin::GlobalLock;
using qorwin::GlobalUnlock;
using qorwin::HGLOBAL;

// Each test has to free what it allocates. TearDown compares the live block count with the one
// taken in SetUp, so a leak fails the test that caused it. Comparing with that count and not with
// zero keeps blocks held elsewhere in the process out of the result.
class GlobalMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { liveBefore_ = qorwin::testing::LiveGlobalBlocks(); }
  void TearDown() override {
    // Refusals that a test set but did not use up are cancelled here, or they would carry over
    // into the next test.
    qorwin::testing::RefuseNextGlobalAllocs(0);
    qorwin::testing::RefuseNextGlobalLocks(0);
    EXPECT_EQ(qorwin::testing::LiveGlobalBlocks(), liveBefore_);
  }
  int liveBefore_ = 0;
};

// GlobalUnlock returns the count that is left. Two locks raise it to 2, so the unlocks give 1,
// then 0, and a surplus one gives 0 again. The later lock with its single unlock shows that the
// surplus left no debt behind.
TEST_F(GlobalMemoryTest, LockCountsAreReal) {
  HGLOBAL block = GlobalAlloc(qorwin::GMEM_MOVEABLE, 65520);
  ASSERT_NE(block, 0);
  EXPECT_EQ(qorwin::testing::LiveGlobalBlocks(), liveBefore_ + 1);
  EXPECT_EQ(qorwin::GlobalSize(block), 65520u);
  auto* first = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(first, nullptr);
  first[0] = 1;
  // Index 65519 is the last of the 65520 bytes, so the block must be usable to its end. Both marks
  // are read back after a full unlock and a new lock; the new address is not compared with the old
  // one, as a movable block may have moved.
  first[65519] = 2;
  EXPECT_EQ(GlobalLock(block), first);
  EXPECT_EQ(GlobalUnlock(block), 1);
  EXPECT_EQ(GlobalUnlock(block), 0);
  EXPECT_EQ(GlobalUnlock(block), 0);  // never below zero
  auto* again = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again[0], 1);
  EXPECT_EQ(again[65519], 2);
  EXPECT_EQ(GlobalUnlock(block), 0);
  EXPECT_EQ(GlobalFree(block), 0);
}

TEST_F(GlobalMemoryTest, LockedBlockIsNotFreed) {
  HGLOBAL block = GlobalAlloc(qorwin::GMEM_MOVEABLE, 16);
  ASSERT_NE(GlobalLock(block), nullptr);
  ASSERT_NE(GlobalLock(block), nullptr);
  // GlobalFree reports failure by returning the handle it was given, and success by returning 0.
  EXPECT_EQ(GlobalFree(block), block);
  EXPECT_EQ(qorwin::testing::LiveGlobalBlocks(), liveBefore_ + 1);
  // Unlocking until the count reaches zero, then freeing, as the program's FreeBlock does.
  int unlocks = 0;
  while (GlobalUnlock(block) != 0) ++unlocks;
  // Two unlocks ran, but the loop counts just the first, which returned 1; the second returned 0
  // and ended it.
  EXPECT_EQ(unlocks, 1);
  EXPECT_EQ(GlobalFree(block), 0);
}

// A handle that was already freed and a made-up number get the same answers. Handle 0 is special
// for GlobalFree: returning the handle and reporting success are both 0.
TEST_F(GlobalMemoryTest, HandlesThatAreNotBlocks) {
  HGLOBAL block = GlobalAlloc(qorwin::GMEM_MOVEABLE, 16);
  ASSERT_EQ(GlobalFree(block), 0);
  for (HGLOBAL bad : {block, HGLOBAL(0xFFFF)}) {
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_EQ(GlobalUnlock(bad), 0);
    EXPECT_EQ(GlobalFree(bad), bad);
    EXPECT_EQ(qorwin::GlobalSize(bad), 0u);
  }
  EXPECT_EQ(GlobalFree(0), 0);
  EXPECT_EQ(GlobalLock(0), nullptr);
}

TEST_F(GlobalMemoryTest, ZeroInitAndSizes) {
  HGLOBAL zeroed = GlobalAlloc(qorwin::GHND, 4096);
  ASSERT_NE(zeroed, 0);
  auto* bytes = static_cast<unsigned char*>(GlobalLock(zeroed));
  std::vector<unsigned char> zeros(4096, 0);
  EXPECT_EQ(std::memcmp(bytes, zeros.data(), zeros.size()), 0);
  GlobalUnlock(zeroed);
  EXPECT_EQ(GlobalFree(zeroed), 0);

  // A block of size zero is still a block: it has a handle, locks to a non-null address and must
  // be freed.
  HGLOBAL empty = GlobalAlloc(qorwin::GMEM_MOVEABLE, 0);
  ASSERT_NE(empty, 0);
  EXPECT_NE(GlobalLock(empty), nullptr);
  GlobalUnlock(empty);
  EXPECT_EQ(GlobalFree(empty), 0);

  // One byte over the limit is refused, and so is the largest 32-bit size, where rounding up or
  // adding a header would wrap round to a small number.
  EXPECT_EQ(GlobalAlloc(qorwin::GMEM_MOVEABLE, qorwin::kGlobalAllocLimit + 1), 0);
  EXPECT_EQ(GlobalAlloc(qorwin::GMEM_MOVEABLE, 0xFFFFFFFFu), 0);
}

TEST_F(GlobalMemoryTest, HandlesAreDistinctAndNotReusedAtOnce) {
  std::set<HGLOBAL> seen;
  std::vector<HGLOBAL> blocks;
  for (int i = 0; i < 2000; ++i) {
    HGLOBAL block = GlobalAlloc(qorwin::GMEM_MOVEABLE, 8);
    ASSERT_NE(block, 0);
    // The set's insert reports false for a value it already holds, so this catches two live blocks
    // sharing a handle.
    EXPECT_TRUE(seen.insert(block).second);
    blocks.push_back(block);
  }
  HGLOBAL freed = blocks.back();
  blocks.pop_back();
  ASSERT_EQ(GlobalFree(freed), 0);
  HGLOBAL next = GlobalAlloc(qorwin::GMEM_MOVEABLE, 8);
  // Just the very next allocation is checked: a stale copy of the freed handle must not reach a
  // new block straight away.
  EXPECT_NE(next, freed);
  blocks.push_back(next);
  for (HGLOBAL block : blocks) EXPECT_EQ(GlobalFree(block), 0);
}

TEST_F(GlobalMemoryTest, RefusedAllocations) {
  qorwin::testing::RefuseNextGlobalAllocs(2);
  EXPECT_EQ(GlobalAlloc(qorwin::GMEM_MOVEABLE, 65520), 0);
  EXPECT_EQ(GlobalAlloc(qorwin::GMEM_MOVEABLE, 65520), 0);
  EXPECT_EQ(qorwin::testing::LiveGlobalBlocks(), liveBefore_);
  HGLOBAL block = GlobalAlloc(qorwin::GMEM_MOVEABLE, 65520);
  EXPECT_NE(block, 0);
  EXPECT_EQ(GlobalFree(block), 0);

  // A second call replaces the pending count and does not add to it: 5 followed by 0 leaves no
  // refusals.
  qorwin::testing::RefuseNextGlobalAllocs(5);
  qorwin::testing::RefuseNextGlobalAllocs(0);
  block = GlobalAlloc(qorwin::GMEM_MOVEABLE, 16);
  EXPECT_NE(block, 0);
  EXPECT_EQ(GlobalFree(block), 0);
}

TEST_F(GlobalMemoryTest, RefusedLocksRaiseNoCount) {
  HGLOBAL block = GlobalAlloc(qorwin::GMEM_MOVEABLE, 64);
  qorwin::testing::RefuseNextGlobalLocks(1);
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(GlobalFree(block), 0);  // the refused lock left it unlocked

  block = GlobalAlloc(qorwin::GMEM_MOVEABLE, 64);
  // A lock of a handle that is no block gives null without using up a refusal.
  qorwin::testing::RefuseNextGlobalLocks(1);
  EXPECT_EQ(GlobalLock(HGLOBAL(0xFFFE)), nullptr);
  // This lock takes the one pending refusal, which shows that the bad handle before it did not.
  // The next lock succeeds, and its unlock returns 0 because neither failed lock was counted.
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_NE(GlobalLock(block), nullptr);
  EXPECT_EQ(GlobalUnlock(block), 0);
  EXPECT_EQ(GlobalFree(block), 0);
}

}  // namespace
}  // namespace qorwin_test
