// The language of qz's failure lines, chosen from the locale as gettext chooses the language of
// a program's messages: Japanese, the program's own texts, in a Japanese locale; English in any
// other, "C", "POSIX" and none at all included.
#pragma once

namespace qz {

enum class Language { kEnglish, kJapanese };

// The language for the values of LC_ALL, LC_MESSAGES and LANG (null or empty for one that is
// not set): the first that is set decides, and it is Japanese when it names the language "ja"
// ("ja", "ja_JP", "ja_JP.UTF-8", "ja_JP.eucJP@x") and `installed` says the system has that
// locale (as the C library would otherwise fall back to "C" itself). English otherwise.
Language LanguageOf(const char* lcAll, const char* lcMessages, const char* lang,
                    bool (*installed)(const char* locale));

// LanguageOf for this process's environment and the locales installed on the system.
Language LanguageOfEnvironment();

// Whether the system has the locale `locale` (newlocale takes it).
bool LocaleIsInstalled(const char* locale);

}  // namespace qz
