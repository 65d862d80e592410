#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>

#include "platform/calendar_reader_process.h"
#include "platform/icalendar/icalendar_wire.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using Wait = CalendarReaderProcess::Wait;

// A child that, after a pause, holds `growMiB` of touched memory, stays
// silent a while, then writes one progress frame (when `writes`) and waits.
std::filesystem::path writeChild(const testing::TempDir& folder, int growMiB, bool writes) {
  std::string frame;
  for (const unsigned char byte : encodeIcalendarFrame(IcalendarFrameType::progress, ""))
    frame += "\\x" + std::string(1, "0123456789abcdef"[byte >> 4]) + "0123456789abcdef"[byte & 15];
  const auto path = folder / "child";
  std::ofstream script(path);
  script << "#!/bin/sh\nexec python3 -c '\nimport os, time\ntime.sleep(0.1)\nheld = b\"x\" * (" << growMiB
         << " << 20)\ntime.sleep(0.3)\n"
         << (writes ? "os.write(1, b\"" + frame + "\")\n" : "") << "time.sleep(30)\n'\n";
  script.close();
  ::chmod(path.c_str(), 0755);
  return path;
}

struct MemoryWatchCase {
  const char* name;
  std::chrono::milliseconds checkInterval;
  int growMiB;
  bool writes;
  std::chrono::milliseconds deadline;
  Wait expected;
};

class CalendarReaderMemoryWatchTest : public ::testing::TestWithParam<MemoryWatchCase> {};

TEST_P(CalendarReaderMemoryWatchTest, TheChildIsStoppedOverItsSizeOnlyWhenItsSizeIsRead) {
  const MemoryWatchCase& c = GetParam();
  testing::TempDir folder;
  CalendarReaderProcess::Limits limits;
  limits.residentBytes = 96ull << 20;
  auto child = CalendarReaderProcess::start(writeChild(folder, c.growMiB, c.writes), limits, -1);
  ASSERT_NE(child, nullptr);
  if (c.checkInterval != CalendarReaderProcess::kBusyMemoryCheckInterval)
    child->setMemoryCheckInterval(c.checkInterval);
  IcalendarFrame frame;
  EXPECT_EQ(child->next(frame, std::chrono::steady_clock::now() + c.deadline), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CalendarReaderMemoryWatchTest,
                         ::testing::Values(
                             // At work, a child that grows past its limit is stopped before it says anything.
                             MemoryWatchCase{"BusyAndSilent", CalendarReaderProcess::kBusyMemoryCheckInterval,
                                             160, false, 20s, Wait::overMemory},
                             // Waiting for news, its size is read as soon as it writes.
                             MemoryWatchCase{"QuietThenWrites", 1h, 160, true, 20s, Wait::overMemory},
                             // Waiting for news, a silent child is left alone until the interval passes.
                             MemoryWatchCase{"QuietAndSilent", 1h, 160, false, 1500ms, Wait::timedOut},
                             // Within its limit, what it writes comes through.
                             MemoryWatchCase{"QuietAndSmall", 1h, 8, true, 20s, Wait::frame}),
                         [](const ::testing::TestParamInfo<MemoryWatchCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orlune
