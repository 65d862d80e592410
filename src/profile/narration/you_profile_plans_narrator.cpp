#include "profile/narration/you_profile_plans_narrator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "base/calendar.h"
#include "base/integer_text.h"
#include "profile/engine/you_profile_days.h"
#include "profile/narration/you_profile_record_line_over_days.h"

namespace orlune {
namespace {

constexpr LocalizedString plansCopy(std::string_view english, std::string_view comment) {
  return {english, english, comment};
}

constexpr const char* kPlansPartComment = "YOU plans: a part of the planned time inside a sentence.";
// Indexed by YouProfileShareBand.
constexpr std::array<LocalizedString, 7> kPlansPartPhrases = {{
    {"you.plans.part.all", "nearly all", kPlansPartComment},
    {"you.plans.part.most", "most", kPlansPartComment},
    {"you.plans.part.half", "about half", kPlansPartComment},
    {"you.plans.part.third", "about a third", kPlansPartComment},
    {"you.plans.part.quarter", "about a quarter", kPlansPartComment},
    {"you.plans.part.underQuarter", "less than a quarter", kPlansPartComment},
    {"you.plans.part.little", "a little", kPlansPartComment},
}};

constexpr const char* kPlansPlannedPartComment = "YOU plans claim: placeholder is a part phrase.";
constexpr const char* kPlansPlannedPartLabelComment =
    "YOU plans claim: placeholders are a part phrase and the name of what the time was planned for.";
constexpr LocalizedString kPlansPlannedPartRecurring =
    plansCopy("You tend to spend %@ of your planned blocks on what you planned.", kPlansPlannedPartComment);
constexpr LocalizedString kPlansPlannedPartRecurringLabel =
    plansCopy("You tend to get %@ of your planned time for %@.", kPlansPlannedPartLabelComment);
constexpr LocalizedString kPlansPlannedPartRecent =
    plansCopy("In the last two weeks, you spent %@ of your planned blocks on what you planned.",
              kPlansPlannedPartComment);
constexpr LocalizedString kPlansPlannedPartRecentLabel = plansCopy(
    "In the last two weeks, you got %@ of your planned time for %@.", kPlansPlannedPartLabelComment);
constexpr LocalizedString kPlansPlannedPartEarlier =
    plansCopy("you tended to spend %@ of your planned blocks on what you planned.", kPlansPlannedPartComment);
constexpr LocalizedString kPlansPlannedPartEarlierLabel =
    plansCopy("you tended to get %@ of your planned time for %@.", kPlansPlannedPartLabelComment);
constexpr LocalizedString kPlansPlannedPartVariant = plansCopy(
    "In the last two weeks, that was less true: you spent %@ of your planned blocks on what you planned.",
    kPlansPlannedPartComment);
constexpr LocalizedString kPlansPlannedPartVariantLabel =
    plansCopy("In the last two weeks, that was less true: you got %@ of your planned time for %@.",
              kPlansPlannedPartLabelComment);

constexpr const char* kPlansHalfComment =
    "YOU plans claim: which half of the day planned blocks hold better.";
constexpr const char* kPlansHalfLabelComment =
    "YOU plans claim: which half of the day planned blocks hold better; placeholder is what they were for.";
constexpr LocalizedString kPlansHalfMorning =
    plansCopy("Your morning blocks tend to hold better than your afternoon ones.", kPlansHalfComment);
constexpr LocalizedString kPlansHalfMorningLabel = plansCopy(
    "Your morning blocks for %@ tend to hold better than your afternoon ones.", kPlansHalfLabelComment);
constexpr LocalizedString kPlansHalfAfternoon =
    plansCopy("Your afternoon blocks tend to hold better than your morning ones.", kPlansHalfComment);
constexpr LocalizedString kPlansHalfAfternoonLabel = plansCopy(
    "Your afternoon blocks for %@ tend to hold better than your morning ones.", kPlansHalfLabelComment);
constexpr LocalizedString kPlansHalfMorningEarlier =
    plansCopy("your morning blocks tended to hold better than your afternoon ones.", kPlansHalfComment);
constexpr LocalizedString kPlansHalfMorningEarlierLabel = plansCopy(
    "your morning blocks for %@ tended to hold better than your afternoon ones.", kPlansHalfLabelComment);
constexpr LocalizedString kPlansHalfAfternoonEarlier =
    plansCopy("your afternoon blocks tended to hold better than your morning ones.", kPlansHalfComment);
constexpr LocalizedString kPlansHalfAfternoonEarlierLabel = plansCopy(
    "your afternoon blocks for %@ tended to hold better than your morning ones.", kPlansHalfLabelComment);
constexpr LocalizedString kPlansKeptBlocks =
    plansCopy("You kept %@ of your morning blocks and %@ of your afternoon ones.",
              "YOU plans: placeholders are the part phrases of kept morning and afternoon blocks.");
constexpr LocalizedString kPlansKeptBlocksLabel =
    plansCopy("You kept %@ of your morning blocks for %@ and %@ of your afternoon ones.",
              "YOU plans: placeholders are the morning part phrase, what the blocks were for, and the "
              "afternoon part phrase.");
constexpr LocalizedString kPlansHalfVariant =
    plansCopy("In the last two weeks, that was less true. %@",
              "YOU plans fortnight: placeholder is the kept-blocks sentence.");

// One replacement's sentences: recurring and earlier, each without and with
// a label.
struct PlansSlipSentences {
  std::string_view storedKey;
  LocalizedString recurring;
  LocalizedString recurringLabel;
  LocalizedString earlier;
  LocalizedString earlierLabel;
};

constexpr const char* kPlansSlipComment = "YOU plans claim: what slipped planned blocks tend to go to.";
constexpr const char* kPlansSlipLabelComment =
    "YOU plans claim: what slipped planned blocks tend to go to; placeholder is what they were for.";
// Indexed by the non-stream replacement kinds in order: meetingRanOver,
// otherMeeting, otherWork, messaging, personal, nothingRecorded.
constexpr std::array<PlansSlipSentences, 6> kPlansSlipSentences = {{
    {"meeting_ran_over",
     plansCopy("When a planned block slips, it tends to overlap a meeting that ran over.", kPlansSlipComment),
     plansCopy("When a block for %@ slips, it tends to overlap a meeting that ran over.",
               kPlansSlipLabelComment),
     plansCopy("when a planned block slipped, it tended to overlap a meeting that ran over.",
               kPlansSlipComment),
     plansCopy("when a block for %@ slipped, it tended to overlap a meeting that ran over.",
               kPlansSlipLabelComment)},
    {"other_meeting",
     plansCopy("When a planned block slips, it tends to overlap another meeting.", kPlansSlipComment),
     plansCopy("When a block for %@ slips, it tends to overlap another meeting.", kPlansSlipLabelComment),
     plansCopy("when a planned block slipped, it tended to overlap another meeting.", kPlansSlipComment),
     plansCopy("when a block for %@ slipped, it tended to overlap another meeting.", kPlansSlipLabelComment)},
    {"other_work", plansCopy("When a planned block slips, it tends to go to other work.", kPlansSlipComment),
     plansCopy("When a block for %@ slips, it tends to go to other work.", kPlansSlipLabelComment),
     plansCopy("when a planned block slipped, it tended to go to other work.", kPlansSlipComment),
     plansCopy("when a block for %@ slipped, it tended to go to other work.", kPlansSlipLabelComment)},
    {"messaging", plansCopy("When a planned block slips, it tends to go to messages.", kPlansSlipComment),
     plansCopy("When a block for %@ slips, it tends to go to messages.", kPlansSlipLabelComment),
     plansCopy("when a planned block slipped, it tended to go to messages.", kPlansSlipComment),
     plansCopy("when a block for %@ slipped, it tended to go to messages.", kPlansSlipLabelComment)},
    {"personal", plansCopy("When a planned block slips, it tends to go to personal time.", kPlansSlipComment),
     plansCopy("When a block for %@ slips, it tends to go to personal time.", kPlansSlipLabelComment),
     plansCopy("when a planned block slipped, it tended to go to personal time.", kPlansSlipComment),
     plansCopy("when a block for %@ slipped, it tended to go to personal time.", kPlansSlipLabelComment)},
    {"nothing_recorded",
     plansCopy("When a planned block slips, it tends to have nothing recorded in it.", kPlansSlipComment),
     plansCopy("When a block for %@ slips, it tends to have nothing recorded in it.", kPlansSlipLabelComment),
     plansCopy("when a planned block slipped, it tended to have nothing recorded in it.", kPlansSlipComment),
     plansCopy("when a block for %@ slipped, it tended to have nothing recorded in it.",
               kPlansSlipLabelComment)},
}};

constexpr LocalizedString kPlansSlipVariant =
    plansCopy("In the last two weeks, that was less true: the blocks that slipped went to a mix of things.",
              "YOU plans fortnight: slipped blocks went to no one thing.");
constexpr LocalizedString kPlansSlipVariantLabel = plansCopy(
    "In the last two weeks, that was less true: the blocks for %@ that slipped went to a mix of things.",
    "YOU plans fortnight: slipped blocks went to no one thing; placeholder is what they were for.");

constexpr LocalizedString kPlansScheduleLine{
    "you.plans.schedule", "You started before your scheduled time on %lld of %lld workdays.",
    "YOU plans Record line: placeholders are the workdays started early and all workdays counted."};
constexpr LocalizedString kPlansScheduleSummary =
    plansCopy("Measured on %lld recorded workdays. A day starts at its first recorded activity.",
              "YOU plans evidence: placeholder is the workday count.");
constexpr LocalizedString kPlansPlannedSummary = plansCopy(
    "Measured on %lld planned blocks over %lld weeks. Time counts as recorded in a block when it went to the "
    "planned work during the block.",
    "YOU plans evidence: placeholders are the planned block count and the week count.");
constexpr LocalizedString kPlansKeptSummary = plansCopy(
    "Measured on %lld planned blocks. A block counts as kept when at least half of it went to the planned "
    "work, and missed when less than a tenth did. Morning blocks start before noon.",
    "YOU plans evidence: placeholder is the planned block count.");
constexpr LocalizedString kPlansReplacementsSummary = plansCopy(
    "Measured on %lld planned blocks that were partly kept or missed. Each is counted under what was "
    "recorded most during the rest of the block.",
    "YOU plans evidence: placeholder is the slipped block count.");
constexpr LocalizedString kPlansGoalsSummary = plansCopy(
    "Counted only since you set each goal. A workday meets the focus goal when its long stretches of focus "
    "add up to it. A week counts against the meeting cap only once it is over and every workday in it was "
    "recorded.",
    "YOU plans evidence of the goal lines.");

constexpr LocalizedString kPlansLabelFocusTime{"you.plans.label.focusTime", "focus time",
                                               "YOU plans: name of focus holds that named no stream."};

constexpr const char* kPlansPlannedLineComment =
    "YOU plans Record line: placeholders are the planned time a week, what it was for, and durations.";
constexpr LocalizedString kPlansPlannedLabelNone{
    "you.plans.planned.label.none",
    "You planned about %@ of %@ a week and recorded almost none of it in those blocks.",
    kPlansPlannedLineComment};
constexpr LocalizedString kPlansPlannedLabel{
    "you.plans.planned.label",
    "You planned about %@ of %@ a week and recorded about %@ of it in those blocks.",
    kPlansPlannedLineComment};
constexpr LocalizedString kPlansPlannedFocus{
    "you.plans.planned.focusTime",
    "You planned about %@ of focus time a week and recorded about %@ of work in those blocks.",
    kPlansPlannedLineComment};
constexpr LocalizedString kPlansPlannedFocusNone{
    "you.plans.planned.focusTime.none",
    "You planned about %@ of focus time a week and recorded almost no work in those blocks.",
    kPlansPlannedLineComment};
constexpr LocalizedString kPlansPlannedStreamNone{
    "you.plans.planned.stream.none",
    "You planned about %@ for %@ a week and recorded almost none of it in those blocks.",
    kPlansPlannedLineComment};
constexpr LocalizedString kPlansPlannedStreamNoneOther{
    "you.plans.planned.stream.noneInBlocks.other",
    "You planned about %@ for %@ a week and recorded almost none of it in those blocks, but %@ at other "
    "times.",
    kPlansPlannedLineComment};
constexpr LocalizedString kPlansPlannedStream{
    "you.plans.planned.stream",
    "You planned about %@ for %@ a week and recorded about %@ of it in those blocks.",
    kPlansPlannedLineComment};
constexpr LocalizedString kPlansPlannedStreamOther{
    "you.plans.planned.stream.other",
    "You planned about %@ for %@ a week and recorded about %@ of it in those blocks, plus %@ at other times.",
    kPlansPlannedLineComment};

constexpr LocalizedString kPlansKeptLine{
    "you.plans.kept", "You kept %lld of %lld planned blocks, partly kept %lld, and missed %lld.",
    "YOU plans Record line: placeholders are kept, all, partly kept and missed block counts."};
constexpr LocalizedString kPlansKeptHalvesLine{
    "you.plans.kept.halvesOfDay", "You kept %lld of %lld morning blocks and %lld of %lld afternoon blocks.",
    "YOU plans Record line: kept and all morning blocks, kept and all afternoon blocks."};

constexpr const char* kPlansReplacementPartComment =
    "YOU plans Record line part: placeholder is how many slipped blocks went there.";
// Indexed by YouProfilePlanReplacement::Kind (the stream entry has its own text).
constexpr std::array<LocalizedString, 7> kPlansReplacementParts = {{
    {"you.plans.replacement.meetingRanOver", "%lld overlapped a meeting that ran over",
     kPlansReplacementPartComment},
    {"you.plans.replacement.otherMeeting", "%lld overlapped another meeting", kPlansReplacementPartComment},
    {"you.plans.replacement.stream", "%lld went to %@",
     "YOU plans Record line part: placeholders are a block count and a stream name."},
    {"you.plans.replacement.otherWork", "%lld went to other work", kPlansReplacementPartComment},
    {"you.plans.replacement.messaging", "%lld went to messages", kPlansReplacementPartComment},
    {"you.plans.replacement.personal", "%lld went to personal time", kPlansReplacementPartComment},
    {"you.plans.replacement.nothingRecorded", "%lld had nothing recorded", kPlansReplacementPartComment},
}};
constexpr LocalizedString kPlansReplacementsTwo{"you.plans.replacements.two", "%@ and %@",
                                                "YOU plans: two parts of the replacements line."};
constexpr LocalizedString kPlansReplacementsThree{"you.plans.replacements.three", "%@, %@, and %@",
                                                  "YOU plans: three parts of the replacements line."};
constexpr LocalizedString kPlansReplacementsLine{
    "you.plans.replacements", "Of %lld blocks that slipped, %@.",
    "YOU plans Record line: placeholders are the slipped block count and what they went to."};

constexpr LocalizedString kPlansGoalFocus{
    "you.plans.goals.focus",
    "Since you set it, your focus goal of %@ a day was met on %lld of %lld workdays.",
    "YOU plans Record line: placeholders are the daily focus goal, workdays that met it and workdays "
    "counted."};
constexpr LocalizedString kPlansGoalMeetingCap{
    "you.plans.goals.meetingCap",
    "Since you set it, you stayed within your meeting cap of %@ a week in %lld of %lld weeks.",
    "YOU plans Record line: placeholders are the weekly meeting cap, weeks within it and weeks counted."};

constexpr LocalizedString kPlansChartAccessibility{
    "you.plans.chart.accessibility",
    "Planned and recorded time for %@, by week, from the week of %@ to the week of %@. You planned about %@ "
    "a week and recorded about %@ in those blocks.",
    "YOU plans chart text equivalent: what the time was for, the first and last week, planned and recorded "
    "time a week."};

std::int64_t plansInteger(std::size_t value) { return static_cast<std::int64_t>(value); }

std::optional<std::string> plansTemplateValue(const std::map<std::string, std::string>& values,
                                              const std::string& name) {
  const auto found = values.find(name);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

// Index into the slip sentences of a non-stream replacement.
std::size_t plansSlipIndex(YouProfilePlanReplacement::Kind kind) {
  using Kind = YouProfilePlanReplacement::Kind;
  switch (kind) {
    case Kind::meetingRanOver:
      return 0;
    case Kind::otherMeeting:
      return 1;
    case Kind::stream:
    case Kind::otherWork:
      return 2;
    case Kind::messaging:
      return 3;
    case Kind::personal:
      return 4;
    case Kind::nothingRecorded:
      break;
  }
  return 5;
}

std::optional<std::size_t> plansSlipIndexOfStoredKey(const std::optional<std::string>& key) {
  if (!key) return std::nullopt;
  for (std::size_t i = 0; i < kPlansSlipSentences.size(); ++i) {
    if (kPlansSlipSentences[i].storedKey == *key) return i;
  }
  return std::nullopt;
}

std::optional<std::string> plansLabelNameOf(const std::optional<YouProfileClaimPlanLabel>& label) {
  if (!label) return std::nullopt;
  return label->name;
}

YouProfilePlansMeasures::Label plansBlockLabel(const YouProfilePlansMeasures::Block& block) {
  if (block.planLabel) return YouProfilePlansMeasures::Label::plan(*block.planLabel);
  if (block.intendedStream) return YouProfilePlansMeasures::Label::stream(*block.intendedStream);
  return YouProfilePlansMeasures::Label::unspecified();
}

// The distinct days of the blocks that pass the test, in block order.
template <class Test>
std::vector<std::string> plansDistinctDays(const std::vector<YouProfilePlansMeasures::Block>& blocks,
                                           Test test) {
  std::vector<std::string> days;
  std::set<std::string> seen;
  for (const auto& block : blocks) {
    if (test(block) && seen.insert(block.day).second) days.push_back(block.day);
  }
  return days;
}

bool plansBlockSlipped(const YouProfilePlansMeasures::Block& block) {
  if (block.fact.plannedMs < 1) return true;
  return static_cast<double>(block.fact.onPlanMs) / static_cast<double>(block.fact.plannedMs) < 0.5;
}

struct PlansWeeklyAmounts {
  std::int64_t planned = 0;
  std::int64_t recorded = 0;
  std::int64_t other = 0;
};

PlansWeeklyAmounts plansWeeklyAmounts(const YouProfilePlansMeasures::PlannedAndRecorded& entry) {
  PlansWeeklyAmounts amounts;
  const auto weeks = static_cast<std::int64_t>(entry.weeks.size());
  if (weeks == 0) return amounts;
  for (const auto& week : entry.weeks) {
    amounts.planned += week.plannedMs;
    amounts.recorded += week.inBlocksMs;
  }
  amounts.planned /= weeks;
  amounts.recorded /= weeks;
  amounts.other = entry.otherTimeMs.value_or(0) / weeks;
  return amounts;
}

std::int64_t plansGoalMs(double hours) {
  return static_cast<std::int64_t>(std::llround(hours * 3'600'000.0));
}

}  // namespace

std::string YouProfilePlansNarrator::partPhrase(double fraction) const {
  const auto thousandths = static_cast<std::int64_t>(std::llround(fraction * 1000.0));
  return shared_.text(kPlansPartPhrases[static_cast<std::size_t>(youProfileShareBandOf(thousandths, 1000))]);
}

std::string YouProfilePlansNarrator::plannedPartClaim(const std::optional<std::string>& labelName,
                                                      bool recent, double part) const {
  const std::string phrase = partPhrase(part);
  if (labelName) {
    return shared_.format(recent ? kPlansPlannedPartRecentLabel : kPlansPlannedPartRecurringLabel,
                          {phrase, *labelName});
  }
  return shared_.format(recent ? kPlansPlannedPartRecent : kPlansPlannedPartRecurring, {phrase});
}

YouProfilePlansNarrator::HalfOfDayClaim YouProfilePlansNarrator::halfOfDayHoldClaim(
    const YouProfileHalfOfDayHold& finding) const {
  const std::optional<std::string> label = plansLabelNameOf(finding.label);
  std::string claim;
  if (label) {
    claim = shared_.format(finding.morningHoldsBetter ? kPlansHalfMorningLabel : kPlansHalfAfternoonLabel,
                           {*label});
  } else {
    claim = shared_.text(finding.morningHoldsBetter ? kPlansHalfMorning : kPlansHalfAfternoon);
  }
  return {std::move(claim), keptBlocksSentence(label, finding.morningKept, finding.afternoonKept)};
}

std::string YouProfilePlansNarrator::keptBlocksSentence(const std::optional<std::string>& labelName,
                                                        double morningKept, double afternoonKept) const {
  if (labelName) {
    return shared_.format(kPlansKeptBlocksLabel,
                          {partPhrase(morningKept), *labelName, partPhrase(afternoonKept)});
  }
  return shared_.format(kPlansKeptBlocks, {partPhrase(morningKept), partPhrase(afternoonKept)});
}

std::string YouProfilePlansNarrator::slipReplacementClaim(const YouProfileSlipReplacement& finding) const {
  if (finding.label) return slipReplacementClaimForLabel(finding.replacement, finding.label->name);
  return shared_.text(kPlansSlipSentences[plansSlipIndex(finding.replacement.kind)].recurring);
}

std::string YouProfilePlansNarrator::slipReplacementClaimForLabel(
    const YouProfilePlanReplacement& replacement, const std::string& labelName) const {
  return shared_.format(kPlansSlipSentences[plansSlipIndex(replacement.kind)].recurringLabel, {labelName});
}

std::optional<std::string> YouProfilePlansNarrator::earlierSlipClaimForLabel(
    const std::optional<std::string>& replacementKey, const std::string& labelName) const {
  const std::optional<std::size_t> index = plansSlipIndexOfStoredKey(replacementKey);
  if (!index) return std::nullopt;
  return shared_.format(kPlansSlipSentences[*index].earlierLabel, {labelName});
}

std::optional<std::string> YouProfilePlansNarrator::earlierClaim(
    std::string_view templateKey, const std::map<std::string, std::string>& values) const {
  const std::optional<std::string> label = plansTemplateValue(values, "label");
  if (templateKey == "plannedPart") {
    const std::optional<std::string> thousandthsText = plansTemplateValue(values, "thousandths");
    const std::optional<std::int64_t> thousandths =
        thousandthsText ? parsePlatformInteger(*thousandthsText) : std::nullopt;
    if (!thousandths) return std::nullopt;
    const std::string phrase = partPhrase(static_cast<double>(*thousandths) / 1000.0);
    if (label) return shared_.format(kPlansPlannedPartEarlierLabel, {phrase, *label});
    return shared_.format(kPlansPlannedPartEarlier, {phrase});
  }
  if (templateKey == "halfOfDayHold") {
    const bool afternoon = plansTemplateValue(values, "better") == std::optional<std::string>("afternoon");
    if (label)
      return shared_.format(afternoon ? kPlansHalfAfternoonEarlierLabel : kPlansHalfMorningEarlierLabel,
                            {*label});
    return shared_.text(afternoon ? kPlansHalfAfternoonEarlier : kPlansHalfMorningEarlier);
  }
  if (templateKey == "slipReplacement") {
    const std::optional<std::string> replacement = plansTemplateValue(values, "replacement");
    if (label) return earlierSlipClaimForLabel(replacement, *label);
    const std::optional<std::size_t> index = plansSlipIndexOfStoredKey(replacement);
    if (!index) return std::nullopt;
    return shared_.text(kPlansSlipSentences[*index].earlier);
  }
  return std::nullopt;
}

std::optional<std::string> YouProfilePlansNarrator::fortnightVariant(
    const YouProfileObservationFinding& finding, const YouProfileWindowMeasurement& measurement) const {
  if (const auto* planned = finding.as<YouProfilePlannedPart>()) {
    const auto* measured = std::get_if<YouProfileWindowMeasurement::PlannedPart>(&measurement.values);
    if (!measured) return std::nullopt;
    const std::string phrase = partPhrase(measured->part);
    if (planned->label) return shared_.format(kPlansPlannedPartVariantLabel, {phrase, planned->label->name});
    return shared_.format(kPlansPlannedPartVariant, {phrase});
  }
  if (const auto* half = finding.as<YouProfileHalfOfDayHold>()) {
    const auto* measured = std::get_if<YouProfileWindowMeasurement::HalfOfDayHold>(&measurement.values);
    if (!measured) return std::nullopt;
    return shared_.format(
        kPlansHalfVariant,
        {keptBlocksSentence(plansLabelNameOf(half->label), measured->morningKept, measured->afternoonKept)});
  }
  if (const auto* slip = finding.as<YouProfileSlipReplacement>()) {
    if (!std::holds_alternative<YouProfileWindowMeasurement::SlipReplacement>(measurement.values)) {
      return std::nullopt;
    }
    if (slip->label) return shared_.format(kPlansSlipVariantLabel, {slip->label->name});
    return shared_.text(kPlansSlipVariant);
  }
  return std::nullopt;
}

std::string YouProfilePlansNarrator::scheduleLine(int startedBefore, int workdays) const {
  return shared_.format(kPlansScheduleLine, {std::int64_t{startedBefore}, std::int64_t{workdays}});
}

std::string YouProfilePlansNarrator::labelName(const Measures::Label& label,
                                               const YouProfilePlansSource& plans) const {
  switch (label.kind) {
    case Measures::Label::Kind::plan: {
      const auto name = plans.planLabelNames.find(label.id);
      return name == plans.planLabelNames.end() ? std::string() : name->second;
    }
    case Measures::Label::Kind::stream: {
      const auto name = plans.streamNames.find(label.id);
      return name == plans.streamNames.end() ? std::string() : name->second;
    }
    case Measures::Label::Kind::unspecified:
      break;
  }
  return shared_.text(kPlansLabelFocusTime);
}

std::string YouProfilePlansNarrator::plannedAndRecordedLine(const Measures::PlannedAndRecorded& entry,
                                                            const YouProfilePlansSource& plans) const {
  const PlansWeeklyAmounts amounts = plansWeeklyAmounts(entry);
  const std::string planned = shared_.spokenDuration(amounts.planned);
  const std::string recorded = shared_.spokenDuration(amounts.recorded);
  const bool recordedSome = amounts.recorded >= 60'000;
  switch (entry.label.kind) {
    case Measures::Label::Kind::plan: {
      const std::string name = labelName(entry.label, plans);
      if (!recordedSome) return shared_.format(kPlansPlannedLabelNone, {planned, name});
      return shared_.format(kPlansPlannedLabel, {planned, name, recorded});
    }
    case Measures::Label::Kind::unspecified:
      if (recordedSome) return shared_.format(kPlansPlannedFocus, {planned, recorded});
      return shared_.format(kPlansPlannedFocusNone, {planned});
    case Measures::Label::Kind::stream:
      break;
  }
  const std::string name = labelName(entry.label, plans);
  const bool otherSome = amounts.other >= 900'000;
  const std::string other = shared_.spokenDuration(amounts.other);
  if (!recordedSome) {
    if (otherSome) return shared_.format(kPlansPlannedStreamNoneOther, {planned, name, other});
    return shared_.format(kPlansPlannedStreamNone, {planned, name});
  }
  if (otherSome) return shared_.format(kPlansPlannedStreamOther, {planned, name, recorded, other});
  return shared_.format(kPlansPlannedStream, {planned, name, recorded});
}

std::vector<std::string> YouProfilePlansNarrator::keptLines(const Measures::KeptCounts& counts) const {
  std::vector<std::string> lines;
  const std::int64_t total = counts.kept + counts.partlyKept + counts.missed;
  lines.push_back(shared_.format(
      kPlansKeptLine,
      {std::int64_t{counts.kept}, total, std::int64_t{counts.partlyKept}, std::int64_t{counts.missed}}));
  const std::int64_t morning = counts.morningKept + counts.morningPartlyKept + counts.morningMissed;
  const std::int64_t afternoon = counts.afternoonKept + counts.afternoonPartlyKept + counts.afternoonMissed;
  if (morning >= 2 && afternoon >= 2) {
    lines.push_back(shared_.format(kPlansKeptHalvesLine, {std::int64_t{counts.morningKept}, morning,
                                                          std::int64_t{counts.afternoonKept}, afternoon}));
  }
  return lines;
}

std::string YouProfilePlansNarrator::streamReplacementPart(int count, std::int64_t streamID,
                                                           const YouProfilePlansSource& plans) const {
  const auto name = plans.streamNames.find(streamID);
  return shared_.format(
      kPlansReplacementParts[static_cast<std::size_t>(YouProfilePlanReplacement::Kind::stream)],
      {std::int64_t{count}, name == plans.streamNames.end() ? std::string() : name->second});
}

std::string YouProfilePlansNarrator::replacementPart(const YouProfilePlanReplacement& replacement, int count,
                                                     const YouProfilePlansSource& plans) const {
  if (replacement.kind == YouProfilePlanReplacement::Kind::stream) {
    return streamReplacementPart(count, replacement.streamID.value_or(0), plans);
  }
  return shared_.format(kPlansReplacementParts[static_cast<std::size_t>(replacement.kind)],
                        {std::int64_t{count}});
}

std::string YouProfilePlansNarrator::replacementsLine(const Measures::Slips& slips,
                                                      const YouProfilePlansSource& plans) const {
  std::vector<std::string> parts;
  for (const auto& [replacement, count] : slips.entries) {
    if (parts.size() == 3) break;
    parts.push_back(replacementPart(replacement, count, plans));
  }
  std::string joined;
  if (parts.size() == 1) {
    joined = parts[0];
  } else if (parts.size() == 2) {
    joined = shared_.format(kPlansReplacementsTwo, {parts[0], parts[1]});
  } else if (parts.size() == 3) {
    joined = shared_.format(kPlansReplacementsThree, {parts[0], parts[1], parts[2]});
  }
  return shared_.format(kPlansReplacementsLine, {std::int64_t{slips.slipped}, joined});
}

YouProfilePlansNarrator::GoalProgress YouProfilePlansNarrator::goalProgress(
    const YouProfileSourceSnapshot& snapshot, const Calendar& calendar) const {
  const WorkingSchedule& schedule = snapshot.semanticState.schedule.schedule;
  GoalProgress progress;
  if (snapshot.plans.focusGoal) {
    progress.focus =
        measures_.focusGoalProgress(*snapshot.plans.focusGoal, snapshot.record, schedule, calendar);
  }
  if (snapshot.plans.meetingCap) {
    progress.meetingCap = measures_.meetingCapProgress(*snapshot.plans.meetingCap, snapshot.record, schedule,
                                                       snapshot.today, calendar);
  }
  return progress;
}

std::vector<std::string> YouProfilePlansNarrator::goalTexts(const YouProfileSourceSnapshot& snapshot,
                                                            const GoalProgress& progress) const {
  std::vector<std::string> texts;
  if (progress.focus && snapshot.plans.focusGoal) {
    texts.push_back(shared_.format(
        kPlansGoalFocus, {shared_.spokenDuration(plansGoalMs(snapshot.plans.focusGoal->hours)),
                          std::int64_t{progress.focus->met}, std::int64_t{progress.focus->counted}}));
  }
  if (progress.meetingCap && snapshot.plans.meetingCap) {
    texts.push_back(
        shared_.format(kPlansGoalMeetingCap,
                       {shared_.spokenDuration(plansGoalMs(snapshot.plans.meetingCap->hours)),
                        std::int64_t{progress.meetingCap->met}, std::int64_t{progress.meetingCap->counted}}));
  }
  return texts;
}

std::vector<std::string> YouProfilePlansNarrator::goalLines(const YouProfileSourceSnapshot& snapshot,
                                                            const Calendar& calendar) const {
  return goalTexts(snapshot, goalProgress(snapshot, calendar));
}

std::vector<YouProfileRecordLine> YouProfilePlansNarrator::recordLines(
    const YouProfileSourceSnapshot& snapshot, const Calendar& calendar) const {
  std::vector<YouProfileRecordLine> lines;
  if (YouProfileRecordHistory::activeDayCount(snapshot.record) < 5) return lines;
  const YouProfilePlansSource& plans = snapshot.plans;
  const std::vector<Measures::Block> blocks = measures_.blocks(snapshot.record, plans, calendar);
  if (!plans.focusGoal && !plans.meetingCap && !plans.scheduleSetByPerson && blocks.empty()) return lines;

  const Localizer& localizer = shared_.localizer();
  const RetentionPolicy policy = snapshot.retention;
  const auto add = [&](std::string id, std::string text, const std::vector<std::string>& days,
                       std::string summary) {
    if (auto line = youProfileRecordLineOverDays(std::move(id), std::move(text), days, std::move(summary),
                                                 policy, localizer)) {
      lines.push_back(std::move(*line));
    }
  };

  if (const auto started = measures_.startedBeforeSchedule(
          snapshot.record, snapshot.semanticState.schedule.schedule, calendar)) {
    add("record.plansAndGoals.schedule", scheduleLine(started->met, started->counted), started->days,
        shared_.format(kPlansScheduleSummary, {std::int64_t{started->counted}}));
  }

  if (blocks.size() >= 3) {
    const auto entries = measures_.plannedAndRecorded(blocks, plans, calendar);
    if (!entries.empty()) {
      const Measures::PlannedAndRecorded& first = entries.front();
      const auto ofLabel = [&](const Measures::Block& block) {
        return plansBlockLabel(block) == first.label;
      };
      const auto labelBlocks = std::count_if(blocks.begin(), blocks.end(), ofLabel);
      add("record.plansAndGoals.plannedAndRecorded", plannedAndRecordedLine(first, plans),
          plansDistinctDays(blocks, ofLabel),
          shared_.format(kPlansPlannedSummary,
                         {static_cast<std::int64_t>(labelBlocks), plansInteger(first.weeks.size())}));
    }
  }

  if (const auto counts = measures_.keptCounts(blocks)) {
    const std::vector<std::string> texts = keptLines(*counts);
    const std::vector<std::string> days =
        plansDistinctDays(blocks, [](const Measures::Block&) { return true; });
    const std::int64_t total = counts->kept + counts->partlyKept + counts->missed;
    add("record.plansAndGoals.keptAndMissed", texts[0], days, shared_.format(kPlansKeptSummary, {total}));
    if (texts.size() > 1) {
      add("record.plansAndGoals.halvesOfDay", texts[1], days, shared_.format(kPlansKeptSummary, {total}));
    }
  }

  if (const auto slips = measures_.slipReplacements(blocks, plans)) {
    add("record.plansAndGoals.replacements", replacementsLine(*slips, plans),
        plansDistinctDays(blocks, plansBlockSlipped),
        shared_.format(kPlansReplacementsSummary, {std::int64_t{slips->slipped}}));
  }

  const GoalProgress progress = goalProgress(snapshot, calendar);
  std::vector<std::string> goalDays;
  if (progress.focus) goalDays = progress.focus->days;
  if (progress.meetingCap)
    goalDays.insert(goalDays.end(), progress.meetingCap->days.begin(), progress.meetingCap->days.end());
  const std::vector<std::string> texts = goalTexts(snapshot, progress);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::string id = "record.plansAndGoals.goals";
    if (i > 0) id += "." + std::to_string(i);
    add(std::move(id), texts[i], goalDays, shared_.text(kPlansGoalsSummary));
  }
  return lines;
}

std::optional<YouProfilePlanVsRecordCopy> YouProfilePlansNarrator::planVsRecordCopy(
    const YouProfileSourceSnapshot& snapshot, const Calendar& calendar) const {
  // The active days are read in place: only their keys are needed.
  if (YouProfileRecordHistory::activeDayCount(snapshot.record) < 5) return std::nullopt;
  const std::vector<Measures::Block> blocks = measures_.blocks(snapshot.record, snapshot.plans, calendar);
  if (blocks.size() < 3) return std::nullopt;
  const auto entries = measures_.plannedAndRecorded(blocks, snapshot.plans, calendar);
  if (entries.empty() || entries.front().weeks.empty()) return std::nullopt;
  const Measures::PlannedAndRecorded& entry = entries.front();

  std::set<std::string> recordedWeeks;
  for (const auto& day : snapshot.record.days) {
    if (day.facts.activeMs <= 0) continue;
    const std::optional<ISOWeekday> weekday = YouProfileRecordHistory::weekday(day.day, calendar);
    if (!weekday) continue;
    if (auto monday = you_profile_engine::addingDays(day.day, 1 - isoWeekdayNumber(*weekday), calendar)) {
      recordedWeeks.insert(std::move(*monday));
    }
  }

  std::vector<YouProfilePlanVsRecordCopy::Week> weeks;
  const std::string& last = entry.weeks.back().weekStart;
  std::optional<std::string> week = entry.weeks.front().weekStart;
  while (week && *week <= last) {
    YouProfilePlanVsRecordCopy::Week shown{*week, std::nullopt, std::nullopt};
    if (recordedWeeks.contains(*week)) {
      shown.plannedMs = 0;
      shown.recordedMs = 0;
      for (const auto& totals : entry.weeks) {
        if (totals.weekStart != *week) continue;
        shown.plannedMs = totals.plannedMs;
        shown.recordedMs = totals.inBlocksMs;
        break;
      }
    }
    weeks.push_back(std::move(shown));
    if (*week == last) break;
    week = you_profile_engine::addingDays(*week, 7, calendar);
  }
  if (weeks.size() > 12) weeks.erase(weeks.begin(), weeks.end() - 12);
  if (weeks.size() < 2) return std::nullopt;

  YouProfilePlanVsRecordCopy copy;
  copy.label = labelName(entry.label, snapshot.plans);
  copy.earlierPeriodLabel = YouProfileSharedCopy::youDayLabel(weeks.front().weekStart);
  copy.laterPeriodLabel = YouProfileSharedCopy::youDayLabel(last);
  const PlansWeeklyAmounts amounts = plansWeeklyAmounts(entry);
  copy.accessibilityLabel =
      shared_.format(kPlansChartAccessibility,
                     {copy.label, copy.earlierPeriodLabel, copy.laterPeriodLabel,
                      shared_.spokenDuration(amounts.planned), shared_.spokenDuration(amounts.recorded)});
  copy.weeks = std::move(weeks);
  return copy;
}

}  // namespace orlune
