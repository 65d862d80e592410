// Not a test of its own: the screen-reader walk (screen_reader_walk.py)
// runs this binary with ORLUNE_SCREEN_READER_HISTORY set to a path, and this
// copies the small year history there for the app to open, then prints the
// history's last day and its zone ("<day> <zone>").
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

TEST(ScreenReaderHistoryProbe, CopiesTheSmallHistory) {
  const char* target = std::getenv("ORLUNE_SCREEN_READER_HISTORY");
  if (target == nullptr) GTEST_SKIP() << "runs only for the screen-reader walk";
  const auto shape = testing::YearHistoryShape::small();
  std::filesystem::create_directories(std::filesystem::path(target).parent_path());
  std::filesystem::copy_file(testing::yearHistoryFixture(shape), target,
                             std::filesystem::copy_options::overwrite_existing);
  const auto summary = testing::yearHistorySummary(shape);
  std::cout << "history " << summary.lastDay << ' ' << summary.zone << std::endl;
}

}  // namespace
}  // namespace orlune
