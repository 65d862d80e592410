#pragma once

#include <optional>
#include <vector>

namespace orlune {

// Two blocks side by side when the width allows (at least 612 × the text
// scale), else stacked. Pure geometry; the widgets measure the children.
struct WorkSummaryColumns {
  double textScale = 1;
  double leadingFraction = 0.5;
  double gap = 12;
  double rowGap = 0;

  struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const Rect&) const = default;
  };
  struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
  };
  // A child's height at a width (the widget's height for width).
  struct Child {
    double idealWidth = 0;
    double idealHeight = 0;
    // Height at a proposed width.
    double (*heightAt)(const void* context, double width) = nullptr;
    const void* context = nullptr;
    double height(double width) const { return heightAt != nullptr ? heightAt(context, width) : idealHeight; }
  };

  bool sideBySide(double width) const { return textScale * 612 <= width; }
  // The leading column's width: floor(leading fraction × (width − gap)).
  double leadingWidth(double width) const;
  double trailingWidth(double width) const;
  // With no proposed width: both ideal widths plus the gap. Any number of
  // children but two sizes to zero.
  Size size(const std::vector<Child>& children, std::optional<double> proposedWidth) const;
  // Where the two children go inside bounds; empty for any other count.
  std::vector<Rect> place(const std::vector<Child>& children, Rect bounds) const;
};

// A numeric column of a list or card: its least width (the design's width
// at the text scale) or, when wider, the widest text the list shows
// (rounded up to whole pixels), so a value of any number of digits is never
// cut and the column stays one width down the list.
double workSummaryValueColumnWidth(double leastWidth, const std::vector<double>& textWidths);

// How many of `count` side-by-side cells, `gap` apart, fit `width` when
// each must be at least `cellWidth` wide: from `count` down to 1 (0 when
// there are none); the cells then share the width equally.
int workSummaryFittingColumns(double width, double cellWidth, double gap, int count);

// The segments of a share strip laid out on a bar of `width`: 2 apart, each
// its fraction of the width less the gaps (not below 0), unsnapped.
std::vector<WorkSummaryColumns::Rect> workSummaryStripRects(const std::vector<double>& fractions,
                                                            double width, double height);

}  // namespace orlune
