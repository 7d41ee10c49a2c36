// Speed of the coder on whole 65520-byte pieces of text, of an executable, of zeros and of
// noise. Each benchmark reports the piece's bytes as processed, so the rate is in source bytes.
// The text is the system's license texts where it has them, generated prose otherwise; the
// executable is a piece from the code of a large system program, so that figures taken before
// and after a change of the coder read the same bytes (this benchmark's own file would not).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec/lzss.h"

namespace {

enum class Piece { kText, kExecutable, kZeros, kNoise };

std::vector<uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// English-like prose made of common words, for systems without license texts to read.
std::vector<uint8_t> GeneratedText() {
  static const char* const kWords[] = {
      "the", "of", "and", "to", "in", "a", "is", "that", "for", "it", "as", "was", "with", "be",
      "by", "on", "not", "this", "are", "or", "from", "at", "which", "but", "have", "an", "they",
      "you", "were", "their", "one", "all", "we", "can", "has", "there", "been", "if", "more",
      "when", "will", "would", "who", "so", "no", "program", "software", "license", "source",
      "code", "work", "copy", "free", "terms", "conditions", "distribute", "modify", "rights"};
  std::vector<uint8_t> text;
  uint32_t state = 12345;
  size_t column = 0;
  while (text.size() < static_cast<size_t>(tarvolk::kLzssAreaSize)) {
    state = state * 1103515245u + 12345u;
    std::string word = kWords[(state >> 16) % (sizeof kWords / sizeof kWords[0])];
    if ((state >> 8) % 13 == 0) word += ".";
    if (column + word.size() > 72) {
      text.push_back('\n');
      column = 0;
    } else if (column != 0) {
      text.push_back(' ');
      ++column;
    }
    text.insert(text.end(), word.begin(), word.end());
    column += word.size();
  }
  return text;
}

std::vector<uint8_t> MakePiece(Piece piece) {
  std::vector<uint8_t> bytes;
  switch (piece) {
    case Piece::kText: {
      // Real prose where the system has it: license texts one after another.
      for (const char* path : {"/usr/share/common-licenses/GPL-3", "/usr/share/common-licenses/GPL-2",
                               "/usr/share/common-licenses/LGPL-2.1"}) {
        const std::vector<uint8_t> text = ReadFile(path);
        bytes.insert(bytes.end(), text.begin(), text.end());
      }
      if (bytes.size() < static_cast<size_t>(tarvolk::kLzssAreaSize)) {
        const std::vector<uint8_t> text = GeneratedText();
        bytes.insert(bytes.end(), text.begin(), text.end());
      }
      break;
    }
    case Piece::kExecutable: {
      // A piece from well inside the file, past the headers and tables at its start.
      constexpr size_t kOffset = 1u << 20;
      for (const char* path : {"/usr/bin/cmake", "/usr/bin/perl", "/proc/self/exe"}) {
        bytes = ReadFile(path);
        if (bytes.size() >= kOffset + static_cast<size_t>(tarvolk::kLzssAreaSize)) {
          bytes.erase(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(kOffset));
          break;
        }
      }
      break;
    }
    case Piece::kZeros:
      bytes.assign(tarvolk::kLzssAreaSize, 0);
      break;
    case Piece::kNoise: {
      uint64_t state = 0x9E3779B97F4A7C15u;
      for (int32_t i = 0; i < tarvolk::kLzssAreaSize; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        bytes.push_back(static_cast<uint8_t>(state >> 32));
      }
      break;
    }
  }
  bytes.resize(tarvolk::kLzssAreaSize);
  return bytes;
}

void BM_LzssEncode(benchmark::State& state, Piece kind) {
  const std::vector<uint8_t> piece = MakePiece(kind);
  std::vector<uint8_t> stream(piece.size());
  int32_t length = 0;
  for (auto _ : state) {
    length = tarvolk::LzssEncode(piece.data(), stream.data(), tarvolk::kLzssAreaSize);
    benchmark::DoNotOptimize(length);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * tarvolk::kLzssAreaSize);
  state.counters["stream"] = length;
}

void BM_LzssDecode(benchmark::State& state, Piece kind) {
  const std::vector<uint8_t> piece = MakePiece(kind);
  std::vector<uint8_t> stream(piece.size());
  int32_t length = tarvolk::LzssEncode(piece.data(), stream.data(), tarvolk::kLzssAreaSize);
  if (length == 0) {
    // A refused piece is stored unchanged; its bytes are decoded as a stream of their own.
    stream = piece;
    length = tarvolk::kLzssAreaSize;
  }
  std::vector<uint8_t> output(tarvolk::kLzssAreaSize);
  int32_t produced = 0;
  for (auto _ : state) {
    produced = tarvolk::LzssDecode(stream.data(), output.data(), length);
    benchmark::DoNotOptimize(produced);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * produced);
  state.counters["stream"] = length;
}

BENCHMARK_CAPTURE(BM_LzssEncode, Text, Piece::kText);
BENCHMARK_CAPTURE(BM_LzssEncode, Executable, Piece::kExecutable);
BENCHMARK_CAPTURE(BM_LzssEncode, Zeros, Piece::kZeros);
BENCHMARK_CAPTURE(BM_LzssEncode, Noise, Piece::kNoise);
BENCHMARK_CAPTURE(BM_LzssDecode, Text, Piece::kText);
BENCHMARK_CAPTURE(BM_LzssDecode, Executable, Piece::kExecutable);
BENCHMARK_CAPTURE(BM_LzssDecode, Zeros, Piece::kZeros);
BENCHMARK_CAPTURE(BM_LzssDecode, Noise, Piece::kNoise);

}  // namespace
