#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "things/category.h"

namespace orlune {

// What kind of work a block was; stored in the blocks' work_type column as
// the raw value.
enum class WorkType {
  meeting,
  coding,
  designing,
  planning,
  chatting,
  searching,
  writing,
  reading,
  watching,
  listening,
  unclassified,
};

inline constexpr std::size_t kWorkTypeCount = 11;
const std::array<WorkType, kWorkTypeCount>& allWorkTypes();
std::string_view workTypeRawValue(WorkType type);
// Exactly one of the raw values ("Meeting", …); nothing otherwise.
std::optional<WorkType> workTypeFromRawValue(std::string_view rawValue);

// What the classifier knows of a block.
struct ClassifyWorkInput {
  std::string bundleID;
  std::optional<std::string> siteDomain;
  std::optional<std::string> url;
  Category category = Category::other;
  double typingSeconds = 0;
  double activeSeconds = 0;
  std::int64_t durationMilliseconds = 0;  // not used by the classifier
  bool rapidSwitching = false;
  bool inMeeting = false;
  double mediaSeconds = 0;
  double videoSeconds = 0;
  // False where the desktop gave no key-down count: typingSeconds then says
  // nothing, and a rule that would decide by the share of typing gives
  // `unclassified` instead of guessing.
  bool typingMeasured = true;

  bool operator==(const ClassifyWorkInput&) const = default;

  // The first rule that applies decides. Engagement values that are not
  // finite count as zero.
  WorkType classify() const;
};

// Raise it whenever the rules of ClassifyWorkInput::classify change: stored
// blocks are then examined again at the next open.
inline constexpr int kWorkTypeRulesRevision = 1;

// True for a page of a search engine: two engines on any path, two more only
// under "/search". `domain` is lower-cased.
bool isSearchPage(std::string_view domain, const std::optional<std::string>& url);

// True when the lower-cased domain or one of its parent domains is a site
// for writing (online document editors, wikis, note apps).
bool isWritingSite(std::string_view domain);

// The recent application switches that make up rapid switching.
struct RapidSwitchWindow {
  static constexpr std::int64_t kWindowMs = 60'000;
  static constexpr std::size_t kRapidAbove = 3;

  std::function<std::int64_t()> clock;
  std::vector<std::int64_t> timestamps;  // oldest first

  // Records one switch now and forgets switches older than the window.
  void recordSwitch();
  // Forgets old switches, then tells whether more than three remain.
  bool isRapidSwitching();
  // Forgets switches earlier than now minus the window.
  void prune(std::int64_t now);
};

}  // namespace orlune
