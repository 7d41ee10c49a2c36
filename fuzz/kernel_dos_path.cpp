// DOS paths resolved in a temporary directory mapped as drives C: and D:. A path that resolves
// must stay below its drive's root, its full DOS form must resolve to the same host path, and
// that host path must name back to the same DOS form.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/kernel.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Drives {
  Drives() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qorwin-fuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr);
    root = std::filesystem::canonical(pattern).string();
    for (const char* directory : {"/c/Work/Sub", "/c/TWIN", "/c/twin", "/d/\xe8\xa1\xa8"}) {
      std::filesystem::create_directories(root + directory);
    }
    for (const char* file : {"/c/Work/readme.TXT", "/c/a.txt", "/c/A.TXT", "/d/\xe8\xa1\xa8/x.bin"}) {
      std::ofstream(root + file) << "x";
    }
    setenv("QORWIN_DRIVES", ("c=" + root + "/c;d=" + root + "/d").c_str(), 1);
    qorwin::testing::ResetDosNamespace();
    qorwin::_chdir("C:\\WORK\\SUB");
  }
  ~Drives() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::string root;
};

bool Below(const std::string& path, const std::string& root) {
  return path == root || path.compare(0, root.size() + 1, root + "/") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Drives drives;
  std::string dosPath(reinterpret_cast<const char*>(data), size);
  dosPath = dosPath.substr(0, dosPath.find('\0'));
  std::string host;
  if (!qorwin::DosPathToHost(dosPath.c_str(), &host)) return 0;
  Check(Below(host, drives.root + "/c") || Below(host, drives.root + "/d"));
  std::string full;
  Check(qorwin::FullDosPath(dosPath.c_str(), &full));
  std::string again;
  Check(qorwin::DosPathToHost(full.c_str(), &again));
  Check(again == host);
  std::string named;
  Check(qorwin::HostPathToDos(host, &named));
  Check(named == full);
  return 0;
}
