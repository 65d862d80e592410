#include "services/usage/usage_event_filter.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "services/usage/usage_counts_report.h"

namespace orlune {

namespace {

enum class Rule { uuid, channel, version, boolean, count };

struct Expected {
  std::string name;
  Rule rule;
};

std::vector<Expected> expectedProperties() {
  std::vector<Expected> out = {
      {"install_id", Rule::uuid},
      {"app_version", Rule::version},
      {"app_build", Rule::version},
      {"channel", Rule::channel},
      {"macos_major", Rule::count},
      {"days_active_last_7", Rule::count},
      {"onboarding_finished", Rule::boolean},
  };
  for (UsageScreen screen : UsageCountsReport::kAllScreens) {
    out.push_back({"opens_" + std::string(usageScreenText(screen)), Rule::count});
  }
  out.push_back({"calendar_on", Rule::boolean});
  out.push_back({"notifications_on", Rule::boolean});
  out.push_back({"people_on", Rule::boolean});
  out.push_back({std::string(kPersonProfileProperty), Rule::boolean});
  out.push_back({std::string(kLocationProperty), Rule::boolean});
  return out;
}

std::optional<nlohmann::ordered_json> normalized(Rule rule, const nlohmann::ordered_json& value) {
  switch (rule) {
    case Rule::uuid: {
      if (!value.is_string()) return std::nullopt;
      auto uuid = lowercaseUUID(value.get<std::string>());
      if (!uuid) return std::nullopt;
      return nlohmann::ordered_json(*uuid);
    }
    case Rule::channel:
      if (!value.is_string() || value.get<std::string>() != "beta") return std::nullopt;
      return nlohmann::ordered_json("beta");
    case Rule::version: {
      if (!value.is_string()) return std::nullopt;
      const std::string text = value.get<std::string>();
      if (text == "unknown") return nlohmann::ordered_json("unknown");
      const auto version = UsageCountsReport::Version::parse(text);
      if (!version) return std::nullopt;
      return nlohmann::ordered_json(version->text());
    }
    case Rule::boolean:
      if (!value.is_boolean()) return std::nullopt;
      return nlohmann::ordered_json(value.get<bool>());
    case Rule::count: {
      if (!value.is_number()) return std::nullopt;  // booleans are not numbers here
      double d = 0;
      if (value.is_number_unsigned()) {
        d = static_cast<double>(value.get<std::uint64_t>());
      } else if (value.is_number_integer()) {
        d = static_cast<double>(value.get<std::int64_t>());
      } else {
        d = value.get<double>();
      }
      if (!std::isfinite(d) || d != std::trunc(d) || d < 0 || d > static_cast<double>(kMaxScreenOpens)) {
        return std::nullopt;
      }
      return nlohmann::ordered_json(static_cast<std::int64_t>(d));
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<nlohmann::ordered_json> filterUsageEventProperties(std::string_view eventName,
                                                                 const nlohmann::ordered_json& properties) {
  if (eventName != kUsageEventName || !properties.is_object()) return std::nullopt;
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& expected : expectedProperties()) {
    const auto found = properties.find(expected.name);
    if (found == properties.end()) return std::nullopt;
    auto value = normalized(expected.rule, *found);
    if (!value) return std::nullopt;
    out[expected.name] = std::move(*value);
  }
  if (out.empty() || !out["install_id"].is_string()) return std::nullopt;
  return out;
}

}  // namespace orlune
