#include "ui/history/chronology/history_detail_overlay_content.h"

#include "base/unicode_text.h"
#include "database/days/day_labels.h"
#include "database/days/duration_labels.h"
#include "ui/history/day/history_activity_names.h"
#include "ui/history/day/history_day_presentation.h"
#include "ui/history/day/history_focused_time.h"

namespace orlune {

namespace {

constexpr LocalizedString kDayTitle{"Day details", "Day details", "History detail overlay title for a day"};
constexpr LocalizedString kStreamTitle{"Stream details", "Stream details",
                                       "History detail overlay title for a stream"};
constexpr LocalizedString kDaySummary{
    "%@ · %@ recorded", "%@ · %@ recorded",
    "History day detail summary. Placeholders: the day, and the time recorded that day"};
constexpr LocalizedString kStreamSummaryOne{
    "%@ · 1 task", "%@ · 1 task",
    "History stream detail summary with one task. Placeholder: the stream's focused-time label"};
constexpr LocalizedString kStreamSummary{
    "%@ · %lld tasks", "%@ · %lld tasks",
    "History stream detail summary. Placeholders: the stream's focused-time label, and its task count"};
constexpr LocalizedString kStreamUnavailable{"Stream details unavailable", "Stream details unavailable",
                                             "History detail overlay when a stream no longer exists"};
constexpr LocalizedString kActivity{"Activity", "Activity", "History day detail section heading"};
constexpr LocalizedString kStreams{"Streams", "Streams", "History day detail section heading"};
constexpr LocalizedString kActivityLog{"Activity log", "Activity log",
                                       "History day detail: heading over the stretch's captured blocks"};
constexpr LocalizedString kContributors{"Contributors", "Contributors",
                                        "History detail section heading for contributing apps and sites"};
constexpr LocalizedString kSites{"Sites", "Sites", "History label for contributing websites"};
constexpr LocalizedString kApps{"Apps", "Apps", "History label for contributing applications"};
constexpr LocalizedString kInProgress{
    "In progress", "In progress", "History activity log: duration column of the block still being recorded"};
constexpr LocalizedString kSpokenLogRow{"%@, %@, %@, %@", "%@, %@, %@, %@",
                                        "VoiceOver label for an activity-log row. Placeholders: start time, "
                                        "duration, activity, and what it was about"};
constexpr LocalizedString kSpokenLogRowInProgress{"%@, in progress, %@, %@", "%@, in progress, %@, %@",
                                                  "VoiceOver label for an activity-log row still in "
                                                  "progress. Placeholders: start time, activity, and what it "
                                                  "was about"};

HistoryDetailSection section(HistoryDetailSection::Kind kind, const LocalizedString& title,
                             const Localizer& localizer) {
  return {kind, toUppercase(localizer.text(title)), {}};
}

}  // namespace

std::optional<HistoryDetailSection> historyDetailContributorsSection(
    const std::vector<HistoryContribution>& browserContributions,
    const std::vector<HistoryContribution>& appContributions, const Localizer& localizer) {
  if (browserContributions.empty() && appContributions.empty()) return std::nullopt;
  HistoryDetailSection contributors =
      section(HistoryDetailSection::Kind::contributors, kContributors, localizer);
  if (!browserContributions.empty()) {
    contributors.groups.push_back(
        {HistoryDetailContributorGroup::Kind::sites, localizer.text(kSites), &browserContributions});
  }
  if (!appContributions.empty()) {
    contributors.groups.push_back(
        {HistoryDetailContributorGroup::Kind::apps, localizer.text(kApps), &appContributions});
  }
  return contributors;
}

HistoryDetailContent historyDetailContent(const HistoryDayPresentation& presentation,
                                          const HistoryDayDetailIdentity& detail, std::string_view today,
                                          const Localizer& localizer) {
  HistoryDetailContent content;
  if (detail.kind == HistoryDayDetailIdentity::Kind::day) {
    content.title = localizer.text(kDayTitle);
    content.summary = localizer.format(
        kDaySummary,
        {dayTitle(presentation.day, today), compactDuration(presentation.totalRecordedMs, localizer)});
    content.sections.push_back(section(HistoryDetailSection::Kind::activity, kActivity, localizer));
    if (!presentation.streams.empty()) {
      content.sections.push_back(section(HistoryDetailSection::Kind::streams, kStreams, localizer));
    }
    if (auto contributors = historyDetailContributorsSection(presentation.browserContributions,
                                                             presentation.appContributions, localizer)) {
      content.sections.push_back(std::move(*contributors));
    }
    return content;
  }

  content.stretch = presentation.stretchDetail(detail.stretch);
  if (!content.stretch) {
    content.title = localizer.text(kStreamTitle);
    content.summary = localizer.text(kStreamUnavailable);
    return content;
  }
  const HistoryStretchDetail& stretch = *content.stretch;
  content.title = stretch.name.empty() ? localizer.text(kStreamTitle) : stretch.name;
  const std::string focused = focusedTimeLabel(stretch.summary.durationMs, localizer);
  content.summary =
      stretch.summary.observationCount == 1
          ? localizer.format(kStreamSummaryOne, {focused})
          : localizer.format(kStreamSummary,
                             {focused, static_cast<std::int64_t>(stretch.summary.observationCount)});
  if (auto contributors = historyDetailContributorsSection(stretch.summary.browserContributions,
                                                           stretch.summary.appContributions, localizer)) {
    content.sections.push_back(std::move(*contributors));
  }
  content.sections.push_back(section(HistoryDetailSection::Kind::activityLog, kActivityLog, localizer));
  return content;
}

std::optional<std::string> historyDetailContributorLabel(const HistoryLogEntry& entry) {
  const auto repeats = [&entry](const std::string& text) {
    return text == entry.title || (entry.subtitle && text == *entry.subtitle);
  };
  if (repeats(entry.contributor.name)) return std::nullopt;
  if (entry.contributorDisplayName && repeats(*entry.contributorDisplayName)) return std::nullopt;
  return entry.contributor.name;
}

std::string historyDetailLogDurationText(const HistoryLogEntry& entry, const Localizer& localizer) {
  return entry.isInProgress ? localizer.text(kInProgress) : compactDuration(entry.durationMs, localizer);
}

std::string historyDetailLogSpokenLabel(const HistoryLogEntry& entry, const std::string& startText,
                                        const Localizer& localizer) {
  std::vector<std::string> parts;
  const auto add = [&parts](const std::string& text) {
    if (text.empty()) return;
    for (const std::string& earlier : parts) {
      if (earlier == text) return;
    }
    parts.push_back(text);
  };
  add(entry.title);
  if (entry.subtitle) add(*entry.subtitle);
  if (const auto label = historyDetailContributorLabel(entry)) add(*label);
  std::string about;
  for (const std::string& part : parts) {
    if (!about.empty()) about += ", ";
    about += part;
  }
  const std::string activity = localizedHistoryActivityName(entry.activity, localizer);
  if (entry.isInProgress) return localizer.format(kSpokenLogRowInProgress, {startText, activity, about});
  return localizer.format(kSpokenLogRow,
                          {startText, compactDuration(entry.durationMs, localizer), activity, about});
}

}  // namespace orlune
