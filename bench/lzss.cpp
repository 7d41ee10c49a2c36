// Speed of the coder on text, an executable, zeros and noise: each benchmark codes a run of 16
// different whole pieces of 65520 bytes, as a file of that kind is coded, and reports the
// pieces' bytes as processed, so the rate is in source bytes. (One piece coded over and over
// would let the processor's branch predictor learn that very piece, which real files never
// allow.) The text is the system's license and copyright texts where it has them, generated
// prose after them; the executable is taken from the code of a large system program. Both are
// fixed files, so that figures taken before and after a change of the coder read the same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec/lzss.h"

namespace {

enum class Kind { kText, kExecutable, kZeros, kNoise };

constexpr size_t kPieces = 16;
constexpr size_t kRunBytes = kPieces * tarvolk::kLzssAreaSize;

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

// English-like prose made of common words, for systems with too little text to read.
std::vector<uint8_t> GeneratedText(size_t size) {
  static const char* const kWords[] = {
      "the", "of", "and", "to", "in", "a", "is", "that", "for", "it", "as", "was", "with", "be",
      "by", "on", "not", "this", "are", "or", "from", "at", "which", "but", "have", "an", "they",
      "you", "were", "their", "one", "all", "we", "can", "has", "there", "been", "if", "more",
      "when", "will", "would", "who", "so", "no", "program", "software", "license", "source",
      "code", "work", "copy", "free", "terms", "conditions", "distribute", "modify", "rights"};
  std::vector<uint8_t> text;
  uint32_t state = 12345;
  size_t column = 0;
  while (text.size() < size) {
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

// The license texts, then the packages' copyright files in name order.
std::vector<uint8_t> SystemText() {
  std::vector<uint8_t> text;
  std::vector<std::filesystem::path> paths;
  std::error_code error;
  for (const char* folder : {"/usr/share/common-licenses", "/usr/share/doc"}) {
    std::vector<std::filesystem::path> found;
    for (std::filesystem::recursive_directory_iterator at(folder, error), end;
         !error && at != end; at.increment(error)) {
      const std::string name = at->path().filename().string();
      if (at->is_regular_file(error) &&
          (std::string(folder) == "/usr/share/common-licenses" || name == "copyright")) {
        found.push_back(at->path());
      }
    }
    std::sort(found.begin(), found.end());
    paths.insert(paths.end(), found.begin(), found.end());
  }
  for (const auto& path : paths) {
    if (text.size() >= kRunBytes) break;
    Append(text, ReadFile(path));
  }
  return text;
}

std::vector<uint8_t> MakeRun(Kind kind) {
  std::vector<uint8_t> bytes;
  switch (kind) {
    case Kind::kText:
      bytes = SystemText();
      if (bytes.size() < kRunBytes) Append(bytes, GeneratedText(kRunBytes - bytes.size()));
      break;
    case Kind::kExecutable: {
      // From well inside the file, past the headers and tables at its start.
      constexpr size_t kOffset = 1u << 20;
      for (const char* path : {"/usr/bin/cmake", "/usr/bin/perl", "/proc/self/exe"}) {
        bytes = ReadFile(path);
        if (bytes.size() >= kOffset + kRunBytes) {
          bytes.erase(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(kOffset));
          break;
        }
      }
      // A smaller program is repeated.
      for (size_t i = 0, have = bytes.size(); have != 0 && bytes.size() < kRunBytes; ++i) {
        bytes.push_back(bytes[i % have]);
      }
      break;
    }
    case Kind::kZeros:
      bytes.assign(kRunBytes, 0);
      break;
    case Kind::kNoise: {
      uint64_t state = 0x9E3779B97F4A7C15u;
      for (size_t i = 0; i < kRunBytes; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        bytes.push_back(static_cast<uint8_t>(state >> 32));
      }
      break;
    }
  }
  bytes.resize(kRunBytes);
  return bytes;
}

const uint8_t* PieceOf(const std::vector<uint8_t>& run, size_t i) {
  return run.data() + i * tarvolk::kLzssAreaSize;
}

void BM_LzssEncode(benchmark::State& state, Kind kind) {
  const std::vector<uint8_t> run = MakeRun(kind);
  std::vector<uint8_t> stream(tarvolk::kLzssAreaSize);
  int64_t packed = 0;
  for (auto _ : state) {
    packed = 0;
    for (size_t i = 0; i < kPieces; ++i) {
      packed += tarvolk::LzssEncode(PieceOf(run, i), stream.data(), tarvolk::kLzssAreaSize);
    }
    benchmark::DoNotOptimize(packed);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kRunBytes));
  state.counters["stream"] = static_cast<double>(packed);
}

void BM_LzssDecode(benchmark::State& state, Kind kind) {
  const std::vector<uint8_t> run = MakeRun(kind);
  std::vector<std::vector<uint8_t>> streams;
  int64_t packed = 0;
  for (size_t i = 0; i < kPieces; ++i) {
    std::vector<uint8_t> stream(tarvolk::kLzssAreaSize);
    const int32_t length =
        tarvolk::LzssEncode(PieceOf(run, i), stream.data(), tarvolk::kLzssAreaSize);
    if (length == 0) {
      // A refused piece is stored unchanged; its bytes are decoded as a stream of their own.
      stream.assign(PieceOf(run, i), PieceOf(run, i) + tarvolk::kLzssAreaSize);
    } else {
      stream.resize(static_cast<size_t>(length));
    }
    packed += static_cast<int64_t>(stream.size());
    streams.push_back(std::move(stream));
  }
  std::vector<uint8_t> output(tarvolk::kLzssAreaSize);
  int64_t produced = 0;
  for (auto _ : state) {
    produced = 0;
    for (const auto& stream : streams) {
      produced += tarvolk::LzssDecode(stream.data(), output.data(),
                                      static_cast<int32_t>(stream.size()));
    }
    benchmark::DoNotOptimize(produced);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * produced);
  state.counters["stream"] = static_cast<double>(packed);
}

BENCHMARK_CAPTURE(BM_LzssEncode, Text, Kind::kText);
BENCHMARK_CAPTURE(BM_LzssEncode, Executable, Kind::kExecutable);
BENCHMARK_CAPTURE(BM_LzssEncode, Zeros, Kind::kZeros);
BENCHMARK_CAPTURE(BM_LzssEncode, Noise, Kind::kNoise);
BENCHMARK_CAPTURE(BM_LzssDecode, Text, Kind::kText);
BENCHMARK_CAPTURE(BM_LzssDecode, Executable, Kind::kExecutable);
BENCHMARK_CAPTURE(BM_LzssDecode, Zeros, Kind::kZeros);
BENCHMARK_CAPTURE(BM_LzssDecode, Noise, Kind::kNoise);

}  // namespace
