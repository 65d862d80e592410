#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/taskgroups/task_group_values.h"

namespace orlune::testing {

inline constexpr const char* kGroupingDay = "2025-03-04";
inline constexpr std::int64_t kGroupingDayStartMs = 1'741'046'400'000;  // 2025-03-04 00:00 UTC
inline constexpr std::int64_t kMinuteMs = 60'000;

// A block of the test day from minute `from` to minute `to` after midnight.
class ObservationBuilder {
 public:
  ObservationBuilder(std::int64_t blockID, double from, double to) {
    value_.blockID = blockID;
    value_.day = kGroupingDay;
    value_.start = kGroupingDayStartMs + static_cast<std::int64_t>(from * kMinuteMs);
    value_.end = kGroupingDayStartMs + static_cast<std::int64_t>(to * kMinuteMs);
    value_.bundleID = "com.example.editor";
  }
  ObservationBuilder& key(std::string identityKey) {
    value_.identityKey = std::move(identityKey);
    return *this;
  }
  ObservationBuilder& title(std::string windowTitle) {
    value_.windowTitle = std::move(windowTitle);
    return *this;
  }
  ObservationBuilder& stream(std::int64_t id) {
    value_.resolvedStreamID = id;
    return *this;
  }
  ObservationBuilder& anchors(std::vector<std::string> anchors) {
    value_.thingAnchors = std::move(anchors);
    return *this;
  }
  ObservationBuilder& document(std::string path, std::optional<std::string> projectRoot = std::nullopt) {
    value_.documentPath = std::move(path);
    value_.thingProjectRoot = std::move(projectRoot);
    return *this;
  }
  ObservationBuilder& site(std::string domain) {
    value_.siteDomain = std::move(domain);
    return *this;
  }
  ObservationBuilder& bundle(std::string id) {
    value_.bundleID = std::move(id);
    return *this;
  }
  ObservationBuilder& day(std::string key) {
    value_.day = std::move(key);
    return *this;
  }
  ObservationBuilder& endMs(std::int64_t end) {
    value_.end = end;
    return *this;
  }
  operator TaskGroupObservation() const { return value_; }  // NOLINT: a builder

 private:
  TaskGroupObservation value_;
};

inline ObservationBuilder block(std::int64_t id, double from, double to) {
  return ObservationBuilder(id, from, to);
}

}  // namespace orlune::testing
