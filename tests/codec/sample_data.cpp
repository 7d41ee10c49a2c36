/*
 * Builds byte sequences for the coder's tests from a kind, a size and a seed. MakeSample seeds one
 * Random and hands it to the text helper or draws from it in place, so adding, dropping or
 * reordering a draw changes the later bytes of that sample. Some kinds overshoot the requested
 * size while filling, and the resize at the end of MakeSample settles the length.
 */
#include "tests/codec/sample_data.h"

#include <fstream>
#include <iterator>
#include <string>

namespace tarvolk::testing_support {

namespace {

// Words are picked by index, so adding, removing or moving one changes the text a seed gives. Each
// must begin with a lower-case letter, because AppendText capitalises by arithmetic on that
// letter.
const char* const kWords[] = {
    "the", "of", "and", "to", "in", "a", "is", "that", "for", "it", "as", "was", "with", "be",
    "by", "on", "not", "he", "this", "are", "or", "his", "from", "at", "which", "but", "have",
    "an", "had", "they", "you", "were", "their", "one", "all", "we", "can", "her", "has",
    "there", "been", "if", "more", "when", "will", "would", "who", "so", "no", "file",
    "program", "window", "compress", "restore", "message", "settings", "directory", "source",
    "destination", "container", "piece", "ring", "match", "literal", "group", "header",
    "chunk", "version", "date", "time", "system", "memory", "block", "slot", "user", "icon",
    "through", "between", "another", "because", "without", "everything", "quietly", "again"};

// Here size is the total length out is to reach, not an amount to add. The last word may run past
// it and is then cut.
void AppendText(std::vector<uint8_t>& out, size_t size, Random& random) {
  size_t lineLength = 0;
  bool startSentence = true;
  while (out.size() < size) {
    std::string word = kWords[random.Below(sizeof kWords / sizeof kWords[0])];
    if (startSentence) word[0] = static_cast<char>(word[0] - 'a' + 'A');
    startSentence = false;
    const uint32_t mark = random.Below(16);
    if (mark == 0) {
      word += ".";
      startSentence = true;
    } else if (mark == 1) {
      word += ",";
    }
    // The space is not counted in this test: at 66 characters a word of 6 gives 72, which stays on
    // the line, and with its space the line ends at 73.
    if (lineLength + word.size() > 72) {
      out.push_back('\n');
      lineLength = 0;
    } else if (lineLength != 0) {
      out.push_back(' ');
      ++lineLength;
    }
    out.insert(out.end(), word.begin(), word.end());
    lineLength += word.size();
  }
  out.resize(size);
}

std::vector<uint8_t> OwnExecutable(size_t size) {
  // On Linux this path leads to the running program's own file, so these bytes depend on the build
  // and not on the seed.
  std::ifstream in("/proc/self/exe", std::ios::binary);
  std::vector<uint8_t> bytes;
  bytes.reserve(size);
  std::istreambuf_iterator<char> at(in);
  std::istreambuf_iterator<char> end;
  for (; at != end && bytes.size() < size; ++at) bytes.push_back(static_cast<uint8_t>(*at));
  // A test program is far larger than any piece; should it not be, the rest is repeated.
  const size_t have = bytes.size();
  // The modulus is the count read from the file, not the growing size: 3 bytes stretched to 8 give
  // 0 1 2 0 1 2 0 1 by index.
  for (size_t i = 0; have != 0 && bytes.size() < size; ++i) bytes.push_back(bytes[i % have]);
  // If nothing could be read, the loop above adds nothing and this fills the sample with zeros.
  bytes.resize(size);
  return bytes;
}

}  // namespace

std::vector<uint8_t> MakeSample(SampleKind kind, size_t size, uint32_t seed) {
  Random random(seed);
  std::vector<uint8_t> out;
  out.reserve(size);
  switch (kind) {
    case SampleKind::kText:
      AppendText(out, size, random);
      break;
    case SampleKind::kRuns:
      while (out.size() < size) {
        const auto value = static_cast<uint8_t>(random.Next());
        // Runs are 1 to 300 bytes long; the added 1 makes each pass progress.
        out.insert(out.end(), 1 + random.Below(300), value);
      }
      break;
    case SampleKind::kZeros:
      out.assign(size, 0);
      break;
    case SampleKind::kPattern: {
      // The length is 1 to 40, so the modulus below is never zero.
      std::vector<uint8_t> pattern(1 + random.Below(40));
      for (auto& byte : pattern) byte = static_cast<uint8_t>(random.Next());
      for (size_t i = 0; i < size; ++i) out.push_back(pattern[i % pattern.size()]);
      break;
    }
    case SampleKind::kNoise:
      for (size_t i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(random.Next()));
      break;
    case SampleKind::kSmallAlphabet:
      for (size_t i = 0; i < size; ++i) out.push_back("ACGT"[random.Below(4)]);
      break;
    case SampleKind::kSparse:
      for (size_t i = 0; i < size; ++i) {
        // The second draw happens only when the first gives 0, about once in twenty bytes.
        out.push_back(random.Below(20) == 0 ? static_cast<uint8_t>(random.Next()) : 0);
      }
      break;
    case SampleKind::kCounting:
      for (size_t i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(i));
      break;
    case SampleKind::kFarRepeat: {
      std::vector<uint8_t> block(4096);
      for (auto& byte : block) byte = static_cast<uint8_t>(random.Next());
      for (size_t i = 0; i < size; ++i) out.push_back(block[i % block.size()]);
      break;
    }
    case SampleKind::kTextThenNoise:
      AppendText(out, size / 2, random);
      while (out.size() < size) out.push_back(static_cast<uint8_t>(random.Next()));
      break;
    case SampleKind::kExecutable:
      out = OwnExecutable(size);
      break;
  }
  out.resize(size);
  return out;
}

const char* SampleKindName(SampleKind kind) {
  switch (kind) {
    case SampleKind::kText: return "Text";
    case SampleKind::kRuns: return "Runs";
    case SampleKind::kZeros: return "Zeros";
    case SampleKind::kPattern: return "Pattern";
    case SampleKind::kNoise: return "Noise";
    case SampleKind::kSmallAlphabet: return "SmallAlphabet";
    case SampleKind::kSparse: return "Sparse";
    case SampleKind::kCounting: return "Counting";
    case SampleKind::kFarRepeat: return "FarRepeat";
    case SampleKind::kTextThenNoise: return "TextThenNoise";
    case SampleKind::kExecutable: return "Executable";
  }
  return "Unknown";
}

}  // namespace tarvolk::testing_support
