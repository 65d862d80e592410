#include "platform/eds_calendar_change_signals.h"

#include "platform/time_zone_watch.h"

namespace orlune {

EdsCalendarChangeSignals::EdsCalendarChangeSignals(Options options) : options_(std::move(options)) {}

EdsCalendarChangeSignals::~EdsCalendarChangeSignals() { stop(); }

void EdsCalendarChangeSignals::start(std::function<void()> onStoreChanged,
                                     std::function<void()> onTimeZoneChanged) {
  std::lock_guard lock(mutex_);
  if (notices_ || !options_.bridge) return;
  notices_ = options_.bridge->addNoticeHandler([onStoreChanged](EdsFrameType, const std::string&) {
    if (onStoreChanged) onStoreChanged();
  });
  EdsRequest watch;
  watch.kind = EdsRequest::Kind::watch;
  watch.calendarUids.assign(options_.excludedCalendars.begin(), options_.excludedCalendars.end());
  watch.callTimeoutMs = static_cast<std::uint32_t>(options_.callTimeout.count());
  options_.bridge->keepWatching(std::move(watch));
  if (options_.watchTimeZone) {
    TimeZoneWatch::Options zone;
    zone.onChange = std::move(onTimeZoneChanged);
    timeZone_ = TimeZoneWatch::start(std::move(zone));
  }
}

void EdsCalendarChangeSignals::stop() {
  std::unique_ptr<TimeZoneWatch> zone;
  {
    std::lock_guard lock(mutex_);
    if (!notices_) return;
    options_.bridge->removeNoticeHandler(*notices_);
    options_.bridge->keepWatching(std::nullopt);
    notices_.reset();
    zone = std::move(timeZone_);
  }
  zone.reset();  // joins the zone watch outside the lock
}

}  // namespace orlune
