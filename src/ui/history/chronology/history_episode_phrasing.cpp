#include "ui/history/chronology/history_episode_phrasing.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/ascii_text.h"
#include "base/unicode_text.h"
#include "ui/history/day/history_activity_names.h"
#include "ui/history/day/history_sentence_markers.h"

namespace orlune {

namespace {

constexpr std::uint64_t kGoldenRatioStep = 0x9E3779B97F4A7C15ULL;
constexpr std::size_t kLongNameCharacters = 41;
constexpr std::size_t kShortenedCharacters = 39;

constexpr std::array<std::string_view, 4> kOneOpenings{"Worked on ", "Time on ", "Focused on ",
                                                       "Spent time on "};
constexpr std::array<std::string_view, 4> kTwoOpenings{"Worked across ", "Moved between ", "Split between ",
                                                       "Across "};
constexpr std::array<std::string_view, 3> kLeadingEndings{" leading the mix.", " the largest share.",
                                                          " out in front."};
constexpr std::array<std::string_view, 4> kDominantEndings{
    ", with %@ carrying most of the time.", ", with %@ taking the bulk of it.",
    ", with %@ accounting for most of the stretch.", ", with %@ making up most of the session."};
constexpr std::array<std::string_view, 3> kActivityOnly{
    "%@ made up most of this stretch.", "%@ is where this stretch went.", "%@ accounted for this stretch."};
constexpr std::array<std::string_view, 3> kLeadingActivityOnly{
    "The activity mix was led by %@.", "Across this stretch, the activity mix was led by %@.",
    "The mix of activities was led by %@."};

constexpr std::string_view kOneComment =
    "History episode sentence. Placeholders: named work item, leading activity (lowercase)";
constexpr std::string_view kTwoComment =
    "History episode sentence. Placeholders: two named work items, leading activity (lowercase)";
constexpr std::string_view kActivityOnlyComment =
    "History episode sentence. Placeholder: the leading activity, capitalized";
constexpr std::string_view kLeadingActivityOnlyComment =
    "History episode sentence. Placeholder: the leading activity, lowercase";

std::string_view commentFor(std::size_t names, bool dominant) {
  if (names == 0) return dominant ? kActivityOnlyComment : kLeadingActivityOnlyComment;
  return names == 1 ? kOneComment : kTwoComment;
}

// The sentence cut at its markers: text between them as plain segments,
// each marker replaced by its value; a marker of no value stays text.
SummarySegments segmentsAtMarkers(std::string_view localized, const std::vector<SummarySegment>& values) {
  constexpr std::string_view open = "\xEE\x80\x80";
  constexpr std::string_view close = "\xEE\x80\x81";
  SummarySegments out;
  std::string run;
  std::size_t at = 0;
  while (at < localized.size()) {
    const std::size_t marker = localized.find(open, at);
    if (marker == std::string_view::npos) {
      run += localized.substr(at);
      break;
    }
    run += localized.substr(at, marker - at);
    const std::size_t digits = marker + open.size();
    const std::size_t end = localized.find(close, digits);
    std::size_t index = values.size();
    if (end != std::string_view::npos && end > digits && end - digits <= 3) {
      index = 0;
      for (char c : localized.substr(digits, end - digits)) {
        index = c >= '0' && c <= '9' ? index * 10 + static_cast<std::size_t>(c - '0') : values.size();
        if (index >= values.size()) break;
      }
    }
    if (index >= values.size()) {
      run += open;
      at = digits;
      continue;
    }
    if (!run.empty()) out.push_back(SummarySegment::plain(std::exchange(run, {})));
    out.push_back(values[index]);
    at = end + close.size();
  }
  if (!run.empty()) out.push_back(SummarySegment::plain(std::move(run)));
  return out;
}

}  // namespace

std::string HistoryEpisodePhrasing::templateText(std::size_t nameCount, bool dominant, std::uint64_t seed) {
  const std::uint64_t shifted = seed + kGoldenRatioStep;  // wraps modulo 2^64
  if (nameCount == 0) {
    return std::string(dominant ? kActivityOnly[seed % 3] : kLeadingActivityOnly[seed % 3]);
  }
  std::string text(nameCount == 1 ? kOneOpenings[seed % 4] : kTwoOpenings[seed % 4]);
  text += nameCount == 1 ? "%@" : "%@ and %@";
  if (dominant) {
    text += kDominantEndings[seed % 4];
  } else {
    text += ", with %@";
    text += kLeadingEndings[shifted % 3];
  }
  return text;
}

std::string HistoryEpisodePhrasing::shortenedName(std::string_view name) {
  if (graphemeCount(name) < kLongNameCharacters) return std::string(name);
  std::string cut = trimSpacesAndTabs(graphemePrefix(name, kShortenedCharacters));
  cut += "\xE2\x80\xA6";
  return cut;
}

SummarySegments HistoryEpisodePhrasing::sentence(const std::vector<std::string>& workItems,
                                                 std::string_view activity, bool dominant, std::uint64_t seed,
                                                 const Localizer& localizer) {
  const std::size_t names = std::min<std::size_t>(workItems.size(), 2);
  std::string word = historyActivityNameInSentence(activity, localizer);
  if (names == 0 && dominant) word = capitalizedFirstCharacter(word);

  // The values stand in the sentence as markers of their position (U+E000,
  // the position, U+E001), so a translation may reorder them; only the
  // localised sentence is cut at markers, never a value.
  std::vector<SummarySegment> values;
  std::vector<FormatArgument> markers;
  for (std::size_t i = 0; i < names; ++i) {
    markers.emplace_back(historySentencePlaceholder(
        values,
        SummarySegment{shortenedName(workItems[i]), SummaryEmphasis::accent, std::nullopt, std::nullopt}));
  }
  markers.emplace_back(historySentencePlaceholder(values, SummarySegment::plain(std::move(word))));

  const std::string key = templateText(names, dominant, seed);
  const std::string localized =
      localizer.format(LocalizedString{key, key, commentFor(names, dominant)}, markers);
  return segmentsAtMarkers(localized, values);
}

}  // namespace orlune
