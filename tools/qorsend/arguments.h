// The command line of qorsend: which message goes to which window, and how to wait for it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qorsend {

enum class Action { Help, Version, Compress, Restore, Close, Send };

struct Invocation {
  Action action = Action::Help;
  std::string source;       // compress and restore: host paths as given
  std::string destination;
  std::string className;    // send
  uint16_t message = 0;     // send
  uint16_t wParam = 0;      // send
  std::string text;         // send: as given (UTF-8 from the terminal)
  bool start = false;       // start tarvolk first when no window of its class answers
  int timeoutMs = -1;       // bound on each answer; -1 waits as long as it takes
};

// Reads the arguments after the program's name. Gives false with a message in `error` for a
// usage error: an unknown command or option, a missing or extra operand, a missing or repeated
// option of send, an option of send given to another command, a number that is not one.
bool ParseArguments(std::span<const std::string> arguments, Invocation* invocation,
                    std::string* error);

// Reads a 16-bit number written in decimal or, after "0x", in hexadecimal: digits only, no sign
// or blanks, at most 65535. False, with `value` untouched, for anything else.
bool ParseWord(std::string_view text, uint16_t* value);

// The text that --help prints.
const char* UsageText();

// The line that --version prints: the project's version.
std::string VersionText();

}  // namespace qorsend
