#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "model/day/history_contribution.h"
#include "ui/history/day/history_day_identities.h"
#include "ui/history/day/history_log_entry.h"

namespace orlune {

struct HistoryDayPresentation;
struct HistoryStretchDetail;

// A group of contributors inside the Contributors section: the sites, then
// the apps, each shown whole in the presentation's order.
struct HistoryDetailContributorGroup {
  enum class Kind { sites, apps };
  Kind kind = Kind::sites;
  std::string title;  // shown as it stands, not upper-cased
  const std::vector<HistoryContribution>* contributions = nullptr;
};

// One titled section of the detail card.
struct HistoryDetailSection {
  enum class Kind { activity, streams, contributors, activityLog };
  Kind kind = Kind::activity;
  std::string heading;                                // upper-cased
  std::vector<HistoryDetailContributorGroup> groups;  // contributors only
};

// What the detail card shows for the day or a stretch: its title, its summary
// line and its sections. The rows are read from the presentation by section
// kind; a stretch's log lines are derived from its blocks only when shown.
struct HistoryDetailContent {
  std::string title;
  std::string summary;
  std::vector<HistoryDetailSection> sections;
  const HistoryStretchDetail* stretch = nullptr;  // the stretch detail, when shown
};

HistoryDetailContent historyDetailContent(const HistoryDayPresentation& presentation,
                                          const HistoryDayDetailIdentity& detail, std::string_view today,
                                          const Localizer& localizer = Localizer{});

// The Contributors section for these lists; none when both are empty.
std::optional<HistoryDetailSection> historyDetailContributorsSection(
    const std::vector<HistoryContribution>& browserContributions,
    const std::vector<HistoryContribution>& appContributions, const Localizer& localizer = Localizer{});

// An activity-log line's small contributor label: the contributor's name
// unless it (or the display name) repeats the title or the subtitle.
std::optional<std::string> historyDetailContributorLabel(const HistoryLogEntry& entry);
// "In progress" for the open block, else the compact duration.
std::string historyDetailLogDurationText(const HistoryLogEntry& entry,
                                         const Localizer& localizer = Localizer{});
// What a screen reader says for a log line; `startText` is its start time.
std::string historyDetailLogSpokenLabel(const HistoryLogEntry& entry, const std::string& startText,
                                        const Localizer& localizer = Localizer{});

namespace history_detail_texts {
inline constexpr LocalizedString kClose{"Close", "Close", "Button closing the History detail overlay"};
inline constexpr LocalizedString kCloseHint{
    "Returns to the History day", "Returns to the History day",
    "Accessibility hint of the History detail overlay's Close button"};
}  // namespace history_detail_texts

}  // namespace orlune
