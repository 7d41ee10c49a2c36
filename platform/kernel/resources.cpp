/*
 * Keeps a resource table for each program in one process-wide deque and uses the address of a
 * table's element as the instance handle. A lookup casts the handle back and scans that table in
 * order.
 */
#include "platform/kernel/resources.h"

#include <strings.h>

#include <deque>
#include <vector>

namespace qorwin {
namespace {

struct ProgramInstance {
  std::vector<ResourceEntry> resources;
};

// Instances live until the process ends: handles stay valid for the program's whole run.
std::deque<ProgramInstance>& Instances() {
  static std::deque<ProgramInstance> instances;
  return instances;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

HINSTANCE CreateProgramInstance(std::span<const ResourceEntry> resources) {
  auto& instances = Instances();
  // Growing a deque at its end leaves its elements in place, so earlier handles stay valid. The
  // entries are copied, but not the names and data they point to.
  instances.push_back(ProgramInstance{{resources.begin(), resources.end()}});
  return reinterpret_cast<HINSTANCE>(&instances.back());
}

std::string_view FindResourceText(HINSTANCE instance, std::string_view type, std::string_view name) {
  if (instance == nullptr) return {};
  const auto* program = reinterpret_cast<const ProgramInstance*>(instance);
  for (const ResourceEntry& entry : program->resources) {
    if (entry.type != nullptr && SameName(entry.type, type) && SameName(entry.name, name)) {
      return {reinterpret_cast<const char*>(entry.data), entry.size};
    }
  }
  return {};
}

}  // namespace qorwin
