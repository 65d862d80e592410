#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>

#include "ui/history/chronology/history_day_interaction_state.h"
#include "ui/history/chronology/history_detail_overlay_geometry.h"
#include "ui/history/day/history_day_presentation.h"
#include "ui/history/day/views/history_detail_content_view.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVariantAnimation;

namespace orlune {

class ItemIconSource;
class LiveTheme;

// The modal detail card over the day page, with its dimming scrim. The card
// is laid out once at its resting frame; opening grows a picture of it from
// the frame it was opened from (0.36 s), closing shrinks it back, and with
// reduce motion it fades in place (0.15 s). It never changes what is open:
// Escape, the Close button and a click on the scrim ask (closeRequested), and
// the end of a close is reported with the transition it was given.
class HistoryDayDetailOverlayView final : public QWidget {
  Q_OBJECT

 public:
  HistoryDayDetailOverlayView(LiveTheme& theme, ItemIconSource* icons,
                              HistoryDetailContentView::ClockText clockText, QWidget* parent = nullptr);
  ~HistoryDayDetailOverlayView() override;

  // Shows the detail opened from `anchor`; `sourceFrame` is where it was
  // opened from, in this widget's coordinates, when known.
  void open(const HistoryDayDetailAnchor& anchor, const HistoryDayPresentation& presentation,
            const std::string& today, std::optional<QRectF> sourceFrame);
  // Starts the close animation back into `sourceFrame` (or a fade), or reports
  // the end at once when no animation applies.
  void beginClose(const HistoryDetailCloseTransition& transition, std::optional<QRectF> sourceFrame);
  // What lies under the scrim while the overlay shows. While it covers the
  // overlay, the overlay is opaque: the page under it is not painted.
  void setBackdrop(const QPixmap& backdrop);
  // The picture of `page` as its window shows it, for the backdrop.
  static QPixmap pictureOf(QWidget& page);
  const QPixmap& backdrop() const { return backdrop_; }

  const HistoryDayDetailIdentity& identity() const { return identity_; }
  QWidget* card() const { return card_; }
  QPushButton* closeButton() const { return close_; }
  QLabel* titleLabel() const { return title_; }
  HistoryDetailContentView* content() const { return content_; }
  QRect destinationFrame() const;
  // Where the card grows from while open, or shrinks to while closing; none
  // for a fade.
  const std::optional<QRectF>& sourceFrame() const { return source_; }
  bool isMorphing() const { return morphing_; }
  double morphProgress() const { return progress_; }
  // Renders the card at its resting size, as the morph draws it.
  QPixmap renderCard();
  // Renders the part `area` (in the card's coordinates) of the card at its
  // resting size into `picture`, which is of the card's size: the parts
  // together give what renderCard gives.
  void renderCardPart(QPixmap& picture, const QRect& area);

 Q_SIGNALS:
  void closeRequested();
  void closeTransitionComplete(const orlune::HistoryDetailCloseTransition& transition);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void animate(double to, std::optional<HistoryDetailCloseTransition> closing);
  void finishOpening();
  // The card's picture is made: it shrinks (or fades) from here.
  void startClosing(const HistoryDetailCloseTransition& transition);
  // Where the card's picture is drawn at the current progress, with the
  // pixels its smoothed edges reach.
  QRect pictureArea() const;
  // The card's frame at the current progress: from the clicked card's
  // place (while growing) to the detail's.
  HistoryDetailMorph currentMorph() const;
  // Repaints what the current progress changes: the whole overlay while its
  // scrim fades, else only where the picture was and now is.
  void updateMorph();
  bool backdropCovers() const;
  // A transparent picture of the card's size, the card laid out at rest.
  QPixmap blankCardPicture();

  LiveTheme& theme_;
  HistoryDayDetailIdentity identity_;
  QWidget* card_;
  QLabel* title_;
  QLabel* summary_;
  QPushButton* close_;
  QScrollArea* scroll_;
  HistoryDetailContentView* content_;
  QVariantAnimation* animation_;
  QPixmap backdrop_;
  QPixmap picture_;
  QPixmap partPicture_;  // the card's picture while it is being made
  QRect pictureDrawn_;   // where the last paint drew the picture
  std::optional<QRectF> source_;
  double progress_ = 1;
  double scrimOpacity_ = 1;
  bool morphing_ = false;
  bool fading_ = false;
  bool closing_ = false;
};

}  // namespace orlune
