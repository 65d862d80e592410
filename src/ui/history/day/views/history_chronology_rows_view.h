#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/components/views/surface_shadow_cache.h"
#include "ui/history/chronology/history_activity_thread_rows.h"

namespace orlune {

class HistoryCardActivation;
class HistoryCardRowView;
class ItemIconSource;
class LiveTheme;

// The chronology's rows stacked 12 pixels apart: one painted widget per
// row (a stretch card, a meeting card or a note), placed inside the row's
// lanes. The view paints the cards' shadows and the stems that pass behind
// the cards; a glass pane over the rows, which takes no pointer, paints the
// stems in front and the landings of the tails. Lanes shrink with the
// width so that the cards keep at least 530 pixels. Rows whose ids and kinds
// stay the same keep their widgets. New rows of a view whose window shows
// come a few at a time, from the top, one batch per turn of the event loop,
// so that no turn lays out a long day's every card: the first batch fills
// the view, the later ones are laid out below its height, and the last one
// gives the view the whole day's height, in one relayout that repaints none
// of the rows already shown. A card painted once gets its picture in a later
// turn, a card per turn.
// Their widgets are all made at once, in row order (the keyboard's and
// screen readers' order), and show as their batch comes. Asking for the row
// widgets or a card completes the rows at once.
class HistoryChronologyRowsView : public QWidget {
  Q_OBJECT

 public:
  explicit HistoryChronologyRowsView(LiveTheme& theme, QWidget* parent = nullptr);
  ~HistoryChronologyRowsView() override;

  void setRows(std::vector<HistoryActivityThreadRow> rows);
  const std::vector<HistoryActivityThreadRow>& rows() const { return rows_; }
  void setActivation(HistoryCardActivation* activation);
  void setIcons(ItemIconSource* icons);
  void setClockText(std::function<QString(std::int64_t)> clockText);
  // Room above the first row (the gap to what stands above the rows).
  void setTopGap(double gap);

  const std::vector<QWidget*>& rowWidgets() const;
  // How many rows show so far (the rest come in later turns).
  std::size_t shownRows() const { return shown_; }
  // Shows every row still to come, now.
  void completeRows();
  // The card of a row id, among these rows and the cards inside meetings;
  // none when no such card is laid out.
  HistoryCardRowView* cardView(const std::string& rowId) const;
  double wrapScale() const { return wrapScale_; }
  int rebuilds() const { return rebuilds_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class FrontPane;
  friend class FrontPane;

  void rebuild();
  void applyRows();
  void applyRow(std::size_t index);
  // Shows the next batch of rows; queues the one after it.
  void showMoreRows();
  void queueMoreRows();
  // Places the rows' widgets; repaints only what of the rows moved.
  void place();
  // What a row's shadow, stems and landings cover around its frame.
  static QRect rowPaintArea(const QRectF& frame);
  // A row's widget's frame within its frame among the rows.
  QRectF rowFrame(std::size_t index, const QRectF& frame) const;
  double scaleFor(double width) const;
  // The rows' frames (each with the gap below it) at a width.
  std::vector<QRectF> rowFrames(double width) const;
  // The frames at the present width, kept until the rows or width change.
  const std::vector<QRectF>& placedFrames() const;
  void paintStems(QPainter& painter, bool front, const QRect& dirty) const;
  // The cards painted once get their pictures in later turns, one card per
  // turn, in row order (the first screen first).
  void keepPicturesLater();

  LiveTheme& theme_;
  std::vector<HistoryActivityThreadRow> rows_;
  std::vector<QWidget*> widgets_;
  HistoryCardActivation* activation_ = nullptr;
  ItemIconSource* icons_ = nullptr;
  std::function<QString(std::int64_t)> clockText_;
  double topGap_ = 0;
  double wrapScale_ = 1;
  int rebuilds_ = 0;
  // The rows whose widgets hold their row and show (a prefix of rows_).
  std::size_t shown_ = 0;
  // Counts the rebuilds, so that a batch queued for rows since replaced
  // does nothing.
  std::uint64_t batches_ = 0;
  bool picturesQueued_ = false;
  FrontPane* front_;
  mutable SurfaceShadowCache shadows_;
  mutable std::vector<QRectF> frames_;
  mutable int framesWidth_ = -1;
  // The frames, width and lane scale the rows were last placed at.
  std::vector<QRectF> placed_;
  int placedWidth_ = -1;
  double placedScale_ = 0;
};

}  // namespace orlune
