/*
 * Runs the programs under test as real child processes inside a throwaway directory tree. World
 * builds the tree and the environment; RunningProgram starts the main program with it and hands
 * the same environment to each qorsend run, which is how the two meet in one runtime directory.
 * Both kinds of start go through Spawn, which sends output to files, and WaitFor, which polls for
 * the end. The World must outlive its RunningProgram, since the program keeps a reference to it
 * and its error file lies in the tree.
 */
#include "tests/system/program_processes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

extern char** environ;

namespace tarvolk::system_test {

namespace fs = std::filesystem;

World::World() {
  // mkdtemp replaces the six X's in place, so the pattern has to be a writable string of its own.
  std::string pattern = (fs::temp_directory_path() / "tarvolk-system-XXXXXX").string();
  root_ = mkdtemp(pattern.data());
  fs::create_directories(root_ / "c");
  fs::create_directories(root_ / "data");
  fs::create_directory(root_ / "run");
  // The umask can alter the mode a directory is created with; chmod sets exactly 0700 whatever the
  // umask is.
  chmod((root_ / "run").c_str(), 0700);
}

World::~World() {
  // With an error code remove_all reports failures there instead of throwing out of a destructor.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

// Starts from the test's own environment, then removes and overrides entries. The map keeps one
// value per name, so a later assignment wins.
std::vector<std::string> World::Environment(const std::map<std::string, std::string>& extra) const {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text(*entry);
    // Splits at the first equals sign, so "A=b=c" becomes the name "A" with the value "b=c".
    size_t equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  variables.erase("DISPLAY");
  variables.erase("QORWIN_BOX_ANSWERS");
  variables.erase("QORWIN_SNAPSHOTS");
  variables["QORWIN_DISPLAY"] = "headless";
  variables["QORWIN_RUNTIME_DIR"] = runtimeDirectory().string();
  variables["QORWIN_DRIVES"] = "c=" + driveC().string() + ";z=/";
  variables["XDG_DATA_HOME"] = (root_ / "data").string();
  variables["TZ"] = "UTC";
  // qz's lines are English in the C locale, whatever the tests run in.
  variables.erase("LC_ALL");
  // LC_ALL and LC_MESSAGES take precedence over LANG, so both must go for LANG=C to decide the
  // language of messages.
  variables.erase("LC_MESSAGES");
  variables["LANG"] = "C";
  // Leaks of a process ended by a close request mid-command are not what these tests look at.
  variables["ASAN_OPTIONS"] = "detect_leaks=0";
  // Applied last, so a caller can bring back what was erased above, such as DISPLAY for an X11
  // run.
  for (const auto& [name, value] : extra) variables[name] = value;
  std::vector<std::string> environment;
  for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);
  return environment;
}

std::vector<fs::path> World::Sockets() const {
  std::vector<fs::path> sockets;
  for (const auto& entry : fs::directory_iterator(runtimeDirectory())) {
    // Goes by the name's ending alone; whether a process still listens there is not checked.
    if (entry.path().extension() == ".sock") sockets.push_back(entry.path());
  }
  return sockets;
}

fs::path BuiltExecutable(const std::string& relativePath) {
  const char* binaryDir = std::getenv("TARVOLK_BINARY_DIR");
  // Without TARVOLK_BINARY_DIR the path is taken relative to the working directory.
  return fs::path(binaryDir != nullptr ? binaryDir : ".") / relativePath;
}

pid_t SpawnWithActions(const fs::path& executable, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment,
                       const posix_spawn_file_actions_t& actions) {
  std::string program = executable.string();
  // posix_spawn wants pointers to non-const characters, hence the copies. They must not change
  // once argv points into them.
  std::vector<std::string> argumentCopies(arguments);
  std::vector<char*> argv{program.data()};
  for (std::string& argument : argumentCopies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environmentCopies(environment);
  std::vector<char*> envp;
  for (std::string& entry : environmentCopies) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
    return -1;
  }
  return pid;
}

pid_t Spawn(const fs::path& executable, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment, const fs::path& outFile,
            const fs::path& errFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // O_TRUNC empties a file left by an earlier run, so a tag can be reused once its previous run
  // has been collected.
  posix_spawn_file_actions_addopen(&actions, 1, outFile.empty() ? "/dev/null" : outFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.empty() ? "/dev/null" : errFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t pid = SpawnWithActions(executable, arguments, environment, actions);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int WaitFor(pid_t pid, int timeoutMs) {
  // A failed Spawn gives -1, which waitpid would take as "any child" and kill as "every process it
  // may signal".
  if (pid <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      // A process ended by SIGKILL, signal 9, gives 137.
      if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
      return -1;
    }
    if (done < 0) return -1;
    // Checked after waitpid, so a process that has already ended gives its real status even when
    // the deadline has passed.
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child so that no zombie stays behind.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty string, the same as an empty file.
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

ToolResult Run(const fs::path& executable, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, int timeoutMs) {
  std::string pattern = (fs::temp_directory_path() / "tarvolk-run-XXXXXX").string();
  // Each call has its own scratch directory, so runs made at the same time cannot mix their
  // output.
  fs::path scratch = mkdtemp(pattern.data());
  ToolResult result;
  pid_t pid = Spawn(executable, arguments, environment, scratch / "out", scratch / "err");
  if (pid > 0) result.exitStatus = WaitFor(pid, timeoutMs);
  result.out = ReadFile(scratch / "out");
  result.err = ReadFile(scratch / "err");
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return result;
}

RunningProgram::RunningProgram(const World& world, const std::map<std::string, std::string>& extra)
    : world_(world), environment_(world.Environment(extra)) {
  static int serial = 0;
  // The serial number keeps the error files of several programs in one world apart.
  errFile_ = world.root() / ("tarvolk-" + std::to_string(++serial) + ".err");
  pid_ = Spawn(BuiltExecutable("shell/tarvolk"), {}, environment_, {}, errFile_);
}

RunningProgram::~RunningProgram() {
  // Once the process has been reaped its ID may belong to another one, so exited_ must be set
  // wherever the child is waited for.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

bool RunningProgram::WaitUntilAnswering() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The deadline is looked at between probes, so a probe begun just before it can add its own 5
  // seconds.
  while (std::chrono::steady_clock::now() < deadline) {
    ToolResult probe = Send({"send", "--class", "Tarvolk", "--msg", "0", "--wparam", "0"}, 5000);
    if (probe.exitStatus == 0) return true;
    int status = 0;
    // A program that died during start-up ends the wait at once. This waitpid also reaps it, hence
    // the flag.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

int RunningProgram::WaitForExit(int timeoutMs) {
  int status = WaitFor(pid_, timeoutMs);
  // Holds after a time-out too, because WaitFor has then killed and reaped the process.
  exited_ = true;
  return status;
}

std::string RunningProgram::ErrorOutput() const { return ReadFile(errFile_); }

ToolResult RunningProgram::Send(const std::vector<std::string>& arguments, int timeoutMs) const {
  return Run(BuiltExecutable("tools/qorsend/qorsend"), arguments, environment_, timeoutMs);
}

// Runs that overlap need different tags, as the tag alone names the output files within a world.
pid_t RunningProgram::SendAsync(const std::vector<std::string>& arguments,
                                const std::string& tag) const {
  return Spawn(BuiltExecutable("tools/qorsend/qorsend"), arguments, environment_,
               world_.root() / (tag + ".out"), world_.root() / (tag + ".err"));
}

ToolResult RunningProgram::CollectAsync(pid_t pid, const std::string& tag, int timeoutMs) const {
  ToolResult result;
  // The files are read after the process has ended, when its output is complete.
  result.exitStatus = WaitFor(pid, timeoutMs);
  result.out = ReadFile(world_.root() / (tag + ".out"));
  result.err = ReadFile(world_.root() / (tag + ".err"));
  return result;
}

std::vector<fs::path> TemporaryFiles(const fs::path& directory) {
  std::vector<fs::path> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    // Three characters, five of any kind and four more make 12, so "~TV00A1F.TMP" matches. The
    // length test comes first and keeps substr(8) within the name.
    if (name.size() == 12 && name.rfind("~TV", 0) == 0 && name.substr(8) == ".TMP") {
      found.push_back(entry.path());
    }
  }
  return found;
}

bool HasWrittenTemporaryFile(const fs::path& directory) {
  for (const fs::path& path : TemporaryFiles(directory)) {
    std::error_code error;
    // The file may vanish after it was listed; file_size then returns the largest value, which is
    // above zero, so the error must be tested too.
    if (fs::file_size(path, error) > 0 && !error) return true;
  }
  return false;
}

std::string MixedData(size_t size, unsigned seed) {
  static const char* const kWords[] = {"ring ", "tree ", "match ", "piece ", "icon ", "QZ ",
                                       "container ", "literal ", "\r\n", "0123 "};
  // The standard fixes the number sequence of mt19937, so a seed gives the same data on every run.
  std::mt19937 random(seed);
  std::string data;
  data.reserve(size);
  while (data.size() < size) {
    // About one draw in eight adds a raw byte, the others a whole word.
    if (random() % 8 == 0) {
      data.push_back(static_cast<char>(random()));
    } else {
      data += kWords[random() % (sizeof kWords / sizeof kWords[0])];
    }
  }
  // The last word may overshoot: for size 3, a first draw of "tree " is cut to "tre".
  data.resize(size);
  return data;
}

}  // namespace tarvolk::system_test
