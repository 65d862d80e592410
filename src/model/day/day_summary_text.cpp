#include "model/day/day_summary_text.h"

#include <algorithm>
#include <set>

#include "model/day/day_summary_phrases.h"
#include "model/day/stable_hash.h"

namespace orlune {

namespace {

using SummarySentence = LocalizedString;

// Brief days.
constexpr SummarySentence kNothingToday{"Nothing tracked yet today.", "Nothing tracked yet today.",
                                        "Today summary with no tracked activity yet."};
constexpr SummarySentence kNothingPast{"Nothing was tracked.", "Nothing was tracked.",
                                       "Past day summary with no tracked activity."};
constexpr std::string_view kBriefTodayComment =
    "Brief Today summary: focusArea is a Focus Area with duration; time is its time-of-day phrase.";
constexpr std::string_view kBriefPastComment =
    "Brief past-day summary: focusArea is a Focus Area with duration; time is its time-of-day phrase.";
constexpr SummarySentence kBriefTodayFirst{"Only one thing so far today \u2014 %@, %@.",
                                           "Only one thing so far today \u2014 %@, %@.", kBriefTodayComment};
constexpr SummarySentence kBriefTodaySecond{"Just the one thing so far \u2014 %@, %@.",
                                            "Just the one thing so far \u2014 %@, %@.", kBriefTodayComment};
constexpr SummarySentence kBriefPastFirst{"Just the one thing today \u2014 %@, %@.",
                                          "Just the one thing today \u2014 %@, %@.", kBriefPastComment};
constexpr SummarySentence kBriefPastSecond{"A short day, all of it on %@, %@.",
                                           "A short day, all of it on %@, %@.", kBriefPastComment};
constexpr SummarySentence kBriefTodayCategories{
    "Just %@ so far %@, on %@.", "Just %@ so far %@, on %@.",
    "Brief Today summary: tracked is duration, time is time-of-day phrase, categories are activity types."};
constexpr SummarySentence kBriefPastCategories{"Just %@ %@, on %@.", "Just %@ %@, on %@.",
                                               "Brief past-day summary: tracked is duration, time is "
                                               "time-of-day phrase, categories are activity types."};

// Single-bucket days.
constexpr std::string_view kSingleDetailComment =
    "Day summary detail: activity is one or two activity types; things are Focus Areas with durations.";
constexpr SummarySentence kSingleMostly{"%@, mostly %@", "%@, mostly %@", kSingleDetailComment};
constexpr SummarySentence kSingleMainly{"%@, mainly %@", "%@, mainly %@", kSingleDetailComment};
constexpr SummarySentence kSingleLargely{
    "%@, largely %@", "%@, largely %@",
    "Summary detail: activity is one or two activity types; things are Focus Areas with durations."};
constexpr SummarySentence kSingleNoFocus{
    "%@ had no clear focus.", "%@ had no clear focus.",
    "Single-bucket summary: subject is a time-of-day subject such as The afternoon."};
constexpr std::string_view kSingleTodayComment =
    "Single-bucket Today summary: subject is time-of-day; content is activity types and Focus Areas.";
constexpr std::string_view kSingleTodayPluralComment =
    "Single-bucket Today summary: subject is plural time-of-day; content is activity types and Focus Areas.";
constexpr SummarySentence kSingleTodayGone{"So far %@ has gone to %@.", "So far %@ has gone to %@.",
                                           kSingleTodayComment};
constexpr SummarySentence kSingleTodayGonePlural{"So far %@ have gone to %@.", "So far %@ have gone to %@.",
                                                 kSingleTodayPluralComment};
constexpr SummarySentence kSingleTodaySplit{"So far %@ has split between %@.",
                                            "So far %@ has split between %@.", kSingleTodayComment};
constexpr SummarySentence kSingleTodaySplitPlural{
    "So far %@ have split between %@.", "So far %@ have split between %@.", kSingleTodayPluralComment};
constexpr SummarySentence kSubjectWentTo{
    "%@ went to %@.", "%@ went to %@.",
    "Past-day summary: subject is a time-of-day noun phrase; content is activity types and Focus Areas."};
constexpr SummarySentence kSinglePastSplit{
    "%@ split between %@.", "%@ split between %@.",
    "Single-bucket past-day summary: subject is time-of-day; content is activity types and Focus Areas."};
constexpr SummarySentence kSingleTodayBeenOn{"%@, you've been on %@.", "%@, you've been on %@.",
                                             "Single-bucket Today summary: adverbial is a time-of-day "
                                             "phrase; content is activity types and Focus Areas."};
constexpr SummarySentence kAdverbialWereOn{
    "%@, you were on %@.", "%@, you were on %@.",
    "Past-day summary: time is an adverbial time-of-day phrase; content is activity types and Focus Areas."};

// Anchored days.
constexpr std::string_view kAnchoredTodayComment =
    "Anchored Today summary: focusArea is the dominant Focus Area and duration; span is the times of day it "
    "appeared.";
constexpr std::string_view kAnchoredPastComment =
    "Anchored past-day summary: focusArea is the dominant Focus Area and duration; span is the times of day "
    "it "
    "appeared.";
constexpr SummarySentence kAnchoredTodayAcross{"Most of today so far has gone to %@, across %@.",
                                               "Most of today so far has gone to %@, across %@.",
                                               kAnchoredTodayComment};
constexpr SummarySentence kAnchoredTodaySpread{"Most of today so far has gone to %@, spread across %@.",
                                               "Most of today so far has gone to %@, spread across %@.",
                                               kAnchoredTodayComment};
constexpr SummarySentence kAnchoredPastAcross{"Most of the day went to %@, across %@.",
                                              "Most of the day went to %@, across %@.", kAnchoredPastComment};
constexpr SummarySentence kAnchoredPastSpread{"Most of the day went to %@, spread across %@.",
                                              "Most of the day went to %@, spread across %@.",
                                              kAnchoredPastComment};

// Steady days.
constexpr SummarySentence kSteadyThenTwo{
    "%@, then %@", "%@, then %@",
    "Steady-day sequence: first and last are Focus Area and time-of-day details."};
constexpr SummarySentence kSteadyThenThree{
    "%@, %@, then %@", "%@, %@, then %@",
    "Steady-day sequence: first, middle and last are Focus Area and time-of-day details."};
constexpr std::string_view kSteadyTodaySpanComment =
    "Steady Today summary: activity is the leading category; detail is the time-of-day span.";
constexpr std::string_view kSteadyTodayPairsComment =
    "Steady Today summary: activity is the leading category; detail is a sequence of Focus Areas and times.";
constexpr std::string_view kSteadyPastSpanComment =
    "Steady past-day summary: activity is the leading category; detail is the time-of-day span.";
constexpr std::string_view kSteadyPastPairsComment =
    "Steady past-day summary: activity is the leading category; detail is a sequence of Focus Areas and "
    "times.";
// [today][dropped][pairs]
constexpr SummarySentence kSteadySentences[2][2][2] = {
    {{{"You stayed on %@ all day, %@.", "You stayed on %@ all day, %@.", kSteadyPastSpanComment},
      {"You stayed on %@ all day \u2014 %@.", "You stayed on %@ all day \u2014 %@.",
       kSteadyPastPairsComment}},
     {{"You stayed on %@ for most of the day, %@.", "You stayed on %@ for most of the day, %@.",
       kSteadyPastSpanComment},
      {"You stayed on %@ for most of the day \u2014 %@.", "You stayed on %@ for most of the day \u2014 %@.",
       kSteadyPastPairsComment}}},
    {{{"You've stayed on %@ all day, %@.", "You've stayed on %@ all day, %@.", kSteadyTodaySpanComment},
      {"You've stayed on %@ all day \u2014 %@.", "You've stayed on %@ all day \u2014 %@.",
       kSteadyTodayPairsComment}},
     {{"You've stayed on %@ for most of the day, %@.", "You've stayed on %@ for most of the day, %@.",
       kSteadyTodaySpanComment},
      {"You've stayed on %@ for most of the day \u2014 %@.",
       "You've stayed on %@ for most of the day \u2014 %@.", kSteadyTodayPairsComment}}},
};

// Arcs.
constexpr SummarySentence kArcStayed{" You stayed with that %@.", " You stayed with that %@.",
                                     "Continuing past-day summary: time is the next time-of-day phrase."};
constexpr SummarySentence kArcStayedToday{" You've stayed with that %@.", " You've stayed with that %@.",
                                          "Continuing Today summary: time is the next time-of-day phrase."};
constexpr SummarySentence kArcStayedOn{
    " You stayed with that %@, on %@.", " You stayed with that %@, on %@.",
    "Continuing past-day summary: time is the next time-of-day phrase; things are Focus Areas."};
constexpr SummarySentence kArcStayedOnToday{
    " You've stayed with that %@, on %@.", " You've stayed with that %@, on %@.",
    "Continuing Today summary: time is the next time-of-day phrase; things are Focus Areas."};
constexpr SummarySentence kArcWereMostly{
    "%@ were mostly %@.", "%@ were mostly %@.",
    "Opening arc summary: subject is plural time-of-day; content is activity types and Focus Areas."};
constexpr SummarySentence kArcWasMostly{
    "%@ was mostly %@.", "%@ was mostly %@.",
    "Opening arc summary: subject is time-of-day; content is activity types and Focus Areas."};
constexpr SummarySentence kArcBy{"By %@ you were on %@.", "By %@ you were on %@.",
                                 "Arc summary after earlier buckets: time is a time-of-day label; content is "
                                 "activity types and Focus Areas."};
constexpr SummarySentence kArcSinceThen{
    " Since then you've been on %@.", " Since then you've been on %@.",
    "Later Today arc summary: content is activity types and Focus Areas."};
constexpr std::string_view kArcLaterComment =
    "Later past-day arc summary: content is activity types and Focus Areas.";
constexpr SummarySentence kArcAfter{" After that, you moved to %@.", " After that, you moved to %@.",
                                    kArcLaterComment};
constexpr SummarySentence kArcFrom{" From there, you shifted to %@.", " From there, you shifted to %@.",
                                   kArcLaterComment};
constexpr SummarySentence kArcThen{" Then you moved to %@.", " Then you moved to %@.", kArcLaterComment};
constexpr SummarySentence kArcLater{" Later you were on %@.", " Later you were on %@.", kArcLaterComment};

// Mixed days.
constexpr SummarySentence kMixOfThings{"a mix of things", "a mix of things",
                                       "Day summary when no activity type clears the naming threshold."};
constexpr SummarySentence kMixedPast{
    "%@, your time went mostly to %@.", "%@, your time went mostly to %@.",
    "Mixed past-day summary: time is the day span; categoriesValue is day-level activity types."};
constexpr SummarySentence kMixedPastThings{"%@, your time went mostly to %@ \u2014 %@.",
                                           "%@, your time went mostly to %@ \u2014 %@.",
                                           "Mixed past-day summary: time is the day span; categoriesValue is "
                                           "day-level activity types; things are Focus Areas."};
constexpr SummarySentence kMixedPastDropped{
    "Your time went mostly to %@.", "Your time went mostly to %@.",
    "Mixed past-day summary with earlier buckets omitted: categoriesValue is day-level activity types."};
constexpr SummarySentence kMixedPastDroppedThings{"Your time went mostly to %@ \u2014 %@.",
                                                  "Your time went mostly to %@ \u2014 %@.",
                                                  "Mixed past-day summary with earlier buckets omitted: "
                                                  "categoriesValue is day-level activity types; things "
                                                  "are Focus Areas."};
constexpr SummarySentence kMixedToday{"So far today, your time has gone mostly to %@.",
                                      "So far today, your time has gone mostly to %@.",
                                      "Mixed Today summary: categoriesValue is day-level activity types."};
constexpr SummarySentence kMixedTodayThings{"So far today, your time has gone mostly to %@ \u2014 %@.",
                                            "So far today, your time has gone mostly to %@ \u2014 %@.",
                                            "Mixed Today summary: categoriesValue is day-level activity "
                                            "types; things are Focus Areas with durations."};

constexpr std::int64_t kBriefSingleBucketMs = 1'500'000;
constexpr double kSummaryAnchorShare = 0.45;
constexpr std::uint64_t kBriefSalt = 0;
constexpr std::uint64_t kSingleSalt = 1;
constexpr std::uint64_t kAnchoredSalt = 2;
constexpr std::uint64_t kOpeningSalt = 5;

SummarySegments summaryPlainValue(std::string text) { return {SummarySegment::plain(std::move(text))}; }

void appendSummarySentence(SummarySegments& out, SummarySegments sentence) {
  out.insert(out.end(), std::make_move_iterator(sentence.begin()), std::make_move_iterator(sentence.end()));
}

bool summaryBucketListsThing(const BucketBreakdown& bucket, std::string_view label) {
  return std::any_of(bucket.topThings.begin(), bucket.topThings.end(),
                     [&](const BucketThing& thing) { return thing.label == label; });
}

class DaySummaryWriter {
 public:
  DaySummaryWriter(const DayRollup& rollup, const DayShape& shape, std::uint64_t seed,
                   const Localizer& localizer)
      : rollup_(rollup), shape_(shape), seed_(seed), localizer_(localizer) {}

  SummarySegments write() const {
    switch (shape_.shape.kind) {
      case DayNarrativeShape::Kind::brief:
        return brief();
      case DayNarrativeShape::Kind::single:
        return single();
      case DayNarrativeShape::Kind::anchored:
        return shape_.anchor ? anchored(*shape_.anchor) : arc();
      case DayNarrativeShape::Kind::steady:
        return steady(shape_.shape.steadyCategory);
      case DayNarrativeShape::Kind::arc:
        return arc();
      case DayNarrativeShape::Kind::mixed:
        return mixed();
    }
    return arc();
  }

 private:
  SummarySegments sentence(const SummarySentence& entry, std::vector<SummarySegments> values) const {
    return summaryLocalizedSegments(localizer_, entry, std::move(values));
  }

  SummarySegments brief() const {
    const bool today = shape_.isToday;
    if (shape_.buckets.empty())
      return summaryPlainValue(localizer_.text(today ? kNothingToday : kNothingPast));
    const BucketBreakdown& bucket = shape_.buckets.front();
    SummarySegments time = summaryPlainValue(summaryTimeOfDayAdverbial(bucket.label, localizer_));
    if (!bucket.topThings.empty()) {
      const BucketThing& first = bucket.topThings.front();
      SummarySegments thing{summaryThingSegment(first.label, first.duration, first.icon, localizer_)};
      const bool firstVariant = summaryVariant(kSummaryBriefVariants, seed_, kBriefSalt) == "first";
      const SummarySentence& entry = today ? (firstVariant ? kBriefTodayFirst : kBriefTodaySecond)
                                           : (firstVariant ? kBriefPastFirst : kBriefPastSecond);
      return sentence(entry, {std::move(thing), std::move(time)});
    }
    return sentence(
        today ? kBriefTodayCategories : kBriefPastCategories,
        {summaryPlainValue(rollup_.tracked), std::move(time), summaryActivitySegments(bucket, localizer_)});
  }

  SummarySegments single() const {
    const BucketBreakdown& bucket = shape_.buckets.front();
    const auto named = summaryNamedCategories(bucket);
    SummarySegments content;
    if (!named.empty() && !bucket.topThings.empty()) {
      const std::string_view variant = summaryVariant(kSummarySingleVariants, seed_, kSingleSalt);
      const SummarySentence& entry = variant == "mainly"    ? kSingleMainly
                                     : variant == "largely" ? kSingleLargely
                                                            : kSingleMostly;
      content = sentence(entry, {summaryActivitySegments(bucket, localizer_),
                                 summaryBucketThingSegments(bucket.topThings, localizer_)});
    } else if (!named.empty()) {
      content = summaryActivitySegments(bucket, localizer_);
    } else if (!bucket.topThings.empty()) {
      content = summaryBucketThingSegments(bucket.topThings, localizer_);
    } else {
      return sentence(
          kSingleNoFocus,
          {summaryPlainValue(summaryCapitalized(summaryTimeOfDayNoun(bucket.label, localizer_)))});
    }

    const bool today = shape_.isToday;
    const bool split = named.size() >= 2;
    if (summaryLabelLeadsWithSubject(bucket.label)) {
      std::string subject = summaryTimeOfDayNoun(bucket.label, localizer_);
      if (!today) subject = summaryCapitalized(subject);
      const SummarySentence* entry = nullptr;
      if (today) {
        const bool plural = bucket.label == "the wee hours";
        entry = split ? (plural ? &kSingleTodaySplitPlural : &kSingleTodaySplit)
                      : (plural ? &kSingleTodayGonePlural : &kSingleTodayGone);
      } else {
        entry = split ? &kSinglePastSplit : &kSubjectWentTo;
      }
      return sentence(*entry, {summaryPlainValue(std::move(subject)), std::move(content)});
    }
    const std::string adverbial = summaryCapitalized(summaryTimeOfDayAdverbial(bucket.label, localizer_));
    return sentence(today ? kSingleTodayBeenOn : kAdverbialWereOn,
                    {summaryPlainValue(adverbial), std::move(content)});
  }

  SummarySegments anchored(const RollupThing& anchor) const {
    SummarySegments thing{summaryThingSegment(anchor.label, anchor.duration, anchor.icon, localizer_)};
    SummarySegments span = summaryPlainValue(
        summaryBucketSpan(summaryBucketsContaining(anchor.label, shape_.buckets), localizer_));
    const bool across = summaryVariant(kSummaryAnchoredVariants, seed_, kAnchoredSalt) == "across";
    const SummarySentence& entry = shape_.isToday ? (across ? kAnchoredTodayAcross : kAnchoredTodaySpread)
                                                  : (across ? kAnchoredPastAcross : kAnchoredPastSpread);
    return sentence(entry, {std::move(thing), std::move(span)});
  }

  SummarySegments steady(const std::string& categoryName) const {
    SummarySegments category{{categoryName, SummaryEmphasis::category, categoryName, {}}};
    std::vector<SummarySegments> details;
    for (const BucketBreakdown& bucket : shape_.buckets) {
      if (bucket.topThings.empty()) continue;
      details.push_back(summarySteadyDetail(bucket.topThings.front(), bucket.label, localizer_));
    }
    const bool pairs = !details.empty();
    SummarySegments detail;
    if (!pairs) {
      detail = summaryPlainValue(summaryBucketSpan(shape_.buckets, localizer_));
    } else if (details.size() == 1) {
      detail = std::move(details.front());
    } else if (details.size() == 2) {
      detail = sentence(kSteadyThenTwo, std::move(details));
    } else {
      details.resize(3);
      detail = sentence(kSteadyThenThree, std::move(details));
    }
    const SummarySentence& entry =
        kSteadySentences[shape_.isToday ? 1 : 0][shape_.droppedEarlierBuckets ? 1 : 0][pairs ? 1 : 0];
    return sentence(entry, {std::move(category), std::move(detail)});
  }

  static std::set<std::string> namedSet(const BucketBreakdown& bucket) {
    std::set<std::string> names;
    for (const BucketCategory& category : summaryNamedCategories(bucket)) names.insert(category.name);
    return names;
  }

  SummarySegments arc() const {
    SummarySegments out;
    const auto& buckets = shape_.buckets;
    std::set<std::string> previous;
    for (std::size_t i = 0; i < buckets.size(); ++i) {
      const BucketBreakdown& bucket = buckets[i];
      const bool last = shape_.isToday && i + 1 == buckets.size();
      std::set<std::string> current = namedSet(bucket);
      if (!current.empty() && current == previous) {
        appendSummarySentence(out, continuation(bucket, last));
      } else {
        appendSummarySentence(out, newTurn(bucket, i, last));
      }
      previous = std::move(current);
    }
    return out;
  }

  SummarySegments continuation(const BucketBreakdown& bucket, bool last) const {
    SummarySegments cont = summaryPlainValue(summaryContinuation(bucket.label, localizer_));
    if (bucket.topThings.empty()) return sentence(last ? kArcStayedToday : kArcStayed, {std::move(cont)});
    return sentence(last ? kArcStayedOnToday : kArcStayedOn,
                    {std::move(cont), summaryBucketThingSegments(bucket.topThings, localizer_)});
  }

  SummarySegments newTurn(const BucketBreakdown& bucket, std::size_t index, bool last) const {
    SummarySegments detail = summaryBucketDetail(bucket, seed_, index, localizer_);
    if (index == 0 && !shape_.droppedEarlierBuckets) {
      if (summaryLabelLeadsWithSubject(bucket.label)) {
        SummarySegments subject =
            summaryPlainValue(summaryCapitalized(summaryTimeOfDayNoun(bucket.label, localizer_)));
        const SummarySentence* entry = &kArcWasMostly;
        if (summaryVariant(kSummaryOpeningVariants, seed_, kOpeningSalt) == "went") {
          entry = &kSubjectWentTo;
        } else if (bucket.label == "the wee hours") {
          entry = &kArcWereMostly;
        }
        return sentence(*entry, {std::move(subject), std::move(detail)});
      }
      return sentence(
          kAdverbialWereOn,
          {summaryPlainValue(summaryCapitalized(summaryTimeOfDayAdverbial(bucket.label, localizer_))),
           std::move(detail)});
    }
    if (index == 0) {
      return sentence(kArcBy,
                      {summaryPlainValue(summaryTimeOfDayNoun(bucket.label, localizer_)), std::move(detail)});
    }
    if (last) return sentence(kArcSinceThen, {std::move(detail)});
    const std::string_view variant = summaryRotatingVariant(kSummaryLaterVariants, seed_, index - 1);
    const SummarySentence& entry = variant == "after"  ? kArcAfter
                                   : variant == "from" ? kArcFrom
                                   : variant == "then" ? kArcThen
                                                       : kArcLater;
    return sentence(entry, {std::move(detail)});
  }

  SummarySegments mixed() const {
    std::vector<SummarySegments> lists;
    for (const RollupCategory& category : rollup_.categories) {
      if (lists.size() == 2) break;
      if (category.pct < 12) continue;
      lists.push_back({{category.name, SummaryEmphasis::category, category.name, {}},
                       summaryPercentSegment(category.pct, localizer_)});
    }
    SummarySegments categories = lists.empty() ? summaryPlainValue(localizer_.text(kMixOfThings))
                                               : summaryJoinedList(std::move(lists), localizer_);
    const bool withThings = !rollup_.things.empty();
    std::vector<SummarySegments> values;
    const SummarySentence* entry = nullptr;
    if (shape_.isToday) {
      entry = withThings ? &kMixedTodayThings : &kMixedToday;
    } else if (shape_.droppedEarlierBuckets) {
      entry = withThings ? &kMixedPastDroppedThings : &kMixedPastDropped;
    } else {
      entry = withThings ? &kMixedPastThings : &kMixedPast;
      values.push_back(summaryPlainValue(summaryCapitalized(summaryDayTimeSpan(shape_.buckets, localizer_))));
    }
    values.push_back(std::move(categories));
    if (withThings) values.push_back(summaryRollupThingSegments(rollup_.things, 3, localizer_));
    return sentence(*entry, std::move(values));
  }

  const DayRollup& rollup_;
  const DayShape& shape_;
  std::uint64_t seed_;
  const Localizer& localizer_;
};

}  // namespace

DayShape DayShape::make(const DayRollup& rollup, bool isToday) {
  DayShape shape;
  shape.isToday = isToday;
  shape.buckets = rollup.buckets;
  if (shape.buckets.size() >= 4) {
    shape.buckets.erase(shape.buckets.begin(), shape.buckets.end() - 3);
    shape.droppedEarlierBuckets = true;
  }
  const auto& kept = shape.buckets;

  if (!rollup.things.empty() && kept.size() >= 2 && rollup.trackedMs >= 1) {
    const RollupThing& first = rollup.things.front();
    const double share = static_cast<double>(first.ms) / static_cast<double>(rollup.trackedMs);
    const auto appearances = std::count_if(kept.begin(), kept.end(), [&](const BucketBreakdown& bucket) {
      return summaryBucketListsThing(bucket, first.label);
    });
    if (share >= kSummaryAnchorShare && appearances >= 2) shape.anchor = first;
  }

  using Kind = DayNarrativeShape::Kind;
  if (kept.empty()) {
    shape.shape.kind = Kind::brief;
  } else if (kept.size() == 1) {
    shape.shape.kind = rollup.trackedMs < kBriefSingleBucketMs ? Kind::brief : Kind::single;
  } else if (shape.anchor) {
    shape.shape.kind = Kind::anchored;
  } else {
    std::vector<std::string> leaders;
    for (const BucketBreakdown& bucket : kept) {
      if (!bucket.topCategories.empty()) leaders.push_back(bucket.topCategories.front().name);
    }
    const bool allSame = std::all_of(leaders.begin(), leaders.end(),
                                     [&](const std::string& name) { return name == leaders.front(); });
    if (leaders.size() == kept.size() && allSame) {
      shape.shape.kind = Kind::steady;
      shape.shape.steadyCategory = leaders.front();
    } else {
      std::set<std::string> distinct(leaders.begin(), leaders.end());
      shape.shape.kind = distinct.size() < leaders.size() ? Kind::mixed : Kind::arc;
    }
  }
  return shape;
}

std::string summarySeedText(const DayRollup& rollup) {
  std::string text = std::to_string(rollup.trackedMs);
  text += '|';
  text += rollup.longestFocus;
  text += '|';
  for (std::size_t i = 0; i < rollup.buckets.size(); ++i) {
    if (i > 0) text += ',';
    text += rollup.buckets[i].key;
    text += ':';
    text += std::to_string(rollup.buckets[i].ms);
  }
  text += '|';
  for (std::size_t i = 0; i < rollup.things.size(); ++i) {
    if (i > 0) text += ',';
    text += rollup.things[i].label;
  }
  return text;
}

std::uint64_t summarySeed(const DayRollup& rollup) { return stableHash(summarySeedText(rollup)); }

SummarySegments renderDaySummary(const DayRollup& rollup, bool isToday, const Localizer& localizer) {
  const DayShape shape = DayShape::make(rollup, isToday);
  const std::uint64_t seed = summarySeed(rollup);
  SummarySegments segments = DaySummaryWriter(rollup, shape, seed, localizer).write();
  if (segments.empty())
    segments.push_back(SummarySegment::plain(localizer.text(isToday ? kNothingToday : kNothingPast)));
  return segments;
}

}  // namespace orlune
