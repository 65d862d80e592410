#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "ui/components/geometry.h"

namespace orlune {

// How one piece of a flowing sentence measures: its size and the distance
// from its top to its first text baseline.
struct YouFlowItemMetrics {
  double width = 0;
  double height = 0;
  double firstBaseline = 0;
  bool operator==(const YouFlowItemMetrics&) const = default;
};

// A size offered to a piece; an absent side is left to the piece.
struct YouFlowProposal {
  std::optional<double> width;
  std::optional<double> height;
  bool operator==(const YouFlowProposal&) const = default;
};

// Where the pieces go: the top-leading corner of each (in piece order,
// relative to the flow's top-leading corner), the flow's content size and
// the size each piece is placed with.
struct YouFlowArrangement {
  std::vector<PointF> offsets;
  double width = 0;
  double height = 0;
  std::vector<YouFlowProposal> proposals;
  bool operator==(const YouFlowArrangement&) const = default;
};

// Lines filled from the leading edge and broken between pieces only (the
// spaces are inside the pieces); every piece of a line sits on one
// baseline. The last piece is the trailing group (last word and trigger):
// it never changes the spacing of later lines, and on the first line the
// baseline moves down so that its top stays inside the flow. A piece wider
// than the line stands alone on its line. `minimumLineHeight` is the
// smallest distance between lines.
YouFlowArrangement youBreakFlowLines(const std::vector<YouFlowItemMetrics>& items, double lineWidth,
                                     double minimumLineHeight);

// The flow's arrangement for a line width, measured through `measure`
// (index, proposal → metrics; an unspecified proposal gives the ideal
// size) and kept for the last width asked for.
class YouSentenceFlowLayout {
 public:
  using Measure = std::function<YouFlowItemMetrics(int index, const YouFlowProposal& proposal)>;

  struct Cache {
    std::optional<double> width;
    std::optional<YouFlowArrangement> arrangement;
    bool operator==(const Cache&) const = default;
  };

  explicit YouSentenceFlowLayout(double minimumLineHeight) : minimumLineHeight_(minimumLineHeight) {}

  double minimumLineHeight() const { return minimumLineHeight_; }
  // `width` absent lays every piece on one line.
  const YouFlowArrangement& arrangement(std::optional<double> width, int count, const Measure& measure,
                                        Cache& cache) const;
  // The flow claims the whole proposed width; its height is the arrangement's.
  struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
  };
  Size sizeThatFits(std::optional<double> width, int count, const Measure& measure, Cache& cache) const;
  // The pieces changed: the cache holds nothing.
  static void invalidate(Cache& cache) { cache = Cache{}; }

 private:
  double minimumLineHeight_;
};

}  // namespace orlune
