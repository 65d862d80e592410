#pragma once

#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/memory_log_backend.h"
#include "calendar/calendar_store.h"

// Calendar files for the tests of the vdir store, written into real folders.
namespace orlune::testing::vdir {

constexpr std::int64_t kJune1 = 1'717'200'000'000;   // 2024-06-01T00:00:00Z
constexpr std::int64_t kJune30 = 1'719'705'600'000;  // 2024-06-30T00:00:00Z
constexpr std::int64_t kHourMs = 3'600'000;

inline std::int64_t utcMsOf(int year, int month, int day, int hour = 0, int minute = 0) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  return static_cast<std::int64_t>(timegm(&tm)) * 1000;
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::string calendarText(const std::string& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// One VEVENT of an hour in UTC.
inline std::string hourEvent(const std::string& uid, const std::string& title, const std::string& startUtc,
                             const std::string& endUtc, const std::string& extra = {}) {
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + title + "\r\nDTSTART:" + startUtc +
         "\r\nDTEND:" + endUtc + "\r\n" + extra + "END:VEVENT\r\n";
}

inline const StoreEvent* eventStartingAt(const std::vector<StoreEvent>& events, std::int64_t start) {
  for (const auto& e : events) {
    if (e.startMs == start) return &e;
  }
  return nullptr;
}

inline std::vector<const StoreEvent*> eventsOf(const std::vector<StoreEvent>& events, std::string_view uid) {
  std::vector<const StoreEvent*> found;
  for (const auto& e : events) {
    if (e.externalIdentifier == uid) found.push_back(&e);
  }
  return found;
}

// Log lines that hold the text.
inline std::vector<LogRecord> logLinesWith(const MemoryLogBackend& logs, std::string_view text) {
  std::vector<LogRecord> lines;
  for (const auto& record : logs.records()) {
    if (record.message.find(text) != std::string::npos) lines.push_back(record);
  }
  return lines;
}

// Keeps TZ as the test found it.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    if (const char* tz = ::getenv("TZ")) saved_ = tz;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedZone() {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace orlune::testing::vdir
