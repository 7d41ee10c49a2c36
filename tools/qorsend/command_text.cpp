/*
 * Builds the text that a compress or restore command carries. Each host path is turned into a DOS
 * path, then into a token that is quoted if need be, and the two tokens are joined by a blank. The
 * first step that fails ends the work with its message, leaving the output text as it was.
 */
#include "tools/qorsend/command_text.h"

#include "platform/kernel/host_paths.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/printable_text.h"

namespace qorsend {
namespace {

// A DOS path as the terminal can show it.
std::string Printable(std::string_view dosPath) {
  // A path that cannot be converted to UTF-8 is shown with its bytes as they are; the escaping
  // applies in both cases.
  return qorwin::EscapeControlCharacters(
      qorwin::Utf8FromCp932(dosPath).value_or(std::string(dosPath)));
}

}  // namespace

bool QuoteCommandName(std::string_view dosPath, std::string* token, std::string* error) {
  if (dosPath.empty()) {
    *error = "an empty file name cannot be sent";
    return false;
  }
  // Counts bytes, so a double-byte character counts as two. The quotes added below are not
  // included.
  if (dosPath.size() > kMaxCommandName) {
    *error = "the DOS path " + Printable(dosPath) + " is " + std::to_string(dosPath.size()) +
             " bytes long; the program takes at most " + std::to_string(kMaxCommandName);
    return false;
  }
  // Shift-JIS trail bytes are 0x40 and above, so no byte of a double-byte character is taken
  // for a blank, tab, comma or quote here.
  if (dosPath.find('"') != std::string_view::npos) {
    *error = "the name " + Printable(dosPath) + " holds a double quote, which a command " +
             "cannot carry";
    return false;
  }
  // For example, Z:\A B.TXT becomes "Z:\A B.TXT" in quotes, while Z:\AB.TXT stays bare.
  if (dosPath.find_first_of(" \t,") != std::string_view::npos) {
    *token = "\"" + std::string(dosPath) + "\"";
  } else {
    *token = std::string(dosPath);
  }
  return true;
}

bool DosPathOfHostPath(const std::string& hostPath, std::string* dosPath, std::string* error) {
  return qorwin::OpenableDosPath(hostPath, dosPath, error);
}

bool BuildCommandText(const std::string& source, const std::string& destination,
                      std::string* text, std::string* error) {
  std::string sourcePath;
  std::string destinationPath;
  std::string sourceToken;
  std::string destinationToken;
  // Both paths are converted before either is quoted, so a destination without a DOS path is
  // reported ahead of a source that cannot be quoted.
  if (!DosPathOfHostPath(source, &sourcePath, error)) return false;
  if (!DosPathOfHostPath(destination, &destinationPath, error)) return false;
  if (!QuoteCommandName(sourcePath, &sourceToken, error)) return false;
  if (!QuoteCommandName(destinationPath, &destinationToken, error)) return false;
  *text = sourceToken + " " + destinationToken;
  return true;
}

}  // namespace qorsend
