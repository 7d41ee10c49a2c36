// The dialog template's text form (resource type "DIALOG"), UTF-8:
//
//   # A line that begins with '#' is a comment; blank lines are skipped.
//   DIALOG 18 28 192 136
//   STYLE WS_POPUP WS_CAPTION WS_SYSMENU DS_MODALFRAME
//   CAPTION "About Dorvant"
//   ITEM QorCustom -1 8 8 176 52 "" WS_CHILD WS_VISIBLE 1
//   ITEM STATIC -1 12 12 18 18 "ICON_1" WS_CHILD WS_VISIBLE SS_ICON
//   ITEM BUTTON 1 144 112 40 16 "OK" WS_CHILD WS_VISIBLE BS_DEFPUSHBUTTON WS_GROUP WS_TABSTOP
//
// The first line is DIALOG with the dialog's position and size in dialog units (x units are a
// quarter of the system font's average character width, y units an eighth of its height);
// the size is the client area's. STYLE (at most once) gives the dialog's style; CAPTION (at
// most once) its caption. Each ITEM line is one control, in creation and tab order: its class
// (STATIC, BUTTON or the name of a registered class), its id (-1 to 65535; -1 is 65535), its
// position and size in dialog units, its text in double quotes, and its style. A style is a
// list of words (WS_CHILD, WS_VISIBLE, WS_GROUP, WS_TABSTOP, DS_MODALFRAME, SS_ICON,
// SS_CENTER, SS_LEFT, BS_DEFPUSHBUTTON ...) and numbers (a custom class's low byte), combined.
// Quoted texts know the escapes \r, \n, \t, \" and \\. Positions are -32768 to 32767, sizes
// 0 to 32767, numbers decimal or 0x hexadecimal; at most 255 items. Lines end with LF or CR LF.
#include "platform/user/resource_formats.h"
#include "platform/user/resource_text.h"

namespace qorwin {
namespace {

constexpr size_t kMaxItems = 255;
constexpr size_t kMaxClassName = 255;

bool ParseStyle(const std::vector<resource_text::Token>& tokens, size_t from, DWORD* style,
                std::string* problem) {
  DWORD value = 0;
  for (size_t i = from; i < tokens.size(); ++i) {
    const auto& token = tokens[i];
    if (token.quoted) {
      *problem = "a style has no quoted text";
      return false;
    }
    if (const auto word = resource_text::StyleWord(token.text)) {
      value |= *word;
    } else if (const auto number = resource_text::ParseNumber(token.text, 0, 0xFFFFFFFFL)) {
      value |= static_cast<DWORD>(*number);
    } else {
      *problem = "\"" + token.text + "\" is not a style";
      return false;
    }
  }
  *style = value;
  return true;
}

// Reads the position and size that begin at `tokens[from]` into the dialog's or the item's
// x, y, width and height. False, with the reason in `problem` and `placed` untouched, when a
// position is not a number from -32768 to 32767 or a size not one from 0 to 32767.
template <typename Placed>
bool ParseGeometry(const std::vector<resource_text::Token>& tokens, size_t from, Placed* placed,
                   std::string* problem) {
  int16_t values[4];
  for (size_t i = 0; i < 4; ++i) {
    const auto& token = tokens[from + i];
    const long minimum = i < 2 ? -32768 : 0;
    const auto number =
        token.quoted ? std::nullopt : resource_text::ParseNumber(token.text, minimum, 32767);
    if (!number) {
      *problem = "\"" + token.text + "\" is not " + (i < 2 ? "a position" : "a size");
      return false;
    }
    values[i] = static_cast<int16_t>(*number);
  }
  placed->x = values[0];
  placed->y = values[1];
  placed->width = values[2];
  placed->height = values[3];
  return true;
}

}  // namespace

bool ParseDialogTemplate(std::string_view text, DialogTemplate* dialog, std::string* error) {
  *dialog = DialogTemplate{};
  DialogTemplate parsed;
  bool seenDialog = false;
  bool seenStyle = false;
  bool seenCaption = false;
  const bool ok = resource_text::ForEachEntry(text, error, [&](const auto& words,
                                                               std::string& problem) {
    if (words[0].quoted) {
      problem = "a line begins with DIALOG, STYLE, CAPTION or ITEM";
      return false;
    }
    const std::string& keyword = words[0].text;
    if (!seenDialog && keyword != "DIALOG") {
      problem = "the template begins with DIALOG";
      return false;
    }
    if (keyword == "DIALOG") {
      if (seenDialog) {
        problem = "DIALOG appears twice";
        return false;
      }
      if (words.size() != 5) {
        problem = "DIALOG takes a position and a size";
        return false;
      }
      if (!ParseGeometry(words, 1, &parsed, &problem)) return false;
      seenDialog = true;
      return true;
    }
    if (keyword == "STYLE") {
      if (seenStyle) {
        problem = "STYLE appears twice";
        return false;
      }
      seenStyle = true;
      return ParseStyle(words, 1, &parsed.style, &problem);
    }
    if (keyword == "CAPTION") {
      if (seenCaption) {
        problem = "CAPTION appears twice";
        return false;
      }
      if (words.size() != 2 || !words[1].quoted) {
        problem = "CAPTION takes one quoted text";
        return false;
      }
      seenCaption = true;
      parsed.caption = words[1].text;
      return true;
    }
    if (keyword == "ITEM") {
      if (parsed.items.size() >= kMaxItems) {
        problem = "more than 255 items";
        return false;
      }
      if (words.size() < 8 || words[1].quoted || !words[7].quoted) {
        problem = "ITEM takes a class, an id, a position, a size, a quoted text and a style";
        return false;
      }
      DialogItemTemplate item{};
      item.className = words[1].text;
      if (item.className.size() > kMaxClassName) {
        problem = "the class name is longer than 255 bytes";
        return false;
      }
      const auto id = words[2].quoted ? std::nullopt
                                      : resource_text::ParseNumber(words[2].text, -1, 0xFFFF);
      if (!id) {
        problem = "the id \"" + words[2].text + "\" is not a number from -1 to 65535";
        return false;
      }
      item.id = static_cast<WORD>(*id);
      if (!ParseGeometry(words, 3, &item, &problem)) return false;
      item.text = words[7].text;
      if (!ParseStyle(words, 8, &item.style, &problem)) return false;
      parsed.items.push_back(std::move(item));
      return true;
    }
    problem = "\"" + keyword + "\" is not DIALOG, STYLE, CAPTION or ITEM";
    return false;
  });
  if (!ok) return false;
  if (!seenDialog) {
    *error = "the template has no DIALOG line";
    return false;
  }
  *dialog = std::move(parsed);
  return true;
}

}  // namespace qorwin
