#include "base/file_read_ahead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/temp_dir.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FileReadAheadTest, ReadsTheWholeFileToItsLastPartialSliceAndLeavesItAsItWas) {
  testing::TempDir dir;
  const fs::path file = dir / "journal.db";
  std::string bytes;
  const std::int64_t size = FileReadAhead::kSliceBytes * 2 + 12'345;
  bytes.reserve(static_cast<std::size_t>(size));
  for (std::int64_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(i * 31 % 251));
  std::ofstream(file, std::ios::binary) << bytes;
  fs::permissions(file, fs::perms::owner_read);
  const auto written = fs::last_write_time(file);

  FileReadAhead ahead(file);
  ahead.wait();
  EXPECT_EQ(ahead.bytesRead(), size);
  EXPECT_EQ(contentOf(file), bytes);
  EXPECT_EQ(fs::last_write_time(file), written);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read);
}

TEST(FileReadAheadTest, WhatIsNoRegularFileOfItsOwnIsLeftAlone) {
  testing::TempDir dir;
  const fs::path outside = dir / "outside.db";
  std::ofstream(outside, std::ios::binary) << std::string(4096, 'x');
  fs::create_symlink(outside, dir / "link.db");
  fs::create_directory(dir / "folder.db");
  for (const char* name : {"missing.db", "link.db", "folder.db"}) {
    SCOPED_TRACE(name);
    FileReadAhead ahead(dir / name);
    ahead.wait();
    EXPECT_EQ(ahead.bytesRead(), 0);
  }
  EXPECT_EQ(contentOf(outside), std::string(4096, 'x'));
}

}  // namespace
}  // namespace orlune
