// Words, quoted texts, numbers and names for the resource text parsers.
#include "platform/user/resource_text.h"

#include <cstdlib>
#include <cstring>

#include "platform/user/user.h"

namespace qorwin::resource_text {
namespace {

// A row pairs a string literal with a value wide enough for a 32-bit style as well as a key code.
struct NamedValue {
  const char* name;
  DWORD value;
};

// Values repeat between names: WS_GROUP and WS_MINIMIZEBOX are both 0x00020000, SS_CENTER and
// BS_DEFPUSHBUTTON both 1. The table therefore serves only to go from name to value.
constexpr NamedValue kStyleWords[] = {
    {"WS_OVERLAPPED", WS_OVERLAPPED},   {"WS_POPUP", WS_POPUP},
    {"WS_CHILD", WS_CHILD},             {"WS_MINIMIZE", WS_MINIMIZE},
    {"WS_VISIBLE", WS_VISIBLE},         {"WS_DISABLED", WS_DISABLED},
    {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS}, {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
    {"WS_MAXIMIZE", WS_MAXIMIZE},       {"WS_CAPTION", WS_CAPTION},
    {"WS_BORDER", WS_BORDER},           {"WS_DLGFRAME", WS_DLGFRAME},
    {"WS_VSCROLL", WS_VSCROLL},         {"WS_HSCROLL", WS_HSCROLL},
    {"WS_SYSMENU", WS_SYSMENU},         {"WS_THICKFRAME", WS_THICKFRAME},
    {"WS_GROUP", WS_GROUP},             {"WS_TABSTOP", WS_TABSTOP},
    {"WS_MINIMIZEBOX", WS_MINIMIZEBOX}, {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
    {"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW}, {"WS_POPUPWINDOW", WS_POPUPWINDOW},
    {"DS_ABSALIGN", DS_ABSALIGN},       {"DS_SYSMODAL", DS_SYSMODAL},
    {"DS_LOCALEDIT", DS_LOCALEDIT},     {"DS_SETFONT", DS_SETFONT},
    {"DS_MODALFRAME", DS_MODALFRAME},   {"DS_NOIDLEMSG", DS_NOIDLEMSG},
    {"SS_LEFT", SS_LEFT},               {"SS_CENTER", SS_CENTER},
    {"SS_RIGHT", SS_RIGHT},             {"SS_ICON", SS_ICON},
    {"SS_BLACKRECT", SS_BLACKRECT},     {"SS_GRAYRECT", SS_GRAYRECT},
    {"SS_WHITERECT", SS_WHITERECT},     {"SS_BLACKFRAME", SS_BLACKFRAME},
    {"SS_GRAYFRAME", SS_GRAYFRAME},     {"SS_WHITEFRAME", SS_WHITEFRAME},
    {"SS_SIMPLE", SS_SIMPLE},           {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP},
    {"SS_NOPREFIX", SS_NOPREFIX},       {"BS_PUSHBUTTON", BS_PUSHBUTTON},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON}, {"BS_CHECKBOX", BS_CHECKBOX},
    {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX}, {"BS_RADIOBUTTON", BS_RADIOBUTTON},
    {"BS_3STATE", BS_3STATE},           {"BS_AUTO3STATE", BS_AUTO3STATE},
    {"BS_GROUPBOX", BS_GROUPBOX},       {"BS_USERBUTTON", BS_USERBUTTON},
    {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON}, {"BS_OWNERDRAW", BS_OWNERDRAW},
    {"BS_LEFTTEXT", BS_LEFTTEXT},
};

// Letters, digits, function keys and number pad digits are left out because VirtualKeyName works
// them out from the word itself.
constexpr NamedValue kKeyNames[] = {
    {"VK_CANCEL", VK_CANCEL},   {"VK_BACK", VK_BACK},       {"VK_TAB", VK_TAB},
    {"VK_CLEAR", VK_CLEAR},     {"VK_RETURN", VK_RETURN},   {"VK_SHIFT", VK_SHIFT},
    {"VK_CONTROL", VK_CONTROL}, {"VK_MENU", VK_MENU},       {"VK_PAUSE", VK_PAUSE},
    {"VK_CAPITAL", VK_CAPITAL}, {"VK_ESCAPE", VK_ESCAPE},   {"VK_SPACE", VK_SPACE},
    {"VK_PRIOR", VK_PRIOR},     {"VK_NEXT", VK_NEXT},       {"VK_END", VK_END},
    {"VK_HOME", VK_HOME},       {"VK_LEFT", VK_LEFT},       {"VK_UP", VK_UP},
    {"VK_RIGHT", VK_RIGHT},     {"VK_DOWN", VK_DOWN},       {"VK_SELECT", VK_SELECT},
    {"VK_PRINT", VK_PRINT},     {"VK_EXECUTE", VK_EXECUTE}, {"VK_SNAPSHOT", VK_SNAPSHOT},
    {"VK_INSERT", VK_INSERT},   {"VK_DELETE", VK_DELETE},   {"VK_HELP", VK_HELP},
    {"VK_MULTIPLY", VK_MULTIPLY}, {"VK_ADD", VK_ADD},       {"VK_SEPARATOR", VK_SEPARATOR},
    {"VK_SUBTRACT", VK_SUBTRACT}, {"VK_DECIMAL", VK_DECIMAL}, {"VK_DIVIDE", VK_DIVIDE},
    {"VK_NUMLOCK", VK_NUMLOCK}, {"VK_SCROLL", VK_SCROLL},
};

}  // namespace

std::optional<std::vector<Token>> Tokenize(std::string_view line, std::string* error) {
  std::vector<Token> tokens;
  size_t at = 0;
  while (at < line.size()) {
    const char c = line[at];
    if (c == ' ' || c == '\t') {
      ++at;
      continue;
    }
    Token token;
    if (c == '"') {
      // The text alone could not tell "2" from 2, and parsers such as ParseStringTable accept only
      // one of them in a given place.
      token.quoted = true;
      ++at;
      bool closed = false;
      while (at < line.size()) {
        const char d = line[at++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\') {
          // A backslash at the end of the line has nothing to escape; `closed` stays false, so it
          // is reported as an unclosed text.
          if (at >= line.size()) break;
          const char escaped = line[at++];
          switch (escaped) {
            case 'r': token.text += '\r'; break;
            case 'n': token.text += '\n'; break;
            case 't': token.text += '\t'; break;
            case '"': token.text += '"'; break;
            case '\\': token.text += '\\'; break;
            default:
              *error = std::string("unknown escape \\") + escaped;
              return std::nullopt;
          }
          continue;
        }
        // Without the cast, the bytes of non-ASCII UTF-8 characters would be negative where char
        // is signed, and be refused as control characters.
        if (static_cast<unsigned char>(d) < 0x20 && d != '\t') {
          *error = "a control character inside a quoted text";
          return std::nullopt;
        }
        token.text += d;
      }
      if (!closed) {
        *error = "a quoted text is not closed";
        return std::nullopt;
      }
      if (at < line.size() && line[at] != ' ' && line[at] != '\t') {
        *error = "a quoted text must be followed by a blank";
        return std::nullopt;
      }
    } else {
      while (at < line.size() && line[at] != ' ' && line[at] != '\t') {
        if (line[at] == '"') {
          *error = "a quote inside a word";
          return std::nullopt;
        }
        if (static_cast<unsigned char>(line[at]) < 0x20) {
          *error = "a control character inside a word";
          return std::nullopt;
        }
        token.text += line[at++];
      }
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

// Takes the sign, then the base, then the digits, and checks the range last. For 0x1F the value
// goes 1, then 1 * 16 + 15 = 31. The sign may stand before the prefix, so -0x10 is -16.
std::optional<long> ParseNumber(std::string_view word, long minimum, long maximum) {
  // The longest value without padding, -0xFFFFFFFF, has 11 characters; leading zeros count towards
  // the limit.
  if (word.empty() || word.size() > 12) return std::nullopt;
  bool negative = false;
  size_t at = 0;
  if (word[0] == '-') {
    negative = true;
    at = 1;
  }
  int base = 10;
  // A bare 0x has no digit after the prefix, so it stays decimal and fails at the x.
  if (word.size() > at + 2 && word[at] == '0' && (word[at + 1] == 'x' || word[at + 1] == 'X')) {
    base = 16;
    at += 2;
  }
  if (at >= word.size()) return std::nullopt;
  long value = 0;
  for (; at < word.size(); ++at) {
    const char c = word[at];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
    // Checking after each digit keeps the value at or below 0xFFFFFFFF before the next
    // multiplication, so a 64-bit long cannot overflow.
    if (value > 0xFFFFFFFFL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < minimum || value > maximum) return std::nullopt;
  return value;
}

// Compares the whole word, case included. The optional tells a style whose value is 0, such as
// WS_OVERLAPPED or SS_LEFT, from an unknown word.
std::optional<DWORD> StyleWord(std::string_view word) {
  for (const NamedValue& style : kStyleWords) {
    if (word == style.name) return style.value;
  }
  return std::nullopt;
}

std::optional<UINT> VirtualKeyName(std::string_view word) {
  // Lower-case letters must not pass as their own codes: 'a' is 0x61, which is the code of
  // VK_NUMPAD1.
  if (word.size() == 1) {
    const char c = word[0];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<UINT>(c);
    return std::nullopt;
  }
  for (const NamedValue& key : kKeyNames) {
    if (word == key.name) return static_cast<UINT>(key.value);
  }
  // VK_F1 to VK_F24 and VK_NUMPAD0 to VK_NUMPAD9.
  if (word.starts_with("VK_F") && word.size() <= 6) {
    const auto number = ParseNumber(word.substr(4), 1, 24);
    // `number` is tested first because word[4] exists only when something follows the prefix. A
    // leading zero is refused, so VK_F05 gives nothing, while VK_F12 gives 0x70 + 12 - 1 = 0x7B.
    if (number && word[4] != '0' && word[4] != '-') return static_cast<UINT>(VK_F1 + *number - 1);
  }
  // The exact length makes word[9] the last character; VK_NUMPAD7 gives 0x60 + 7 = 0x67.
  if (word.starts_with("VK_NUMPAD") && word.size() == 10 && word[9] >= '0' && word[9] <= '9') {
    return static_cast<UINT>(VK_NUMPAD0 + (word[9] - '0'));
  }
  return std::nullopt;
}

}  // namespace qorwin::resource_text
