// qz test and qz info over good and damaged containers: one line per file naming what is
// wrong, the check value shown, names escaped, JSON for scripts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/tools/qz/qz_process.h"

namespace {

using qz_test::Count;
using qz_test::QzRun;
using qz_test::QzSetting;
using qz_test::QzTest;
using qz_test::Text;

// Overwrites four bytes in place, lowest byte first: 199999 is 0x00030D3F, so it goes in as 3F 0D
// 03 00. Indexing neither grows the string nor checks it, so the container must already reach at +
// 4.
void PutLittleEndian32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// One way to spoil a good container. A lambda without captures converts to the plain function
// pointer, so the table needs no std::function; an edit that had to capture something would not
// fit here.
struct DamageCase {
  const char* name;
  void (*damage)(std::string& container);
  const char* what;  // a part of the line after "damaged: "
};

// A container of 200000 bytes of text: four chunks, the first at offset 64.
const DamageCase kDamageCases[] = {
    {"BitFlipInAPayload", [](std::string& c) { c[1000] ^= 0x04; }, ""},
    {"BitFlipInTheLastPayload", [](std::string& c) { c[c.size() - 3] ^= 0x80; }, ""},
    {"Truncated", [](std::string& c) { c.resize(c.size() - 1); }, "is not the file's size"},
    {"CutToTheHeader", [](std::string& c) { c.resize(64); }, "is not the file's size"},
    {"Short", [](std::string& c) { c.resize(40); }, "shorter than the 64-byte header"},
    {"Magic", [](std::string& c) { c[1] = 'X'; }, "does not begin with \"QZ\""},
    {"Version", [](std::string& c) { c[2] = 3; }, "version 3 is not supported"},
    {"Method", [](std::string& c) { c[64] = 1; }, "chunk 0 at byte 64: unknown method 1"},
    {"RecordedSize", [](std::string& c) { PutLittleEndian32(c, 8, 199999); },
     "more than the recorded size of 199999 bytes"},
    {"LargerRecordedSize", [](std::string& c) { PutLittleEndian32(c, 8, 200001); },
     "the chunks give 200000 bytes, the header records 200001"},
    {"PieceLength", [](std::string& c) { PutLittleEndian32(c, 70, 65519); },
     "chunk 0 at byte 64: decodes to 65520 bytes, its header says 65519"},
    {"CheckValue", [](std::string& c) { c[60] ^= 0x01; }, "check value mismatch: recorded 0x"},
    {"Unfinished", [](std::string& c) { PutLittleEndian32(c, 12, 0); }, "never finished"},
};

// Packs afresh for every case and keeps the good bytes in memory, so one case's damage can't carry
// over to the next.
class QzTestCommand : public QzTest, public ::testing::WithParamInterface<DamageCase> {
 protected:
  void SetUp() override {
    QzTest::SetUp();
    Write("a.txt", Text(200000));
    // A fatal failure in SetUp keeps the test body from running; otherwise the damage functions
    // would index into a container that was not made.
    ASSERT_EQ(Qz({"pack", "a.txt"}).status, 0);
    container_ = Read("a.txt.qz");
  }
  std::string container_;
};

TEST_P(QzTestCommand, NamesTheDamagedFileAndWhatIsWrong) {
  // The damage goes into a copy: a.txt.qz stays good on disk and serves as the sound file in the
  // same run.
  std::string damaged = container_;
  GetParam().damage(damaged);
  Write("bad.qz", damaged);
  // The good file comes first, so the run has to report it as OK and still exit with 1 for the
  // damaged one after it.
  const QzRun run = Qz({"test", "a.txt.qz", "bad.qz"});
  EXPECT_EQ(run.status, 1);
  // Two newlines for two files: a fault gets one line, with no second line of detail.
  EXPECT_EQ(Count(run.out, "\n"), 2u) << run.out;
  EXPECT_NE(run.out.find("a.txt.qz: OK (200000 bytes, check value 0x"), std::string::npos)
      << run.out;
  const size_t line = run.out.find("bad.qz: damaged: ");
  ASSERT_NE(line, std::string::npos) << run.out;
  // The search starts at bad.qz's own line, so words in the good file's line can't satisfy it.
  EXPECT_NE(run.out.find(GetParam().what, line), std::string::npos) << run.out;
  // Nothing is written.
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "a.txt.qz", "bad.qz"}));
  // The same lines when the chunks are decoded on the calling thread alone.
  EXPECT_EQ(Qz({"test", "-j", "1", "a.txt.qz", "bad.qz"}).out, run.out);

  // The same from standard input.
  QzSetting setting;
  // The same damaged bytes arrive through a pipe, where "-" stands for the file and the line calls
  // it stdin.
  setting.input = damaged;
  const QzRun piped = Qz({"test", "-"}, setting);
  EXPECT_EQ(piped.status, 1);
  EXPECT_NE(piped.out.find("stdin: damaged: "), std::string::npos) << piped.out;
}

// The case's name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, QzTestCommand, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A container without the check value passes, but its line says plainly that its content could
// not be verified; with --strict it fails.
TEST_F(QzTest, TestPassesGoodContainersWithAndWithoutACheckValue) {
  Write("a.txt", Text(100000));
  ASSERT_EQ(Qz({"pack", "a.txt"}).status, 0);
  // A container from a writer that records no check value: the signature field holds
  // something else.
  std::string unchecked = Read("a.txt.qz");
  // Replaces bytes 40 to 63, the end of the 64-byte header, where the CheckValue case above flips
  // a bit too. The explicit length 24 keeps the closing zero; without it the string would be 23
  // bytes long and every chunk would move down by one.
  unchecked.replace(40, 24, std::string("Tarvolk QZ container v2\0", 24));
  Write("old.qz", unchecked);
  const QzRun run = Qz({"test", "a.txt.qz", "old.qz"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("a.txt.qz: OK (100000 bytes, check value 0x"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("old.qz: not verified: it records no check value, so its content "
                         "cannot be verified (100000 bytes decoded)"),
            std::string::npos)
      << run.out;
  QzSetting setting;
  setting.input = unchecked;
  // Compares the whole output, so nothing may come before or after this one line.
  EXPECT_EQ(Qz({"-t", "-"}, setting).out,
            "stdin: not verified: it records no check value, so its content cannot be verified "
            "(100000 bytes decoded)\n");
  // Without --strict, -q drops the "not verified" line as well as the OK line.
  EXPECT_EQ(Qz({"test", "-q", "a.txt.qz", "old.qz"}).out, "");

  const QzRun strict = Qz({"test", "--strict", "a.txt.qz", "old.qz"});
  EXPECT_EQ(strict.status, 1);
  // --strict changes the exit status and leaves the lines as they were.
  EXPECT_EQ(strict.out, run.out);
  const QzRun strictQuiet = Qz({"test", "--strict", "-q", "a.txt.qz", "old.qz"});
  EXPECT_EQ(strictQuiet.status, 1);
  // rfind with position 0 can match at the start alone, so this is a prefix test: the good file's
  // OK line must not come first under -q.
  EXPECT_EQ(strictQuiet.out.rfind("old.qz: not verified: ", 0), 0u) << strictQuiet.out;
  // A container whose check value was verified still passes under --strict.
  EXPECT_EQ(Qz({"test", "--strict", "a.txt.qz"}).status, 0);
}

TEST_F(QzTest, TestOfAMissingFileFails) {
  const QzRun run = Qz({"test", "missing.qz"});
  EXPECT_EQ(run.status, 1);
  // The verdict goes to standard output like that of other files, while the system's reason goes
  // to standard error.
  EXPECT_NE(run.out.find("missing.qz: unreadable: it cannot be read"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("missing.qz: No such file"), std::string::npos) << run.err;
}

TEST_F(QzTest, InfoShowsTheCheckValueAndJson) {
  Write("a.txt", Text(1000));
  ASSERT_EQ(Qz({"pack", "a.txt"}).status, 0);
  const QzRun test = Qz({"test", "a.txt.qz"});
  const size_t at = test.out.find("check value 0x");
  ASSERT_NE(at, std::string::npos) << test.out;
  // "check value " is 12 characters long, so at + 12 is the "0x"; ten characters from there take
  // it and the eight hex digits of a 32-bit value.
  const std::string value = test.out.substr(at + 12, 10);

  const QzRun info = Qz({"list", "a.txt.qz"});
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("check value:    " + value + " (CRC-32C"), std::string::npos)
      << info.out;
  EXPECT_EQ(Qz({"-l", "a.txt.qz"}).out, info.out);

  const QzRun json = Qz({"info", "--json", "a.txt.qz"});
  EXPECT_EQ(json.status, 0);
  // A prefix test again, which also fixes the order of the first keys for scripts.
  EXPECT_EQ(json.out.rfind("{\"file\":\"a.txt.qz\",\"fileIsUtf8\":true,\"verdict\":\"sound\","
                           "\"sound\":true,",
                           0),
            0u)
      << json.out;
  EXPECT_NE(json.out.find("\"checkValue\":\"" + value + "\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"sourceName\":\"a.txt\""), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"chunks\":[{\"offset\":64,\"method\":\"lzss\""), std::string::npos)
      << json.out;
  EXPECT_EQ(Count(json.out, "\n"), 1u);

  // Two bytes with the right beginning: the fault has to be the length, not the signature.
  Write("bad.qz", "QZ");
  const QzRun badJson = Qz({"info", "--json", "a.txt.qz", "bad.qz"});
  EXPECT_EQ(badJson.status, 1);
  EXPECT_EQ(Count(badJson.out, "\n"), 2u);
  // The text ends with the closing brace, so the object of a file without a whole header has no
  // keys after "faults".
  EXPECT_NE(badJson.out.find("{\"file\":\"bad.qz\",\"fileIsUtf8\":true,\"verdict\":\"damaged\","
                             "\"sound\":false,"
                             "\"fileSize\":2,\"fault\":\"HeaderCutShort\",\"faults\":["
                             "\"not a QZ container: shorter than the 64-byte header (2 bytes)\"]}"),
            std::string::npos)
      << badJson.out;
}

// A name with control characters reaches the terminal written out, never as the characters.
TEST_F(QzTest, ControlCharactersInNamesAreEscaped) {
  Write("a.txt", Text(1000));
  ASSERT_EQ(Qz({"pack", "a.txt", "-o", "evil.qz"}).status, 0);
  std::string container = Read("evil.qz");
  // Bytes 16 to 31 hold the recorded name: ten characters and six zeros fill it exactly, so the
  // rest of the header stays in place. The sequences would set a terminal's title and clear its
  // screen.
  container.replace(16, 16, std::string("\x1b]0;x\x07\x1b[2J\0\0\0\0\0\0\0\0", 16));
  Write("evil.qz", container);
  const QzRun info = Qz({"info", "evil.qz"});
  EXPECT_EQ(info.out.find('\x1b'), std::string::npos) << info.out;
  // The newline right after "2J" shows that the zeros filling the field are not printed.
  EXPECT_NE(info.out.find("source name:    \\x1B]0;x\\x07\\x1B[2J\n"), std::string::npos)
      << info.out;
  const QzRun json = Qz({"info", "--json", "evil.qz"});
  EXPECT_EQ(json.out.find('\x1b'), std::string::npos) << json.out;

  // A file name typed with them.
  const std::string evilName = "x\x1b[31mred.qz";
  // Here the escape sequence is in the path itself, so it reaches the messages from the command
  // line and not from a header.
  Write(evilName, "QZ not a container");
  const QzRun unpack = Qz({"unpack", evilName, "-o", "out"});
  EXPECT_EQ(unpack.status, 1);
  EXPECT_EQ(unpack.err.find('\x1b'), std::string::npos) << unpack.err;
  EXPECT_NE(unpack.err.find("x\\x1B[31mred.qz"), std::string::npos) << unpack.err;
  const QzRun test = Qz({"test", evilName});
  EXPECT_EQ(test.out.find('\x1b'), std::string::npos) << test.out;
}

}  // namespace
