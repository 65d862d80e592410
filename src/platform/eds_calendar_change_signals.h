#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "calendar/calendar_store.h"
#include "platform/eds_bridge_connection.h"

namespace orlune {

class TimeZoneWatch;

// The triggers of a sync over the desktop's calendar service: the bridge's
// notices (the events of a watched calendar changed, calendars were added,
// changed or removed; already coalesced from the service's bursts) are
// store changes, and the host's time zone is watched too. Every enabled
// calendar is watched but those the user left out. Callbacks come from the
// bridge's and the zone watch's threads.
class EdsCalendarChangeSignals final : public CalendarChangeSignals {
 public:
  struct Options {
    std::shared_ptr<EdsBridgeConnection> bridge;
    std::set<std::string> excludedCalendars;
    std::chrono::milliseconds callTimeout{5000};
    bool watchTimeZone = true;
  };

  explicit EdsCalendarChangeSignals(Options options);
  ~EdsCalendarChangeSignals() override;

  void start(std::function<void()> onStoreChanged, std::function<void()> onTimeZoneChanged) override;
  void stop() override;

 private:
  Options options_;
  std::mutex mutex_;
  std::optional<EdsBridgeConnection::NoticeId> notices_;
  std::unique_ptr<TimeZoneWatch> timeZone_;
};

}  // namespace orlune
