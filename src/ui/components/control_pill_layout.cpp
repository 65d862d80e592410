#include "ui/components/control_pill_layout.h"

#include <algorithm>

namespace orlune {

ControlPillLead controlPillLead(bool hasIcon, bool hasTitle) {
  if (hasIcon) return ControlPillLead::icon;
  if (hasTitle) return ControlPillLead::title;
  return ControlPillLead::none;
}

double steadyTextWidth(const std::string& text, const std::vector<std::string>& alternatives,
                       const std::function<double(const std::string&)>& measure) {
  double width = measure(text);
  for (const std::string& alternative : alternatives) width = std::max(width, measure(alternative));
  return width;
}

std::vector<ControlPillMenuItem> controlPillMenuItems(const std::vector<std::string>& labels,
                                                      std::size_t selectedIndex) {
  std::vector<ControlPillMenuItem> items;
  items.reserve(labels.size());
  for (std::size_t i = 0; i < labels.size(); ++i) items.push_back({labels[i], i == selectedIndex});
  return items;
}

}  // namespace orlune
