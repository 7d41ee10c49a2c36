/*
 * Picks the language from three locale values, of which the first non-empty one decides alone, and
 * asks the C library whether that locale exists.
 */
#include "tools/qz/message_language.h"

#include <locale.h>

#include <cstdlib>
#include <string_view>

namespace qz {

Language LanguageOf(const char* lcAll, const char* lcMessages, const char* lang,
                    bool (*installed)(const char* locale)) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value == nullptr || *value == '\0') continue;
    const std::string_view name(value);
    // The language is what comes before the territory, the code set and the modifier.
    const std::string_view language = name.substr(0, name.find_first_of("_.@"));
    // Returns at the first value that is set, so LC_ALL "C" gives English even when LANG is
    // "ja_JP.UTF-8".
    return language == "ja" && installed(value) ? Language::kJapanese : Language::kEnglish;
  }
  return Language::kEnglish;
}

Language LanguageOfEnvironment() {
  return LanguageOf(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"),
                    LocaleIsInstalled);
}

bool LocaleIsInstalled(const char* locale) {
  // Only a probe: the process's own locale stays as it was, and the object is freed at once.
  const locale_t taken = ::newlocale(LC_MESSAGES_MASK, locale, static_cast<locale_t>(0));
  if (taken == static_cast<locale_t>(0)) return false;
  ::freelocale(taken);
  return true;
}

}  // namespace qz
