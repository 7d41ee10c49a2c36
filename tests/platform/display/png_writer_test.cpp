// WriteSurfacePng: what it writes reads back as the same pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/display/display.h"
#include "tests/platform/display/png_reader.h"
#include "tests/platform/gdi/temp_directory.h"

namespace {

using namespace qorwin;

// Sends surfaces of random colours through WriteSurfacePng and ReadPng and demands the same size
// and pixels back. The remaining tests cover refusals, a device that takes no data, and a path
// that already holds something else. Apart from the device test, each works in its own
// TempDirectory.
struct SizeCase {
  const char* name;
  int width, height;
};

const SizeCase kSizes[] = {
    {"OnePixel", 1, 1}, {"Icon", 32, 32}, {"WideAndLow", 301, 3}, {"Box", 240, 125}};

class PngRoundTrip : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PngRoundTrip, SamePixelsReadBack) {
  qorwin_test::TempDirectory temp;
  Surface surface;
  surface.Resize(GetParam().width, GetParam().height);
  std::mt19937 random(1234);
  // RGB in the file has no room for the top byte and ReadPng returns it as zero, so it is masked
  // off here. The fixed seed repeats the same pixels on each run.
  for (uint32_t& pixel : surface.pixels) pixel = random() & 0x00FFFFFF;
  std::string path = (temp.Path() / "out.png").string();
  ASSERT_TRUE(WriteSurfacePng(surface, path.c_str()));
  std::optional<Surface> read = qorwin_test::ReadPng(path);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->width, surface.width);
  EXPECT_EQ(read->height, surface.height);
  EXPECT_EQ(read->pixels, surface.pixels);
}

INSTANTIATE_TEST_SUITE_P(Cases, PngRoundTrip, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriteSurfacePng, RefusesWhatCannotBeWritten) {
  qorwin_test::TempDirectory temp;
  Surface empty;
  std::string path = (temp.Path() / "empty.png").string();
  EXPECT_FALSE(WriteSurfacePng(empty, path.c_str()));
  // A refusal must not leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(path));
  Surface one;
  one.Resize(1, 1);
  EXPECT_FALSE(WriteSurfacePng(one, (temp.Path() / "no" / "such" / "dir.png").c_str()));
  EXPECT_FALSE(WriteSurfacePng(one, nullptr));
  Surface inconsistent;
  // The size claims 16 pixels while the vector holds none, so a writer going by the size alone
  // would read past its end.
  inconsistent.width = 4;
  inconsistent.height = 4;  // no pixels behind it
  EXPECT_FALSE(WriteSurfacePng(inconsistent, path.c_str()));
}

// A write that fails on a full disk reports failure and leaves what was at the path alone.
TEST(WriteSurfacePng, FullDiskIsAFailureAndTheDeviceStays) {
  // On Linux this device opens normally and fails writes with ENOSPC, so the error appears only
  // once data is written out.
  if (!std::filesystem::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Surface surface;
  surface.Resize(64, 64);
  EXPECT_FALSE(WriteSurfacePng(surface, "/dev/full"));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST(WriteSurfacePng, ReplacesAnOlderFile) {
  qorwin_test::TempDirectory temp;
  std::filesystem::path path = temp.Write("old.png", "not a picture");
  Surface surface;
  // One solid colour is enough: libpng would reject the file if the old text were still at its
  // start.
  surface.Resize(2, 2, 0x00FF00);
  ASSERT_TRUE(WriteSurfacePng(surface, path.c_str()));
  std::optional<Surface> read = qorwin_test::ReadPng(path.string());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->pixels, surface.pixels);
}

}  // namespace
