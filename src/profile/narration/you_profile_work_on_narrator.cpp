#include "profile/narration/you_profile_work_on_narrator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/integer_text.h"
#include "profile/narration/you_profile_record_line_over_days.h"

namespace orlune {
namespace {

constexpr LocalizedString workOnCopy(std::string_view english, std::string_view comment) {
  return {english, english, comment};
}

constexpr const char* kWorkOnKindComment =
    "YOU what you work on: placeholders are a spoken duration a week and a kind of work.";
constexpr LocalizedString kWorkOnKindRecurring =
    workOnCopy("You tend to spend about %@ a week %@.", kWorkOnKindComment);
constexpr LocalizedString kWorkOnKindRecent =
    workOnCopy("In the last two weeks, you spent about %@ a week %@.", kWorkOnKindComment);
constexpr LocalizedString kWorkOnKindEarlier =
    workOnCopy("you tended to spend about %@ a week %@.", kWorkOnKindComment);
constexpr LocalizedString kWorkOnKindVariant = workOnCopy(
    "In the last two weeks, that was less true: you spent about %@ a week %@.", kWorkOnKindComment);
constexpr const char* kWorkOnStreamsComment = "YOU what you work on: placeholder is a rounded stream count.";
constexpr const char* kWorkOnOneStreamComment = "YOU what you work on: one stream a week.";
constexpr LocalizedString kWorkOnStreamsRecurring =
    workOnCopy("You tend to work on about %@ streams a week.", kWorkOnStreamsComment);
constexpr LocalizedString kWorkOnStreamsRecurringOne =
    workOnCopy("You tend to work on 1 stream a week.", kWorkOnOneStreamComment);
constexpr LocalizedString kWorkOnStreamsRecent =
    workOnCopy("In the last two weeks, you worked on about %@ streams a week.", kWorkOnStreamsComment);
constexpr LocalizedString kWorkOnStreamsRecentOne =
    workOnCopy("In the last two weeks, you worked on 1 stream a week.", kWorkOnOneStreamComment);
constexpr LocalizedString kWorkOnStreamsEarlier =
    workOnCopy("you tended to work on about %@ streams a week.", kWorkOnStreamsComment);
constexpr LocalizedString kWorkOnStreamsEarlierOne =
    workOnCopy("you tended to work on 1 stream a week.", kWorkOnOneStreamComment);
constexpr LocalizedString kWorkOnStreamsVariant =
    workOnCopy("In the last two weeks, that was less true: you worked on about %@ streams a week.",
               kWorkOnStreamsComment);
constexpr LocalizedString kWorkOnStreamsVariantNone =
    workOnCopy("In the last two weeks, that was less true: no stream took any of your time.",
               "YOU what you work on fortnight: no stream time at all.");
constexpr LocalizedString kWorkOnKindSummary =
    workOnCopy("This adds up the hours you spent on this kind of work in each recorded week.",
               "YOU what you work on evidence of the kinds-of-work claim.");
constexpr LocalizedString kWorkOnStreamsSummary =
    workOnCopy("This counts the different streams you worked on in each recorded week.",
               "YOU what you work on evidence of the streams claim.");

constexpr LocalizedString kWorkOnKindsLineSummary = workOnCopy(
    "Measured on %lld recorded days. A kind of work is listed once it took at least an hour on 3 of them.",
    "YOU what you work on evidence: placeholder is the recorded day count.");
constexpr LocalizedString kWorkOnStreamsLineSummary = workOnCopy(
    "Measured on %lld recorded days over %lld weeks. A stream is named once it took at least an hour on 3 "
    "recorded days.",
    "YOU what you work on evidence: placeholders are the recorded day and week counts.");
constexpr LocalizedString kWorkOnItemsLineSummary = workOnCopy(
    "Measured on %lld recorded days. An issue or pull request counts once in each week it was part of your "
    "work, and how long it stayed runs from the first day it was seen to the last.",
    "YOU what you work on evidence: placeholder is the recorded day count.");

constexpr const char* kWorkOnKindsLineComment =
    "YOU what you work on Record line: spoken durations a week, each followed by its kind of work.";
constexpr LocalizedString kWorkOnKindsOne =
    workOnCopy("You spent about %@ a week %@.", kWorkOnKindsLineComment);
constexpr LocalizedString kWorkOnKindsTwo =
    workOnCopy("You spent about %@ a week %@ and about %@ %@.", kWorkOnKindsLineComment);
constexpr LocalizedString kWorkOnKindsThree =
    workOnCopy("You spent about %@ a week %@, about %@ %@, and about %@ %@.", kWorkOnKindsLineComment);
constexpr LocalizedString kWorkOnStreamsLineOne =
    workOnCopy("You worked on 1 stream a week.", "YOU what you work on Record line: one stream a week.");
constexpr LocalizedString kWorkOnStreamsLine = workOnCopy(
    "You worked on about %@ streams a week.", "YOU what you work on Record line: a rounded stream count.");
constexpr const char* kWorkOnMainStreamsComment =
    "YOU what you work on Record line: stream names, each followed by its spoken duration a week.";
constexpr LocalizedString kWorkOnMainStreamsOne =
    workOnCopy("Your main stream was %@, at about %@ a week.", kWorkOnMainStreamsComment);
constexpr LocalizedString kWorkOnMainStreamsTwo =
    workOnCopy("Your main streams were %@ (about %@ a week) and %@ (about %@).", kWorkOnMainStreamsComment);
constexpr LocalizedString kWorkOnMainStreamsThree =
    workOnCopy("Your main streams were %@ (about %@ a week), %@ (about %@), and %@ (about %@).",
               kWorkOnMainStreamsComment);
constexpr LocalizedString kWorkOnOneIssue{"you.record.work.items.oneIssue", "1 issue",
                                          "YOU what you work on: one issue a week."};
constexpr LocalizedString kWorkOnIssues{"you.record.work.items.issues", "about %lld issues",
                                        "YOU what you work on: placeholder is the issues a week."};
constexpr LocalizedString kWorkOnOnePullRequest{"you.record.work.items.onePullRequest", "1 pull request",
                                                "YOU what you work on: one pull request a week."};
constexpr LocalizedString kWorkOnPullRequests{
    "you.record.work.items.pullRequests", "about %lld pull requests",
    "YOU what you work on: placeholder is the pull requests a week."};
constexpr LocalizedString kWorkOnItemsJoin{"you.record.work.items.join", "%@ and %@",
                                           "YOU what you work on: issues a week and pull requests a week."};
constexpr LocalizedString kWorkOnItemsLine = workOnCopy(
    "You touched %@ a week.", "YOU what you work on Record line: issues and pull requests a week.");
constexpr LocalizedString kWorkOnIssueStayOne =
    workOnCopy("Half of the issues stayed in your work for 1 day.",
               "YOU what you work on Record line: issue stays of one day.");
constexpr LocalizedString kWorkOnIssueStayDays =
    workOnCopy("Half of the issues stayed in your work for %lld days.",
               "YOU what you work on Record line: placeholder is the days issues stayed.");
constexpr LocalizedString kWorkOnIssueStayRange = workOnCopy(
    "Half of the issues stayed in your work for %lld to %lld days.",
    "YOU what you work on Record line: the shortest and longest stay of the middle half of issues.");
constexpr LocalizedString kWorkOnPullRequestStayOne =
    workOnCopy("Half of the pull requests stayed in your work for 1 day.",
               "YOU what you work on Record line: pull request stays of one day.");
constexpr LocalizedString kWorkOnPullRequestStayDays =
    workOnCopy("Half of the pull requests stayed in your work for %lld days.",
               "YOU what you work on Record line: placeholder is the days pull requests stayed.");
constexpr LocalizedString kWorkOnPullRequestStayRange = workOnCopy(
    "Half of the pull requests stayed in your work for %lld to %lld days.",
    "YOU what you work on Record line: the shortest and longest stay of the middle half of pull requests.");

std::int64_t workOnWeekly(std::int64_t totalMs, double weeks) {
  if (!(weeks > 0)) return 0;
  return static_cast<std::int64_t>(std::llround(static_cast<double>(totalMs) / weeks));
}

std::optional<std::int64_t> workOnTemplateInteger(const std::map<std::string, std::string>& values,
                                                  const std::string& name) {
  const auto found = values.find(name);
  if (found == values.end()) return std::nullopt;
  return parsePlatformInteger(found->second);
}

std::string workOnLowercased(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return lower;
}

}  // namespace

std::string YouProfileWorkOnNarrator::kindPhrase(WorkType kind) const {
  if (std::optional<std::string> phrase = shared_.workKindPhrase(kind)) return *phrase;
  return workOnLowercased(workTypeRawValue(kind));
}

std::string YouProfileWorkOnNarrator::claimText(const YouProfileWorkOnFinding& finding, bool recent) const {
  if (const auto* kind = std::get_if<YouProfileWorkOnFinding::Kind>(&finding.value)) {
    return shared_.format(recent ? kWorkOnKindRecent : kWorkOnKindRecurring,
                          {shared_.spokenDuration(kind->msPerWeek), kindPhrase(kind->kind)});
  }
  const auto& streams = std::get<YouProfileWorkOnFinding::Streams>(finding.value);
  const YouProfileCountText count = YouProfileSharedCopy::roundedCountText(streams.perWeek);
  if (count.isSingular) return shared_.text(recent ? kWorkOnStreamsRecentOne : kWorkOnStreamsRecurringOne);
  return shared_.format(recent ? kWorkOnStreamsRecent : kWorkOnStreamsRecurring, {count.text});
}

YouProfileRenderedObservation YouProfileWorkOnNarrator::claim(
    const YouProfileWorkOnFinding& finding, std::string id, bool recent, YouProfileEvidenceCopy evidence,
    std::optional<YouProfileVariantCopy> variant) const {
  std::string text = claimText(finding, recent);
  return YouProfileRenderedObservation{
      std::move(id), text, std::move(text), {}, std::move(evidence), std::move(variant), std::nullopt, {}};
}

std::optional<std::string> YouProfileWorkOnNarrator::fortnightVariant(
    const YouProfileWindowMeasurement& measurement) const {
  const auto* measured = std::get_if<YouProfileWindowMeasurement::WhatYouWorkOn>(&measurement.values);
  if (!measured) return std::nullopt;
  if (const auto* kind = std::get_if<YouProfileWorkOnFinding::Kind>(&measured->finding.value)) {
    return shared_.format(kWorkOnKindVariant,
                          {shared_.spokenDuration(kind->msPerWeek), kindPhrase(kind->kind)});
  }
  const double perWeek = std::get<YouProfileWorkOnFinding::Streams>(measured->finding.value).perWeek;
  if (!(perWeek > 0)) return shared_.text(kWorkOnStreamsVariantNone);
  return shared_.format(kWorkOnStreamsVariant, {YouProfileSharedCopy::roundedCountText(perWeek).text});
}

std::optional<std::string> YouProfileWorkOnNarrator::earlierClaim(
    std::string_view templateKey, const std::map<std::string, std::string>& values) const {
  if (templateKey == "whatYouWorkOn.kind") {
    const auto kindText = values.find("kind");
    if (kindText == values.end()) return std::nullopt;
    const std::optional<WorkType> kind = workTypeFromRawValue(kindText->second);
    if (!kind) return std::nullopt;
    const std::optional<std::string> phrase = shared_.workKindPhrase(*kind);
    const std::optional<std::int64_t> msPerWeek = workOnTemplateInteger(values, "msPerWeek");
    if (!phrase || !msPerWeek) return std::nullopt;
    return shared_.format(kWorkOnKindEarlier, {shared_.spokenDuration(*msPerWeek), *phrase});
  }
  if (templateKey == "whatYouWorkOn.streams") {
    const std::optional<std::int64_t> tenths = workOnTemplateInteger(values, "streamTenths");
    if (!tenths) return std::nullopt;
    const YouProfileCountText count =
        YouProfileSharedCopy::roundedCountText(static_cast<double>(*tenths) / 10.0);
    if (count.isSingular) return shared_.text(kWorkOnStreamsEarlierOne);
    return shared_.format(kWorkOnStreamsEarlier, {count.text});
  }
  return std::nullopt;
}

std::string YouProfileWorkOnNarrator::evidenceSummary(bool streams) const {
  return shared_.text(streams ? kWorkOnStreamsSummary : kWorkOnKindSummary);
}

std::optional<std::string> YouProfileWorkOnNarrator::kindsLine(
    const std::vector<YouProfileWorkOnMeasures::KindTime>& kindTimes, double weeks) const {
  std::vector<FormatArgument> arguments;
  for (std::size_t i = 0; i < kindTimes.size() && i < 3; ++i) {
    const std::optional<std::string> phrase = shared_.workKindPhrase(kindTimes[i].kind);
    if (!phrase) continue;
    arguments.emplace_back(shared_.spokenDuration(workOnWeekly(kindTimes[i].totalMs, weeks)));
    arguments.emplace_back(*phrase);
  }
  switch (arguments.size() / 2) {
    case 1:
      return shared_.format(kWorkOnKindsOne, arguments);
    case 2:
      return shared_.format(kWorkOnKindsTwo, arguments);
    case 3:
      return shared_.format(kWorkOnKindsThree, arguments);
    default:
      return std::nullopt;
  }
}

std::vector<std::string> YouProfileWorkOnNarrator::streamsLines(const YouProfileStreamRecord& streams,
                                                                int weekCount, double weeks) const {
  std::vector<std::string> lines;
  std::int64_t sum = 0;
  for (const auto& [week, count] : streams.streamsByWeek) sum += count;
  if (weekCount < 1 || sum < 1) return lines;
  const YouProfileCountText count =
      YouProfileSharedCopy::roundedCountText(static_cast<double>(sum) / static_cast<double>(weekCount));
  lines.push_back(count.isSingular ? shared_.text(kWorkOnStreamsLineOne)
                                   : shared_.format(kWorkOnStreamsLine, {count.text}));

  std::vector<FormatArgument> arguments;
  for (std::size_t i = 0; i < streams.main.size() && i < 3; ++i) {
    arguments.emplace_back(streams.main[i].name);
    arguments.emplace_back(shared_.spokenDuration(workOnWeekly(streams.main[i].totalMs, weeks)));
  }
  switch (arguments.size() / 2) {
    case 1:
      lines.push_back(shared_.format(kWorkOnMainStreamsOne, arguments));
      break;
    case 2:
      lines.push_back(shared_.format(kWorkOnMainStreamsTwo, arguments));
      break;
    case 3:
      lines.push_back(shared_.format(kWorkOnMainStreamsThree, arguments));
      break;
    default:
      break;
  }
  return lines;
}

std::optional<std::int64_t> YouProfileWorkOnNarrator::weeklyItemCount(std::int64_t total, int weekCount) {
  if (total < 1 || weekCount < 1) return std::nullopt;
  const auto perWeek =
      static_cast<std::int64_t>(std::llround(static_cast<double>(total) / static_cast<double>(weekCount)));
  return std::max<std::int64_t>(perWeek, 1);
}

std::string YouProfileWorkOnNarrator::issuesPhrase(std::int64_t perWeek) const {
  return perWeek == 1 ? shared_.text(kWorkOnOneIssue) : shared_.format(kWorkOnIssues, {perWeek});
}

std::string YouProfileWorkOnNarrator::pullRequestsPhrase(std::int64_t perWeek) const {
  return perWeek == 1 ? shared_.text(kWorkOnOnePullRequest) : shared_.format(kWorkOnPullRequests, {perWeek});
}

std::optional<std::string> YouProfileWorkOnNarrator::stayLine(const std::vector<std::int64_t>& stays,
                                                              bool pullRequests) const {
  const std::size_t n = stays.size();
  if (n < 4) return std::nullopt;
  const std::int64_t q1 = stays[n / 4];
  const std::int64_t q3 = stays[n - 1 - n / 4];
  if (q1 == q3 && q1 == 1)
    return shared_.text(pullRequests ? kWorkOnPullRequestStayOne : kWorkOnIssueStayOne);
  if (q1 == q3) return shared_.format(pullRequests ? kWorkOnPullRequestStayDays : kWorkOnIssueStayDays, {q1});
  return shared_.format(pullRequests ? kWorkOnPullRequestStayRange : kWorkOnIssueStayRange, {q1, q3});
}

YouProfileWorkOnNarrator::WorkItemsLines YouProfileWorkOnNarrator::workItemsLines(
    const YouProfileWorkOnMeasures::WorkItemCounts& counts, int weekCount) const {
  WorkItemsLines lines;
  if (weekCount < 1) return lines;
  const std::optional<std::int64_t> issues = weeklyItemCount(counts.issueWeeks, weekCount);
  const std::optional<std::int64_t> pullRequests = weeklyItemCount(counts.pullRequestWeeks, weekCount);
  std::string phrase;
  if (issues && pullRequests) {
    phrase = shared_.format(kWorkOnItemsJoin, {issuesPhrase(*issues), pullRequestsPhrase(*pullRequests)});
  } else if (issues) {
    phrase = issuesPhrase(*issues);
  } else if (pullRequests) {
    phrase = pullRequestsPhrase(*pullRequests);
  } else {
    return lines;
  }
  lines.items = shared_.format(kWorkOnItemsLine, {phrase});
  lines.issueStay = stayLine(counts.issueStays, false);
  lines.pullRequestStay = stayLine(counts.pullRequestStays, true);
  return lines;
}

std::vector<YouProfileRecordLine> YouProfileWorkOnNarrator::recordLines(
    const YouProfileSourceSnapshot& snapshot, const Calendar& calendar) const {
  std::vector<YouProfileRecordLine> lines;
  const YouProfileRecordDays active = YouProfileRecordDays::active(snapshot.record);
  const std::vector<std::string> days = active.keys();
  std::set<ISOWeekday> scheduled;
  for (const auto& [weekday, range] : snapshot.semanticState.schedule.schedule.ranges)
    scheduled.insert(weekday);
  const double weeks = YouProfileRecordHistory::weekEquivalents(days, scheduled, calendar);
  const int weekCount = YouProfileRecordHistory::weekCount(calendar, snapshot.record);
  const Localizer& localizer = shared_.localizer();
  const auto dayCount = static_cast<std::int64_t>(days.size());
  const auto add = [&](const char* id, std::optional<std::string> text, std::string summary) {
    if (auto line = youProfileRecordLineOverDays(id, std::move(text), days, std::move(summary),
                                                 snapshot.retention, localizer)) {
      lines.push_back(std::move(*line));
    }
  };

  add("record.work.kinds", kindsLine(measures_.kindTimes(active), weeks),
      shared_.format(kWorkOnKindsLineSummary, {dayCount}));
  const std::vector<std::string> streams = streamsLines(snapshot.streams, weekCount, weeks);
  const std::string streamsSummary =
      shared_.format(kWorkOnStreamsLineSummary, {dayCount, std::int64_t{weekCount}});
  if (!streams.empty()) add("record.work.streams", streams[0], streamsSummary);
  if (streams.size() > 1) add("record.work.mainStreams", streams[1], streamsSummary);
  if (weekCount >= 1) {
    WorkItemsLines items = workItemsLines(measures_.workItemCounts(active, calendar), weekCount);
    const std::string itemsSummary = shared_.format(kWorkOnItemsLineSummary, {dayCount});
    add("record.work.items", std::move(items.items), itemsSummary);
    add("record.work.issueStay", std::move(items.issueStay), itemsSummary);
    add("record.work.pullRequestStay", std::move(items.pullRequestStay), itemsSummary);
  }
  return lines;
}

}  // namespace orlune
