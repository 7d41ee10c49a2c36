// The names qz chooses when only the source is given.
#include "tools/qz/default_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "codec/container_format.h"

namespace {

struct SuffixCase {
  const char* name;
  const char* container;
  const char* restored;  // empty: no name without the suffix
};

// The suffix counts in either case, but only at the end and only when a file name remains before
// it: "NOTES.QZ" gives "NOTES", while "dir/.qz" would leave just "dir/" and so gives the empty
// result.
const SuffixCase kSuffixCases[] = {
    {"Plain", "notes.txt.qz", "notes.txt"},
    {"UpperCase", "NOTES.QZ", "NOTES"},
    {"InADirectory", "dir/a.qz", "dir/a"},
    {"NoSuffix", "notes", ""},
    {"SuffixAlone", ".qz", ""},
    {"SuffixAloneInADirectory", "dir/.qz", ""},
    {"SuffixInsideTheName", "a.qz.txt", ""},
    {"OtherSuffix", "a.gz", ""},
};

class NameWithoutSuffixGives : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(NameWithoutSuffixGives, TheRestoredName) {
  EXPECT_EQ(qz::NameWithoutSuffix(GetParam().container), GetParam().restored);
}

// gtest appends this name to the test's, so names in the table must be unique and made of letters
// and digits only.
INSTANTIATE_TEST_SUITE_P(Cases, NameWithoutSuffixGives, ::testing::ValuesIn(kSuffixCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DefaultNames, PackedNameAndBesideFile) {
  EXPECT_EQ(qz::PackedName("dir/notes.txt"), "dir/notes.txt.qz");
  // What precedes the new name is kept up to and including the last slash: nothing for "a.qz", and
  // the bare "/" for "/a.qz", without which the result would become relative.
  EXPECT_EQ(qz::BesideFile("dir/sub/a.qz", "NOTE.TXT"), "dir/sub/NOTE.TXT");
  EXPECT_EQ(qz::BesideFile("a.qz", "NOTE.TXT"), "NOTE.TXT");
  EXPECT_EQ(qz::BesideFile("/a.qz", "NOTE.TXT"), "/NOTE.TXT");
}

// The bytes go in raw and zero-padded, after clearing what the new header held there; a name
// longer than the field is cut.
tarvolk::ContainerHeader HeaderNaming(const std::string& bytes) {
  tarvolk::ContainerHeader header = tarvolk::NewContainerHeader();
  std::memset(header.sourceName, 0, sizeof(header.sourceName));
  std::memcpy(header.sourceName, bytes.data(), std::min(bytes.size(), sizeof(header.sourceName)));
  return header;
}

TEST(DefaultNames, RecordedNamesInShiftJisComeBackInUtf8) {
  std::string name;
  std::string why;
  // 日本.TXT in Shift-JIS; the trail byte of 表 (0x95 0x5C) is no backslash.
  ASSERT_TRUE(qz::RecordedFileName(HeaderNaming("\x93\xfa\x96\x7b.TXT"), &name, &why)) << why;
  EXPECT_EQ(name, "日本.TXT");
  ASSERT_TRUE(qz::RecordedFileName(HeaderNaming("\x95\x5c.TXT"), &name, &why)) << why;
  EXPECT_EQ(name, "表.TXT");
  // Here 0x5C stands alone rather than as a trail byte, so it is a real backslash and the name is
  // refused.
  EXPECT_FALSE(qz::RecordedFileName(HeaderNaming("A\\B.TXT"), &name, &why));
  EXPECT_EQ(why, "the name recorded in it, \"A\\B.TXT\", is not a plain file name");
}

}  // namespace
