// The real tarvolk started on demand: systemd-socket-activate makes the channel socket, waits
// for the first connection and only then starts the program with the socket handed over, as a
// session's socket unit does. The program serves that socket, qorsend talks to it without
// --start, and the socket's file stays the manager's when the program closes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/system/program_processes.h"

namespace tarvolk::system_test {
namespace {

namespace fs = std::filesystem;

constexpr char kActivator[] = "/usr/bin/systemd-socket-activate";

std::string CommandOf(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

class SocketActivation : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(kActivator, X_OK) != 0) {
      GTEST_SKIP() << kActivator << " is missing (Debian package systemd)";
    }
    socket_ = world_.runtimeDirectory() / "tarvolk.sock";
  }
  void TearDown() override {
    if (activator_ > 0) {
      ::kill(activator_, SIGKILL);
      ::waitpid(activator_, nullptr, 0);
    }
  }

  // Starts the activator listening on the world's tarvolk.sock. It hands the program only the
  // environment named here, as a service manager does.
  void StartActivator() {
    std::vector<std::string> arguments = {"--listen=" + socket_.string()};
    for (const std::string& variable : world_.Environment()) {
      const std::string name = variable.substr(0, variable.find('='));
      if (name.rfind("QORWIN_", 0) == 0 || name == "XDG_DATA_HOME" || name == "TZ" ||
          name == "ASAN_OPTIONS" || name == "UBSAN_OPTIONS" || name == "HOME") {
        arguments.push_back("--setenv=" + variable);
      }
    }
    arguments.push_back(fs::absolute(BuiltExecutable("shell/tarvolk")).string());
    activator_ = Spawn(kActivator, arguments, world_.Environment(), {},
                       world_.root() / "activated.err");
    ASSERT_GT(activator_, 0);
    ASSERT_TRUE(WaitUntil([&] { return fs::is_socket(socket_); }))
        << ReadFile(world_.root() / "activated.err");
  }

  // qorsend in the world, with `arguments`.
  ToolResult Qorsend(const std::vector<std::string>& arguments) {
    return system_test::Run(BuiltExecutable("tools/qorsend/qorsend"), arguments, world_.Environment());
  }

  World world_;
  fs::path socket_;
  pid_t activator_ = -1;
};

TEST_F(SocketActivation, FirstSenderStartsTheProgramWhichServesTheHandedSocket) {
  StartActivator();
  // Nothing runs the program before someone asks for it.
  EXPECT_EQ(CommandOf(activator_), "systemd-socket-");
  const fs::path source = world_.driveC() / "notes.txt";
  WriteFile(source, MixedData(200000, 3));

  const ToolResult packed = Qorsend({"compress", source.string(), (world_.driveC() / "n.qz").string()});
  ASSERT_EQ(packed.exitStatus, 0) << packed.err << ReadFile(world_.root() / "activated.err");
  EXPECT_GT(std::stol(packed.out), 64);
  // The activator has become the program (the same process), and it made no socket of its own.
  EXPECT_EQ(CommandOf(activator_), "tarvolk");
  EXPECT_EQ(world_.Sockets(), std::vector<fs::path>{socket_});

  const ToolResult restored =
      Qorsend({"restore", (world_.driveC() / "n.qz").string(), (world_.driveC() / "back.txt").string()});
  ASSERT_EQ(restored.exitStatus, 0) << restored.err;
  EXPECT_EQ(ReadFile(world_.driveC() / "back.txt"), ReadFile(source));

  const ToolResult closed = Qorsend({"close"});
  EXPECT_EQ(closed.exitStatus, 0) << closed.err;
  EXPECT_EQ(WaitFor(activator_, 20000), 0);
  activator_ = -1;
  // The socket's file is the manager's: the program leaves it where it was.
  EXPECT_TRUE(fs::is_socket(socket_));
}

TEST_F(SocketActivation, StartOptionFindsTheProgramBehindTheSocketInsteadOfStartingAnother) {
  StartActivator();
  const fs::path source = world_.driveC() / "a.txt";
  WriteFile(source, MixedData(5000, 4));
  const ToolResult packed =
      Qorsend({"--start", "compress", source.string(), (world_.driveC() / "a.qz").string()});
  ASSERT_EQ(packed.exitStatus, 0) << packed.err;
  EXPECT_EQ(CommandOf(activator_), "tarvolk");
  EXPECT_EQ(world_.Sockets(), std::vector<fs::path>{socket_});
  EXPECT_FALSE(fs::exists(world_.runtimeDirectory() / "tarvolk.log"))
      << "qorsend started a program of its own";
  EXPECT_EQ(Qorsend({"close"}).exitStatus, 0);
  EXPECT_EQ(WaitFor(activator_, 20000), 0);
  activator_ = -1;
}

TEST_F(SocketActivation, ProgramHandedNoListenerDoesNotStart) {
  // Descriptor 3 is a plain file, and LISTEN_PID names the program's own process (the shell
  // keeps its process id through exec).
  const fs::path program = fs::absolute(BuiltExecutable("shell/tarvolk"));
  const ToolResult run = system_test::Run("/bin/sh",
                             {"-c", "exec 3</dev/null; LISTEN_PID=$$ LISTEN_FDS=1 exec \"$0\"",
                              program.string()},
                             world_.Environment(), 20000);
  EXPECT_EQ(run.exitStatus, 255);
  EXPECT_NE(run.err.find("not started: the socket handed to the program cannot be served: "
                         "descriptor 3 is no socket"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(world_.Sockets().empty());
}

}  // namespace
}  // namespace tarvolk::system_test
