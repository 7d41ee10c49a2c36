// The language of qz's lines from the locale variables, read as gettext reads them.
#include "tools/qz/message_language.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qz::Language;

// Checks how qz::LanguageOf chooses between English and Japanese from three locale settings and a
// function that says whether a locale is installed. Passing that function in keeps the table
// independent of the machine: each row runs once with this stub, which accepts every locale, and
// once with its opposite. Only the last test asks the real system.
bool EveryLocaleIsInstalled(const char*) { return true; }
bool NoLocaleIsInstalled(const char*) { return false; }

struct LanguageCase {
  const char* name;
  // A null pointer stands for a variable that is not set.
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  Language language;
};

// lcAll goes before lcMessages, and that before lang; the first one set decides alone, so an
// English "C" there hides a Japanese lang. "ja" must be the whole language code: "jam_XX" begins
// the same way and stays English.
const LanguageCase kLanguageCases[] = {
    {"NothingSet", nullptr, nullptr, nullptr, Language::kEnglish},
    {"C", nullptr, nullptr, "C", Language::kEnglish},
    {"Posix", nullptr, nullptr, "POSIX", Language::kEnglish},
    {"CUtf8", nullptr, nullptr, "C.UTF-8", Language::kEnglish},
    {"English", nullptr, nullptr, "en_US.UTF-8", Language::kEnglish},
    {"JapaneseLang", nullptr, nullptr, "ja_JP.UTF-8", Language::kJapanese},
    {"JapaneseEuc", nullptr, nullptr, "ja_JP.eucJP", Language::kJapanese},
    {"JapaneseAlone", nullptr, nullptr, "ja", Language::kJapanese},
    {"NotJapaneseThoughItBeginsSo", nullptr, nullptr, "jam_XX.UTF-8", Language::kEnglish},
    {"MessagesBeforeLang", nullptr, "ja_JP.UTF-8", "C", Language::kJapanese},
    {"MessagesEnglishBeforeLang", nullptr, "C", "ja_JP.UTF-8", Language::kEnglish},
    {"AllBeforeEverything", "C", "ja_JP.UTF-8", "ja_JP.UTF-8", Language::kEnglish},
    {"AllJapanese", "ja_JP.UTF-8", "C", "C", Language::kJapanese},
    {"EmptyCountsAsUnset", "", "", "ja_JP.UTF-8", Language::kJapanese},
};

class LanguageOfLocale : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageOfLocale, IsReadAsGettextReadsIt) {
  const LanguageCase& c = GetParam();
  EXPECT_EQ(qz::LanguageOf(c.lcAll, c.lcMessages, c.lang, EveryLocaleIsInstalled), c.language);
  // A locale the system does not have falls back to "C", as the C library's does.
  EXPECT_EQ(qz::LanguageOf(c.lcAll, c.lcMessages, c.lang, NoLocaleIsInstalled),
            Language::kEnglish);
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageOfLocale, ::testing::ValuesIn(kLanguageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocaleIsInstalled, KnowsTheCLocaleAndNotANonsenseOne) {
  // "C" is part of every C library, so this does not depend on which locales the machine has.
  EXPECT_TRUE(qz::LocaleIsInstalled("C"));
  EXPECT_FALSE(qz::LocaleIsInstalled("xx_NOWHERE.NOPE"));
}

}  // namespace
