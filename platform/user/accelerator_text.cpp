// The accelerator table's text form (resource type "ACCELERATORS"):
//
//   # A line that begins with '#' is a comment; blank lines are skipped.
//   VK_F1 999
//   VK_DELETE 100 SHIFT
//   S 101 CONTROL ALT
//
// Each entry is one line: a virtual key, the command it gives (0 to 65535), and any of the
// words SHIFT, CONTROL and ALT for the keys that must be held with it (the others must not
// be). The key is a name (VK_F1 to VK_F24, VK_RETURN, VK_ESCAPE, VK_DELETE ... as the platform
// names them), an upper-case letter or a digit for its own key, or a number (0x70). Numbers
// are decimal or 0x hexadecimal. Lines end with LF or CR LF.
#include "platform/user/resource_formats.h"
#include "platform/user/resource_text.h"
#include "platform/user/user.h"

namespace qorwin {

bool ParseAcceleratorTable(std::string_view text, std::vector<AcceleratorEntry>* entries,
                           std::string* error) {
  entries->clear();
  std::vector<AcceleratorEntry> parsed;
  const bool ok = resource_text::ForEachEntry(text, error, [&](const auto& tokens,
                                                               std::string& problem) {
    if (tokens.size() < 2) {
      problem = "an entry is a key and a command";
      return false;
    }
    for (const auto& token : tokens) {
      if (token.quoted) {
        problem = "an accelerator has no quoted text";
        return false;
      }
    }
    const std::string& keyWord = tokens[0].text;
    std::optional<UINT> key = resource_text::VirtualKeyName(keyWord);
    if (!key) {
      if (const auto number = resource_text::ParseNumber(keyWord, 1, 0xFF)) {
        key = static_cast<UINT>(*number);
      }
    }
    if (!key) {
      problem = "\"" + keyWord + "\" is not a virtual key";
      return false;
    }
    const auto command = resource_text::ParseNumber(tokens[1].text, 0, 0xFFFF);
    if (!command) {
      problem = "the command \"" + tokens[1].text + "\" is not a number from 0 to 65535";
      return false;
    }
    AcceleratorEntry entry{FVIRTKEY, *key, static_cast<UINT>(*command)};
    for (size_t i = 2; i < tokens.size(); ++i) {
      const std::string& word = tokens[i].text;
      BYTE flag = 0;
      if (word == "SHIFT") flag = FSHIFT;
      if (word == "CONTROL") flag = FCONTROL;
      if (word == "ALT") flag = FALT;
      if (flag == 0) {
        problem = "\"" + word + "\" is not SHIFT, CONTROL or ALT";
        return false;
      }
      entry.flags |= flag;
    }
    parsed.push_back(entry);
    return true;
  });
  if (!ok) return false;
  *entries = std::move(parsed);
  return true;
}

}  // namespace qorwin
