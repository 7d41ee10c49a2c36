#include "platform/gdi/text_layout.h"

namespace qorwin::gdi {
namespace {

constexpr int kTabWidth = 64;  // a tab stop at every eighth narrow cell

struct Character {
  char32_t code;
  int bytes;
  bool underline;
  bool tab;
  bool Space() const { return tab || (bytes == 1 && code == U' '); }
  bool Wide() const { return bytes == 2; }
};

using Paragraph = std::vector<Character>;

// Splits the text into paragraphs at line breaks (or none, for a single line, where the
// break characters are dropped) and works out prefixes and tabs.
std::vector<Paragraph> SplitParagraphs(const unsigned char* text, size_t count, UINT format) {
  const bool singleLine = (format & DT_SINGLELINE) != 0;
  const bool prefixes = (format & DT_NOPREFIX) == 0;
  const bool expandTabs = (format & DT_EXPANDTABS) != 0;
  std::vector<Paragraph> paragraphs(1);
  bool underlineNext = false;
  size_t at = 0;
  while (at < count) {
    const unsigned char byte = text[at];
    if (byte == '\r' || byte == '\n') {
      at += (byte == '\r' && at + 1 < count && text[at + 1] == '\n') ? 2 : 1;
      if (!singleLine && at < count) paragraphs.emplace_back();
      continue;
    }
    if (prefixes && byte == '&') {
      if (at + 1 < count && text[at + 1] == '&') {
        paragraphs.back().push_back(Character{U'&', 1, underlineNext, false});
        underlineNext = false;
        at += 2;
      } else {
        underlineNext = true;
        ++at;
      }
      continue;
    }
    TextCharacter character = NextCharacter(text + at, count - at);
    const bool tab = expandTabs && byte == '\t';
    paragraphs.back().push_back(Character{tab ? 0 : character.code, character.bytes,
                                          underlineNext && !tab, tab});
    underlineNext = false;
    at += static_cast<size_t>(character.bytes);
  }
  return paragraphs;
}

class LineBuilder {
 public:
  void Append(const Character& character) {
    int width = character.tab ? kTabWidth - line_.width % kTabWidth : (character.Wide() ? 16 : 8);
    line_.characters.push_back(PlacedCharacter{character.code, line_.width, width,
                                               character.underline, character.tab});
    line_.width += width;
  }
  // The width `characters` would add at the end of the line.
  int WidthOf(const std::vector<Character>& characters) const {
    int x = line_.width;
    for (const Character& character : characters) {
      x += character.tab ? kTabWidth - x % kTabWidth : (character.Wide() ? 16 : 8);
    }
    return x - line_.width;
  }
  bool Empty() const { return line_.characters.empty(); }
  int Width() const { return line_.width; }
  TextLine Take() {
    TextLine taken = std::move(line_);
    line_ = TextLine{};
    return taken;
  }

 private:
  TextLine line_;
};

// Breaks one paragraph into lines no wider than `width` where it can: between words, after
// spaces (which the break swallows), and on either side of a double-byte character.
void WrapParagraph(const Paragraph& paragraph, bool wordBreak, int width,
                   std::vector<TextLine>* lines) {
  LineBuilder line;
  std::vector<Character> spaces;  // spaces waiting for the next word
  size_t at = 0;
  while (at < paragraph.size()) {
    if (paragraph[at].Space()) {
      spaces.push_back(paragraph[at++]);
      continue;
    }
    // The next unit: one double-byte character, or a run of single-byte non-spaces.
    size_t end = at + 1;
    if (!paragraph[at].Wide()) {
      while (end < paragraph.size() && !paragraph[end].Space() && !paragraph[end].Wide()) ++end;
    }
    std::vector<Character> unit(paragraph.begin() + static_cast<ptrdiff_t>(at),
                                paragraph.begin() + static_cast<ptrdiff_t>(end));
    std::vector<Character> placed = spaces;
    placed.insert(placed.end(), unit.begin(), unit.end());
    if (wordBreak && !line.Empty() && line.Width() + line.WidthOf(placed) > width) {
      lines->push_back(line.Take());
      placed = unit;
    }
    for (const Character& character : placed) line.Append(character);
    spaces.clear();
    at = end;
  }
  for (const Character& character : spaces) line.Append(character);
  lines->push_back(line.Take());
}

}  // namespace

std::vector<TextLine> LayOutText(const char* text, size_t count, UINT format, int width) {
  std::vector<TextLine> lines;
  const bool wordBreak = (format & DT_WORDBREAK) != 0 && (format & DT_SINGLELINE) == 0;
  for (const Paragraph& paragraph :
       SplitParagraphs(reinterpret_cast<const unsigned char*>(text), count, format)) {
    WrapParagraph(paragraph, wordBreak, width, &lines);
  }
  return lines;
}

}  // namespace qorwin::gdi
