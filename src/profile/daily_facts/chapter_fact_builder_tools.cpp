// The tool identity of a block, and the clipping, stretch and minute-of-day
// operations of the chapter fact builder.
#include <algorithm>

#include "things/site_brands.h"
#include "things/terminal_bundle_ids.h"
#include "profile/daily_facts/chapter_fact_builder.h"

namespace orlune::YouProfileChapterFactBuilder {

namespace {

// A brand or agent name as a tool key: lower-cased, spaces as "-".
std::optional<std::string> chapterToolNameKey(std::string_view name) {
  std::string text;
  text.reserve(name.size());
  for (const char c : name) {
    if (c == ' ') {
      text.push_back('-');
    } else if (c >= 'A' && c <= 'Z') {
      text.push_back(static_cast<char>(c - 'A' + 'a'));
    } else {
      text.push_back(c);
    }
  }
  return normalizedKey(text, false);
}

}  // namespace

std::optional<YouProfileTool> toolIdentity(std::string_view bundleID, std::string_view appName,
                                           const std::optional<std::string>& siteDomain,
                                           std::optional<TerminalAgent> agent) {
  using Entry = YouProfileTool::EntryPoint;
  if (siteDomain) {
    if (const auto domain = normalizedKey(*siteDomain, true)) {
      std::string name = EntityResolver::siteDisplayName(*domain, {});
      if (name != *domain) {
        if (const auto key = chapterToolNameKey(name))
          return YouProfileTool{"tool:" + *key, std::move(name), Entry::web};
      }
      return YouProfileTool{"site:" + *domain, *domain, Entry::web};
    }
  }
  if (agent) {
    const std::string name = *agent == TerminalAgent::codex ? "Codex" : "Claude";
    const auto key = chapterToolNameKey(name);
    if (!key) return std::nullopt;
    return YouProfileTool{"tool:" + *key, name, Entry::terminal};
  }
  const auto bundleKey = normalizedKey(bundleID, false);
  if (!bundleKey) return std::nullopt;
  std::string name = appDisplayName(appName).value_or(*bundleKey);
  if (EntityResolver::isTerminalBundleID(bundleID)) {
    return YouProfileTool{"app:" + *bundleKey, std::move(name), Entry::terminal};
  }
  if (EntityResolver::siteBrandNames().contains(name) || name == "Claude" || name == "Codex") {
    if (const auto key = chapterToolNameKey(name))
      return YouProfileTool{"tool:" + *key, std::move(name), Entry::desktop};
  }
  return YouProfileTool{"app:" + *bundleKey, std::move(name), Entry::desktop};
}

Activities clip(const Activities& activities, const Intervals& intervals) {
  const Intervals merged = YouProfileAnalytics::mergedIntervals(intervals);
  // Count the pieces first: a day's activities are many and copying them
  // is what this costs.
  std::size_t pieces = 0;
  for (const auto& a : activities) {
    for (const auto& m : merged)
      pieces += std::max(a.interval.start, m.start) < std::min(a.interval.end, m.end);
  }
  Activities out;
  out.reserve(pieces);
  for (const auto& a : activities) {
    for (const auto& m : merged) {
      const std::int64_t start = std::max(a.interval.start, m.start);
      const std::int64_t end = std::min(a.interval.end, m.end);
      if (start >= end) continue;
      Activity& piece = out.emplace_back(a);
      piece.interval = {start, end};
    }
  }
  return out;
}

Intervals stretchesOfIntervals(const std::vector<Intervals>& groups, std::int64_t gap) {
  Intervals out;
  for (const auto& group : groups) {
    const Intervals merged = YouProfileAnalytics::mergedIntervals(group);
    if (merged.empty()) continue;
    Interval current = merged.front();
    for (std::size_t i = 1; i < merged.size(); ++i) {
      // Merged intervals never overlap, so the gap is start − end ≥ 0.
      if (merged[i].start - current.end <= gap) {
        current.end = std::max(current.end, merged[i].end);
      } else {
        out.push_back(current);
        current = merged[i];
      }
    }
    out.push_back(current);
  }
  return out;
}

Intervals stretches(const std::vector<Activities>& groups, std::int64_t gap) {
  std::vector<Intervals> intervalGroups;
  intervalGroups.reserve(groups.size());
  for (const auto& group : groups) {
    Intervals& intervals = intervalGroups.emplace_back();
    intervals.reserve(group.size());
    for (const auto& a : group) intervals.push_back(a.interval);
  }
  return stretchesOfIntervals(intervalGroups, gap);
}

std::int64_t minuteOfDay(std::int64_t instant, const Calendar& calendar) {
  const auto parts = calendar.components(instant);
  return static_cast<std::int64_t>(parts.hour) * 60 + parts.minute;
}

}  // namespace orlune::YouProfileChapterFactBuilder
