// The string table's text form (resource type "STRINGTABLE", name "STRINGS"), UTF-8:
//
//   # A line that begins with '#' is a comment; blank lines are skipped.
//   2 "Tarvolk"
//   7 "見ちゃいや！\rあたしは開けないの..."
//
// Each entry is one line: the string's id (0 to 65535, decimal or 0x hexadecimal), blanks,
// and the text in double quotes, in which \r, \n, \t, \" and \\ stand for a carriage return,
// a line feed, a tab, a quote and a backslash. Nothing else may follow on the line, and an id
// may appear only once. Lines end with LF or CR LF.
#include "platform/user/resource_formats.h"
#include "platform/user/resource_text.h"

namespace qorwin {

bool ParseStringTable(std::string_view text, StringTable* table, std::string* error) {
  table->clear();
  StringTable parsed;
  const bool ok = resource_text::ForEachEntry(text, error, [&](const auto& tokens,
                                                               std::string& problem) {
    if (tokens.size() != 2 || tokens[0].quoted || !tokens[1].quoted) {
      problem = "an entry is an id and a quoted text";
      return false;
    }
    const auto id = resource_text::ParseNumber(tokens[0].text, 0, 0xFFFF);
    if (!id) {
      problem = "the id \"" + tokens[0].text + "\" is not a number from 0 to 65535";
      return false;
    }
    if (!parsed.emplace(static_cast<UINT>(*id), tokens[1].text).second) {
      problem = "the id " + std::to_string(*id) + " appears twice";
      return false;
    }
    return true;
  });
  if (!ok) return false;
  *table = std::move(parsed);
  return true;
}

}  // namespace qorwin
