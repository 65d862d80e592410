#include "ui/work/work_stream_facts_texts.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "database/days/duration_labels.h"
#include "ui/history/day/history_activity_names.h"

namespace orlune {

namespace {

constexpr LocalizedString kTracked{"Tracked", "Tracked", "WORK stream fact: tracked time in the period"};
constexpr LocalizedString kActivity{"Activity", "Activity",
                                    "WORK stream fact: the items, apps and websites seen in the period"};
constexpr LocalizedString kFactsSentence{"%@ %@. %@: %@", "%@ %@. %@: %@",
                                         "WORK stream facts, screen reader. Placeholders: Tracked, the time, "
                                         "Activity, the activity fact"};
constexpr LocalizedString kOneItem{"1 observed item", "1 observed item",
                                   "WORK stream Activity fact: one work item with time in the period"};
constexpr LocalizedString kItems{"%lld observed items", "%lld observed items",
                                 "WORK stream Activity fact: work items with time in the period"};
constexpr LocalizedString kOneApp{"1 app", "1 app", "WORK stream Activity fact: one app"};
constexpr LocalizedString kApps{"%lld apps", "%lld apps", "WORK stream Activity fact: apps"};
constexpr LocalizedString kOneSite{"1 website", "1 website", "WORK stream Activity fact: one website"};
constexpr LocalizedString kSites{"%lld websites", "%lld websites", "WORK stream Activity fact: websites"};
constexpr LocalizedString kItemsAcrossBoth{"%@, across %@ and %@", "%@, across %@ and %@",
                                           "WORK stream Activity fact. Placeholders: items, apps, websites"};
constexpr LocalizedString kItemsAcrossOne{
    "%@, across %@", "%@, across %@",
    "WORK stream Activity fact. Placeholders: items, then apps or websites"};
constexpr LocalizedString kMergedWithOne{
    "Merged with %@", "Merged with %@",
    "States that a WORK project absorbed one other. The placeholder is its name"};
constexpr LocalizedString kMergedWithMany{"Merged with %@ and %@", "Merged with %@ and %@",
                                          "A project absorbed several. Placeholders: name list, last name"};

std::string counted(std::int64_t count, const LocalizedString& one, const LocalizedString& many,
                    const Localizer& localizer) {
  return count == 1 ? localizer.text(one) : localizer.format(many, {count});
}

}  // namespace

bool workStreamIsStopped(const StreamSummary& stream) { return stream.status == "dormant"; }

std::string workStreamActivityFactText(const StreamCardFacts& facts, const Localizer& localizer) {
  const std::string items =
      counted(static_cast<std::int64_t>(facts.itemMs.size()), kOneItem, kItems, localizer);
  const bool apps = facts.appCount >= 1;
  const bool sites = facts.siteCount >= 1;
  if (apps && sites) {
    return localizer.format(kItemsAcrossBoth, {items, counted(facts.appCount, kOneApp, kApps, localizer),
                                               counted(facts.siteCount, kOneSite, kSites, localizer)});
  }
  if (apps)
    return localizer.format(kItemsAcrossOne, {items, counted(facts.appCount, kOneApp, kApps, localizer)});
  if (sites) {
    return localizer.format(kItemsAcrossOne, {items, counted(facts.siteCount, kOneSite, kSites, localizer)});
  }
  return items;
}

std::string workStreamTrackedLabel(const Localizer& localizer) {
  return toUppercase(localizer.text(kTracked));
}

std::string workStreamActivityLabel(const Localizer& localizer) {
  return toUppercase(localizer.text(kActivity));
}

std::string workStreamTrackedText(const StreamCardFacts& facts, const Localizer& localizer) {
  return compactDuration(facts.totalMs, localizer);
}

std::string workStreamFactsAccessibilityLabel(const StreamCardFacts& facts, const Localizer& localizer) {
  return localizer.format(kFactsSentence,
                          {localizer.text(kTracked), workStreamTrackedText(facts, localizer),
                           localizer.text(kActivity), workStreamActivityFactText(facts, localizer)});
}

std::string workStreamActivityText(const HistoryActivityShare& activity, const Localizer& localizer) {
  return localizedHistoryActivityName(activity.label, localizer) + " " + std::to_string(activity.percentage) +
         "%";
}

std::vector<WorkStreamLegendEntry> workStreamLegend(const StreamCardFacts& facts,
                                                    const std::optional<std::string>& hoveredActivity,
                                                    const Localizer& localizer) {
  std::vector<WorkStreamLegendEntry> legend;
  for (std::size_t i = 0; i < facts.activities.size() && legend.size() < 3; ++i) {
    const HistoryActivityShare& activity = facts.activities[i];
    if (activity.percentage <= 0) continue;
    legend.push_back({i, workStreamActivityText(activity, localizer), hoveredActivity == activity.label});
  }
  if (hoveredActivity) {
    for (std::size_t i = 0; i < facts.activities.size(); ++i) {
      if (facts.activities[i].label != *hoveredActivity) continue;
      const bool shown = std::any_of(legend.begin(), legend.end(),
                                     [i](const WorkStreamLegendEntry& entry) { return entry.activity == i; });
      if (!shown) legend.push_back({i, workStreamActivityText(facts.activities[i], localizer), true});
      break;
    }
  }
  return legend;
}

std::string workStreamLegendAccessibilityLabel(const StreamCardFacts& facts, const Localizer& localizer) {
  std::string label;
  for (const HistoryActivityShare& activity : facts.activities) {
    if (!label.empty()) label += ", ";
    label += workStreamActivityText(activity, localizer);
  }
  return label;
}

std::optional<std::string> workStreamHoverAfterEnter(std::string_view label) { return std::string(label); }

std::optional<std::string> workStreamHoverAfterLeave(const std::optional<std::string>& hovered,
                                                     std::string_view label) {
  if (hovered && *hovered == label) return std::nullopt;
  return hovered;
}

std::vector<std::string> workStreamMergedNames(const std::vector<std::string>& absorbedAnchors,
                                               const std::map<std::string, StreamSummary>& everyStream) {
  std::vector<std::string> names;
  names.reserve(absorbedAnchors.size());
  for (const std::string& anchor : absorbedAnchors) {
    const auto found = everyStream.find(anchor);
    names.push_back(found != everyStream.end() && !found->second.name.empty() ? found->second.name : anchor);
  }
  return names;
}

std::optional<std::string> workStreamMergeLineText(std::vector<std::string> names,
                                                   const Localizer& localizer) {
  if (names.empty()) return std::nullopt;
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return nfcCompare(a, b) < 0; });
  if (names.size() == 1) return localizer.format(kMergedWithOne, {names.front()});
  std::string list;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    if (i > 0) list += ", ";
    list += names[i];
  }
  return localizer.format(kMergedWithMany, {list, names.back()});
}

}  // namespace orlune
