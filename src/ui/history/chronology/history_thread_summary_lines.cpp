#include "ui/history/chronology/history_thread_summary_lines.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "base/unicode_text.h"
#include "database/days/duration_labels.h"
#include "model/day/canonical_work_type_name.h"
#include "ui/history/day/history_activity_names.h"
#include "ui/history/day/history_focused_time.h"

namespace orlune {

namespace {

constexpr std::int64_t kSubstantialMs = 600'000;
constexpr std::int64_t kGapLineMinimumMs = 120'000;

using RepKind = HistoryThreadActivityRepresentative::Kind;

// Names are compared by their composed forms; ASCII by bytes.
bool nameLess(std::string_view a, std::string_view b) { return nfcCompare(a, b) < 0; }

// Finds a text key by any string type.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct Contributor {
  std::string key;
  std::string name;
  std::int64_t durationMs = 0;
  std::vector<std::string> sites;  // distinct
};

// The activity line's form, by the representatives and Browsing.
struct ActivityForm {
  std::string_view key;
  std::string_view english;
  std::string_view comment;
};

// Index: first form (0 app, 1 browser one site, 2 browser n sites), second
// form (0 none, 1 app, 2 browser one site, 3 browser n sites), Browsing.
constexpr ActivityForm kAppForms[4] = {
    {"history.thread.app", "%@ in %@",
     "History unstreamed activity in one app. Placeholders: activity label, app"},
    {"history.thread.app.app", "%@ in %@ and %@",
     "History unstreamed activity in two apps. Placeholders: activity label, first app, second app"},
    {"history.thread.app.browser.site", "%@ in %@ and across 1 site in %@",
     "History unstreamed activity in an app and a browser with one site. Placeholders: activity label, app, "
     "browser"},
    {"history.thread.app.browser.sites", "%@ in %@ and across %lld different sites in %@",
     "History unstreamed activity in an app and a browser. Placeholders: activity label, app, site count, "
     "browser"},
};

// [browsing][first: 0 one site, 1 n sites][second 0..3]
constexpr ActivityForm kBrowserForms[2][2][4] = {
    {{
         {"history.thread.browser.site", "%@ across 1 site in %@",
          "History unstreamed activity in a browser with one site. Placeholders: activity label, browser"},
         {"history.thread.browser.site.app", "%@ across 1 site in %@ and in %@",
          "History unstreamed activity in a browser with one site and an app. Placeholders: activity label, "
          "browser, app"},
         {"history.thread.browser.site.browser.site", "%@ across 1 site in %@ and 1 site in %@",
          "History unstreamed activity in two browsers with one site each. Placeholders: activity label, "
          "first "
          "browser, second browser"},
         {"history.thread.browser.site.browser.sites",
          "%@ across 1 site in %@ and %lld different sites in %@",
          "History unstreamed activity in two browsers. Placeholders: activity label, first browser, second "
          "site "
          "count, second browser"},
     },
     {
         {"history.thread.browser.sites", "%@ across %lld different sites in %@",
          "History unstreamed activity in a browser. Placeholders: activity label, site count, browser"},
         {"history.thread.browser.sites.app", "%@ across %lld different sites in %@ and in %@",
          "History unstreamed activity in a browser and an app. Placeholders: activity label, site count, "
          "browser, "
          "app"},
         {"history.thread.browser.sites.browser.site",
          "%@ across %lld different sites in %@ and 1 site in %@",
          "History unstreamed activity in two browsers. Placeholders: activity label, first site count, "
          "first "
          "browser, second browser"},
         {"history.thread.browser.sites.browser.sites",
          "%@ across %lld different sites in %@ and %lld different sites in %@",
          "History unstreamed activity in two browsers. Placeholders: activity label, first site count, "
          "first "
          "browser, second site count, second browser"},
     }},
    {{
         {"history.thread.browsing.site", "%@ 1 site in %@",
          "History unstreamed activity in a browser with one site while Browsing. Placeholders: activity "
          "label, "
          "browser"},
         {"history.thread.browsing.site.app", "%@ 1 site in %@ and in %@",
          "History unstreamed activity in a browser with one site and an app while Browsing. Placeholders: "
          "activity label, browser, app"},
         {"history.thread.browsing.site.browser.site", "%@ 1 site in %@ and 1 site in %@",
          "History unstreamed activity in two browsers with one site each while Browsing. Placeholders: "
          "activity "
          "label, first browser, second browser"},
         {"history.thread.browsing.site.browser.sites", "%@ 1 site in %@ and %lld different sites in %@",
          "History unstreamed activity in two browsers while Browsing. Placeholders: activity label, first "
          "browser, second site count, second browser"},
     },
     {
         {"history.thread.browsing.sites", "%@ %lld different sites in %@",
          "History unstreamed activity in a browser while Browsing. Placeholders: activity label, site "
          "count, "
          "browser"},
         {"history.thread.browsing.sites.app", "%@ %lld different sites in %@ and in %@",
          "History unstreamed activity in a browser and an app while Browsing. Placeholders: activity label, "
          "site "
          "count, browser, app"},
         {"history.thread.browsing.sites.browser.site", "%@ %lld different sites in %@ and 1 site in %@",
          "History unstreamed activity in two browsers while Browsing. Placeholders: activity label, first "
          "site "
          "count, first browser, second browser"},
         {"history.thread.browsing.sites.browser.sites",
          "%@ %lld different sites in %@ and %lld different sites in %@",
          "History unstreamed activity in two browsers while Browsing. Placeholders: activity label, first "
          "site "
          "count, first browser, second site count, second browser"},
     }},
};

constexpr LocalizedString kGapLabels[7] = {
    {"history.thread.gap.sleep", "Computer asleep", "History chronology line: the computer was asleep"},
    {"history.thread.gap.lock", "Screen locked", "History chronology line: the screen was locked"},
    {"history.thread.gap.pause", "Recording paused", "History chronology line: the user paused recording"},
    {"history.thread.gap.notRunning", "Orlune wasn\xE2\x80\x99t running",
     "History chronology line: the app was not running"},
    {"history.thread.gap.unknown", "Activity wasn\xE2\x80\x99t recorded",
     "History chronology line: time with no recording and no known cause"},
    {"history.thread.gap.unseen", "Window in front couldn\xE2\x80\x99t be seen",
     "History chronology line: recording ran, but the desktop did not tell which window was in front"},
    {"history.thread.gap.notSaved", "Recorded, but couldn\xE2\x80\x99t be saved",
     "History chronology line: time recorded while the journal could not be written, held in memory "
     "too long and given up"},
};

constexpr LocalizedString kIdleLabel{"history.thread.idle", "Idle",
                                     "History chronology line: observed inactivity"};
constexpr LocalizedString kLineText{
    "history.thread.line", "%@ \xC2\xB7 %@",
    "History chronology line. Placeholders: what happened, its compact duration"};
constexpr LocalizedString kLineVoiceOver{
    "history.thread.line.voiceover", "%@, %@",
    "History chronology line for VoiceOver. Placeholders: what happened, its "
    "duration"};

constexpr std::string_view kDurationComment = "History VoiceOver duration";
constexpr LocalizedString kOneMinute{"1 minute", "1 minute", kDurationComment};
constexpr LocalizedString kMinutes{"%lld minutes", "%lld minutes",
                                   "History VoiceOver duration. Placeholder: minutes"};
constexpr LocalizedString kOneHour{"1 hour", "1 hour", kDurationComment};
constexpr LocalizedString kOneHourOneMinute{"1 hour 1 minute", "1 hour 1 minute", kDurationComment};
constexpr LocalizedString kOneHourMinutes{"1 hour %lld minutes", "1 hour %lld minutes",
                                          "History VoiceOver duration. Placeholder: minutes"};
constexpr LocalizedString kHours{"%lld hours", "%lld hours",
                                 "History VoiceOver duration. Placeholder: hours"};
constexpr LocalizedString kHoursOneMinute{"%lld hours 1 minute", "%lld hours 1 minute",
                                          "History VoiceOver duration. Placeholder: hours"};
constexpr LocalizedString kHoursMinutes{"%lld hours %lld minutes", "%lld hours %lld minutes",
                                        "History VoiceOver duration. Placeholders: hours, minutes"};

int secondFormIndex(const HistoryThreadActivityRepresentative* second) {
  if (second == nullptr) return 0;
  if (second->kind == RepKind::app) return 1;
  return second->siteCount == 1 ? 2 : 3;
}

bool componentLess(const HistoryThreadSummaryComponent& a, const HistoryThreadSummaryComponent& b) {
  if (a.start != b.start) return a.start < b.start;
  if (a.order != b.order) return a.order < b.order;
  return a.source < b.source;
}

}  // namespace

std::optional<HistoryThreadActivitySummary> summarizeHistoryThreadActivity(
    const std::vector<const Block*>& blocks) {
  std::unordered_set<HistoryBlockThreadKey, HistoryBlockThreadKey::Hash> seen;
  seen.reserve(blocks.size());
  std::vector<Contributor> contributors;
  std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> contributorIndex;
  std::vector<std::pair<std::string, std::int64_t>> activities;  // name → total, in first-seen order
  // The canonical names of the labels met so far: a day holds a few.
  std::vector<std::pair<std::string_view, std::string>> canonical;
  // The earliest block, by start and then identity; the identities' texts
  // are made only for blocks of one start.
  const Block* earliest = nullptr;
  std::int64_t duration = 0;
  std::int64_t end = 0;
  bool any = false;
  // Where a trimmed text is kept when it had to be repaired; the texts are
  // copied only into a new contributor.
  std::string nameStorage;
  std::string siteStorage;
  std::string keyStorage;
  std::string lowered;

  for (const Block* block : blocks) {
    if (!seen.insert(HistoryBlockThreadKey::of(*block)).second) continue;
    if (earliest == nullptr || block->start < earliest->start ||
        (block->start == earliest->start &&
         historyBlockThreadIdentity(*block) < historyBlockThreadIdentity(*earliest))) {
      earliest = block;
    }
    duration += block->durationMs;
    end = any ? std::max(end, block->end) : block->end;
    any = true;

    const std::string_view label = block->workType ? *block->workType : block->activityType;
    auto named = std::find_if(canonical.begin(), canonical.end(),
                              [&](const auto& entry) { return entry.first == label; });
    if (named == canonical.end()) {
      canonical.emplace_back(label, canonicalWorkTypeName(label));
      named = std::prev(canonical.end());
    }
    const std::string& activity = named->second;
    auto found = std::find_if(activities.begin(), activities.end(),
                              [&](const auto& entry) { return entry.first == activity; });
    if (found == activities.end()) {
      activities.emplace_back(activity, block->durationMs);
    } else {
      found->second += block->durationMs;
    }

    std::string_view name = trimWhitespaceAndNewlines(
        block->sourceAppName ? std::string_view(*block->sourceAppName) : std::string_view(block->appName),
        nameStorage);
    std::optional<std::string_view> site;
    if (block->siteDomain) {
      const std::string_view trimmed = trimWhitespaceAndNewlines(*block->siteDomain, siteStorage);
      if (!trimmed.empty()) site = trimmed;
    }
    std::string_view key = trimWhitespaceAndNewlines(block->bundleID, keyStorage);
    if (key.empty()) {
      lowered = toLowercase(name);
      key = lowered;
    }
    if (name.empty()) name = site ? *site : key;

    auto at = contributorIndex.find(key);
    if (at == contributorIndex.end()) {
      contributorIndex.emplace(std::string(key), contributors.size());
      Contributor contributor{std::string(key), std::string(name), block->durationMs, {}};
      if (site) contributor.sites.emplace_back(*site);
      contributors.push_back(std::move(contributor));
    } else {
      Contributor& contributor = contributors[at->second];
      contributor.durationMs += block->durationMs;
      if (nameLess(name, contributor.name)) contributor.name = std::string(name);
      if (site &&
          std::find(contributor.sites.begin(), contributor.sites.end(), *site) == contributor.sites.end())
        contributor.sites.emplace_back(*site);
    }
  }
  if (!any) return std::nullopt;

  HistoryThreadActivitySummary summary;
  const auto* leading = &activities.front();
  for (const auto& entry : activities) {
    if (entry.second > leading->second ||
        (entry.second == leading->second && nameLess(entry.first, leading->first)))
      leading = &entry;
  }
  summary.activity = leading->first;

  std::sort(contributors.begin(), contributors.end(), [](const Contributor& a, const Contributor& b) {
    if (a.durationMs != b.durationMs) return a.durationMs > b.durationMs;
    if (const int names = nfcCompare(a.name, b.name); names != 0) return names < 0;
    return a.key < b.key;
  });
  for (std::size_t i = 0; i < contributors.size() && i < 2; ++i) {
    const Contributor& c = contributors[i];
    summary.representatives.push_back({c.sites.empty() ? RepKind::app : RepKind::browser, c.name,
                                       static_cast<std::int64_t>(c.sites.size())});
  }
  summary.durationMs = duration;
  summary.start = earliest->start;
  summary.end = end;
  summary.source = historyBlockThreadIdentity(*earliest);
  return summary;
}

std::string historyThreadActivityLabel(const HistoryThreadActivitySummary& summary,
                                       const Localizer& localizer) {
  std::string activity = localizedHistoryActivityName(summary.activity, localizer);
  if (summary.representatives.empty()) return activity;
  const HistoryThreadActivityRepresentative& first = summary.representatives[0];
  const HistoryThreadActivityRepresentative* second =
      summary.representatives.size() > 1 ? &summary.representatives[1] : nullptr;
  const int secondIndex = secondFormIndex(second);
  const ActivityForm& form =
      first.kind == RepKind::app
          ? kAppForms[secondIndex]
          : kBrowserForms[summary.activity == "Browsing" ? 1 : 0][first.siteCount == 1 ? 0 : 1][secondIndex];

  std::vector<FormatArgument> arguments{std::move(activity)};
  for (const auto* rep : {&first, second}) {
    if (rep == nullptr) break;
    if (rep->kind == RepKind::browser && rep->siteCount != 1) arguments.emplace_back(rep->siteCount);
    arguments.emplace_back(rep->name);
  }
  return localizer.format(LocalizedString{form.key, form.english, form.comment}, arguments);
}

std::string historyUnobservedSummaryLabel(HistoryUnobservedSummaryKind kind, const Localizer& localizer) {
  return localizer.text(kGapLabels[static_cast<int>(kind)]);
}

std::optional<HistoryThreadSummaryComponent> historyThreadGapLine(
    HistoryUnobservedSummaryKind kind,
    const std::map<HistoryUnobservedSummaryKind, std::vector<HistoryUnobservedInterval>>& intervals,
    const Localizer& localizer) {
  const auto found = intervals.find(kind);
  if (found == intervals.end() || found->second.empty()) return std::nullopt;
  std::int64_t total = 0;
  std::int64_t start = found->second.front().start;
  std::int64_t end = found->second.front().end;
  for (const HistoryUnobservedInterval& interval : found->second) {
    total += std::max<std::int64_t>(0, interval.end - interval.start);
    start = std::min(start, interval.start);
    end = std::max(end, interval.end);
  }
  if (total < kGapLineMinimumMs) return std::nullopt;
  const auto raw = static_cast<std::int64_t>(kind);
  return HistoryThreadSummaryComponent{start,
                                       end,
                                       total,
                                       historyUnobservedSummaryLabel(kind, localizer),
                                       "gap:" + std::to_string(start) + ":" + std::to_string(raw),
                                       raw + 2};
}

std::string historyVoiceOverDurationText(std::int64_t durationMs, const Localizer& localizer) {
  const std::int64_t minutes = historyRoundedMinutes(durationMs);
  const std::int64_t h = minutes / 60;
  const std::int64_t r = minutes % 60;
  if (h == 0) return r == 1 ? localizer.text(kOneMinute) : localizer.format(kMinutes, {r});
  if (h == 1) {
    if (r == 0) return localizer.text(kOneHour);
    if (r == 1) return localizer.text(kOneHourOneMinute);
    return localizer.format(kOneHourMinutes, {r});
  }
  if (r == 0) return localizer.format(kHours, {h});
  if (r == 1) return localizer.format(kHoursOneMinute, {h});
  return localizer.format(kHoursMinutes, {h, r});
}

std::optional<HistoryActivityThreadAnnotation> historyThreadSummaryAnnotation(
    const std::vector<HistoryNonStreamFragment>& fragments, bool wholeDay, bool insideStretch,
    const Localizer& localizer) {
  std::vector<const Block*> blocks;
  std::vector<const HistoryNonStreamFragment*> idle;
  std::map<HistoryUnobservedSummaryKind, std::vector<HistoryUnobservedInterval>> gaps;
  for (const HistoryNonStreamFragment& fragment : fragments) {
    switch (fragment.kind) {
      case HistoryNonStreamFragment::Kind::activity:
        blocks.push_back(fragment.block);
        break;
      case HistoryNonStreamFragment::Kind::idle:
        idle.push_back(&fragment);
        break;
      case HistoryNonStreamFragment::Kind::unobserved:
        gaps[historyUnobservedSummaryKind(fragment.cause)].push_back(
            {fragment.start, fragment.end, fragment.cause});
        break;
    }
  }

  const std::optional<HistoryThreadActivitySummary> summary = summarizeHistoryThreadActivity(blocks);
  std::int64_t idleTotal = 0;
  for (const auto* interval : idle) idleTotal += std::max<std::int64_t>(0, interval->end - interval->start);
  const bool strong = summary && (wholeDay ? historyRoundedMinutes(summary->durationMs) >= 1
                                           : summary->durationMs >= kSubstantialMs);

  std::vector<HistoryThreadSummaryComponent> gapLines;
  for (HistoryUnobservedSummaryKind kind : kHistoryUnobservedSummaryKinds) {
    if (auto line = historyThreadGapLine(kind, gaps, localizer)) gapLines.push_back(std::move(*line));
  }
  if (insideStretch && !strong && idleTotal < kSubstantialMs && gapLines.empty()) return std::nullopt;

  std::vector<HistoryThreadSummaryComponent> lines;
  if (summary && (strong || (insideStretch && historyRoundedMinutes(summary->durationMs) >= 1))) {
    lines.push_back({summary->start, summary->end, summary->durationMs,
                     historyThreadActivityLabel(*summary, localizer), summary->source, 0});
  }
  if (!idle.empty() &&
      (idleTotal >= kSubstantialMs || (insideStretch && historyRoundedMinutes(idleTotal) >= 1))) {
    std::int64_t start = idle.front()->start;
    std::int64_t end = idle.front()->end;
    for (const auto* interval : idle) {
      start = std::min(start, interval->start);
      end = std::max(end, interval->end);
    }
    lines.push_back({start, end, idleTotal, localizer.text(kIdleLabel), "idle:" + std::to_string(start), 1});
  }
  for (auto& line : gapLines) lines.push_back(std::move(line));
  if (lines.empty()) return std::nullopt;
  std::sort(lines.begin(), lines.end(), componentLess);

  HistoryActivityThreadAnnotation annotation;
  annotation.kind = HistoryActivityThreadAnnotation::Kind::summary;
  std::int64_t total = 0;
  std::int64_t end = lines.front().end;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const HistoryThreadSummaryComponent& line = lines[i];
    total += line.durationMs;
    end = std::max(end, line.end);
    const std::int64_t minutes = historyRoundedMinutes(line.durationMs);
    if (i > 0) {
      annotation.text += '\n';
      annotation.accessibilityLabel += ". ";
    }
    annotation.text += localizer.format(kLineText, {line.label, compactMinutesText(minutes, localizer)});
    annotation.accessibilityLabel += localizer.format(
        kLineVoiceOver, {line.label, historyVoiceOverDurationText(line.durationMs, localizer)});
  }
  if (!wholeDay) {
    annotation.start = lines.front().start;
    annotation.end = end;
  }
  annotation.durationMs = total;
  annotation.source = lines.front().source;
  return annotation;
}

}  // namespace orlune
