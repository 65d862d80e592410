#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace orlune {

// The anonymous daily usage event and its values.
struct UsageCountsReport {
  // The main screens whose openings are counted. Stored and sent as raw text.
  enum class Screen { today, streams, insights, plan, you, settings };
  static constexpr std::array<Screen, 6> kAllScreens = {Screen::today, Screen::streams, Screen::insights,
                                                        Screen::plan,  Screen::you,     Screen::settings};
  enum class Channel { beta };

  // 1 to 4 numbers; text "1.2.3".
  struct Version {
    std::vector<std::int64_t> parts;
    bool operator==(const Version&) const = default;
    std::string text() const;
    // 1 to 4 "."-separated pieces of 1 to 6 ASCII digits each; else nullopt.
    static std::optional<Version> parse(const std::optional<std::string>& text);
  };

  std::string installID;  // UUID, upper-case as stored
  std::int64_t day = 0;   // 00:00 UTC of the local date of the report, epoch ms
  std::optional<Version> appVersion;
  std::optional<Version> appBuild;
  Channel channel = Channel::beta;
  std::int64_t osMajor = 0;          // 0–999
  std::int64_t daysActiveLast7 = 0;  // 0–7
  bool onboardingFinished = false;
  std::map<Screen, std::int64_t> screenOpens;  // each 0–10000
  bool calendarOn = false;
  bool notificationsOn = false;
  bool peopleOn = false;
  bool operator==(const UsageCountsReport&) const = default;

  using PropertyValue = std::variant<std::string, std::int64_t, bool>;
  using Properties = std::vector<std::pair<std::string, PropertyValue>>;
  // The event's properties in the order they are built.
  static Properties eventProperties(const UsageCountsReport& report);
};

using UsageScreen = UsageCountsReport::Screen;

std::string_view usageScreenText(UsageScreen screen);
std::optional<UsageScreen> usageScreenFromText(std::string_view text);

inline constexpr std::string_view kUsageEventName = "daily_usage";
inline constexpr std::int64_t kMaxScreenOpens = 10000;
// Tell the analytics service to keep no person profile and to derive no
// location from the sender's address.
inline constexpr std::string_view kPersonProfileProperty = "$process_person_profile";
inline constexpr std::string_view kLocationProperty = "$geoip_disable";

// The standard lower-case form of a UUID in either letter case; else nullopt.
std::optional<std::string> lowercaseUUID(std::string_view text);

}  // namespace orlune
