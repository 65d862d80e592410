#include "ui/you/you_sentence_flow_layout.h"

#include <algorithm>

namespace orlune {

YouFlowArrangement youBreakFlowLines(const std::vector<YouFlowItemMetrics>& items, double lineWidth,
                                     double minimumLineHeight) {
  YouFlowArrangement result;
  const std::size_t n = items.size();
  if (n == 0) return result;
  const std::size_t trailing = n - 1;

  // Lines as [first, end) ranges of pieces.
  std::vector<std::pair<std::size_t, std::size_t>> lines{{0, 0}};
  double x = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (x > 0 && x + items[i].width > lineWidth) {
      lines.push_back({i, i});
      x = 0;
    }
    lines.back().second = i + 1;
    x += items[i].width;
  }

  // The line metrics come from the words no taller than a line; a word that
  // wrapped inside itself would otherwise spread every line.
  std::vector<std::size_t> reference;
  for (std::size_t i = 0; i < trailing; ++i) {
    if (items[i].height <= minimumLineHeight) reference.push_back(i);
  }
  if (reference.empty()) {
    for (std::size_t i = 0; i < trailing; ++i) reference.push_back(i);
  }
  if (n == 1) reference.push_back(0);
  double ascent = 0;
  double descent = 0;
  for (const std::size_t i : reference) {
    ascent = std::max(ascent, items[i].firstBaseline);
    descent = std::max(descent, items[i].height - items[i].firstBaseline);
  }
  const double lineHeight = std::max(minimumLineHeight, ascent + descent);
  const double halfLeading = (lineHeight - ascent - descent) * 0.5;
  const double baselineOffset = ascent + halfLeading;
  const double standardDescent = lineHeight - baselineOffset;

  result.offsets.resize(n);
  double previousBaseline = 0;
  double previousDescent = 0;
  double lastBottom = 0;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const auto [first, end] = lines[l];
    double lineAscent = baselineOffset;
    double lineDescent = standardDescent;
    double firstLineBaseline = baselineOffset;
    for (std::size_t i = first; i < end; ++i) {
      firstLineBaseline = std::max(firstLineBaseline, items[i].firstBaseline);
      if (i == trailing) continue;
      lineAscent = std::max(lineAscent, items[i].firstBaseline);
      lineDescent = std::max(lineDescent, items[i].height - items[i].firstBaseline);
    }
    const double baseline = l == 0 ? firstLineBaseline : previousBaseline + previousDescent + lineAscent;
    double lineX = 0;
    for (std::size_t i = first; i < end; ++i) {
      result.offsets[i] = {lineX, baseline - items[i].firstBaseline};
      lineX += items[i].width;
      result.height = std::max(result.height, result.offsets[i].y + items[i].height);
    }
    result.width = std::max(result.width, lineX);
    lastBottom = std::max(lastBottom, baseline + lineDescent);
    previousBaseline = baseline;
    previousDescent = lineDescent;
  }
  result.height = std::max(result.height, lastBottom);
  return result;
}

const YouFlowArrangement& YouSentenceFlowLayout::arrangement(std::optional<double> width, int count,
                                                             const Measure& measure, Cache& cache) const {
  if (cache.arrangement && cache.width == width) return *cache.arrangement;
  const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
  std::vector<YouFlowItemMetrics> ideal(n);
  double total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ideal[i] = measure(static_cast<int>(i), YouFlowProposal{});
    total += ideal[i].width;
  }
  const double lineWidth = width.value_or(total);
  std::vector<YouFlowProposal> proposals(n);
  std::vector<YouFlowItemMetrics> metrics(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (lineWidth < ideal[i].width) {
      proposals[i] = {lineWidth, std::nullopt};
      const YouFlowItemMetrics wrapped = measure(static_cast<int>(i), proposals[i]);
      metrics[i] = {std::min(lineWidth, wrapped.width), wrapped.height, wrapped.firstBaseline};
    } else {
      proposals[i] = {ideal[i].width, ideal[i].height};
      metrics[i] = ideal[i];
    }
  }
  YouFlowArrangement arranged = youBreakFlowLines(metrics, lineWidth, minimumLineHeight_);
  arranged.proposals = std::move(proposals);
  cache.width = width;
  cache.arrangement = std::move(arranged);
  return *cache.arrangement;
}

YouSentenceFlowLayout::Size YouSentenceFlowLayout::sizeThatFits(std::optional<double> width, int count,
                                                                const Measure& measure, Cache& cache) const {
  const YouFlowArrangement& arranged = arrangement(width, count, measure, cache);
  return {width.value_or(arranged.width), arranged.height};
}

}  // namespace orlune
