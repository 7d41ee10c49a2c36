/*
 * Turns the operands into one flat list, walking directories depth first; a directory that cannot
 * be read clears the flag shared by the whole walk, which then goes on with the rest.
 */
#include "tools/qz/operand_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "tools/qz/default_names.h"
#include "tools/qz/report.h"

namespace qz {

namespace {

namespace fs = std::filesystem;

// The path of the entry `name` of the directory typed `directory`, as the user would type it.
std::string Below(const std::string& directory, const std::string& name) {
  // A directory typed "d/" gives "d/a", not "d//a".
  return !directory.empty() && directory.back() == '/' ? directory + name : directory + "/" + name;
}

void Walk(const std::string& directory, Command command, std::vector<std::string>* files,
          bool* allListed) {
  std::error_code error;
  std::vector<std::string> names;
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    names.push_back(entry->path().filename().string());
  }
  // Names read before the error are dropped too, so a directory is listed whole or not at all.
  if (error) {
    Fail(directory + ": cannot be read: " + error.message());
    *allListed = false;
    return;
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> subdirectories;
  for (const std::string& name : names) {
    const std::string path = Below(directory, name);
    // Looks at a link itself, not its target, so a link passes neither test below and drops out.
    const fs::file_status status = fs::symlink_status(path, error);
    if (error) continue;  // gone since it was listed
    if (fs::is_directory(status)) {
      subdirectories.push_back(path);
      continue;
    }
    if (!fs::is_regular_file(status)) continue;
    const bool container = HasContainerSuffix(name);
    // For pack the right side is false, so "a.txt" (false) is taken and "a.qz" (true) is not; for
    // other commands it is the reverse.
    if (container == (command != Command::kPack)) files->push_back(path);
  }
  for (const std::string& subdirectory : subdirectories) {
    Walk(subdirectory, command, files, allListed);
  }
}

}  // namespace

std::vector<std::string> OperandFiles(const Options& options, bool* allListed) {
  *allListed = true;
  std::vector<std::string> files;
  for (const std::string& operand : options.files) {
    std::error_code error;
    // On an error is_directory gives false, so a missing operand stays in the list as typed.
    if (options.recursive && operand != "-" && fs::is_directory(operand, error)) {
      Walk(operand, options.command, &files, allListed);
    } else {
      files.push_back(operand);
    }
  }
  return files;
}

}  // namespace qz
