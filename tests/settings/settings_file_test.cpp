// The choice of the settings file, for a program started in D:\APPS\PACK. Every candidate
// file carries its own XS value in [Qor DefView], so each case also reads through the chosen
// name and sees that it reaches the file meant.
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "tests/settings/settings_fixture.h"
#include "text/text_buffers.h"

namespace {

// Places candidate settings files on the temporary drives, asks FindSettingsFile for a choice and
// checks the returned name. Each table case then reads a marker through that name, which proves
// which file it really reaches. The last test checks that choosing leaves the disk as it was.
class SettingsFileSearch : public tarvolk_test::SettingsFixture {};

struct PlacedFile {
  const char* hostPath;
  const char* text;
};

struct ChoiceCase {
  const char* name;
  std::vector<PlacedFile> files;
  const char* expected;
  const char* marker;  // XS of the file the choice reaches; "" when none
};

// A single entry is enough for the section to count as present.
constexpr char kWithSection[] = "[Qor Directory]\nWORK=c:\\work\n";

// The text must be empty or end in a line break, or the added section header would not start a
// line of its own.
std::string Marked(const std::string& text, const char* marker) {
  return text + "[Qor DefView]\nXS=" + marker + "\n";
}

// The comparison is case-sensitive, so the spelling tells which step found the file: "Tarvolk.ini"
// comes from the section check in the start directory, "tarvolk.ini" from the search. The
// program's own file wins even without the section, over a suite file that has it. The bare
// "QorWin.ini" is the last resort and reaches the Windows directory, so a suite file in the start
// directory is then not read.
const ChoiceCase kChoiceCases[] = {
    {"OwnFileWithSection",
     {{"d/APPS/PACK/Tarvolk.ini", kWithSection}, {"d/APPS/PACK/QorWin.ini", kWithSection}},
     "d:\\apps\\pack\\Tarvolk.ini", "own"},
    {"OwnFileWithoutSectionIsFoundBySearch",
     {{"d/APPS/PACK/Tarvolk.ini", ""}, {"d/APPS/PACK/QorWin.ini", kWithSection}},
     "d:\\apps\\pack\\tarvolk.ini", "own"},
    {"OwnFileInTheWindowsDirectory",
     {{"c/windows/TARVOLK.INI", ""}, {"d/APPS/PACK/QorWin.ini", kWithSection}},
     "c:\\windows\\tarvolk.ini", "windows-own"},
    {"SuiteFileWithSection", {{"d/APPS/PACK/QorWin.ini", kWithSection}},
     "d:\\apps\\pack\\QorWin.ini", "suite"},
    {"SuiteFileWithoutSection",
     {{"d/APPS/PACK/QorWin.ini", ""}, {"c/windows/QorWin.ini", ""}},
     "QorWin.ini", "windows-suite"},
    {"NoFileAnywhere", {}, "QorWin.ini", ""},
    {"FirstEntryNamedNoCountsAsMissing",
     {{"d/APPS/PACK/QorWin.ini", "[Qor Directory]\nNO=1\nWORK=c:\\work\n"}},
     "QorWin.ini", ""},
    {"EmptySectionCountsAsMissing",
     {{"d/APPS/PACK/QorWin.ini", "[Qor Directory]\n[Other]\nA=1\n"}}, "QorWin.ini", ""},
    {"SectionNameInAnyCase", {{"d/APPS/PACK/QorWin.ini", "[qor DIRECTORY]\nwork=1\n"}},
     "d:\\apps\\pack\\QorWin.ini", "suite"},
    {"OwnFileWithNoEntryIsStillFoundBySearch",
     {{"d/APPS/PACK/Tarvolk.ini", "[Qor Directory]\nno=1\n"}},
     "d:\\apps\\pack\\tarvolk.ini", "own"},
};

// The marker each placed file carries, by where it lies.
const char* MarkerFor(const std::string& hostPath) {
  if (hostPath == "d/APPS/PACK/Tarvolk.ini") return "own";
  if (hostPath == "d/APPS/PACK/QorWin.ini") return "suite";
  if (hostPath == "c/windows/TARVOLK.INI") return "windows-own";
  // Stands for c/windows/QorWin.ini, the one other path in the table; a case with a new location
  // needs its own marker above.
  return "windows-suite";
}

class SettingsFileChoice : public tarvolk_test::SettingsFixture,
                           public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SettingsFileChoice, FollowsTheFiveSteps) {
  const ChoiceCase& choice = GetParam();
  for (const PlacedFile& file : choice.files) {
    WriteHostFile(file.hostPath, Marked(file.text, MarkerFor(file.hostPath)));
  }
  // The expected names build on this lower-case form with its trailing backslash, so a different
  // start directory ends the case here.
  ASSERT_STREQ(tarvolk::StartDirectory, "d:\\apps\\pack\\");
  char* result = tarvolk::FindSettingsFile("Tarvolk", tarvolk::StartDirectory);
  // The result is the shared WorkText buffer, not a copy, so it holds only until something else
  // writes there. The marker below goes into a buffer of its own.
  EXPECT_EQ(result, tarvolk::WorkText);
  EXPECT_STREQ(result, choice.expected);

  char marker[145];
  // The empty default makes a missing file or key read as "", which is what the cases without a
  // reachable file expect.
  qorwin::GetPrivateProfileString("Qor DefView", "XS", "", marker, sizeof(marker), result);
  EXPECT_STREQ(marker, choice.marker);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFileChoice, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileSearch, SettingsFileChoiceNeverWritesOrCreatesAFile) {
  WriteHostFile("d/APPS/PACK/QorWin.ini", "[Other]\nA=1\n");
  auto before = std::filesystem::last_write_time(Host("d/APPS/PACK/QorWin.ini"));
  EXPECT_STREQ(tarvolk::FindSettingsFile("Tarvolk", tarvolk::StartDirectory), "QorWin.ini");
  EXPECT_FALSE(std::filesystem::exists(Host("d/APPS/PACK/Tarvolk.ini")));
  EXPECT_FALSE(std::filesystem::exists(Host("c/windows/QorWin.ini")));
  // The time would show a rewrite with the same text, and the content below shows a change that
  // the clock is too coarse to tell.
  EXPECT_EQ(std::filesystem::last_write_time(Host("d/APPS/PACK/QorWin.ini")), before);
  EXPECT_EQ(ReadHostFile("d/APPS/PACK/QorWin.ini"), "[Other]\nA=1\n");
}

}  // namespace
