// Runs a fuzz target once over every file of the folders (or files) named on the command line,
// so that the seed corpus and every crash input stay ordinary tests. A corpus that is missing,
// holds no file or cannot be read fails the run: a check that cannot fail checks nothing.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Runs the target over the file's bytes. False when the file cannot be read.
bool RunFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return true;
}

// Runs the target over the file `root`, or over every file below the folder `root`. Gives the
// number of inputs run, or -1 after saying on stderr what is wrong.
int RunCorpus(const std::filesystem::path& root) {
  std::error_code error;
  if (std::filesystem::is_regular_file(root, error)) {
    if (RunFile(root)) return 1;
    std::fprintf(stderr, "%s: cannot be read\n", root.c_str());
    return -1;
  }
  if (!std::filesystem::is_directory(root, error)) {
    std::fprintf(stderr, "%s: no such corpus\n", root.c_str());
    return -1;
  }
  int count = 0;
  std::filesystem::recursive_directory_iterator entries(root, error);
  for (; !error && entries != std::filesystem::recursive_directory_iterator();
       entries.increment(error)) {
    if (!entries->is_regular_file()) continue;
    if (!RunFile(entries->path())) {
      std::fprintf(stderr, "%s: cannot be read\n", entries->path().c_str());
      return -1;
    }
    ++count;
  }
  if (error) {
    std::fprintf(stderr, "%s: cannot be listed: %s\n", root.c_str(), error.message().c_str());
    return -1;
  }
  if (count == 0) {
    std::fprintf(stderr, "%s: the corpus holds no input\n", root.c_str());
    return -1;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS...\n", argv[0]);
    return 2;
  }
  LLVMFuzzerTestOneInput(nullptr, 0);
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    const int ran = RunCorpus(argv[i]);
    if (ran < 0) return 1;
    count += ran;
  }
  std::printf("ran %d inputs and the empty one\n", count);
  return 0;
}
