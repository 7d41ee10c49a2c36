// The README's pictures are what the program draws: made again by their script from the real
// program, they equal the committed ones byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/system/program_processes.h"

namespace tarvolk::system_test {
namespace {

namespace fs = std::filesystem;

TEST(ReadmePictures, AreWhatTheProgramDraws) {
  const fs::path source = TARVOLK_SOURCE_DIR;
  World world;
  const fs::path drawn = world.root() / "pictures";
  const ToolResult made =
      system_test::Run("/bin/bash",
          {(source / "scripts" / "readme-pictures").string(), BuiltExecutable("").string(),
           drawn.string()},
          world.Environment());
  ASSERT_EQ(made.exitStatus, 0) << made.out << made.err;
  for (const char* picture : {"about.png", "message-box.png"}) {
    const std::string committed = ReadFile(source / "docs" / picture);
    ASSERT_FALSE(committed.empty()) << picture << " is not committed";
    EXPECT_EQ(ReadFile(drawn / picture), committed)
        << picture << " differs from what the program draws; scripts/readme-pictures draws it";
  }
}

}  // namespace
}  // namespace tarvolk::system_test
