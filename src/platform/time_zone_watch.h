#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orlune {

// Tells when the host's time zone changes, on a thread of its own: the zone
// link (the system's /etc/localtime, or the file a TZ variable of the form
// ":/path" names) is replaced (its folder is watched), the zone file it
// names or that was copied there is rewritten (the file itself is watched,
// and watched again after each change), or the time-date service
// (org.freedesktop.timedate1 on the system bus) announces a new "Timezone".
// The announcement is believed only from the connection that owns the
// service's name. Bursts within `quiet` make one call.
class TimeZoneWatch {
 public:
  struct Options {
    std::filesystem::path zoneLink = hostZoneLink();
    std::chrono::milliseconds quiet{300};
    bool watchTimedate = true;
    std::optional<std::string> timedateBusAddress;  // the system bus when absent
    std::function<void()> onChange;
  };

  // The link the host's zone is read from: the file a TZ of the form
  // ":/path" names, else /etc/localtime.
  static std::filesystem::path hostZoneLink();

  // nullptr when nothing can be watched (no inotify).
  static std::unique_ptr<TimeZoneWatch> start(Options options);
  ~TimeZoneWatch();
  TimeZoneWatch(const TimeZoneWatch&) = delete;
  TimeZoneWatch& operator=(const TimeZoneWatch&) = delete;

  struct State;

 private:
  explicit TimeZoneWatch(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace orlune
