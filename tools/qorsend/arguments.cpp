/*
 * Turns the command line into an Invocation that is either complete or not written at all. A first
 * pass sorts the arguments into options and operands without judging their values; then the first
 * operand picks the action, and the operand count and options are checked against it. Numbers go
 * through one digits-only reader, so signs, blanks and oversized values are refused alike. The
 * help and version texts that main prints are kept here too.
 */
#include "tools/qorsend/arguments.h"

#include <charconv>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

#ifndef QORSEND_VERSION
// Used when the build defines no version. A definition given by the build has to carry its quotes,
// because VersionText appends it to a std::string.
#define QORSEND_VERSION "unknown"
#endif

namespace qorsend {
namespace {

// Reads an unsigned decimal or 0x-hexadecimal number no larger than `limit`.
bool ParseUnsigned(std::string_view text, unsigned long long limit, unsigned long long* value) {
  int base = 10;
  // A bare "0x" is too short for this, stays decimal and fails on its 'x' below. "0x111" becomes
  // "111" in base 16, which is 273; a leading zero alone does not mean octal, so "010" is ten.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  // from_chars would take a sign in some forms; only digits are numbers here.
  for (char c : text) {
    const bool digit = c >= '0' && c <= '9';
    const bool hexDigit = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    // Letters count only after the prefix: "1F" is refused, "0x1F" is 31.
    if (!digit && !(base == 16 && hexDigit)) return false;
  }
  unsigned long long parsed = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), parsed, base);
  // from_chars reports a number too large for its type as an error instead of wrapping, and
  // `limit` refuses the rest. `value` is written only after both checks, so a failure leaves it as
  // it was.
  if (status != std::errc() || end != text.data() + text.size() || parsed > limit) return false;
  *value = parsed;
  return true;
}

// The options as typed. An optional tells an absent option from an empty value, which the checks
// for repeated and send-only options rely on: "--text=" counts as given.
struct Options {
  std::optional<std::string> className;
  std::optional<std::string> message;
  std::optional<std::string> wParam;
  std::optional<std::string> text;
  std::optional<std::string> timeout;
  bool start = false;
  bool help = false;
  bool version = false;
};

}  // namespace

bool ParseWord(std::string_view text, uint16_t* value) {
  unsigned long long parsed = 0;
  // The limit makes the cast below exact: 65536 is refused rather than wrapped to 0.
  if (!ParseUnsigned(text, 0xFFFF, &parsed)) return false;
  *value = static_cast<uint16_t>(parsed);
  return true;
}

// Results are gathered in locals and `invocation` is assigned just before returning true, so after
// a failure it still holds what the caller put there. Options may stand before, between or after
// the operands.
bool ParseArguments(std::span<const std::string> arguments, Invocation* invocation,
                    std::string* error) {
  Options options;
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" is an operand, as is whatever follows "--". A file named "-a.txt" therefore needs
    // "--" before it, or it is read as an option.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      options.help = true;
      continue;
    }
    if (argument == "--version" || argument == "-V") {
      options.version = true;
      continue;
    }
    if (argument == "--start") {
      options.start = true;
      continue;
    }
    // The options that take a value: "--name value" or "--name=value".
    const size_t equals = argument.find('=');
    // Splits at the first '=' only, so "--text=a=b" has the value "a=b". Without an '=' the
    // position is npos and substr takes the whole argument.
    const std::string name = argument.substr(0, equals);
    std::optional<std::string>* slot = nullptr;
    if (name == "--class") slot = &options.className;
    if (name == "--msg") slot = &options.message;
    if (name == "--wparam") slot = &options.wParam;
    if (name == "--text") slot = &options.text;
    if (name == "--timeout") slot = &options.timeout;
    // The flags above match by full spelling only, so "--start=1" ends here as unknown.
    if (slot == nullptr) {
      *error = "unknown option " + argument;
      return false;
    }
    if (slot->has_value()) {
      *error = name + " is given twice";
      return false;
    }
    // In the second form the next argument is consumed whatever it looks like: "--text --start"
    // gives the text "--start" and leaves the flag unset.
    if (equals != std::string::npos) {
      *slot = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      *slot = arguments[++i];
    } else {
      *error = name + " needs a value";
      return false;
    }
  }

  Invocation parsed;
  parsed.start = options.start;
  // Decided after the loop, so an unknown option is an error even beside --help, but before the
  // timeout and command checks, so "--help" alone is enough. Help wins over version.
  if (options.help || options.version) {
    parsed.action = options.help ? Action::Help : Action::Version;
    *invocation = parsed;
    return true;
  }
  if (options.timeout) {
    unsigned long long timeout = 0;
    // INT_MAX as the limit keeps the cast to int exact. Without the option timeoutMs keeps its
    // default of -1, which means no bound.
    if (!ParseUnsigned(*options.timeout, INT_MAX, &timeout) || timeout == 0) {
      *error = "--timeout wants a number of milliseconds from 1 to " + std::to_string(INT_MAX) +
               ", not \"" + *options.timeout + "\"";
      return false;
    }
    parsed.timeoutMs = static_cast<int>(timeout);
  }
  if (operands.empty()) {
    *error = "no command given (compress, restore, close or send)";
    return false;
  }
  const std::string& command = operands[0];
  const size_t operandCount = operands.size() - 1;
  // Close and send leave this at 0, so a stray word after either is refused by the count check.
  size_t wanted = 0;
  if (command == "compress" || command == "restore") {
    parsed.action = command == "compress" ? Action::Compress : Action::Restore;
    wanted = 2;
  } else if (command == "close") {
    parsed.action = Action::Close;
  } else if (command == "send") {
    parsed.action = Action::Send;
  } else {
    *error = "unknown command " + command + " (compress, restore, close or send)";
    return false;
  }
  if (operandCount != wanted) {
    *error = command + " takes " +
             (wanted == 0 ? std::string("no file names") : std::string("a source and a destination")) +
             ", not " + std::to_string(operandCount) + " operand" + (operandCount == 1 ? "" : "s");
    return false;
  }
  // The count check has established that operands[1] and operands[2] exist.
  if (wanted == 2) {
    parsed.source = operands[1];
    parsed.destination = operands[2];
  }

  // Options the command would ignore are refused instead of dropped silently. --start and
  // --timeout are not listed, as they apply to every command.
  if (parsed.action != Action::Send) {
    for (const auto& [name, value] : {std::pair{"--class", &options.className},
                                      std::pair{"--msg", &options.message},
                                      std::pair{"--wparam", &options.wParam},
                                      std::pair{"--text", &options.text}}) {
      if (value->has_value()) {
        *error = std::string(name) + " belongs to the send command only";
        return false;
      }
    }
    *invocation = parsed;
    return true;
  }

  // An empty class name is refused like a missing one. For --msg and --wparam only absence is
  // tested here; an empty value fails in ParseWord.
  if (!options.className || options.className->empty()) {
    *error = "send needs --class NAME";
    return false;
  }
  parsed.className = *options.className;
  if (!options.message) {
    *error = "send needs --msg N";
    return false;
  }
  if (!ParseWord(*options.message, &parsed.message)) {
    *error = "--msg wants a number from 0 to 65535 (decimal or 0x hexadecimal), not \"" +
             *options.message + "\"";
    return false;
  }
  if (!options.wParam) {
    *error = "send needs --wparam N";
    return false;
  }
  if (!ParseWord(*options.wParam, &parsed.wParam)) {
    *error = "--wparam wants a number from 0 to 65535 (decimal or 0x hexadecimal), not \"" +
             *options.wParam + "\"";
    return false;
  }
  // From here on a missing --text and an empty one are the same.
  parsed.text = options.text.value_or("");
  *invocation = parsed;
  return true;
}

const char* UsageText() {
  return "Usage: qorsend [--start] [--timeout MS] COMMAND ...\n"
         "Sends a message to the window of a running program of the suite and prints its result.\n"
         "\n"
         "Commands:\n"
         "  compress SRC DST   compress the file SRC into DST (WM_COMMAND 2001 to class Tarvolk)\n"
         "  restore SRC DST    restore the compressed file SRC to DST (WM_COMMAND 2002)\n"
         "  close              close Tarvolk (WM_SYSCOMMAND 199)\n"
         "  send --class NAME --msg N --wparam N [--text T]\n"
         "                     send message N with wParam N and the text T to the window of\n"
         "                     class NAME; numbers are decimal or 0x hexadecimal, 0 to 65535.\n"
         "                     The text reaches only a message that reads one (WM_SETTEXT, the\n"
         "                     commands); one whose lParam would point at a record or a buffer\n"
         "                     (WM_GETTEXT, WM_GETMINMAXINFO ...) is refused by the program\n"
         "\n"
         "File names are taken relative to the current directory and sent as DOS paths; a name\n"
         "whose DOS path is longer than 127 bytes, or that lies on no drive, is refused.\n"
         "\n"
         "Options:\n"
         "  --start            start tarvolk first when no Tarvolk window answers, and wait up\n"
         "                     to 10 seconds for its window; it runs detached, its output going\n"
         "                     to tarvolk.log in the channel directory\n"
         "  --timeout MS       give up when the answer takes longer than MS milliseconds in all\n"
         "                     (default: wait as long as the command runs; a busy program is\n"
         "                     asked again until then, or for a minute without --timeout)\n"
         "  -h, --help         show this help\n"
         "  -V, --version      show the version\n"
         "\n"
         "Exit status: 0 for a result of 0 or more, 1 for a negative result, 2 when no program\n"
         "answers or the channel fails, 64 for a usage error.\n"
         "\n"
         "Environment: QORWIN_RUNTIME_DIR (the channel directory), QORWIN_TARVOLK (the tarvolk\n"
         "to start), QORWIN_DRIVES (the drive table).\n";
}

std::string VersionText() {
  return std::string("qorsend ") + QORSEND_VERSION +
         " (Tarvolk for Linux: sends the suite's commands to its running programs)\n";
}

}  // namespace qorsend
