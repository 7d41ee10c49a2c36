// The examples of doc/format.md against the project's own coder and operations: each byte block
// of the page, marked <!-- example: NAME --> above its ```hex fence, is read from the page itself,
// so that the page and the code cannot drift apart.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "codec/check_value.h"
#include "codec/container_format.h"
#include "codec/lzss.h"
#include "tests/codec/operations/operation_fixture.h"

namespace tarvolk::operations_test {
namespace {

using Bytes = std::vector<uint8_t>;

// The page's byte blocks by name. A block's lines may begin with an offset ("0010:"), which must
// be the number of bytes before it; the rest of a line is bytes as two hexadecimal digits.
std::map<std::string, Bytes> ExamplesOfThePage(std::string* fault) {
  std::ifstream page(std::string(TARVOLK_SOURCE_DIR) + "/doc/format.md");
  if (!page) {
    *fault = "doc/format.md cannot be read";
    return {};
  }
  std::map<std::string, Bytes> examples;
  const std::string marker = "<!-- example: ";
  std::string line;
  while (std::getline(page, line)) {
    if (line.rfind(marker, 0) != 0) continue;
    const std::string name = line.substr(marker.size(), line.find(" -->") - marker.size());
    if (!std::getline(page, line) || line != "```hex") {
      *fault = "example " + name + " is not followed by a ```hex block";
      return {};
    }
    Bytes bytes;
    while (std::getline(page, line) && line != "```") {
      std::istringstream words(line);
      std::string word;
      while (words >> word) {
        if (word.back() == ':') {
          if (std::stoul(word, nullptr, 16) != bytes.size()) {
            *fault = "example " + name + ": offset " + word + " is not where its bytes begin";
            return {};
          }
          continue;
        }
        if (word.size() != 2 || !std::isxdigit(word[0]) || !std::isxdigit(word[1])) {
          *fault = "example " + name + ": '" + word + "' is no byte";
          return {};
        }
        bytes.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
      }
    }
    examples[name] = bytes;
  }
  return examples;
}

class FormatPageExamples : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string fault;
    examples_ = ExamplesOfThePage(&fault);
    ASSERT_EQ(fault, "");
  }
  const Bytes& Example(const std::string& name) {
    static const Bytes kNone;
    auto found = examples_.find(name);
    EXPECT_NE(found, examples_.end()) << "doc/format.md has no example " << name;
    return found == examples_.end() ? kNone : found->second;
  }
  std::map<std::string, Bytes> examples_;
};

TEST_F(FormatPageExamples, EveryCodeStreamIsWhatTheEncoderWritesAndTheDecoderReadsBack) {
  size_t pairs = 0;
  for (const auto& [name, plain] : examples_) {
    if (name.rfind("plain-", 0) != 0) continue;
    ++pairs;
    const Bytes& stream = Example("stream-" + name.substr(6));
    ASSERT_FALSE(plain.empty()) << name;
    Bytes packed(plain.size());
    const int32_t length =
        LzssEncode(plain.data(), packed.data(), static_cast<int32_t>(plain.size()));
    packed.resize(length > 0 ? length : 0);
    EXPECT_EQ(packed, stream) << name;
    Bytes decoded(kLzssAreaSize);
    const int32_t decodedLength =
        LzssDecode(stream.data(), decoded.data(), static_cast<int32_t>(stream.size()));
    decoded.resize(decodedLength);
    EXPECT_EQ(decoded, plain) << name;
  }
  // The five pairs the page shows; a block that went missing fails here.
  EXPECT_EQ(pairs, 5u);
}

// The operations run in a fresh program and drive C: of their own.
class FormatPageContainer : public OperationTest {
 protected:
  void SetUp() override {
    OperationTest::SetUp();
    std::string fault;
    examples_ = ExamplesOfThePage(&fault);
    ASSERT_EQ(fault, "");
  }
  std::map<std::string, Bytes> examples_;
};

TEST_F(FormatPageContainer, IsWhatTheCompressWritesAndWhatTheRestoreReads) {
  const Bytes container = examples_["container-ababab"];
  const Bytes plain = examples_["plain-ababab"];
  ASSERT_EQ(container.size(), 79u);
  ASSERT_EQ(plain.size(), 10u);
  const std::string source = Host("C:\\WORK\\NOTE.TXT");
  WriteHostFile(source, plain);
  const Stamp written{1994, 3, 15, 13, 45, 30};
  SetStamp(source, written);

  EXPECT_EQ(Pack("C:\\WORK\\NOTE.TXT", "C:\\NOTE.QZ"), 79);
  EXPECT_EQ(ReadHostFile(Host("C:\\NOTE.QZ")), container);

  // The page's bytes, as another writer's file, restore to the original and its date.
  WriteHostFile(Host("C:\\PAGE.QZ"), container);
  EXPECT_EQ(Unpack("C:\\PAGE.QZ", "C:\\BACK.TXT"), 10);
  EXPECT_EQ(ReadHostFile(Host("C:\\BACK.TXT")), plain);
  EXPECT_EQ(GetStamp(Host("C:\\BACK.TXT")), written);
}

TEST_F(FormatPageExamples, TheContainerHoldsTheFieldsThePageNames) {
  const Bytes& container = Example("container-ababab");
  ASSERT_EQ(container.size(), 79u);
  const ContainerHeader header = ReadContainerHeader(container.data());
  EXPECT_EQ(header.payloadTotal, 5);
  EXPECT_EQ(header.sourceSize, 10);
  EXPECT_EQ(header.containerSize, 79);
  EXPECT_EQ(header.sourceDate, 19940315);
  EXPECT_EQ(header.sourceTime, 134530);
  uint32_t checkValue = 0;
  ASSERT_TRUE(ReadCheckMark(header, &checkValue));
  const Bytes& plain = Example("plain-ababab");
  EXPECT_EQ(checkValue, ExtendCheckValue(kEmptyCheckValue, plain.data(), plain.size()));
  EXPECT_EQ(checkValue, 0xC401A4F8u);
  const ChunkHeader chunk = ReadChunkHeader(container.data() + kContainerHeaderSize);
  EXPECT_EQ(chunk.method, kMethodLzss);
  EXPECT_EQ(chunk.pieceLength, 10);
  const Bytes payload(container.begin() + kContainerHeaderSize + kChunkHeaderSize, container.end());
  EXPECT_EQ(payload, Example("stream-ababab"));
}

TEST(FormatPageFacts, CheckValueOfTheNineDigitsIsThePagesValue) {
  const std::string digits = "123456789";
  EXPECT_EQ(ExtendCheckValue(kEmptyCheckValue, reinterpret_cast<const uint8_t*>(digits.data()),
                             digits.size()),
            0xE3069283u);
}

}  // namespace
}  // namespace tarvolk::operations_test
