#include "platform/gdi/text_layout.h"

#include "platform/gdi/line_breaks.h"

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

int AdvanceAt(const Character& character, int x) {
  return character.tab ? kTabWidth - x % kTabWidth : (character.Wide() ? 16 : 8);
}

class LineBuilder {
 public:
  void Append(const Character& character) {
    const int width = AdvanceAt(character, line_.width);
    line_.characters.push_back(PlacedCharacter{character.code, line_.width, width,
                                               character.underline, character.tab});
    line_.width += width;
  }
  // The width `characters` would add at the end of the line.
  int WidthOf(const std::vector<Character>& characters) const {
    int x = line_.width;
    for (const Character& character : characters) x += AdvanceAt(character, x);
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

// A piece of a paragraph that no line break may cut in the ordinary way: the blanks before
// it (which a break swallows) and its characters, among which blanks may stand where a break
// there would begin a line with a closing mark or end one with an opening mark.
struct Piece {
  std::vector<Character> blanks;
  std::vector<Character> characters;
};

bool Forbidden(const Character& before, const Character& after) {
  return MayNotEndLine(before.code) || MayNotBeginLine(after.code);
}

// Cuts the paragraph where a line may break: at blanks, and between two characters of which
// one is Japanese; never before a closing mark nor after an opening one.
std::vector<Piece> SplitPieces(const Paragraph& paragraph) {
  std::vector<Piece> pieces;
  std::vector<Character> blanks;
  for (const Character& character : paragraph) {
    if (character.Space()) {
      blanks.push_back(character);
      continue;
    }
    bool breaks = pieces.empty();
    if (!breaks) {
      const Character& before = pieces.back().characters.back();
      const bool japanese = BreaksLikeJapanese(before.code, before.bytes) ||
                            BreaksLikeJapanese(character.code, character.bytes);
      breaks = (!blanks.empty() || japanese) && !Forbidden(before, character);
    }
    if (breaks) {
      pieces.push_back(Piece{std::move(blanks), {character}});
    } else {
      std::vector<Character>& held = pieces.back().characters;
      held.insert(held.end(), blanks.begin(), blanks.end());
      held.push_back(character);
    }
    blanks.clear();
  }
  if (!blanks.empty()) pieces.push_back(Piece{std::move(blanks), {}});
  return pieces;
}

// How many of `characters` from `from` on a line that has `room` pixels left, at least one:
// as many as fit, less those a break there would leave at the start or end of a line that
// may not stand there, as long as some stay.
size_t FittingCount(const std::vector<Character>& characters, size_t from, int lineWidth,
                    int room) {
  size_t count = 0;
  int x = lineWidth;
  while (from + count < characters.size()) {
    const int advance = AdvanceAt(characters[from + count], x);
    if (x + advance - lineWidth > room && count > 0) break;
    x += advance;
    ++count;
  }
  if (from + count == characters.size()) return count;
  size_t kept = count;
  while (kept > 1 && Forbidden(characters[from + kept - 1], characters[from + kept])) --kept;
  return kept > 0 && !Forbidden(characters[from + kept - 1], characters[from + kept]) ? kept
                                                                                      : count;
}

// Breaks one paragraph into lines no wider than `width`: a piece that does not fit goes to
// the next line (its blanks swallowed), and a piece wider than a whole line is cut where the
// line ends. Blanks at the end of the paragraph stay on its last line.
void WrapParagraph(const Paragraph& paragraph, bool wordBreak, int width,
                   std::vector<TextLine>* lines) {
  LineBuilder line;
  for (const Piece& piece : SplitPieces(paragraph)) {
    std::vector<Character> placed = piece.blanks;
    placed.insert(placed.end(), piece.characters.begin(), piece.characters.end());
    if (!wordBreak || piece.characters.empty() ||
        line.Width() + line.WidthOf(placed) <= width) {
      for (const Character& character : placed) line.Append(character);
      continue;
    }
    if (!line.Empty()) {
      lines->push_back(line.Take());
      placed = piece.characters;
    }
    size_t at = 0;
    for (;;) {
      const size_t count = FittingCount(placed, at, line.Width(), width - line.Width());
      for (size_t i = 0; i < count; ++i) line.Append(placed[at + i]);
      at += count;
      if (at >= placed.size()) break;
      lines->push_back(line.Take());
    }
  }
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
