#include "tools/qz/message_lines.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "codec/container_faults.h"
#include "codec/container_format.h"
#include "codec/container_writing.h"
#include "codec/operation_steps.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "program/program_state.h"
#include "program/string_numbers.h"
#include "text/text_buffers.h"
#include "tools/qz/console.h"
#include "tools/qz/english_lines.h"
#include "tools/qz/shown_text.h"

namespace qz {

namespace {

std::vector<ShownName>& Names() {
  static std::vector<ShownName> names;
  return names;
}

// The texts the compress shows in place of the container's name when a packed chunk's header
// or payload cannot be written (codec/container_writing.h).
constexpr char kPackedHeaderWriteText[] = "cmphead fnm2";

// The typed name of the file being written, for the fixed texts that stand in for it.
std::string& DestinationTyped() {
  static std::string typed;
  return typed;
}

Language& Current() {
  static Language language = Language::kEnglish;
  return language;
}

// Whether the English line for the box about to come has been written already, from the
// fault it tells (SetReadFaultListener is called just before the box).
bool& FaultAlreadyTold() {
  static bool told = false;
  return told;
}

// The file messages the operations show, each with one "%s".
constexpr qorwin::WORD kFileMessages[] = {
    tarvolk::kMessageSeekFailed,     tarvolk::kMessageRenameFailed,  tarvolk::kMessageOpenFailed,
    tarvolk::kMessageCreateFailed,   tarvolk::kMessageAlreadyExists, tarvolk::kMessageNotFound,
    tarvolk::kMessageTooLarge,       tarvolk::kMessageReadFailed,    tarvolk::kMessageCannotRead,
    tarvolk::kMessageReadCompletely, tarvolk::kMessageWriteFailed,   tarvolk::kMessageCannotWrite,
};

// The text of `number` split at its "%s": true when `cp932` is that text with a name in it.
bool MatchesFormat(std::string_view format, std::string_view cp932, std::string* name) {
  const size_t placeholder = format.find("%s");
  if (placeholder == std::string_view::npos) return false;
  const std::string_view before = format.substr(0, placeholder);
  const std::string_view after = format.substr(placeholder + 2);
  if (cp932.size() < before.size() + after.size() || !cp932.starts_with(before) ||
      !cp932.ends_with(after)) {
    return false;
  }
  *name = std::string(cp932.substr(before.size(), cp932.size() - before.size() - after.size()));
  return true;
}

std::string LoadedText(qorwin::WORD number) {
  char format[tarvolk::kTextBufferSize];
  if (qorwin::LoadString(tarvolk::ProgramInstance, number, format, sizeof(format)) == 0) {
    return "";
  }
  return format;
}

// The program's "too large" box (message 74) names no limit; qz's line adds it.
std::string SizeLimitNote(std::string_view cp932) {
  std::string name;
  if (!MatchesFormat(LoadedText(tarvolk::kMessageTooLarge), cp932, &name)) return "";
  return " (a container holds a source of at most " + std::to_string(tarvolk::kLargestSource) +
         " bytes)";
}

// The path typed for the DOS path `dosPath`, or the DOS path itself shown in UTF-8.
std::string TypedNameOf(const std::string& dosPath) {
  if (dosPath == tarvolk::kChunkPayloadWriteText || dosPath == kPackedHeaderWriteText) {
    if (!DestinationTyped().empty()) return DestinationTyped();
  }
  for (const ShownName& name : Names()) {
    if (name.first == dosPath) return name.second;
  }
  const std::optional<std::string> utf8 = qorwin::Utf8FromCp932(dosPath);
  return utf8 ? *utf8 : dosPath;
}

void TellFault(const tarvolk::ReadFault& fault, const char* container, const char* destination) {
  WriteLine(EnglishFaultLine(fault, TypedNameOf(container != nullptr ? container : ""),
                             TypedNameOf(destination != nullptr ? destination : "")));
  FaultAlreadyTold() = true;
}

// The English line for a box of the operations; the box's own line for one it has no words for.
void TellBoxInEnglish(const qorwin::BoxShown& box) {
  if (FaultAlreadyTold()) {
    FaultAlreadyTold() = false;
    return;
  }
  qorwin::WORD number = 0;
  std::string name;
  if (IdentifyFileMessage(box.text, &number, &name)) {
    const std::string line = EnglishMessageLine(number, TypedNameOf(name));
    if (!line.empty()) {
      WriteLine(line);
      return;
    }
  }
  WriteLine(MessageLine(box.text, Names()) + SizeLimitNote(box.text));
}

}  // namespace

std::string MessageLine(std::string_view cp932, const std::vector<ShownName>& names) {
  const std::optional<std::string> utf8 = qorwin::Utf8FromCp932(cp932);
  // A text that is no CP932 names no path either; its bytes are shown escaped.
  if (!utf8) return "qz: " + ShownCp932(cp932);
  std::string text = *utf8;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.replace(at, 2, " ");
  }
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::vector<ShownName> byLength;
  for (const ShownName& name : names) {
    const std::optional<std::string> dosUtf8 = qorwin::Utf8FromCp932(name.first);
    if (dosUtf8 && !dosUtf8->empty()) byLength.emplace_back(*dosUtf8, name.second);
  }
  std::stable_sort(byLength.begin(), byLength.end(), [](const auto& a, const auto& b) {
    return a.first.size() > b.first.size();
  });
  // One pass from the left: a typed path put in is never searched again.
  std::string line = "qz: ";
  std::string plain;
  for (size_t at = 0; at < text.size();) {
    const auto match = std::find_if(byLength.begin(), byLength.end(), [&](const ShownName& name) {
      return text.compare(at, name.first.size(), name.first) == 0;
    });
    if (match == byLength.end()) {
      plain.push_back(text[at++]);
      continue;
    }
    line += Escaped(plain) + Escaped(match->second);
    plain.clear();
    at += match->first.size();
  }
  return line + Escaped(plain);
}

bool IdentifyFileMessage(std::string_view cp932, qorwin::WORD* number, std::string* name) {
  for (const qorwin::WORD candidate : kFileMessages) {
    if (MatchesFormat(LoadedText(candidate), cp932, name)) {
      *number = candidate;
      return true;
    }
  }
  return false;
}

void StartMessageLines(Verbosity verbosity, Language language) {
  Current() = language;
  const bool verbose = verbosity == Verbosity::kVerbose;
  setenv("QORWIN_BOX_LOG", verbose ? "1" : "0", 1);
  if (language == Language::kJapanese) {
    tarvolk::SetReadFaultListener(nullptr);
    if (verbose) {
      qorwin::SetBoxListener(nullptr);
      return;
    }
    qorwin::SetBoxListener([](const qorwin::BoxShown& box) {
      WriteLine(MessageLine(box.text, Names()) + SizeLimitNote(box.text));
    });
    return;
  }
  tarvolk::SetReadFaultListener(TellFault);
  qorwin::SetBoxListener(TellBoxInEnglish);
}

Language CurrentLanguage() { return Current(); }

std::string CatalogueLine(qorwin::WORD number, const std::string& typed) {
  const std::string format = LoadedText(number);
  const size_t placeholder = format.find("%s");
  if (placeholder == std::string::npos) return MessageLine(format, {});
  // The typed path stands where the operations would put a DOS path.
  const std::string marker = "\x01";
  const std::string text = format.substr(0, placeholder) + marker + format.substr(placeholder + 2);
  return MessageLine(text, {{marker, typed}});
}

void ShowNameAs(const std::string& dosPath, const std::string& typed) {
  Names().emplace_back(dosPath, typed);
}

void ShowDestinationAs(const std::string& dosPath, const std::string& typed) {
  ShowNameAs(dosPath, typed);
  DestinationTyped() = typed;
}

void ForgetShownNames() {
  Names().clear();
  DestinationTyped().clear();
}

}  // namespace qz
