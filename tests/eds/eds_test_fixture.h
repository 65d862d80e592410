#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/eds_bridge_connection.h"
#include "platform/eds_calendar_store.h"
#include "testing/test_eds.h"

namespace orlune::testing {

// The calendar service of this binary, started once for all its tests.
TestEds& sharedEds();

// An instant in UTC, in epoch ms.
std::int64_t utcMs(int year, int month, int day, int hour = 0, int minute = 0);
// "YYYYMMDDTHHMMSSZ" of an instant in epoch ms.
std::string utcStamp(std::int64_t ms);

// Tests against the shared service; each makes calendars of its own. The
// process's zone is New York, so all-day events are its local days.
class EdsCalendarTest : public ::testing::Test {
 protected:
  void SetUp() override;

  std::shared_ptr<EdsBridgeConnection> makeBridge() const;
  EdsCalendarStore::Options storeOptions(std::shared_ptr<EdsBridgeConnection> bridge) const;
  // The events of one calendar, by start.
  static std::vector<StoreEvent> ofCalendar(const std::vector<StoreEvent>& events, const std::string& uid);
  // Whether the condition holds within the time.
  static bool eventually(const std::function<bool()>& condition,
                         std::chrono::milliseconds limit = std::chrono::seconds(5));

  TestEds& eds = sharedEds();
};

}  // namespace orlune::testing
