#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "things/activity_type.h"

namespace orlune {

// The coarse kind of an activity, taken from the browser page or the
// application; it steers the choice of the finer ActivityType.
enum class ActivityKind : std::uint8_t {
  coding,
  terminal,
  communication,
  design,
  writing,
  productivity,
  reading,
  media,
  utilities,
  web,
  social,
  other,
};

inline constexpr std::size_t kActivityKindCount = 12;
const std::array<ActivityKind, kActivityKindCount>& allActivityKinds();
std::string_view activityKindRawValue(ActivityKind kind);
std::optional<ActivityKind> activityKindFromRawValue(std::string_view rawValue);

struct ActivityClassification {
  ActivityKind kind = ActivityKind::other;
  ActivityType type = ActivityType::other;
  bool operator==(const ActivityClassification&) const = default;
};

// Classifies one activity sample from its application name, bundle
// identifier, window title and URL. Pure; any thread.
ActivityClassification classifyActivity(std::string_view appName, std::string_view bundleID,
                                        const std::optional<std::string>& windowTitle,
                                        const std::optional<std::string>& url);

// The built-in application rows (exact bundle identifiers): the
// cross-platform table and the Linux applications under their own ids.
std::span<const std::pair<std::string_view, ActivityKind>> crossPlatformAppKindRows();
std::span<const std::pair<std::string_view, ActivityKind>> linuxAppKindRows();

// One host row of the browser page table.
struct WebRuleRow {
  std::string_view domain;
  bool family = false;  // the domain and its subdomains, else the domain exactly
  int group = 0;        // 1–13, tried in order
};
std::span<const WebRuleRow> activityWebRuleRows();

}  // namespace orlune
