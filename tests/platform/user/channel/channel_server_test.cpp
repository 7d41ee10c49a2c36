// The server and the sender together over real sockets, the server running its own loop on a
// thread of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/user/channel/channel_client.h"
#include "platform/user/channel/channel_server.h"
#include "tests/platform/user/channel/channel_test_support.h"

namespace qorwin::channel {
namespace {

using testing::Bytes;
using testing::RawConnection;
using testing::RequestFrame;
using testing::ServerThread;

// Exercises the channel from end to end: a test starts a ServerThread with a handler, makes sure
// it started, then talks to it through SendToWindow and FindProgramWithWindow, or through a
// RawConnection where the exact bytes and their timing matter. CountingProgram answers at once,
// while NestingProgram, BoxProgram and DeepProgram run the server's loop again from inside a
// handler, so that requests nest. Handlers run on the server's thread and the checks on the
// test's, so what they share is atomic or is read only after a reply has put the two in order.
// ServerLimits lets a test bring on deadlines, waiting and Busy answers quickly.
constexpr uint16_t kCommand = 0x0111;

// The program of most tests: its "Tarvolk" window answers with the number in the text times
// 1000 plus wParam, and counts what it is sent.
struct CountingProgram {
  // Atomic because the handler raises it on the server's thread while the test reads it on its
  // own.
  std::atomic<int> calls{0};
  std::atomic<bool> textEndsInZero{true};

  // The handler holds a pointer to this object, so the program has to outlive the server. The
  // tests declare it before their ServerThread, which is therefore destroyed first.
  MessageHandler Handler() {
    return [this](std::string_view className, uint16_t, uint16_t wParam,
                  std::string_view text) -> Reply {
      // Answered before the count is raised, so a request for another class leaves `calls` as it
      // was.
      if (className != "Tarvolk") return Reply{ReplyStatus::NoSuchWindow, 0};
      ++calls;
      // Looks at the byte just past the view: the server is expected to keep a zero there, so that
      // a handler can use the text as a C string. The flag only ever goes to false, so one text
      // without the zero is remembered to the end.
      if (text.data()[text.size()] != '\0') textEndsInZero = false;
      // std::stoi throws on text that does not start with a number, so tests must send digits to
      // this handler. Text "3" with wParam 7 gives 3 * 1000 + 7 = 3007, which shows that both
      // arrived.
      return Reply{ReplyStatus::Ok, std::stoi(std::string(text)) * 1000 + wParam};
    };
  }
};

class ChannelServerTest : public testing::ChannelTest {};

TEST_F(ChannelServerTest, DeliversToTheWindowOfTheClassAndFindsIt) {
  CountingProgram program;
  ServerThread server;
  server.Start(program.Handler());
  ASSERT_TRUE(server.Started()) << server.Error();

  int32_t result = 0;
  std::string failure;
  EXPECT_EQ(SendToWindow("Tarvolk", kCommand, 7, "3", &result, kNoTimeout, &failure),
            ChannelStatus::Ok) << failure;
  EXPECT_EQ(result, 3007);
  EXPECT_TRUE(program.textEndsInZero);

  std::string found;
  EXPECT_EQ(FindProgramWithWindow("Tarvolk", &found), ChannelStatus::Ok);
  EXPECT_EQ(found, server.SocketPath());

  // The name begins with the served one, so this would succeed if classes were compared by prefix
  // instead of in full.
  EXPECT_EQ(FindProgramWithWindow("Tarvolk_Screen", &found), ChannelStatus::NoProgram);
  EXPECT_EQ(SendToWindow("Other", kCommand, 7, "3", &result), ChannelStatus::NoProgram);
  // Still 1 after two searches and a send to another class: neither kind of request reaches the
  // counting part of the handler.
  EXPECT_EQ(program.calls, 1);
}

TEST_F(ChannelServerTest, NoRunningProgramIsNoProgram) {
  // Preset so that the check below shows that a send which finds no program leaves the caller's
  // result untouched.
  int32_t result = 123;
  EXPECT_EQ(SendToWindow("Tarvolk", kCommand, 2001, "A B", &result), ChannelStatus::NoProgram);
  EXPECT_EQ(result, 123);
  std::string found;
  EXPECT_EQ(FindProgramWithWindow("Tarvolk", &found), ChannelStatus::NoProgram);
}

TEST_F(ChannelServerTest, ManyClientsAtOnceEachGetTheirOwnAnswer) {
  CountingProgram program;
  ServerThread server;
  server.Start(program.Handler());
  ASSERT_TRUE(server.Started()) << server.Error();

  constexpr int kClients = 50;
  // Holds every client back until the last thread is running, so the sends start together and not
  // one after another.
  std::latch together(kClients);
  // Sized before the threads start, and each thread writes only its own element, so no lock is
  // needed; the joins make the values visible here. The starting values differ from a success, so
  // a client that never got an answer shows up.
  std::vector<ChannelStatus> statuses(kClients, ChannelStatus::ChannelFailure);
  std::vector<int32_t> results(kClients, -1);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&, i] {
      together.arrive_and_wait();
      // The client's number goes out both as text and as wParam, so client 7 must get 7007. An
      // answer handed to the wrong client cannot match.
      statuses[i] = SendToWindow("Tarvolk", kCommand, static_cast<uint16_t>(i),
                                 std::to_string(i), &results[i]);
    });
  }
  for (std::thread& client : clients) client.join();
  for (int i = 0; i < kClients; ++i) {
    EXPECT_EQ(statuses[i], ChannelStatus::Ok) << "client " << i;
    EXPECT_EQ(results[i], i * 1000 + i) << "client " << i;
  }
  EXPECT_EQ(program.calls, kClients);
}

TEST_F(ChannelServerTest, SocketAndDirectoryArePrivateWhateverTheUmask) {
  // With an empty umask the kernel takes no permission bits away, so the modes checked below are
  // exactly those the server set itself. The umask belongs to the whole process, the server's
  // thread included, so it is put back only after Start has returned.
  const mode_t previous = ::umask(0);
  CountingProgram program;
  ServerThread server;
  server.Start(program.Handler());
  ::umask(previous);
  ASSERT_TRUE(server.Started()) << server.Error();

  struct stat info;
  // lstat does not follow links, so a symbolic link at this path would fail the socket check
  // instead of being judged by its target.
  ASSERT_EQ(::lstat(server.SocketPath().c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::lstat(RuntimeDirectory().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(ChannelServerTest, StoppingRemovesTheSocket) {
  CountingProgram program;
  std::string path;
  {
    // The block ends the server's life while `path`, kept outside it, still names the place to
    // look at.
    ServerThread server;
    server.Start(program.Handler());
    ASSERT_TRUE(server.Started()) << server.Error();
    path = server.SocketPath();
    // symlink_status looks at the entry itself, so even a link that leads nowhere would count as
    // something left behind.
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path)));
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
}

TEST_F(ChannelServerTest, RefusesAnUnsafeDirectory) {
  ASSERT_EQ(::mkdir(RuntimeDirectory().c_str(), 0700), 0);
  // mkdir's mode is narrowed by the umask, so the open permissions are set by chmod, which applies
  // them exactly. The server then meets a directory that already exists with mode 0755, and must
  // refuse it rather than correct it silently.
  ASSERT_EQ(::chmod(RuntimeDirectory().c_str(), 0755), 0);
  CountingProgram program;
  ServerThread server;
  server.Start(program.Handler());
  EXPECT_FALSE(server.Started());
  EXPECT_NE(server.Error().find("0755"), std::string::npos) << server.Error();

  int32_t result = 0;
  std::string failure;
  // The sender checks the directory for itself. It reports ChannelFailure and not NoProgram, so a
  // caller can tell a directory that was refused from a program that is not running.
  EXPECT_EQ(SendToWindow("Tarvolk", kCommand, 1, "1", &result, kNoTimeout, &failure),
            ChannelStatus::ChannelFailure);
  EXPECT_NE(failure.find("0755"), std::string::npos) << failure;
}

TEST_F(ChannelServerTest, RefusesADirectoryTooLongForSocketAddresses) {
  // On Linux a socket address holds a path of 108 bytes including its final zero. The 100 letters
  // leave at most seven for the temporary path, the slashes and the socket's own name, which is
  // too few.
  const std::string deep = temporary_.Path() + "/" + std::string(100, 'd');
  ::setenv("QORWIN_RUNTIME_DIR", deep.c_str(), 1);
  CountingProgram program;
  ServerThread server;
  server.Start(program.Handler());
  EXPECT_FALSE(server.Started());
  EXPECT_NE(server.Error().find("longer than a socket address"), std::string::npos)
      << server.Error();
  // Known before anything was made.
  EXPECT_FALSE(std::filesystem::exists(deep));
}

TEST_F(ChannelServerTest, ASenderFindsNoProgramWhereThereIsNoDirectoryAndMakesNone) {
  int32_t result = 0;
  std::string failure;
  EXPECT_EQ(SendToWindow("Tarvolk", kCommand, 2001, "A B", &result, 1000, &failure),
            ChannelStatus::NoProgram) << failure;
  std::string found;
  EXPECT_EQ(FindProgramWithWindow("Tarvolk", &found), ChannelStatus::NoProgram);
  // Looking for a program must leave no trace: neither the send nor the search may create the
  // directory on the way.
  EXPECT_FALSE(std::filesystem::exists(RuntimeDirectory()));
}

TEST_F(ChannelServerTest, SlowClientDoesNotHoldUpOthers) {
  CountingProgram program;
  ServerThread server;
  server.Start(program.Handler());
  ASSERT_TRUE(server.Started()) << server.Error();

  RawConnection slow(server.SocketPath());
  ASSERT_TRUE(slow.Connected());
  const Bytes frame = RequestFrame(kCommand, 1, "5");
  // Cutting the frame in two leaves the server with a request it cannot act on yet. It has to keep
  // these bytes with their connection and go back to its loop instead of waiting for the rest.
  const size_t half = frame.size() / 2;
  ASSERT_TRUE(slow.Send(Bytes(frame.begin(), frame.begin() + half)));

  // Bounded so that a server stuck on the slow client fails the test instead of hanging it.
  int32_t result = 0;
  std::string failure;
  EXPECT_EQ(SendToWindow("Tarvolk", kCommand, 2, "4", &result, 30000, &failure),
            ChannelStatus::Ok) << failure;
  EXPECT_EQ(result, 4002);

  // The second half must be joined to the bytes kept from the first, giving 5 * 1000 + 1 = 5001,
  // although another client was served in between.
  ASSERT_TRUE(slow.Send(Bytes(frame.begin() + half, frame.end())));
  const std::optional<Reply> reply = slow.ReadReply();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->status, ReplyStatus::Ok);
  EXPECT_EQ(reply->result, 5001);
}

TEST_F(ChannelServerTest, OneConnectionCarriesRequestsOneAfterAnother) {
  CountingProgram program;
  ServerThread server;
  server.Start(program.Handler());
  ASSERT_TRUE(server.Started()) << server.Error();

  RawConnection client(server.SocketPath());
  ASSERT_TRUE(client.Connected());
  // Both frames go out in one send, so the server may receive the second together with the first.
  // It must split them by their lengths and answer them in order, 1001 and then 2002.
  Bytes both = RequestFrame(kCommand, 1, "1");
  const Bytes second = RequestFrame(kCommand, 2, "2");
  both.insert(both.end(), second.begin(), second.end());
  ASSERT_TRUE(client.Send(both));
  // Ends the client's sending before any reply is read. The server must still answer what it
  // already received, and close only after that.
  client.ShutdownWrite();
  for (int32_t expected : {1001, 2002}) {
    const std::optional<Reply> reply = client.ReadReply();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->result, expected);
  }
  EXPECT_TRUE(client.AtEnd());
}

TEST_F(ChannelServerTest, ClientThatLeavesDuringItsRequestDisturbsNothing) {
  constexpr uint16_t kSlowCommand = 0x0400;
  std::promise<void> handlerStarted;
  std::promise<void> clientLeft;
  // The slow handler waits on this until the client has closed its socket, which makes certain
  // that the reply is written to a peer already gone.
  std::shared_future<void> left = clientLeft.get_future().share();
  CountingProgram program;
  MessageHandler counting = program.Handler();
  ServerThread server;
  server.Start([&, counting](std::string_view className, uint16_t message, uint16_t wParam,
                             std::string_view text) -> Reply {
    if (message == kSlowCommand) {
      // A promise can be fulfilled only once, so the test may send kSlowCommand a single time.
      handlerStarted.set_value();
      left.wait();
      return Reply{ReplyStatus::Ok, 1};
    }
    return counting(className, message, wParam, text);
  });
  ASSERT_TRUE(server.Started()) << server.Error();

  {
    RawConnection leaving(server.SocketPath());
    ASSERT_TRUE(leaving.Send(RequestFrame(kSlowCommand, 0, "")));
    handlerStarted.get_future().wait();
  }
  // Its reply now goes to a closed socket, which must not take the program down.
  clientLeft.set_value();

  {
    RawConnection halfway(server.SocketPath());
    const Bytes frame = RequestFrame(kCommand, 1, "1");
    // Five bytes do not even fill the eight-byte header, so this peer leaves before its request
    // can be recognised.
    ASSERT_TRUE(halfway.Send(Bytes(frame.begin(), frame.begin() + 5)));
  }

  int32_t result = 0;
  std::string failure;
  EXPECT_EQ(SendToWindow("Tarvolk", kCommand, 3, "2", &result, kNoTimeout, &failure),
            ChannelStatus::Ok) << failure;
  EXPECT_EQ(result, 2003);
  // Only the last request is counted: the slow command returns before the counting handler, and
  // the half-sent frame never became a request.
  EXPECT_EQ(program.calls, 1);
}

// One broken frame and the answer it must get. The bytes are sent as they stand, so a case can
// break a single rule of the format and keep the others.
struct BadFrameCase {
  // Becomes part of the test's name, so it must be unique in its table and made only of letters,
  // digits and underscores.
  const char* name;
  Bytes bytes;
  // Needed where the bytes are a correct beginning: without the end of sending, the server would
  // go on waiting for the rest.
  bool hangUp;  // the client stops sending after the bytes
  ReplyStatus expected;
};

// Builds the eight-byte head of a frame: two fixed letters, version, kind, and the body's length
// with its low byte first. A length of 5000, which is 0x1388, is written as 0x88, 0x13, 0, 0.
Bytes Header(uint8_t version, uint8_t kind, uint32_t length) {
  Bytes frame = {'Q', 'C', version, kind};
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<uint8_t>(length >> (8 * i)));
  return frame;
}

// The length must not exceed the size of `bytes`, since nothing here checks it.
Bytes Prefix(const Bytes& bytes, size_t length) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length));
}

// Adds a body of the given size without touching the length already written in the header, so the
// caller must pass the same number to both when they are to agree.
Bytes WithBody(Bytes header, size_t bodyLength) {
  header.resize(header.size() + bodyLength, 'x');
  return header;
}

// A well-formed frame going the wrong way, so that only its kind can be the reason for refusing
// it.
Bytes ReplyFrame() {
  const auto reply = EncodeReply(Reply{});
  return Bytes(reply.begin(), reply.end());
}

// Overwrites the last character of the text instead of adding one, so the lengths in the frame
// stay right and the zero is the only thing wrong with it.
Bytes ZeroInText() {
  Bytes frame = RequestFrame(kCommand, 1, "12");
  frame.back() = 0;
  return frame;
}

// The two oversized cases differ in whether the body follows: the announced length alone must be
// enough for TooLarge, and 5000 has to stay above kMaxBodySize. The cuts at 5 and 17 bytes fall
// inside the eight-byte header and inside the body. In LengthsDisagree the header's 12 matches the
// bytes sent, so the refusal has to come from what the body holds.
const BadFrameCase kBadFrameCases[] = {
    {"Garbage", {'G', 'E', 'T', ' ', '/', '\r', '\n', '\r', '\n'}, false, ReplyStatus::Malformed},
    {"OtherVersion", Header(9, 1, 20), false, ReplyStatus::Malformed},
    {"ReplySentAsRequest", ReplyFrame(), false, ReplyStatus::Malformed},
    {"AnnouncedBodyTooLarge", Header(kProtocolVersion, 1, kMaxBodySize + 1), false,
     ReplyStatus::TooLarge},
    {"SentBodyTooLarge", WithBody(Header(kProtocolVersion, 1, 5000), 5000), false,
     ReplyStatus::TooLarge},
    {"HeaderCutShort", Prefix(RequestFrame(kCommand, 1, "1"), 5), true, ReplyStatus::Malformed},
    {"BodyCutShort", Prefix(RequestFrame(kCommand, 1, "1"), 17), true, ReplyStatus::Malformed},
    {"ZeroInText", ZeroInText(), false, ReplyStatus::Malformed},
    {"LengthsDisagree", WithBody(Header(kProtocolVersion, 1, 12), 12), false,
     ReplyStatus::Malformed},
};

class BadFrame : public testing::ChannelTest,
                 public ::testing::WithParamInterface<BadFrameCase> {};

// Checks the same course for each case: the broken frame gets its error reply, the connection is
// closed, the handler is never called, and a new connection is served as usual.
TEST_P(BadFrame, GetsAnErrorReplyChangesNothingAndTheServerGoesOn) {
  CountingProgram program;
  ServerThread server;
  server.Start(program.Handler());
  ASSERT_TRUE(server.Started()) << server.Error();

  RawConnection client(server.SocketPath());
  ASSERT_TRUE(client.Connected());
  ASSERT_TRUE(client.Send(GetParam().bytes));
  if (GetParam().hangUp) client.ShutdownWrite();
  const std::optional<Reply> reply = client.ReadReply();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->status, GetParam().expected);
  // After a bad frame the server closes the connection rather than looking for another frame in
  // the same stream.
  EXPECT_TRUE(client.AtEnd());
  EXPECT_EQ(program.calls, 0);

  int32_t result = 0;
  EXPECT_EQ(SendToWindow("Tarvolk", kCommand, 1, "9", &result), ChannelStatus::Ok);
  EXPECT_EQ(result, 9001);
}

// Names each test after its case, so a failure reads BadFrame and then Garbage, not a bare index.
INSTANTIATE_TEST_SUITE_P(Cases, BadFrame, ::testing::ValuesIn(kBadFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A program whose message 1 runs the loop, as a modal box or a restore's pump does, until
// message 2 has been handled; each handler notes how deeply it ran.
class NestingProgram {
 public:
  // Only keeps the pointer, so the program can be made before the server is started; the loop is
  // first used inside a handler.
  explicit NestingProgram(ServerThread* server) : server_(server) {}

  MessageHandler Handler() {
    return [this](std::string_view, uint16_t message, uint16_t, std::string_view)
               -> Reply {
      ++depth_;
      // The message number is the index, so only messages 0 to 3 may be sent to this program. A
      // message sent twice keeps the depth of its latest run.
      depthOf_[message] = depth_;
      if (message == 1) {
        // Fulfilled before the loop is entered, so the test can send the next request knowing that
        // message 1 is running. It also means that message 1 can be sent only once to each
        // program.
        outerStarted_.set_value();
        while (!innerDone_) server_->Loop().RunOnce(-1);
      }
      // Runs further down the same call stack as message 1, inside its RunOnce. When the loop call
      // returns, message 1 sees the flag and ends.
      if (message == 2) innerDone_ = true;
      --depth_;
      return Reply{ReplyStatus::Ok, message * 100};
    };
  }

  // A promise gives out its future only once, so a test calls this a single time, and does so
  // before the server starts.
  std::future<void> OuterStarted() { return outerStarted_.get_future(); }
  // Read only once the server has answered every request.
  int DepthOf(uint16_t message) const { return depthOf_[message]; }

 private:
  ServerThread* server_;
  std::promise<void> outerStarted_;
  // Needs no atomic: the handlers alone touch it, and they all run on the server's thread.
  bool innerDone_ = false;
  int depth_ = 0;
  int depthOf_[4] = {};
};

// Message 1 enters at depth 1 and runs the loop; message 2 is taken from that loop at depth 2 and
// answers 200. Only then can message 1 return and answer 100.
TEST_F(ChannelServerTest, RequestArrivingDuringAHandlerIsServedInsideIt) {
  ServerThread server;
  NestingProgram program(&server);
  std::future<void> outerStarted = program.OuterStarted();
  server.Start(program.Handler());
  ASSERT_TRUE(server.Started()) << server.Error();

  int32_t outerResult = 0;
  // SendToWindow blocks until its answer comes, and message 1's answer depends on message 2, so
  // the outer send needs a thread of its own.
  auto outer = std::async(std::launch::async, [&] {
    return SendToWindow("Tarvolk", 1, 0, "", &outerResult);
  });
  outerStarted.wait();

  // Message 1's handler only returns once this one has been handled inside it.
  int32_t innerResult = 0;
  EXPECT_EQ(SendToWindow("Tarvolk", 2, 0, "", &innerResult), ChannelStatus::Ok);
  EXPECT_EQ(innerResult, 200);
  EXPECT_EQ(outer.get(), ChannelStatus::Ok);
  EXPECT_EQ(outerResult, 100);
  EXPECT_EQ(program.DepthOf(1), 1);
  EXPECT_EQ(program.DepthOf(2), 2);
}

TEST_F(ChannelServerTest, ConnectionIsNotReadAgainWhileItsRequestRuns) {
  ServerThread server;
  NestingProgram program(&server);
  std::future<void> outerStarted = program.OuterStarted();
  server.Start(program.Handler());
  ASSERT_TRUE(server.Started()) << server.Error();

  RawConnection client(server.SocketPath());
  ASSERT_TRUE(client.Send(RequestFrame(1, 0, "")));
  outerStarted.wait();
  // Readable while message 1 runs the loop; it must wait for message 1's answer.
  ASSERT_TRUE(client.Send(RequestFrame(3, 0, "")));
  int32_t innerResult = 0;
  EXPECT_EQ(SendToWindow("Tarvolk", 2, 0, "", &innerResult), ChannelStatus::Ok);

  for (int32_t expected : {100, 300}) {
    const std::optional<Reply> reply = client.ReadReply();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->result, expected);
  }
  // Depth 1 shows that message 3 started after message 1 had returned. Had its connection been
  // read during the nested loop, it would have run at depth 2, as message 2 does from another
  // connection.
  EXPECT_EQ(program.DepthOf(3), 1);
}

// Waits, looking every 10 ms, until `done` holds; false after 30 s.
bool WaitUntil(const std::function<bool()>& done) {
  for (int round = 0; round < 3000; ++round) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One more look after the last sleep, so a condition met during that sleep still counts.
  return done();
}

// The tests that use this sleep for three deadlines, 900 ms, to show that a waiting request
// outlives it. Raising it lengthens them by three times as much.
constexpr int kTurnDeadlineMs = 300;

// A program whose message kOpenBox opens a box that waits for a person: its handler runs the
// loop, as a modal box does, until the test closes that box. Boxes are closed in the order they
// were opened; every other message is answered at once.
class BoxProgram {
 public:
  static constexpr uint16_t kOpenBox = 7;

  explicit BoxProgram(ServerThread* server) : server_(server) {}

  MessageHandler Handler() {
    return [this](std::string_view, uint16_t message, uint16_t, std::string_view) -> Reply {
      if (message != kOpenBox) return Reply{ReplyStatus::Ok, message};
      // Boxes are numbered from 1 as they open, and box n stays open until closed_ has reached n.
      // That ties each CloseOne to the oldest box still open.
      const int serial = ++opened_;
      const int open = ++open_;
      // Reading and then storing is enough for a maximum here, because only handlers write it and
      // they share one thread.
      if (open > mostOpen_) mostOpen_ = open;
      while (closed_ < serial) server_->Loop().RunOnce(10);
      --open_;
      // Returns the box's number, so a reply tells the test which box its request opened.
      return Reply{ReplyStatus::Ok, serial};
    };
  }

  // Given to Start so that the server can tell, before it calls the handler, which requests would
  // open a box and have to take turns. It must agree with the test at the top of the handler.
  static bool OpensBox(uint16_t message, uint16_t) { return message == kOpenBox; }

  int Opened() const { return opened_; }
  int MostOpenAtOnce() const { return mostOpen_; }
  // Only raises a counter and does not touch the loop; the open box notices it the next time its
  // RunOnce returns.
  void CloseOne() { ++closed_; }

 private:
  ServerThread* server_;
  std::atomic<int> opened_{0};
  std::atomic<int> open_{0};
  std::atomic<int> mostOpen_{0};
  std::atomic<int> closed_{0};
};

TEST_F(ChannelServerTest, RequestsThatOpenABoxForAPersonAreServedOneAtATime) {
  ServerThread server;
  BoxProgram program(&server);
  server.Start(program.Handler(), nullptr, ServerLimits{.idleDeadlineMs = kTurnDeadlineMs},
               BoxProgram::OpensBox);
  ASSERT_TRUE(server.Started()) << server.Error();

  std::vector<std::unique_ptr<RawConnection>> peers;
  for (int i = 0; i < 3; ++i) {
    peers.push_back(std::make_unique<RawConnection>(server.SocketPath()));
    ASSERT_TRUE(peers.back()->Send(RequestFrame(BoxProgram::kOpenBox, 0, "")));
    // Waiting for box 1 before the others are sent makes sure that peers[0] owns it. The loop that
    // closes the boxes further down relies on the other two being served in the order they came.
    if (i == 0) {
      ASSERT_TRUE(WaitUntil([&] { return program.Opened() == 1; }));
    }
  }
  // Well past the idle deadline, the other two are neither answered nor let go, and no second
  // box opens; every other request is served meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * kTurnDeadlineMs));
  EXPECT_EQ(program.Opened(), 1);
  EXPECT_FALSE(peers[1]->Readable(0));
  EXPECT_FALSE(peers[2]->Readable(0));
  int32_t result = 0;
  // Opens no box, so it is served from the loop that the first box runs. The limit of 10 seconds
  // makes a server that holds it back fail the test instead of hanging it.
  EXPECT_EQ(SendToWindow("Tarvolk", 3, 0, "", &result, 10000), ChannelStatus::Ok);
  EXPECT_EQ(result, 3);

  // Each box closed lets the next request open its own.
  for (int box = 1; box <= 3; ++box) {
    program.CloseOne();
    // Closing box n must answer the peer at index n - 1 with n, so both the order and the match
    // between peer and box are checked.
    const std::optional<Reply> reply = peers[static_cast<size_t>(box - 1)]->ReadReply();
    ASSERT_TRUE(reply.has_value()) << box;
    EXPECT_EQ(reply->status, ReplyStatus::Ok);
    EXPECT_EQ(reply->result, box);
    if (box < 3) {
      EXPECT_TRUE(WaitUntil([&] { return program.Opened() == box + 1; }));
    }
  }
  EXPECT_EQ(program.MostOpenAtOnce(), 1);
}

TEST_F(ChannelServerTest, ARequestForAPersonWhosePeerLeftWhileItWaitedOpensNoBox) {
  ServerThread server;
  BoxProgram program(&server);
  server.Start(program.Handler(), nullptr, ServerLimits{}, BoxProgram::OpensBox);
  ASSERT_TRUE(server.Started()) << server.Error();

  RawConnection first(server.SocketPath());
  ASSERT_TRUE(first.Send(RequestFrame(BoxProgram::kOpenBox, 0, "")));
  ASSERT_TRUE(WaitUntil([&] { return program.Opened() == 1; }));
  RawConnection departing(server.SocketPath());
  ASSERT_TRUE(departing.Send(RequestFrame(BoxProgram::kOpenBox, 0, "")));
  RawConnection staying(server.SocketPath());
  ASSERT_TRUE(staying.Send(RequestFrame(BoxProgram::kOpenBox, 0, "")));
  // Besides showing that the request is held, these 200 ms give the server time to read both
  // waiting requests before one of the peers leaves.
  EXPECT_FALSE(staying.Readable(200));
  departing.Close();

  // The box of the peer that left is never opened; the next one's is.
  program.CloseOne();
  ASSERT_TRUE(first.ReadReply().has_value());
  ASSERT_TRUE(WaitUntil([&] { return program.Opened() == 2; }));
  program.CloseOne();
  const std::optional<Reply> reply = staying.ReadReply();
  ASSERT_TRUE(reply.has_value());
  // Box numbers are given only to boxes that open. Had the departed peer's request run first, this
  // reply would be 3.
  EXPECT_EQ(reply->result, 2);
  // Gives a box opened late for the departed peer time to show up in the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(program.Opened(), 2);
}

// A program whose message 1 runs the loop until the test lets every handler go; it notes how
// deeply its handlers ran one inside another.
class DeepProgram {
 public:
  explicit DeepProgram(ServerThread* server) : server_(server) {}

  MessageHandler Handler() {
    return [this](std::string_view, uint16_t message, uint16_t, std::string_view) -> Reply {
      // Counts the handlers that were ever started, while depth_ counts those running now.
      // Together they show whether a request is held back or is already inside.
      ++entered_;
      // Kept in a local because depth_ moves as other handlers come and go during the loop. The
      // reply then gives the depth at which this very request started.
      const int depth = ++depth_;
      if (depth > deepest_) deepest_ = depth;
      if (message == 1) {
        while (!released_) server_->Loop().RunOnce(10);
      }
      --depth_;
      return Reply{ReplyStatus::Ok, depth};
    };
  }

  int Entered() const { return entered_; }
  int Depth() const { return depth_; }
  int Deepest() const { return deepest_; }
  // Cannot be undone: running handlers leave their loops, and requests that start later return at
  // once, so everything still waiting drains by itself.
  void Release() { released_ = true; }

 private:
  ServerThread* server_;
  std::atomic<int> entered_{0};
  std::atomic<int> depth_{0};
  std::atomic<int> deepest_{0};
  std::atomic<bool> released_{false};
};

TEST_F(ChannelServerTest, BeyondTheNestingLimitARequestWaitsItsTurn) {
  constexpr size_t kLimit = 3;
  ServerThread server;
  DeepProgram program(&server);
  server.Start(program.Handler(), nullptr,
               ServerLimits{.idleDeadlineMs = kTurnDeadlineMs, .maxNesting = kLimit});
  ASSERT_TRUE(server.Started()) << server.Error();

  std::vector<std::unique_ptr<RawConnection>> peers;
  // With a limit of 3, three of the five requests run one inside another and two must wait outside
  // the handlers.
  for (int i = 0; i < 5; ++i) {
    peers.push_back(std::make_unique<RawConnection>(server.SocketPath()));
    ASSERT_TRUE(peers.back()->Send(RequestFrame(1, 0, "")));
  }
  ASSERT_TRUE(WaitUntil([&] { return program.Depth() == static_cast<int>(kLimit); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * kTurnDeadlineMs));
  EXPECT_EQ(program.Entered(), static_cast<int>(kLimit));
  // No peer has an answer yet: three requests are still running and two are held back. A Busy
  // reply to either of those two would make its socket readable and lower this count.
  int unanswered = 0;
  for (auto& peer : peers) unanswered += peer->Readable(0) ? 0 : 1;
  EXPECT_EQ(unanswered, 5);
  // Asking for a window runs nothing of the program's, and is answered all the same.
  std::string found;
  EXPECT_EQ(FindProgramWithWindow("Tarvolk", &found, 10000), ChannelStatus::Ok);

  program.Release();
  for (auto& peer : peers) {
    const std::optional<Reply> reply = peer->ReadReply();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, ReplyStatus::Ok);
    // The result is the depth at which the request ran. The two that waited may start at different
    // depths, but never deeper than the limit.
    EXPECT_LE(reply->result, static_cast<int32_t>(kLimit));
  }
  EXPECT_EQ(program.Entered(), 5);
  EXPECT_EQ(program.Deepest(), static_cast<int>(kLimit));
}

TEST_F(ChannelServerTest, ARequestThatWouldWaitBeyondTheWaitingLimitIsAnsweredBusy) {
  ServerThread server;
  DeepProgram program(&server);
  // One request may run and two may wait, so of the four sent the fourth is the first without a
  // place.
  server.Start(program.Handler(), nullptr, ServerLimits{.maxNesting = 1, .maxWaiting = 2});
  ASSERT_TRUE(server.Started()) << server.Error();

  std::vector<std::unique_ptr<RawConnection>> peers;
  for (int i = 0; i < 4; ++i) {
    peers.push_back(std::make_unique<RawConnection>(server.SocketPath()));
    ASSERT_TRUE(peers.back()->Send(RequestFrame(1, 0, "")));
    if (i == 0) {
      ASSERT_TRUE(WaitUntil([&] { return program.Depth() == 1; }));
    }
    if (i > 0 && i < 3) {
      // Read and kept: no answer comes.
      EXPECT_FALSE(peers.back()->Readable(200)) << i;
    }
  }
  const std::optional<Reply> refused = peers[3]->ReadReply();
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->status, ReplyStatus::Busy);

  program.Release();
  for (int i = 0; i < 3; ++i) {
    const std::optional<Reply> reply = peers[static_cast<size_t>(i)]->ReadReply();
    ASSERT_TRUE(reply.has_value()) << i;
    EXPECT_EQ(reply->status, ReplyStatus::Ok) << i;
  }
  // Three and not four: the refused request was answered without calling the handler.
  EXPECT_EQ(program.Entered(), 3);
}

TEST_F(ChannelServerTest, PeersWhoseRequestsAreStillUnreadDoNotCountAsSilent) {
  // A running request keeps the program in its loop; many peers then connect and send at once,
  // more than the connection limit, and all of them are accepted before any is read.
  constexpr size_t kLimit = 4;
  ServerThread server;
  DeepProgram program(&server);
  server.Start(program.Handler(), nullptr,
               ServerLimits{.maxConnections = kLimit, .maxNesting = 1});
  ASSERT_TRUE(server.Started()) << server.Error();
  RawConnection first(server.SocketPath());
  ASSERT_TRUE(first.Send(RequestFrame(1, 0, "")));
  ASSERT_TRUE(WaitUntil([&] { return program.Depth() == 1; }));

  std::vector<std::unique_ptr<RawConnection>> peers;
  // Sixteen peers against a limit of four connections, while the nesting limit of 1 keeps their
  // requests from running inside the first one.
  for (size_t i = 0; i < 4 * kLimit; ++i) {
    peers.push_back(std::make_unique<RawConnection>(server.SocketPath()));
    ASSERT_TRUE(peers.back()->Send(RequestFrame(1, 0, "")));
  }
  // Their requests wait their turn: none is told Busy.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Either a Busy reply or a hang-up would make the socket readable, so silence shows that the
  // peer is still being kept.
  for (auto& peer : peers) EXPECT_FALSE(peer->Readable(0));

  program.Release();
  for (auto& peer : peers) {
    const std::optional<Reply> reply = peer->ReadReply();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, ReplyStatus::Ok);
  }
}

TEST_F(ChannelServerTest, StoppingInsideAHandlerStillAnswersIt) {
  constexpr uint16_t kStopCommand = 0x0112;
  ServerThread server;
  server.Start([&](std::string_view, uint16_t message, uint16_t, std::string_view)
                   -> Reply {
    // Stops the server from its own thread while this request is still unanswered; the reply
    // returned below must be delivered all the same.
    if (message == kStopCommand) server.Server().Stop();
    return Reply{ReplyStatus::Ok, 42};
  });
  ASSERT_TRUE(server.Started()) << server.Error();
  const std::string path = server.SocketPath();

  int32_t result = 0;
  std::string failure;
  EXPECT_EQ(SendToWindow("Tarvolk", kStopCommand, 199, "", &result, kNoTimeout, &failure),
            ChannelStatus::Ok) << failure;
  EXPECT_EQ(result, 42);
  // Checked as soon as the answer has arrived, so the server has to remove its socket before the
  // reply reaches the sender, not at some later moment.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
  EXPECT_EQ(SendToWindow("Tarvolk", kCommand, 1, "1", &result), ChannelStatus::NoProgram);
}

TEST_F(ChannelServerTest, TooManyIdleConnectionsAreAnsweredBusyAndServingGoesOn) {
  constexpr size_t kLimit = 256;
  CountingProgram program;
  ServerThread server;
  // Ten minutes of idle time, so that no connection is let go during the test and makes room for
  // another.
  server.Start(program.Handler(), nullptr, ServerLimits{.idleDeadlineMs = 600000, .maxConnections = kLimit});
  ASSERT_TRUE(server.Started()) << server.Error();

  // Each idle connection is accepted only when the server's loop gets to it; a full request on
  // the last one proves that every one before it has been taken.
  std::vector<std::unique_ptr<RawConnection>> idle;
  std::optional<Reply> reply;
  for (int i = 0; i < 1000 && !reply; ++i) {
    idle.push_back(std::make_unique<RawConnection>(server.SocketPath()));
    ASSERT_TRUE(idle.back()->Connected());
    // Probes only after 32, 64, 96 idle connections and so on. At 256 the idle ones fill the limit
    // and the probe itself is one too many.
    if (i % 32 != 31) continue;
    // Every so often, see whether the server still takes requests.
    RawConnection probe(server.SocketPath());
    ASSERT_TRUE(probe.Send(RequestFrame(kCommand, 0, "1")));
    std::optional<Reply> answer = probe.ReadReply();
    ASSERT_TRUE(answer.has_value());
    if (answer->status == ReplyStatus::Busy) reply = answer;
  }
  ASSERT_TRUE(reply.has_value()) << "never refused a connection";
  // Refusal is expected at 256 idle connections. The margin allows for one more round of 32 and
  // for the probe.
  EXPECT_LE(idle.size(), kLimit + 32 + 1);

  // Once the idle ones have gone, and the server has noticed, requests are taken again.
  idle.clear();
  int32_t result = 0;
  ChannelStatus status = ChannelStatus::ChannelFailure;
  // The server notices closed connections in its own time, so early attempts may still be turned
  // away. The bound ends the test if room never comes.
  for (int attempt = 0; attempt < 1000 && status != ChannelStatus::Ok; ++attempt) {
    status = SendToWindow("Tarvolk", kCommand, 5, "2", &result);
  }
  EXPECT_EQ(status, ChannelStatus::Ok);
  EXPECT_EQ(result, 2005);
}

// A program whose message kSlowCommand keeps the server's thread for a while without running
// the loop, as a long compress does; every other message is counted as CountingProgram does.
constexpr uint16_t kBlockingCommand = 0x0401;

// The handler keeps both pointers, so the program and the promise must outlive the server. The
// promise also limits a test to one kBlockingCommand.
MessageHandler BlockingFor(std::chrono::milliseconds length, CountingProgram* program,
                           std::promise<void>* started) {
  MessageHandler counting = program->Handler();
  return [=](std::string_view className, uint16_t message, uint16_t wParam,
             std::string_view text) -> Reply {
    if (message != kBlockingCommand) return counting(className, message, wParam, text);
    started->set_value();
    // Sleeps without calling RunOnce, so for this long the server neither accepts nor reads any
    // connection.
    std::this_thread::sleep_for(length);
    // A negative result cannot be mistaken for one of CountingProgram's answers to the numbers
    // sent here.
    return Reply{ReplyStatus::Ok, -7};
  };
}

// The other times are derived from this one: half of it, 150 ms, stays within the deadline, a
// third is too short a wait for a place, and four times it, 1200 ms, is a command that outlasts
// the deadline.
constexpr int kShortDeadlineMs = 300;

struct SilenceCase {
  const char* name;
  // Must stay below the frame's size, or the request would be complete and simply be served.
  size_t bytesSent;  // of a request frame, before the peer falls silent
  std::optional<ReplyStatus> expected;  // nullopt: hung up without a word
};

// What has been sent decides the farewell. A peer that began a frame is told Malformed, whether it
// stopped in the eight-byte header, at 5, or in the body, at 12; one that sent nothing is only
// hung up on.
const SilenceCase kSilenceCases[] = {
    {"NothingSent", 0, std::nullopt},
    {"HeaderCutShort", 5, ReplyStatus::Malformed},
    {"BodyCutShort", 12, ReplyStatus::Malformed},
};

class SilentPeer : public testing::ChannelTest,
                   public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(SilentPeer, IsLetGoAfterTheDeadlineAndOthersAreServed) {
  CountingProgram program;
  ServerThread server;
  server.Start(program.Handler(), nullptr, ServerLimits{.idleDeadlineMs = kShortDeadlineMs});
  ASSERT_TRUE(server.Started()) << server.Error();

  RawConnection silent(server.SocketPath());
  ASSERT_TRUE(silent.Connected());
  const Bytes frame = RequestFrame(kCommand, 1, "5");
  ASSERT_TRUE(silent.Send(Bytes(frame.begin(), frame.begin() + GetParam().bytesSent)));
  // Nothing more is sent, so this waits until the server's deadline ends the connection, and stays
  // empty if it closes without a reply.
  const std::optional<Reply> reply = silent.ReadReply();
  EXPECT_EQ(reply.has_value(), GetParam().expected.has_value());
  // A mismatch between the two has already been reported above; testing both keeps an empty
  // optional from being read.
  if (reply && GetParam().expected) {
    EXPECT_EQ(reply->status, *GetParam().expected);
  }
  EXPECT_TRUE(silent.AtEnd());
  EXPECT_EQ(program.calls, 0);

  int32_t result = 0;
  EXPECT_EQ(SendToWindow("Tarvolk", kCommand, 2, "4", &result, 30000), ChannelStatus::Ok);
  EXPECT_EQ(result, 4002);
}

INSTANTIATE_TEST_SUITE_P(Cases, SilentPeer, ::testing::ValuesIn(kSilenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChannelServerTest, APeerBetweenRequestsHasItsDeadlineStartAfresh) {
  CountingProgram program;
  ServerThread server;
  server.Start(program.Handler(), nullptr, ServerLimits{.idleDeadlineMs = kShortDeadlineMs});
  ASSERT_TRUE(server.Started()) << server.Error();

  RawConnection client(server.SocketPath());
  // Each request comes within the deadline of the reply before it, though all of them together
  // take longer than one deadline.
  for (int i = 1; i <= 4; ++i) {
    ASSERT_TRUE(client.Send(RequestFrame(kCommand, 0, std::to_string(i))));
    const std::optional<Reply> reply = client.ReadReply();
    ASSERT_TRUE(reply.has_value()) << i;
    EXPECT_EQ(reply->result, i * 1000);
    // Four pauses of 150 ms make 600 ms, twice the deadline, though each pause is only half of it.
    // Were the deadline counted from the connection's start, a later request would find the
    // connection closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(kShortDeadlineMs / 2));
  }
}

TEST_F(ChannelServerTest, ARequestThatWaitedOutALongCommandIsServedNotDropped) {
  CountingProgram program;
  std::promise<void> blockingStarted;
  ServerThread server;
  server.Start(BlockingFor(std::chrono::milliseconds(4 * kShortDeadlineMs), &program,
                           &blockingStarted),
               nullptr, ServerLimits{.idleDeadlineMs = kShortDeadlineMs});
  ASSERT_TRUE(server.Started()) << server.Error();

  // The waiting peer is taken in before the long command starts.
  RawConnection waiting(server.SocketPath());
  ASSERT_TRUE(waiting.Send(RequestFrame(kCommand, 1, "1")));
  // The reply proves that the connection was accepted and that its deadline is running before the
  // long command takes the thread.
  ASSERT_TRUE(waiting.ReadReply().has_value());

  RawConnection busy(server.SocketPath());
  ASSERT_TRUE(busy.Send(RequestFrame(kBlockingCommand, 0, "")));
  blockingStarted.get_future().wait();
  // Its deadline passes while the program cannot read it; the request is there in time.
  ASSERT_TRUE(waiting.Send(RequestFrame(kCommand, 2, "2")));

  const std::optional<Reply> blocked = busy.ReadReply();
  ASSERT_TRUE(blocked.has_value());
  EXPECT_EQ(blocked->result, -7);
  const std::optional<Reply> reply = waiting.ReadReply();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->status, ReplyStatus::Ok);
  EXPECT_EQ(reply->result, 2002);
}

TEST_F(ChannelServerTest, ConnectionsWaitingInTheQueueDuringALongCommandAreAllServed) {
  CountingProgram program;
  std::promise<void> blockingStarted;
  ServerThread server;
  server.Start(BlockingFor(std::chrono::milliseconds(4 * kShortDeadlineMs), &program,
                           &blockingStarted),
               nullptr, ServerLimits{.idleDeadlineMs = kShortDeadlineMs, .maxConnections = 8});
  ASSERT_TRUE(server.Started()) << server.Error();

  RawConnection busy(server.SocketPath());
  ASSERT_TRUE(busy.Send(RequestFrame(kBlockingCommand, 0, "")));
  blockingStarted.get_future().wait();
  // More than the server serves at once arrive while it cannot take them: they wait.
  constexpr int kWaiting = 8;
  std::vector<std::future<std::pair<ChannelStatus, int32_t>>> senders;
  for (int i = 0; i < kWaiting; ++i) {
    // Each sender needs its own thread, because SendToWindow does not return until it is answered
    // and none can be answered before the long command ends.
    senders.push_back(std::async(std::launch::async, [i] {
      int32_t result = 0;
      const ChannelStatus status =
          SendToWindow("Tarvolk", kCommand, static_cast<uint16_t>(i), "3", &result, 30000);
      return std::pair{status, result};
    }));
  }
  for (int i = 0; i < kWaiting; ++i) {
    const auto [status, result] = senders[i].get();
    EXPECT_EQ(status, ChannelStatus::Ok) << i;
    EXPECT_EQ(result, 3000 + i) << i;
  }
}

TEST_F(ChannelServerTest, APeerThatLeftDuringItsRequestNoLongerCounts) {
  ServerThread server;
  NestingProgram program(&server);
  std::future<void> outerStarted = program.OuterStarted();
  server.Start(program.Handler(), nullptr, ServerLimits{.maxConnections = 1});
  ASSERT_TRUE(server.Started()) << server.Error();

  {
    RawConnection leaving(server.SocketPath());
    ASSERT_TRUE(leaving.Send(RequestFrame(1, 0, "")));
    // Leaves the block, and so closes the connection, only once message 1 is running; earlier, the
    // peer would be gone before its request had begun.
    outerStarted.wait();
  }
  // Message 1 still runs, but its peer has gone: the one place is free for message 2, which
  // lets message 1 end.
  int32_t result = 0;
  std::string failure;
  // If the departed peer still held the only place, message 2 would find no room, and message 1,
  // which waits for it, could never end. The 30-second limit turns that into a failed test.
  EXPECT_EQ(SendToWindow("Tarvolk", 2, 0, "", &result, 30000, &failure), ChannelStatus::Ok)
      << failure;
  EXPECT_EQ(result, 200);
}

TEST_F(ChannelServerTest, ABusyServerIsAskedAgainUntilItHasRoom) {
  CountingProgram program;
  ServerThread server;
  server.Start(program.Handler(), nullptr,
               ServerLimits{.idleDeadlineMs = 2 * kShortDeadlineMs, .maxConnections = 1});
  ASSERT_TRUE(server.Started()) << server.Error();
  RawConnection idle(server.SocketPath());
  ASSERT_TRUE(idle.Send(RequestFrame(kCommand, 1, "1")));
  ASSERT_TRUE(idle.ReadReply().has_value());  // taken in, and holding the one place

  // Too short a wait for the idle one to be let go: busy, said so.
  int32_t result = 0;
  std::string failure;
  // Waits 100 ms, while the idle connection keeps its place for 600 ms after its last reply. The
  // sender runs out of time with Busy as the last word, and must name that as the reason.
  EXPECT_EQ(SendToWindow("Tarvolk", kCommand, 2, "2", &result, kShortDeadlineMs / 3, &failure),
            ChannelStatus::ChannelFailure);
  EXPECT_NE(failure.find("busy"), std::string::npos) << failure;

  // Long enough: served once the idle one has been let go.
  EXPECT_EQ(SendToWindow("Tarvolk", kCommand, 3, "3", &result, 30000, &failure),
            ChannelStatus::Ok) << failure;
  EXPECT_EQ(result, 3003);
  // The place became free because the server closed the idle connection at its deadline; the test
  // never closed it itself.
  EXPECT_TRUE(idle.AtEnd());
}

}  // namespace
}  // namespace qorwin::channel
