#include "tools/qz/message_lines.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "codec/container_writing.h"
#include "codec/operation_steps.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "program/program_state.h"
#include "text/text_buffers.h"
#include "tools/qz/console.h"
#include "tools/qz/shown_text.h"

namespace qz {

namespace {

std::vector<ShownName>& Names() {
  static std::vector<ShownName> names;
  return names;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The program's "too large" box (message 74) names no limit; qz's line adds it.
std::string SizeLimitNote(std::string_view cp932) {
  char format[tarvolk::kTextBufferSize];
  if (qorwin::LoadString(tarvolk::ProgramInstance, tarvolk::kMessageTooLarge, format,
                         sizeof(format)) == 0) {
    return "";
  }
  const std::string_view whole(format);
  const size_t placeholder = whole.find("%s");
  if (placeholder == std::string_view::npos) return "";
  const std::string_view before = whole.substr(0, placeholder);
  const std::string_view after = whole.substr(placeholder + 2);
  if (cp932.size() < before.size() + after.size() || !cp932.starts_with(before) ||
      !cp932.ends_with(after)) {
    return "";
  }
  return " (a container holds a source of at most " + std::to_string(tarvolk::kLargestSource) +
         " bytes)";
}

}  // namespace

std::string MessageLine(std::string_view cp932, const std::vector<ShownName>& names) {
  const std::optional<std::string> utf8 = qorwin::Utf8FromCp932(cp932);
  // A text that is no CP932 names no path either; its bytes are shown escaped.
  if (!utf8) return "qz: " + ShownCp932(cp932);
  std::string text = *utf8;
  ReplaceAll(text, "\r\n", " ");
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

void StartMessageLines(Verbosity verbosity) {
  if (verbosity == Verbosity::kVerbose) {
    setenv("QORWIN_BOX_LOG", "1", 1);
    qorwin::SetBoxListener(nullptr);
    return;
  }
  setenv("QORWIN_BOX_LOG", "0", 1);
  qorwin::SetBoxListener(
      [](const qorwin::BoxShown& box) {
        WriteLine(MessageLine(box.text, Names()) + SizeLimitNote(box.text));
      });
}

void ShowNameAs(const std::string& dosPath, const std::string& typed) {
  Names().emplace_back(dosPath, typed);
}

void ForgetShownNames() { Names().clear(); }

}  // namespace qz
