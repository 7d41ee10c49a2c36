// Child processes for the whole-program tests: a tarvolk in a private world of its own (runtime
// directory, drives, data home under one temporary directory) and qorsend runs against it.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tarvolk::system_test {

struct ToolResult {
  int exitStatus = -1;  // the exit status, or 128 + the signal
  std::string out;
  std::string err;
};

// A temporary world: `root` holds the runtime directory "run" (mode 0700), the drive "c" (its
// host directory `driveC`) and a data home. Removed at destruction.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path driveC() const { return root_ / "c"; }
  std::filesystem::path runtimeDirectory() const { return root_ / "run"; }

  // The environment every process of this world gets, with `extra` added or replaced.
  std::vector<std::string> Environment(const std::map<std::string, std::string>& extra = {}) const;

  // The sockets of running programs in the runtime directory.
  std::vector<std::filesystem::path> Sockets() const;

 private:
  std::filesystem::path root_;
};

std::filesystem::path BuiltExecutable(const std::string& relativePath);

// Starts `executable` with `arguments` and `environment` and the descriptors `actions` set up;
// gives its process ID, or -1 when it could not be started.
pid_t SpawnWithActions(const std::filesystem::path& executable,
                       const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment,
                       const posix_spawn_file_actions_t& actions);

// Starts `executable` with `arguments` and `environment`; standard output and error go to the
// files given (or are discarded when empty).
pid_t Spawn(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment, const std::filesystem::path& outFile,
            const std::filesystem::path& errFile);

// Waits for `pid` for at most `timeoutMs`; gives its exit status (128 + signal), or -1 after
// killing it when the time ran out.
int WaitFor(pid_t pid, int timeoutMs);

// Runs `executable` to its end (at most `timeoutMs`) and gives its status and output.
ToolResult Run(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, int timeoutMs = 60000);

// A tarvolk running in `world`, stopped (killed if need be) at destruction.
class RunningProgram {
 public:
  RunningProgram(const World& world, const std::map<std::string, std::string>& extra = {});
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Waits until the program's main window answers over the channel; false after 20 s.
  bool WaitUntilAnswering();
  // Waits for the program to end; its exit status, or -1 on time-out.
  int WaitForExit(int timeoutMs = 20000);
  // What the program wrote to standard error so far (its message boxes, in UTF-8).
  std::string ErrorOutput() const;
  pid_t pid() const { return pid_; }

  // qorsend with `arguments`, in this program's world.
  ToolResult Send(const std::vector<std::string>& arguments, int timeoutMs = 120000) const;
  // Starts qorsend without waiting; output goes to files named after `tag` in the world.
  pid_t SendAsync(const std::vector<std::string>& arguments, const std::string& tag) const;
  ToolResult CollectAsync(pid_t pid, const std::string& tag, int timeoutMs = 120000) const;

 private:
  const World& world_;
  std::vector<std::string> environment_;
  std::filesystem::path errFile_;
  pid_t pid_ = -1;
  bool exited_ = false;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// The operations' temporary files ("~TV#####.TMP") in `directory`, and whether one of them
// holds data yet.
std::vector<std::filesystem::path> TemporaryFiles(const std::filesystem::path& directory);
bool HasWrittenTemporaryFile(const std::filesystem::path& directory);

// Deterministic data of `size` bytes that packs partly: words, numbers and some noise.
std::string MixedData(size_t size, unsigned seed);

}  // namespace tarvolk::system_test
