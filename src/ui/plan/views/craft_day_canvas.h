#pragma once

#include <QPixmap>
#include <QWidget>
#include <memory>

#include "base/localization.h"
#include "ui/plan/craft_canvas_day_model.h"
#include "ui/plan/craft_day_canvas_layout.h"

class QVariantAnimation;

namespace orlune {

class CraftBlockLabelling;
class CraftCanvasBlockPainter;
class LiveTheme;

// One plan day on its own card, for widths where the week's five columns
// do not fit: the weekday and date, the all-day tiles, and the timed region
// with its time rail, hour grid and roomy tiles, all painted by this one
// widget. To a screen reader it is a single element named by the day's
// sentence and offering the labelling actions of its blocks; a right click
// on a tile with a block key, or the menu key on the focused card, opens
// the labelling menu. As tall as its layout at its width.
class CraftDayCanvas : public QWidget {
  Q_OBJECT

 public:
  CraftDayCanvas(LiveTheme& theme, const Localizer& localizer, QWidget* parent = nullptr);
  ~CraftDayCanvas() override;

  // A different day (another day key) on a card on screen swaps in: the
  // old card fades out while the new one fades in, sliding 8 points from
  // the trailing side, over the theme's quick animation; at once with
  // reduce motion on.
  void setDay(CraftCanvasDayModel day, double minimumTimedHeight);
  // True while a day is swapping in.
  bool isSwapping() const;
  const CraftCanvasDayModel& day() const { return day_; }
  void setLabelling(CraftBlockLabelling* labelling) { labelling_ = labelling; }
  CraftBlockLabelling* labelling() const { return labelling_; }
  const CraftDayCanvasLayout& layout() const { return layout_; }

  // The block whose tile lies on top at a point, if any.
  const CraftCanvasBlockModel* blockAt(const QPointF& point) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void relayout();
  void paintDay(QPainter& painter);

  LiveTheme& theme_;
  const Localizer& localizer_;
  std::unique_ptr<CraftCanvasBlockPainter> blocks_;
  CraftCanvasDayModel day_;
  double minimumTimedHeight_ = 330;
  CraftDayCanvasLayout layout_;
  int layoutWidth_ = -1;
  CraftBlockLabelling* labelling_ = nullptr;
  QVariantAnimation* swap_ = nullptr;
  QPixmap outgoing_;  // the card swapped out, while the new day comes in
  double swapProgress_ = 1;
};

// Makes day cards known to screen readers through their own accessible
// interface; once per application.
void installCraftDayCanvasAccessibility();

}  // namespace orlune
