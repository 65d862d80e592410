#include "model/work/work_global_day.h"

#include <algorithm>

namespace orlune {

void sortWorkGlobalDays(std::vector<WorkGlobalDay>& days) {
  std::stable_sort(days.begin(), days.end(),
                   [](const WorkGlobalDay& a, const WorkGlobalDay& b) { return a.day < b.day; });
}

}  // namespace orlune
