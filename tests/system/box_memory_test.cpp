// A program that shows boxes for as long as it runs: its memory stays where it was after the
// first thousand, whatever number follow. Measured as the real process's resident set, with
// boxes raised by a peer over the channel.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/system/channel_peers.h"
#include "tests/system/process_usage.h"
#include "tests/system/program_processes.h"

namespace tarvolk::system_test {
namespace {

// Asks the program `count` times over `peer` to open its icon, which it refuses with a box and
// a beep each time; false when an answer does not come.
bool RaiseBoxes(Peer& peer, int count) {
  constexpr uint16_t kQueryOpen = 0x0013;
  for (int i = 0; i < count; ++i) {
    if (!peer.Send(MessageRequest(kQueryOpen, 0))) return false;
    const auto reply = peer.Receive(60000);
    if (!reply || reply->status != qorwin::channel::ReplyStatus::Ok) return false;
  }
  return true;
}

TEST(ManyBoxes, LeaveTheProgramsMemoryWhereItWas) {
  World world;
  // Memory that is freed is given back for reuse at once, so that what stays resident is
  // what the program keeps; the boxes are not written out one by one.
  RunningProgram program(world, {{"ASAN_OPTIONS", "detect_leaks=0:quarantine_size_mb=0:"
                                                  "thread_local_quarantine_size_kb=0"},
                                 {"QORWIN_BOX_LOG", "0"}});
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
  Peer peer(world.Sockets().front());
  ASSERT_TRUE(peer.Connected());

  ASSERT_TRUE(RaiseBoxes(peer, 1000));
  const long afterAThousand = ResidentKilobytes(program.pid());
  ASSERT_TRUE(RaiseBoxes(peer, 99000));
  const long afterAll = ResidentKilobytes(program.pid());
  ASSERT_GT(afterAThousand, 0);
  std::printf("resident: %ld kB after 1,000 boxes, %ld kB after 100,000\n", afterAThousand,
              afterAll);
  EXPECT_LT(afterAll, afterAThousand + 2048);

  EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(program.WaitForExit(), 0) << program.ErrorOutput();
}

}  // namespace
}  // namespace tarvolk::system_test
