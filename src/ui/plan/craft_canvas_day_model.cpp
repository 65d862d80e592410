#include "ui/plan/craft_canvas_day_model.h"

namespace orlune {

bool craftCanvasBlockOrder(const CraftCanvasBlockModel& a, const CraftCanvasBlockModel& b) {
  if (a.isAllDay != b.isAllDay) return a.isAllDay;
  if (a.start != b.start) return a.start < b.start;
  return a.id < b.id;
}

}  // namespace orlune
