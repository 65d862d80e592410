#pragma once

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

namespace orlune {

// A picture of a card that has just gone, fading out where it stood while
// it shrinks towards 98 % of its size about its top edge; it deletes itself
// when the fade ends. The card itself is gone at once (for the keyboard, the
// pointer and screen readers): the picture only paints. It takes no clicks
// and no focus.
class HistoryFadingSnapshotView final : public QWidget {
  Q_OBJECT

 public:
  // Shows `card`'s picture over it in `parent` and starts fading it out over
  // `durationMs` with `easing`.
  static HistoryFadingSnapshotView* fadeOut(QWidget& card, QWidget& parent, int durationMs,
                                            const QEasingCurve& easing);

  double presence() const { return presence_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  HistoryFadingSnapshotView(QPixmap picture, QWidget& parent);

  QPixmap picture_;
  QVariantAnimation* fade_;
  double presence_ = 1;
};

// Paints with `painter` as a card that is `presence` of the way in (0 gone,
// 1 fully there): at that opacity and at 98 % to 100 % of its size about the
// centre of its top edge in a box `width` wide.
void applyHistoryCardPresence(QPainter& painter, double presence, int width);

}  // namespace orlune
