// Many senders at once for a while: each compresses and restores files of its own with qorsend,
// over and over, and every answer must be its own and right; none may be told "busy".
//
// TARVOLK_LOAD_SECONDS sets how long the senders go on starting commands (default 60). The test
// carries the ctest label "load" and runs alone.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/system/program_processes.h"

namespace tarvolk::system_test {
namespace {

namespace fs = std::filesystem;

constexpr int kClients = 200;

int LoadSeconds() {
  const char* setting = std::getenv("TARVOLK_LOAD_SECONDS");
  const int seconds = setting != nullptr ? std::atoi(setting) : 0;
  return seconds > 0 ? seconds : 60;
}

// What went wrong for one client, if anything; the first fault is kept.
struct Outcome {
  int rounds = 0;
  std::string fault;
};

void Note(Outcome* outcome, const std::string& fault) {
  if (outcome->fault.empty()) outcome->fault = fault;
}

void RunClient(const RunningProgram& program, const World& world, int client,
               std::chrono::steady_clock::time_point until, Outcome* outcome) {
  const std::string base = (world.driveC() / ("client" + std::to_string(client))).string();
  const std::string source = base + ".txt";
  const std::string container = base + ".qz";
  const std::string copy = base + ".out";
  const std::string data = MixedData(3000 + 97 * client, 1000 + client);
  WriteFile(source, data);
  const std::string tag = "load" + std::to_string(client);
  while (std::chrono::steady_clock::now() < until && outcome->fault.empty()) {
    // Fresh destinations, so that every command does its work.
    std::error_code ignored;
    fs::remove(container, ignored);
    fs::remove(copy, ignored);

    const ToolResult packed =
        program.CollectAsync(program.SendAsync({"compress", source, container}, tag), tag);
    if (packed.err.find("busy") != std::string::npos) Note(outcome, "told busy: " + packed.err);
    if (packed.exitStatus != 0) {
      Note(outcome, "compress ended with " + std::to_string(packed.exitStatus) + ": " + packed.err);
      break;
    }
    if (packed.out != std::to_string(fs::file_size(container, ignored)) + "\n") {
      Note(outcome, "compress answered " + packed.out);
    }
    const ToolResult restored =
        program.CollectAsync(program.SendAsync({"restore", container, copy}, tag), tag);
    if (restored.err.find("busy") != std::string::npos) {
      Note(outcome, "told busy: " + restored.err);
    }
    if (restored.exitStatus != 0) {
      Note(outcome,
           "restore ended with " + std::to_string(restored.exitStatus) + ": " + restored.err);
      break;
    }
    if (restored.out != std::to_string(data.size()) + "\n") {
      Note(outcome, "restore answered " + restored.out);
    }
    if (ReadFile(copy) != data) Note(outcome, "restored bytes differ");
    ++outcome->rounds;
  }
}

TEST(ProgramLoad, TwoHundredClientsForAWhileAreAllServedRightAndNoneIsToldBusy) {
  World world;
  RunningProgram program(world);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();

  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(LoadSeconds());
  std::vector<Outcome> outcomes(kClients);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back(RunClient, std::cref(program), std::cref(world), i, until, &outcomes[i]);
  }
  for (std::thread& client : clients) client.join();

  int rounds = 0;
  for (int i = 0; i < kClients; ++i) {
    EXPECT_EQ(outcomes[i].fault, "") << "client " << i;
    EXPECT_GE(outcomes[i].rounds, 1) << "client " << i;
    rounds += outcomes[i].rounds;
  }
  std::printf("%d clients finished %d rounds of compress and restore\n", kClients, rounds);

  EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(program.WaitForExit(), 0);
  const std::string errors = program.ErrorOutput();
  EXPECT_EQ(errors.find("AddressSanitizer"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
  EXPECT_TRUE(world.Sockets().empty());
}

}  // namespace
}  // namespace tarvolk::system_test
