// Speed of the compress and restore operations on a 32 MB file of mixed text-like data, beside
// the raw coder on the same data from memory: the difference is what the file work costs,
// the closing and reopening of both files around every piece included. Rates are in source
// bytes.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "codec/check_value.h"
#include "codec/lzss.h"
#include "codec/pack_file.h"
#include "codec/unpack_file.h"
#include "files/slot_table.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/resources.h"
#include "platform/user/user.h"
#include "program/program_state.h"
#include "program/string_numbers.h"
#include "resources/program_resources.h"
#include "text/text_buffers.h"

namespace {

constexpr size_t kSourceSize = 32u << 20;

// Text-like data of several kinds in turn: prose, a table of numbers, source-code-like lines
// with indentation, and now and then a short stretch of noise, as real files mix them.
std::vector<uint8_t> MixedData() {
  static const char* const kWords[] = {
      "the",     "file",  "is",       "packed", "into",  "a",      "container", "of",
      "pieces",  "and",   "restored", "again",  "with",  "its",    "date",      "window",
      "message", "slot",  "table",    "piece",  "chunk", "header", "stream",    "return",
      "int32_t", "const", "char*",    "if",     "else",  "for",    "while"};
  std::vector<uint8_t> data;
  data.reserve(kSourceSize);
  uint32_t state = 20240601;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  while (data.size() < kSourceSize) {
    const uint32_t kind = next() % 8;
    const size_t stretch = 2000 + next() % 6000;
    const size_t end = std::min(kSourceSize, data.size() + stretch);
    if (kind == 0) {
      while (data.size() < end) data.push_back(static_cast<uint8_t>(next()));
    } else if (kind == 1) {
      while (data.size() < end) {
        char line[64];
        const int n = std::snprintf(line, sizeof(line), "%8u %8u %6.2f\n", next() % 100000,
                                    next() % 1000, (next() % 100000) / 100.0);
        for (int i = 0; i < n && data.size() < end; ++i) data.push_back(line[i]);
      }
    } else {
      size_t column = 0;
      while (data.size() < end) {
        const char* word = kWords[next() % (sizeof kWords / sizeof kWords[0])];
        if (kind == 2 && column == 0) {
          for (int i = 0; i < 4 && data.size() < end; ++i) data.push_back(' ');
        }
        for (const char* c = word; *c != '\0' && data.size() < end; ++c, ++column)
          data.push_back(*c);
        if (data.size() >= end) break;
        if (column > 70) {
          data.push_back('\n');
          column = 0;
        } else {
          data.push_back(' ');
          ++column;
        }
      }
    }
  }
  return data;
}

// A program ready to run the operations over a temporary directory mapped as drive C:, with
// the source file and its container in place.
struct Bench {
  std::string root;
  std::vector<uint8_t> source = MixedData();
  std::vector<uint8_t> plain = std::vector<uint8_t>(tarvolk::kLzssAreaSize);
  std::vector<uint8_t> packed = std::vector<uint8_t>(tarvolk::kLzssAreaSize);

  Bench() {
    char pattern[] = "/tmp/tarvolk-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    root = pattern;
    setenv("QORWIN_DRIVES", ("c=" + root).c_str(), 1);
    setenv("QORWIN_DISPLAY", "headless", 1);
    qorwin::testing::ResetDosNamespace();
    tarvolk::ProgramInstance = qorwin::CreateProgramInstance(tarvolk::ProgramResources());
    qorwin::LoadString(tarvolk::ProgramInstance, tarvolk::kStringShortName, tarvolk::CaptionText,
                       tarvolk::kCaptionTextSize);
    tarvolk::InitSlotTable();
    FILE* file = std::fopen((root + "/SOURCE.DAT").c_str(), "wb");
    if (file == nullptr || std::fwrite(source.data(), 1, source.size(), file) != source.size()) {
      std::abort();
    }
    std::fclose(file);
    if (tarvolk::PackFile(nullptr, "C:\\SOURCE.DAT", "C:\\SOURCE.QZ", plain.data(),
                          packed.data()) <= 0) {
      std::abort();
    }
  }
  ~Bench() {
    std::error_code error;
    std::filesystem::remove_all(root, error);
  }
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

void BM_PackFile(benchmark::State& state) {
  Bench& bench = TheBench();
  const std::string destination = bench.root + "/OUT.QZ";
  int64_t containerSize = 0;
  for (auto _ : state) {
    state.PauseTiming();
    unlink(destination.c_str());
    state.ResumeTiming();
    containerSize = tarvolk::PackFile(nullptr, "C:\\SOURCE.DAT", "C:\\OUT.QZ", bench.plain.data(),
                                      bench.packed.data());
    if (containerSize <= 0) state.SkipWithError("PackFile failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSourceSize));
  state.counters["ratio%"] = 100.0 * static_cast<double>(containerSize) / kSourceSize;
}
BENCHMARK(BM_PackFile)->Unit(benchmark::kMillisecond);

// The container is named as on disk, or in another spelling (as a command from another
// program may name it), which the namespace must match without regard to case.
void BM_UnpackFile(benchmark::State& state, const char* container) {
  Bench& bench = TheBench();
  const std::string destination = bench.root + "/OUT.DAT";
  for (auto _ : state) {
    state.PauseTiming();
    unlink(destination.c_str());
    state.ResumeTiming();
    if (tarvolk::UnpackFile(nullptr, container, "C:\\OUT.DAT", bench.plain.data(),
                            bench.packed.data(), tarvolk::kNothingBetweenPieces) !=
        static_cast<int32_t>(kSourceSize)) {
      state.SkipWithError("UnpackFile failed");
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSourceSize));
}
BENCHMARK_CAPTURE(BM_UnpackFile, as_on_disk, "C:\\SOURCE.QZ")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UnpackFile, other_spelling, "c:\\Source.Qz")->Unit(benchmark::kMillisecond);

// What the restore does around each of the source's pieces besides reading, decoding and
// writing: both files closed and opened again, the container positioned where it stood; with
// the names as on disk and in another spelling.
void BM_ReopeningAroundEachPiece(benchmark::State& state, const char* container,
                                 const char* output) {
  Bench& bench = TheBench();
  const int32_t pieces =
      static_cast<int32_t>((kSourceSize + tarvolk::kLzssAreaSize - 1) / tarvolk::kLzssAreaSize);
  FILE* made = std::fopen((bench.root + "/REOPEN.DAT").c_str(), "wb");
  if (made == nullptr) std::abort();
  std::fclose(made);
  for (auto _ : state) {
    int16_t source = tarvolk::FindFreeSlot();
    tarvolk::OpenSlot(container, qorwin::OF_READ, source);
    int16_t destination = tarvolk::FindFreeSlot();
    tarvolk::OpenSlot(output, qorwin::OF_WRITE, destination);
    for (int32_t piece = 0; piece < pieces; ++piece) {
      tarvolk::CloseSlot(destination);
      tarvolk::CloseSlot(source);
      source = tarvolk::FindFreeSlot();
      if (tarvolk::OpenSlot(container, qorwin::OF_READ, source) != 0) {
        state.SkipWithError("reopening the container failed");
      }
      tarvolk::SeekSlot(source, piece * 1000);
      destination = tarvolk::FindFreeSlot();
      if (tarvolk::OpenSlot(output, qorwin::OF_WRITE, destination) != 0) {
        state.SkipWithError("reopening the output failed");
      }
    }
    tarvolk::CloseSlot(destination);
    tarvolk::CloseSlot(source);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSourceSize));
  state.counters["pieces"] = pieces;
}
BENCHMARK_CAPTURE(BM_ReopeningAroundEachPiece, as_on_disk, "C:\\SOURCE.QZ", "C:\\REOPEN.DAT")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReopeningAroundEachPiece, other_spelling, "c:\\source.qz",
                  "c:\\Reopen.Dat")
    ->Unit(benchmark::kMillisecond);

// The coder alone on the same pieces, from memory to memory.
void BM_RawEncode(benchmark::State& state) {
  Bench& bench = TheBench();
  for (auto _ : state) {
    for (size_t at = 0; at < kSourceSize; at += tarvolk::kLzssAreaSize) {
      const auto length =
          static_cast<int32_t>(std::min<size_t>(tarvolk::kLzssAreaSize, kSourceSize - at));
      benchmark::DoNotOptimize(
          tarvolk::LzssEncode(bench.source.data() + at, bench.packed.data(), length));
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSourceSize));
}
BENCHMARK(BM_RawEncode)->Unit(benchmark::kMillisecond);

void BM_RawDecode(benchmark::State& state) {
  Bench& bench = TheBench();
  // The pieces' code streams as the container holds them; a piece the encoder refuses is
  // stored, not decoded, and does not count.
  struct Stream {
    std::vector<uint8_t> bytes;
    int64_t pieceLength;
  };
  static const std::vector<Stream> streams = [&bench] {
    std::vector<Stream> made;
    std::vector<uint8_t> out(tarvolk::kLzssAreaSize);
    for (size_t at = 0; at < kSourceSize; at += tarvolk::kLzssAreaSize) {
      const auto length =
          static_cast<int32_t>(std::min<size_t>(tarvolk::kLzssAreaSize, kSourceSize - at));
      const int32_t packed = tarvolk::LzssEncode(bench.source.data() + at, out.data(), length);
      if (packed != 0) made.push_back({{out.begin(), out.begin() + packed}, length});
    }
    return made;
  }();
  int64_t decoded = 0;
  for (const Stream& stream : streams) decoded += stream.pieceLength;
  for (auto _ : state) {
    for (const Stream& stream : streams) {
      benchmark::DoNotOptimize(tarvolk::LzssDecode(stream.bytes.data(), bench.plain.data(),
                                                   static_cast<int32_t>(stream.bytes.size())));
    }
  }
  state.SetBytesProcessed(state.iterations() * decoded);
}
BENCHMARK(BM_RawDecode)->Unit(benchmark::kMillisecond);

// The check value that both operations compute over every original byte, piece by piece as
// they do: with the processor's CRC32 instruction where it has one, and from the table alone.
template <uint32_t (*Extend)(uint32_t, const uint8_t*, size_t)>
void CheckValueOverPieces(benchmark::State& state) {
  Bench& bench = TheBench();
  for (auto _ : state) {
    uint32_t value = tarvolk::kEmptyCheckValue;
    for (size_t at = 0; at < kSourceSize; at += tarvolk::kLzssAreaSize) {
      value = Extend(value, bench.source.data() + at,
                     std::min<size_t>(tarvolk::kLzssAreaSize, kSourceSize - at));
    }
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSourceSize));
}

void BM_CheckValue(benchmark::State& state) {
  CheckValueOverPieces<tarvolk::ExtendCheckValue>(state);
}
BENCHMARK(BM_CheckValue)->Unit(benchmark::kMillisecond);

void BM_CheckValueByTable(benchmark::State& state) {
  CheckValueOverPieces<tarvolk::ExtendCheckValueByTable>(state);
}
BENCHMARK(BM_CheckValueByTable)->Unit(benchmark::kMillisecond);

}  // namespace
