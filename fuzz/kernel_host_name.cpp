// Host file names, any bytes, reached in a directory whose DOS path is too long for a file call.
// The reach must give a short DOS path that opens that very file; its alias must be a plain DOS
// name of at most 15 bytes; and a file whose name is the alias itself must still be told apart.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/kernel/host_paths.h"
#include "platform/kernel/kernel.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Deep {
  Deep() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qorwin-fuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr);
    root = std::filesystem::canonical(pattern).string();
    directory = root;
    for (int i = 0; i < 12; ++i) directory += "/directory" + std::to_string(10 + i);
    std::filesystem::create_directories(directory);
    setenv("QORWIN_DRIVES", ("c=" + root).c_str(), 1);
    qorwin::testing::ResetDosNamespace();
  }
  ~Deep() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::string root;
  std::string directory;
};

// The bytes of the file `dosPath` opens, or "(none)".
std::string ReadDos(const std::string& dosPath) {
  qorwin::OFSTRUCT info{};
  const qorwin::HFILE file = qorwin::OpenFile(dosPath.c_str(), &info, qorwin::OF_READ);
  if (file == qorwin::HFILE_ERROR) return "(none)";
  std::string bytes(512, '\0');
  const qorwin::UINT read = qorwin::_lread(file, bytes.data(), 512);
  qorwin::_lclose(file);
  bytes.resize(read == 0xFFFF ? 0 : read);
  return bytes;
}

bool Made(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Deep deep;
  std::string name(reinterpret_cast<const char*>(data), size);
  name = name.substr(0, name.find('\0'));
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return 0;
  const std::string path = deep.directory + "/" + name;
  if (!Made(path, "named " + name)) return 0;  // longer than the host takes

  const std::string alias = qorwin::AliasOfHostName(name, 15);
  Check(!alias.empty() && alias.size() <= 15 && alias != "." && alias != "..");
  Check(qorwin::Utf8FromCp932(alias).has_value());
  // No separator outside a double-byte character, and no double-byte character cut in two.
  for (size_t i = 0; i < alias.size(); ++i) {
    const auto byte = static_cast<qorwin::BYTE>(alias[i]);
    if (qorwin::IsDBCSLeadByte(byte)) {
      Check(i + 1 < alias.size());
      ++i;
    } else {
      Check(byte != '\\' && byte != '/');
    }
  }
  {
    qorwin::ReachedPath reached;
    std::string error;
    Check(qorwin::ReachHostPath(path, 15, &reached, &error));
    Check(reached.dos_path().size() <= 114);
    Check(ReadDos(reached.dos_path()) == "named " + name);
    std::string host;
    Check(qorwin::DosPathToHost(reached.dos_path().c_str(), &host) && host == path);

    // A file spelt as the alias is another file, and reached as one.
    const std::string twinName = *qorwin::Utf8FromCp932(alias);
    const std::string twin = deep.directory + "/" + twinName;
    if (twinName != name && !std::filesystem::exists(twin) && Made(twin, "twin")) {
      qorwin::ReachedPath other;
      Check(qorwin::ReachHostPath(twin, 15, &other, &error));
      Check(ReadDos(other.dos_path()) == "twin");
      Check(ReadDos(reached.dos_path()) == "named " + name);
      std::filesystem::remove(twin);
    }
  }
  std::filesystem::remove(path);
  return 0;
}
