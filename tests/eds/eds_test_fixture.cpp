#include "eds_test_fixture.h"
#include "testing/tree_paths/tree_paths.h"

#include <stdlib.h>

#include <algorithm>
#include <ctime>
#include <thread>

namespace orlune::testing {

namespace {

using namespace std::chrono_literals;

class EdsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    eds = std::make_unique<TestEds>(ORLUNE_EDS_TEST_CLIENT);
    if (eds->available()) eds->useInThisProcess();
    ::setenv("TZ", "America/New_York", 1);
  }
  void TearDown() override { eds.reset(); }
  std::unique_ptr<TestEds> eds;
};

EdsEnvironment* const environment =
    static_cast<EdsEnvironment*>(::testing::AddGlobalTestEnvironment(new EdsEnvironment));

}  // namespace

TestEds& sharedEds() { return *environment->eds; }

std::int64_t utcMs(int year, int month, int day, int hour, int minute) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  return static_cast<std::int64_t>(::timegm(&parts)) * 1000;
}

std::string utcStamp(std::int64_t ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm parts{};
  ::gmtime_r(&seconds, &parts);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &parts);
  return stamp;
}

void EdsCalendarTest::SetUp() {
  if (!eds.available()) GTEST_SKIP() << eds.unavailable();
}

std::shared_ptr<EdsBridgeConnection> EdsCalendarTest::makeBridge() const {
  EdsBridgeConnection::Options options;
  options.program = ORLUNE_EDS_BRIDGE;
  options.firstRestartPause = 100ms;
  return std::make_shared<EdsBridgeConnection>(options);
}

EdsCalendarStore::Options EdsCalendarTest::storeOptions(std::shared_ptr<EdsBridgeConnection> bridge) const {
  EdsCalendarStore::Options options;
  options.bridge = std::move(bridge);
  options.ownAddresses = {"me@example.com"};
  // The service is shared by every test and starts a calendar's backend on
  // its first use: on a loaded machine that has taken longer than the
  // app's own limits, which the tests of a stalled service set themselves.
  options.callTimeout = std::chrono::seconds(20);
  options.listTimeout = std::chrono::seconds(30);
  return options;
}

std::vector<StoreEvent> EdsCalendarTest::ofCalendar(const std::vector<StoreEvent>& events,
                                                    const std::string& uid) {
  std::vector<StoreEvent> out;
  for (const auto& event : events) {
    if (event.calendar && event.calendar->identifier == uid) out.push_back(event);
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return std::tie(a.startMs, a.calendarItemIdentifier) < std::tie(b.startMs, b.calendarItemIdentifier);
  });
  return out;
}

bool EdsCalendarTest::eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  return condition();
}

}  // namespace orlune::testing
