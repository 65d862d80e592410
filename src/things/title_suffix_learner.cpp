#include "things/title_suffix_learner.h"

#include <array>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/unicode_text.h"
#include "things/pattern_characters.h"
#include "things/window_title_cleaner.h"

namespace orlune {
namespace {

constexpr std::array<std::string_view, 5> kTitleSeparators = {" - ", " \u2014 ", " \u2013 ", " | ",
                                                              " \u00B7 "};

}  // namespace

std::optional<std::string> learnTitleSuffix(const std::vector<std::string>& titles, int minimumTitles,
                                            double minimumShare) {
  std::vector<std::string> distinct;
  {
    std::unordered_set<std::string> seen;
    for (const std::string& title : titles) {
      std::string normalized = composedText(boundedText(title, kMaxWindowTitleBytes));
      if (seen.insert(normalized).second) distinct.push_back(std::move(normalized));
    }
  }
  if (static_cast<long long>(distinct.size()) < static_cast<long long>(minimumTitles)) return std::nullopt;

  // Keys point into `distinct`, which no longer changes.
  std::unordered_map<std::string_view, int> counts;
  for (const std::string& title : distinct) {
    const std::string_view text = title;
    const std::size_t earliest =
        text.size() > kMaxLearnedSuffixBytes ? text.size() - kMaxLearnedSuffixBytes : 0;
    for (std::string_view separator : kTitleSeparators) {
      std::size_t from = 0;
      while (true) {
        const std::size_t at = text.find(separator, from);
        if (at == std::string_view::npos) break;
        if (at >= earliest) ++counts[text.substr(at)];
        from = at + separator.size();
      }
    }
  }

  const double rawThreshold = minimumShare * static_cast<double>(distinct.size());
  if (rawThreshold != rawThreshold) return std::nullopt;  // a NaN share admits nothing
  const long long threshold = rawThreshold >= 9.0e18    ? static_cast<long long>(9.0e18)
                              : rawThreshold <= -9.0e18 ? static_cast<long long>(-9.0e18)
                                                        : static_cast<long long>(rawThreshold);

  std::optional<std::string_view> best;
  std::size_t bestLength = 0;
  for (const auto& [candidate, count] : counts) {
    if (count < threshold) continue;
    const std::size_t length = graphemeCount(candidate);
    if (!best || length > bestLength || (length == bestLength && candidate > *best)) {
      best = candidate;
      bestLength = length;
    }
  }
  if (!best) return std::nullopt;
  return std::string(*best);
}

std::vector<LearnedTitleSuffix> learnTitleSuffixes(const std::vector<RecordedWindowTitle>& rows) {
  std::map<std::string, std::vector<std::string>> titlesByBundle;
  for (const RecordedWindowTitle& row : rows) {
    if (!row.bundleID || !row.windowTitle || row.windowTitle->empty()) continue;
    titlesByBundle[*row.bundleID].push_back(*row.windowTitle);
  }
  std::vector<LearnedTitleSuffix> learned;
  for (const auto& [bundleID, titles] : titlesByBundle) {
    auto suffix = learnTitleSuffix(titles, kLearnedSuffixMinimumTitles, kLearnedSuffixMinimumShare);
    if (suffix && graphemeCount(*suffix) >= kLearnedSuffixMinimumCharacters) {
      learned.push_back({bundleID, std::move(*suffix)});
    }
  }
  return learned;
}

}  // namespace orlune
