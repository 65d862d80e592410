#include "ui/plan/craft_hour_marks.h"

#include <algorithm>

#include "ui/plan/craft_clock_texts.h"

namespace orlune {

std::vector<CraftHourMark> craftHourMarks(const CraftWeekTimeline& timeline, double height) {
  return craftHourMarks(timeline, height, 0, height);
}

std::vector<CraftHourMark> craftHourMarks(const CraftWeekTimeline& timeline, double height, double top,
                                          double bottom) {
  std::vector<CraftHourMark> marks;
  std::int64_t first = (timeline.startMinute + 59) / 60 * 60;
  if (height > 0 && top > 0) {
    // Skip the hours above the strip without walking them.
    const double minuteAtTop =
        static_cast<double>(timeline.startMinute) + top / height * static_cast<double>(timeline.span());
    const auto skipped =
        static_cast<std::int64_t>(std::max(0.0, (minuteAtTop - static_cast<double>(first)) / 60.0));
    first += skipped * 60;
  }
  for (std::int64_t minute = first; minute <= timeline.endMinute; minute += 60) {
    CraftHourMark mark;
    mark.minute = minute;
    mark.label = craftHourLabel(minute);
    mark.lineY = timeline.fraction(static_cast<double>(minute)) * height;
    if (mark.lineY > bottom) break;
    if (mark.lineY < top) continue;
    mark.labelCentreY =
        std::min(std::max(mark.lineY, CraftHourMark::kLabelInset), height - CraftHourMark::kLabelInset);
    marks.push_back(std::move(mark));
  }
  return marks;
}

}  // namespace orlune
