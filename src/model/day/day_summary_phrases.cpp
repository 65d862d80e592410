#include "model/day/day_summary_phrases.h"

#include "base/unicode_text.h"
#include "model/day/localized_template.h"

namespace orlune {

namespace {

struct TimeOfDayPhrases {
  std::string_view label;
  LocalizedString noun;
  LocalizedString adverbial;
};

constexpr std::array<TimeOfDayPhrases, 6> kTimeOfDayPhrases{{
    {"the wee hours",
     {"the wee hours", "the wee hours", "Earliest time-of-day bucket as a noun phrase."},
     {"in the wee hours", "in the wee hours", "Time-of-day adverbial for the earliest bucket."}},
    {"the morning",
     {"the morning", "the morning", "Morning time-of-day bucket as a noun phrase."},
     {"in the morning", "in the morning", "Time-of-day adverbial for morning."}},
    {"midday",
     {"midday", "midday", "Midday time-of-day bucket as a noun phrase."},
     {"at midday", "at midday", "Time-of-day adverbial for midday."}},
    {"the afternoon",
     {"the afternoon", "the afternoon", "Afternoon time-of-day bucket as a noun phrase."},
     {"in the afternoon", "in the afternoon", "Time-of-day adverbial for afternoon."}},
    {"the evening",
     {"the evening", "the evening", "Evening time-of-day bucket as a noun phrase."},
     {"in the evening", "in the evening", "Time-of-day adverbial for evening."}},
    {"late at night",
     {"summary.time.lateNight.noun", "late at night", "Late-night time-of-day bucket label used in spans."},
     {"summary.time.lateNight.adverbial", "late at night", "Time-of-day adverbial for late night."}},
}};

constexpr LocalizedString kPhrasePercent{
    " (%lld%%)", " (%lld%%)", "Category percentage: percent is the category's numeric share of the bucket."};
constexpr LocalizedString kPhraseOtherWork{"other work", "other work",
                                           "Fallback activity type when a bucket has no named category."};
constexpr LocalizedString kPhraseThing{"%@ (%@)", "%@ (%@)",
                                       "Focus Area and duration: first value is the user-facing Focus Area "
                                       "name; second is its tracked duration."};
constexpr LocalizedString kPhraseListTwo{"summary.list.two", "%@ and %@",
                                         "List of two summary values: first value, second value."};
constexpr LocalizedString kPhraseListThree{
    "%@, %@ and %@", "%@, %@ and %@",
    "List of three summary values: first value, second value, third value."};
constexpr LocalizedString kPhraseWholeDaySpan{"the day", "the day", "Whole-day span in a day summary."};
constexpr LocalizedString kPhraseSpanTwo{"summary.bucketSpan.two", "%@ and %@",
                                         "Bucket span: first and last are time-of-day names."};
constexpr LocalizedString kPhraseSpanThrough{"summary.bucketSpan.through", "%@ through %@",
                                             "Bucket span: first and last are time-of-day names."};
constexpr LocalizedString kPhraseOverTheDay{"over the day", "over the day",
                                            "Whole-day time span in a mixed day summary."};
constexpr LocalizedString kPhraseBetween{"between %@ and %@", "between %@ and %@",
                                         "Time span: first and last are time-of-day bucket names."};
constexpr LocalizedString kPhraseFromThrough{"from %@ through %@", "from %@ through %@",
                                             "Time span: first and last are time-of-day bucket names."};
constexpr LocalizedString kPhraseSteadyDetail{
    "summary.steady.detail", "%@ %@",
    "Steady-day detail: focusArea is a Focus Area and duration; time is when it appeared."};
constexpr LocalizedString kPhraseInto{
    "into %@", "into %@", "Continuation into a time-of-day bucket; bucket is the time-of-day name."};
constexpr LocalizedString kPhraseThrough{
    "through %@", "through %@",
    "Continuation through a time-of-day bucket; bucket is an adverbial time-of-day phrase."};
constexpr LocalizedString kPhraseDetailMostly{
    "%@, mostly %@", "%@, mostly %@",
    "Day summary detail: activity is one or two activity types; things are Focus Areas with durations."};
constexpr LocalizedString kPhraseDetailMainly{
    "%@, mainly %@", "%@, mainly %@",
    "Day summary detail: activity is one or two activity types; things are Focus Areas with durations."};
constexpr LocalizedString kPhraseDetailDash{
    "%@ \u2014 %@", "%@ \u2014 %@",
    "Arc detail: activity is one or two activity types; things are Focus Areas with durations."};

const TimeOfDayPhrases* timeOfDayPhrasesFor(std::string_view label) {
  for (const auto& phrases : kTimeOfDayPhrases) {
    if (phrases.label == label) return &phrases;
  }
  return nullptr;
}

bool isSpaceOrTabForCut(char32_t c) { return isWhitespace(c); }

// Trims white space (spaces and tabs of any width) from both ends.
std::string trimCutLabel(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!isSpaceOrTabForCut(decodeUtf8(text, next))) break;
    begin = next;
  }
  std::size_t end = begin;
  std::size_t offset = begin;
  while (offset < text.size()) {
    const char32_t c = decodeUtf8(text, offset);
    if (!isSpaceOrTabForCut(c)) end = offset;
  }
  return std::string(text.substr(begin, end - begin));
}

}  // namespace

SummarySegments summaryLocalizedSegments(const Localizer& localizer, const LocalizedString& entry,
                                         std::vector<SummarySegments> values) {
  SegmentTemplate sentence;
  std::vector<FormatArgument> markers;
  markers.reserve(values.size());
  for (auto& value : values) markers.emplace_back(sentence.placeholder(std::move(value)));
  return sentence.segments(localizer.format(entry, markers));
}

std::string summaryTimeOfDayNoun(std::string_view bucketLabel, const Localizer& localizer) {
  if (const auto* phrases = timeOfDayPhrasesFor(bucketLabel)) return localizer.text(phrases->noun);
  return std::string(bucketLabel);
}

std::string summaryTimeOfDayAdverbial(std::string_view bucketLabel, const Localizer& localizer) {
  if (const auto* phrases = timeOfDayPhrasesFor(bucketLabel)) return localizer.text(phrases->adverbial);
  if (bucketLabel.starts_with("the ")) return "in " + std::string(bucketLabel);
  return std::string(bucketLabel);
}

bool summaryLabelLeadsWithSubject(std::string_view bucketLabel) {
  return bucketLabel.starts_with("the ") || bucketLabel == "midday";
}

std::string summaryCapitalized(std::string_view text) { return capitalizedFirstCharacter(text); }

std::string_view summaryVariant(std::span<const std::string_view> table, std::uint64_t seed,
                                std::uint64_t salt) {
  if (table.empty()) return {};
  const std::uint64_t mixed = seed + salt * 0x9E3779B97F4A7C15ULL;
  return table[static_cast<std::size_t>(mixed % table.size())];
}

std::string_view summaryRotatingVariant(std::span<const std::string_view> table, std::uint64_t seed,
                                        std::uint64_t offset) {
  if (table.empty()) return {};
  const std::uint64_t length = table.size();
  return table[static_cast<std::size_t>(((seed % length) + offset % length) % length)];
}

std::vector<BucketCategory> summaryNamedCategories(const BucketBreakdown& bucket) {
  std::vector<BucketCategory> kept;
  for (const BucketCategory& category : bucket.topCategories) {
    if (category.pct >= 12) kept.push_back(category);
  }
  if (kept.size() > 2) kept.resize(2);
  if (kept.size() == 2 && kept[1].pct < 25 && kept[0].pct > 2 * kept[1].pct) kept.pop_back();
  return kept;
}

SummarySegment summaryPercentSegment(std::int64_t pct, const Localizer& localizer) {
  return {localizer.format(kPhrasePercent, {pct}), SummaryEmphasis::accent, {}, {}};
}

SummarySegments summaryActivitySegments(const BucketBreakdown& bucket, const Localizer& localizer) {
  const auto named = summaryNamedCategories(bucket);
  if (named.empty()) return {SummarySegment::plain(localizer.text(kPhraseOtherWork))};
  std::vector<SummarySegments> lists;
  for (const BucketCategory& category : named) {
    SummarySegments list{{category.name, SummaryEmphasis::category, category.name, {}}};
    if (!(named.size() == 1 && category.pct >= 90))
      list.push_back(summaryPercentSegment(category.pct, localizer));
    lists.push_back(std::move(list));
  }
  return summaryJoinedList(std::move(lists), localizer);
}

SummarySegment summaryThingSegment(std::string_view label, std::string_view duration, const SummaryIcon& icon,
                                   const Localizer& localizer) {
  std::string shown(label);
  if (graphemeCount(label) >= 41) shown = trimCutLabel(graphemePrefix(label, 39)) + "\u2026";
  return {localizer.format(kPhraseThing, {std::move(shown), std::string(duration)}),
          SummaryEmphasis::accent,
          {},
          icon};
}

SummarySegments summaryBucketThingSegments(const std::vector<BucketThing>& things,
                                           const Localizer& localizer) {
  std::vector<SummarySegments> lists;
  for (std::size_t i = 0; i < things.size() && i < 2; ++i) {
    lists.push_back({summaryThingSegment(things[i].label, things[i].duration, things[i].icon, localizer)});
  }
  return summaryJoinedList(std::move(lists), localizer);
}

SummarySegments summaryRollupThingSegments(const std::vector<RollupThing>& things, std::size_t limit,
                                           const Localizer& localizer) {
  std::vector<SummarySegments> lists;
  for (std::size_t i = 0; i < things.size() && i < limit; ++i) {
    lists.push_back({summaryThingSegment(things[i].label, things[i].duration, things[i].icon, localizer)});
  }
  return summaryJoinedList(std::move(lists), localizer);
}

SummarySegments summaryJoinedList(std::vector<SummarySegments> lists, const Localizer& localizer) {
  if (lists.empty()) return {};
  if (lists.size() == 1) return std::move(lists.front());
  if (lists.size() == 2) return summaryLocalizedSegments(localizer, kPhraseListTwo, std::move(lists));
  lists.resize(3);
  return summaryLocalizedSegments(localizer, kPhraseListThree, std::move(lists));
}

std::string summaryBucketSpan(const std::vector<BucketBreakdown>& buckets, const Localizer& localizer) {
  if (buckets.empty()) return localizer.text(kPhraseWholeDaySpan);
  const std::string first = summaryTimeOfDayNoun(buckets.front().label, localizer);
  if (buckets.size() == 1) return first;
  const std::string last = summaryTimeOfDayNoun(buckets.back().label, localizer);
  return localizer.format(buckets.size() == 2 ? kPhraseSpanTwo : kPhraseSpanThrough, {first, last});
}

std::string summaryDayTimeSpan(const std::vector<BucketBreakdown>& buckets, const Localizer& localizer) {
  if (buckets.empty()) return localizer.text(kPhraseOverTheDay);
  if (buckets.size() == 1) return summaryTimeOfDayAdverbial(buckets.front().label, localizer);
  const std::string first = summaryTimeOfDayNoun(buckets.front().label, localizer);
  const std::string last = summaryTimeOfDayNoun(buckets.back().label, localizer);
  return localizer.format(buckets.size() == 2 ? kPhraseBetween : kPhraseFromThrough, {first, last});
}

std::vector<BucketBreakdown> summaryBucketsContaining(std::string_view thingLabel,
                                                      const std::vector<BucketBreakdown>& buckets) {
  std::vector<BucketBreakdown> containing;
  for (const BucketBreakdown& bucket : buckets) {
    for (const BucketThing& thing : bucket.topThings) {
      if (thing.label == thingLabel) {
        containing.push_back(bucket);
        break;
      }
    }
  }
  return containing;
}

SummarySegments summarySteadyDetail(const BucketThing& thing, std::string_view bucketLabel,
                                    const Localizer& localizer) {
  return summaryLocalizedSegments(
      localizer, kPhraseSteadyDetail,
      {{summaryThingSegment(thing.label, thing.duration, thing.icon, localizer)},
       {SummarySegment::plain(summaryTimeOfDayAdverbial(bucketLabel, localizer))}});
}

std::string summaryContinuation(std::string_view bucketLabel, const Localizer& localizer) {
  if (summaryLabelLeadsWithSubject(bucketLabel)) {
    return localizer.format(kPhraseInto, {summaryTimeOfDayNoun(bucketLabel, localizer)});
  }
  return localizer.format(kPhraseThrough, {summaryTimeOfDayAdverbial(bucketLabel, localizer)});
}

SummarySegments summaryBucketDetail(const BucketBreakdown& bucket, std::uint64_t seed,
                                    std::size_t bucketIndex, const Localizer& localizer) {
  SummarySegments activity = summaryActivitySegments(bucket, localizer);
  if (bucket.topThings.empty()) return activity;
  SummarySegments things = summaryBucketThingSegments(bucket.topThings, localizer);
  const std::string_view chosen = summaryRotatingVariant(kSummaryDetailVariants, seed, bucketIndex);
  const LocalizedString& entry = chosen == "mostly"   ? kPhraseDetailMostly
                                 : chosen == "mainly" ? kPhraseDetailMainly
                                                      : kPhraseDetailDash;
  return summaryLocalizedSegments(localizer, entry, {std::move(activity), std::move(things)});
}

void appendPlainSegment(std::string text, SummarySegments& segments) {
  if (!text.empty()) segments.push_back(SummarySegment::plain(std::move(text)));
}

}  // namespace orlune
