#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace orlune {

// The small capsule that picks one value out of a short fixed list. Its
// value text keeps the width of the widest label, so the pill never changes
// width when the value does. Sizes in pixels.
struct ControlPillLayout {
  static constexpr double kSidePadding = 12;
  static constexpr double kVerticalPadding = 4;
  static constexpr double kSpacing = 4;
  static constexpr double kIconSide = 14;
  static constexpr double kFillOpacity = 0.05;
};

// What stands before the value: an icon wins over a title.
enum class ControlPillLead { icon, title, none };

ControlPillLead controlPillLead(bool hasIcon, bool hasTitle);

// The width a text takes when it must keep the width of the widest of its
// alternatives; `measure` gives one text's width.
double steadyTextWidth(const std::string& text, const std::vector<std::string>& alternatives,
                       const std::function<double(const std::string&)>& measure);

// One line of the pill's menu: every value in order, the current one
// checked. With no current value among them nothing is checked.
struct ControlPillMenuItem {
  std::string label;
  bool checked = false;
  bool operator==(const ControlPillMenuItem&) const = default;
};

std::vector<ControlPillMenuItem> controlPillMenuItems(const std::vector<std::string>& labels,
                                                      std::size_t selectedIndex);

}  // namespace orlune
