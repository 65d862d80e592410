#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "ui/plan/craft_canvas_day_model.h"

class QMenu;

namespace orlune {

// What the week canvas needs of plan labelling: the entries of a block's
// context menu and the day's accessibility actions ("Label …" for each
// block with a block key). The canvas offers neither without one.
class CraftBlockLabelling {
 public:
  virtual ~CraftBlockLabelling() = default;

  // Adds the labelling entries of a block that carries a block key.
  virtual void fillBlockMenu(QMenu& menu, const std::string& blockKey,
                             const CraftCanvasBlockModel& block) = 0;
  // The actions a screen reader offers on a day column, in order.
  virtual QStringList dayActionNames(const CraftCanvasDayModel& day) const = 0;
  virtual void runDayAction(const CraftCanvasDayModel& day, const QString& name) = 0;
};

}  // namespace orlune
