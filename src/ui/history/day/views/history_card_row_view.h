#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/day/history_contribution.h"
#include "ui/components/views/kept_picture.h"
#include "ui/history/chronology/history_activity_thread_rows.h"
#include "ui/history/day/views/history_card_painting.h"

namespace orlune {

class HistoryCardActivation;
class ItemIconSource;
class LiveTheme;

// One card row of the chronology: a stretch's whole or head card (clock,
// story and activity columns with the focused-time line) or its tail,
// painted inside this one widget, inset by the row's lanes and followed by
// the 12-pixel gap to the next row. It is the row's only focusable widget: a
// click or Return (on key down, not while the card edits in place) asks the
// activation to open the card; hover and focus are reported as they change.
// Read as a button "<title> stream details" whose children are the
// focused-time icons, each "<name> contributor". Shadows and stems are the
// parent's to paint.
class HistoryCardRowView : public QWidget {
  Q_OBJECT

 public:
  // The app or site whose focused-time icon lies under `point`, if any.
  std::optional<HistoryContribution> contributionAt(QPoint point) const;
  // The focused-time icons in reading order, their squares in the row's
  // coordinates; none on a tail.
  std::vector<HistoryFocusedTimeHit> contributionIcons() const;
  HistoryCardRowView(LiveTheme& theme, QWidget* parent = nullptr);
  ~HistoryCardRowView() override;

  void setRow(HistoryCardRow row, bool isLast, double wrapScale);
  void setActivation(HistoryCardActivation* activation) { activation_ = activation; }
  void setIcons(ItemIconSource* icons);
  // How an instant is shown in the clock column.
  void setClockText(std::function<QString(std::int64_t)> clockText);
  // While true, Return passes on instead of opening the card.
  void setEditingInPlace(bool editing) { editingInPlace_ = editing; }

  const HistoryCardRow& row() const { return row_; }
  std::string rowId() const { return row_.id(); }
  // The card's frame within the row, and its corner radii.
  QRectF cardRect() const;
  // Asks the activation to open this card.
  void open();
  // Draws the picture the card's next paint copies, when the card was
  // painted once as it stands and keeps none yet; false when there was
  // nothing to draw. Its row view calls it in a later turn, a card at a time.
  bool keepPicture();

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // The card's time, summary, shares and focused time, for screen readers.
  void describe();
  QString clockTextAt(std::int64_t ms) const;
  struct Layout;
  const Layout& layoutFor(double width) const;
  QRectF cardRectFor(double width) const;
  void forgetLayouts();
  // The card's last picture goes: the next paint draws it afresh.
  void forgetPicture();
  // Everything but the hover and focus outline, as the card's picture keeps it.
  void paintCard(QPainter& painter) const;
  // The hover and focus outline over it.
  void paintRing(QPainter& painter) const;
  double cardHeight(double width) const;
  // The pictures of the focused-time icons as the card would draw them now
  // (each picture's cache key, 0 for none), in drawing order.
  std::vector<qint64> iconKeys() const;

  LiveTheme& theme_;
  HistoryCardRow row_;
  bool isLast_ = false;
  double wrapScale_ = 1;
  bool editingInPlace_ = false;
  bool hovered_ = false;
  HistoryCardActivation* activation_ = nullptr;
  ItemIconSource* icons_ = nullptr;
  std::function<QString(std::int64_t)> clockText_;
  mutable std::unique_ptr<Layout> layout_;
  mutable std::unique_ptr<Layout> previousLayout_;
  // The card's picture once it was painted (made in a later turn, or at its
  // second paint), in the application's picture cache (which bounds what
  // all cards keep): a card that shows again unchanged, as the page does
  // when it returns, copies it instead of laying out and drawing its text
  // and outline again.
  KeptPicture picture_;
  bool paintedOnce_ = false;
  // The icons' pictures at the last paint: a change of the icon source that
  // leaves them as they were repaints nothing.
  mutable std::optional<std::vector<qint64>> drawnIcons_;
};

}  // namespace orlune
