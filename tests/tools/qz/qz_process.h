// qz as a person runs it: the built executable as a child process over real files in a fresh
// temporary directory that the drive table maps as drive C:, with its standard streams on
// pipes, a file, or a real terminal (a pseudo-terminal).
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace qz_test {

struct QzRun {
  int status = -1;  // the exit status, or -1 when the child did not exit
  std::string out;
  std::string err;
};

// How a run's streams and settings are laid.
struct QzSetting {
  std::string input;               // written to standard input through a pipe
  std::string inputFrom;           // else standard input redirected from this file (a path)
  std::string outputTo;            // standard output redirected to this file (a path), emptied
                                   // first unless `appendOutput`; `out` then stays empty
  bool appendOutput = false;       // `outputTo` opened for appending, as '>>' opens it
  std::string drives;              // QORWIN_DRIVES; empty: C: is the temporary directory
  bool errorToFile = false;        // standard error to a file (read back into `err`)
  std::vector<std::pair<std::string, std::string>> environment;  // more variables
  // A tmpfs of `tmpfsSize` (as mount(8) writes it: "1m") mounted at this directory, which must
  // exist, in a mount namespace of the child's own, and made its TMPDIR: a scratch directory
  // that is nearly full. Needs root; a child that cannot mount it exits with kCannotMount.
  std::string tmpfsAt;
  std::string tmpfsSize = "1m";
};

// The exit status of a child that could not mount QzSetting::tmpfsAt.
inline constexpr int kCannotMount = 77;

// How a run on a terminal is laid: standard error always on the terminal.
struct TerminalSetting {
  std::string outputTo;            // standard output to this file; empty: the terminal
  bool inputFromTerminal = false;  // standard input the terminal too; else /dev/null
  std::string inputFrom;           // else standard input redirected from this file
  std::string answer;              // typed at the terminal once qz has shown `prompt`
  std::string prompt = "(y/N)";
  std::vector<std::pair<std::string, std::string>> environment;  // more variables
};

// What a run on a terminal showed: everything the child wrote to it, in order.
struct TerminalRun {
  int status = -1;
  std::string screen;
};

// Pseudo-random text that packs well, the same for every `size`.
std::string Text(size_t size);
// Pseudo-random bytes that do not pack at all.
std::string Noise(size_t size, unsigned seed);

// A container of stored chunks of the noise Noise(size, 5), made without the encoder (stored
// chunks are what the encoder gives for noise), recording the name NOISE.BIN and the date
// 2001-09-09 12:00:00, with the check value of its bytes.
std::string StoredContainer(size_t size);

// How many times `part` occurs in `text`.
size_t Count(const std::string& text, const std::string& part);

// The qz executable of the build.
std::string QzExecutable();

// The locale the children run in unless a test sets another: LANG=C, LC_ALL and LC_MESSAGES
// unset (qz's lines then are English).
inline constexpr char kJapaneseLocale[] = "ja_JP.UTF-8";

// Whether the system has the Japanese locale that the tests of qz's Japanese lines need
// (scripts/install-deps makes it).
bool HasJapaneseLocale();

// Runs the qz at `qz` with `arguments` in the directory `root`, which the drive table maps as
// drive C: (unless `setting` gives another table) and which holds its scratch files. The child
// runs in the C locale unless `setting` sets LANG, LC_ALL or LC_MESSAGES.
QzRun RunQz(const std::string& qz, const std::string& root,
            const std::vector<std::string>& arguments, const QzSetting& setting = {});

// As RunQz, but runs /bin/sh with `arguments`, the variable QZ naming `qz`.
QzRun RunShell(const std::string& qz, const std::string& root,
               const std::vector<std::string>& arguments, const QzSetting& setting = {});

class QzTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Path(const std::string& name) const { return root_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  time_t Modified(const std::string& name) const;
  // Sets the file's last-write time (even seconds, as DOS times are).
  void SetModified(const std::string& name, time_t when) const;
  // The names in the temporary directory, sorted (the drive's Windows folder left out).
  std::vector<std::string> Names() const;

  // Runs qz with `arguments` in the temporary directory.
  QzRun Qz(const std::vector<std::string>& arguments, const QzSetting& setting = {}) const;

  // Starts qz with `arguments` in the temporary directory, its standard streams on /dev/null
  // (standard output on `outputFd`, standard error on `errorFd` and standard input on
  // `inputFd` when they are given), and gives its process id without waiting for it (-1 when
  // it could not be started).
  pid_t StartQz(const std::vector<std::string>& arguments, int outputFd = -1, int errorFd = -1,
                int inputFd = -1) const;

  // Runs the shell command `command` (/bin/sh -c) in the temporary directory, in the
  // surroundings qz runs in there, with the variable QZ naming the qz executable; its input,
  // output and error as `setting` lays them for qz.
  QzRun Shell(const std::string& command, const QzSetting& setting = {}) const;

  // Runs qz with `arguments` with its standard output and standard error on one terminal
  // (and standard input from /dev/null), or with only standard error on it when `outputTo`
  // names a file for standard output.
  TerminalRun QzOnTerminal(const std::vector<std::string>& arguments,
                           const std::string& outputTo = "") const;
  // As QzOnTerminal, laid as `setting` says; an answer is typed once the prompt has appeared.
  TerminalRun QzOnTerminal(const std::vector<std::string>& arguments,
                           const TerminalSetting& setting) const;

  std::string qz_;
  std::string root_;

 private:
  void PrepareChild(const QzSetting& setting) const;
  [[noreturn]] void ExecQz(const std::vector<std::string>& arguments) const;
};

}  // namespace qz_test
