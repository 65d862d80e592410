#include "ui/history/day/views/history_chronology_rows_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "ui/history/chronology/history_card_geometry.h"
#include "ui/history/day/views/history_card_painting.h"
#include "ui/history/day/views/history_card_row_view.h"
#include "ui/history/day/views/history_meeting_card_view.h"
#include "ui/history/day/views/history_thread_accessibility.h"
#include "ui/history/day/views/history_thread_annotation_view.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

namespace geometry = history_card_geometry;

constexpr double kRowsShadowBlur = 12;
constexpr double kRowsShadowOffset = 6;
// Rows laid out and shown per turn while a day's new rows come: about a
// window's height of cards.
constexpr std::size_t kRowsPerTurn = 6;

// Which widget a row needs.
int rowsViewKind(const HistoryActivityThreadRow& row) { return static_cast<int>(row.value.index()); }

}  // namespace

// The pane over the rows: stems in front of the cards, and tails' landings.
class HistoryChronologyRowsView::FrontPane : public QWidget {
 public:
  explicit FrontPane(HistoryChronologyRowsView& rows) : QWidget(&rows), rows_(rows) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // It grows with the rows: what it painted above stays as it was.
    setAttribute(Qt::WA_StaticContents);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    rows_.paintStems(painter, true, event->rect());
  }

 private:
  HistoryChronologyRowsView& rows_;
};

HistoryChronologyRowsView::HistoryChronologyRowsView(LiveTheme& theme, QWidget* parent)
    : QWidget(parent), theme_(theme), front_(new FrontPane(*this)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Growing by the rows of a later batch repaints none of the rows above
  // them: a row's picture depends on the width and its own frame only.
  setAttribute(Qt::WA_StaticContents);
  installHistoryThreadAccessibility();
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
}

HistoryChronologyRowsView::~HistoryChronologyRowsView() = default;

void HistoryChronologyRowsView::setRows(std::vector<HistoryActivityThreadRow> rows) {
  if (rows == rows_) return;
  bool sameShape = rows.size() == rows_.size();
  for (std::size_t i = 0; sameShape && i < rows.size(); ++i) {
    sameShape = rowsViewKind(rows[i]) == rowsViewKind(rows_[i]) && rows[i].id() == rows_[i].id();
  }
  rows_ = std::move(rows);
  if (!sameShape) rebuild();
  wrapScale_ = scaleFor(width());
  applyRows();
  place();
}

void HistoryChronologyRowsView::setActivation(HistoryCardActivation* activation) {
  activation_ = activation;
  for (QWidget* widget : widgets_) {
    if (auto* card = qobject_cast<HistoryCardRowView*>(widget)) card->setActivation(activation);
    if (auto* meeting = qobject_cast<HistoryMeetingCardView*>(widget)) meeting->setActivation(activation);
  }
}

const std::vector<QWidget*>& HistoryChronologyRowsView::rowWidgets() const {
  const_cast<HistoryChronologyRowsView*>(this)->completeRows();
  return widgets_;
}

HistoryCardRowView* HistoryChronologyRowsView::cardView(const std::string& rowId) const {
  for (QWidget* widget : rowWidgets()) {
    if (auto* card = qobject_cast<HistoryCardRowView*>(widget); card != nullptr && card->rowId() == rowId) {
      return card;
    }
    if (auto* meeting = qobject_cast<HistoryMeetingCardView*>(widget);
        meeting != nullptr && meeting->embeddedRows()) {
      if (HistoryCardRowView* inner = meeting->embeddedRows()->cardView(rowId)) return inner;
    }
  }
  return nullptr;
}

void HistoryChronologyRowsView::setIcons(ItemIconSource* icons) {
  icons_ = icons;
  for (QWidget* widget : widgets_) {
    if (auto* card = qobject_cast<HistoryCardRowView*>(widget)) card->setIcons(icons);
    if (auto* meeting = qobject_cast<HistoryMeetingCardView*>(widget)) meeting->setIcons(icons);
  }
}

void HistoryChronologyRowsView::setClockText(std::function<QString(std::int64_t)> clockText) {
  clockText_ = std::move(clockText);
  for (QWidget* widget : widgets_) {
    if (auto* card = qobject_cast<HistoryCardRowView*>(widget)) card->setClockText(clockText_);
    if (auto* meeting = qobject_cast<HistoryMeetingCardView*>(widget)) meeting->setClockText(clockText_);
  }
}

void HistoryChronologyRowsView::setTopGap(double gap) {
  if (gap == topGap_) return;
  topGap_ = gap;
  updateGeometry();
  place();
}

void HistoryChronologyRowsView::rebuild() {
  ++rebuilds_;
  ++batches_;
  for (QWidget* widget : widgets_) delete widget;
  widgets_.clear();
  // Widgets are made in row order, which is also the order Tab walks them.
  for (const HistoryActivityThreadRow& row : rows_) {
    QWidget* widget = nullptr;
    if (row.asCard()) {
      auto* card = new HistoryCardRowView(theme_, this);
      card->setActivation(activation_);
      card->setIcons(icons_);
      card->setClockText(clockText_);
      widget = card;
    } else if (row.asMeeting()) {
      auto* meeting = new HistoryMeetingCardView(theme_, this);
      meeting->setActivation(activation_);
      meeting->setIcons(icons_);
      meeting->setClockText(clockText_);
      widget = meeting;
    } else {
      widget = new HistoryThreadAnnotationView(theme_, this);
    }
    widgets_.push_back(widget);
  }
  // Out of a shown window nothing is laid out yet, and a meeting's own rows
  // are few and size their card: every row at once.
  bool batched = window()->isVisible();
  for (QWidget* above = parentWidget(); batched && above != nullptr; above = above->parentWidget()) {
    if (qobject_cast<HistoryChronologyRowsView*>(above) != nullptr) batched = false;
  }
  shown_ = batched ? std::min(rows_.size(), kRowsPerTurn) : rows_.size();
  // The rest stay hidden until their batch, also when the view shows.
  for (std::size_t i = 0; i < widgets_.size(); ++i) widgets_[i]->setVisible(i < shown_);
  if (shown_ < rows_.size()) queueMoreRows();
  front_->raise();
}

void HistoryChronologyRowsView::queueMoreRows() {
  QTimer::singleShot(0, this, [this, batch = batches_] {
    if (batch != batches_ || shown_ >= rows_.size()) return;
    showMoreRows();
    if (shown_ < rows_.size()) queueMoreRows();
  });
}

void HistoryChronologyRowsView::showMoreRows() {
  const std::size_t from = shown_;
  shown_ = std::min(rows_.size(), shown_ + kRowsPerTurn);
  for (std::size_t i = from; i < shown_; ++i) applyRow(i);
  if (shown_ == rows_.size()) {
    // The last batch: the view takes the whole day's height, in one relayout
    // that repaints only the new rows; they show once placed (shown first,
    // each would repaint the top of the view, where it was made).
    updateGeometry();
    place();
    for (std::size_t i = from; i < shown_; ++i) widgets_[i]->show();
    return;
  }
  // Until then the new rows are laid out and placed below the view's
  // height, where nothing of them paints, and what shows stays as it was.
  framesWidth_ = -1;
  const std::vector<QRectF>& frames = placedFrames();
  for (std::size_t i = from; i < shown_ && i < frames.size(); ++i) {
    widgets_[i]->setGeometry(rowFrame(i, frames[i]).toRect());
    widgets_[i]->show();
  }
}

void HistoryChronologyRowsView::completeRows() {
  if (shown_ >= rows_.size()) return;
  ++batches_;
  const std::size_t from = shown_;
  shown_ = rows_.size();
  for (std::size_t i = from; i < shown_; ++i) {
    applyRow(i);
    widgets_[i]->show();
  }
  front_->raise();
  updateGeometry();
  place();
}

void HistoryChronologyRowsView::applyRow(std::size_t i) {
  const HistoryActivityThreadRow& row = rows_[i];
  const bool last = i + 1 == rows_.size();
  if (const auto* card = row.asCard()) {
    static_cast<HistoryCardRowView*>(widgets_[i])->setRow(*card, last, wrapScale_);
  } else if (const auto* meeting = row.asMeeting()) {
    static_cast<HistoryMeetingCardView*>(widgets_[i])->setRow(*meeting);
  } else if (const auto* note = row.asAnnotation()) {
    static_cast<HistoryThreadAnnotationView*>(widgets_[i])
        ->setNote(QString::fromStdString(note->annotation.text),
                  QString::fromStdString(note->annotation.accessibilityLabel));
  }
}

void HistoryChronologyRowsView::applyRows() {
  framesWidth_ = -1;
  for (std::size_t i = 0; i < shown_ && i < rows_.size() && i < widgets_.size(); ++i) applyRow(i);
  updateGeometry();
  update();
}

double HistoryChronologyRowsView::scaleFor(double width) const {
  int left = 0;
  int right = 0;
  for (const HistoryActivityThreadRow& row : rows_) {
    left = std::max(left, row.leftInsetSteps());
    right = std::max(right, row.rightInsetSteps());
  }
  return geometry::laneInsets(left, right, width).scale;
}

const std::vector<QRectF>& HistoryChronologyRowsView::placedFrames() const {
  if (framesWidth_ != width()) {
    frames_ = rowFrames(width());
    framesWidth_ = width();
  }
  return frames_;
}

std::vector<QRectF> HistoryChronologyRowsView::rowFrames(double width) const {
  const double scale = scaleFor(width);
  std::vector<QRectF> frames;
  frames.reserve(rows_.size());
  double y = rows_.empty() ? 0 : topGap_;
  for (std::size_t i = 0; i < shown_ && i < rows_.size() && i < widgets_.size(); ++i) {
    const HistoryActivityThreadRow& row = rows_[i];
    const bool last = i + 1 == rows_.size();
    double height = 0;
    if (row.asCard()) {
      height = widgets_[i]->heightForWidth(static_cast<int>(width));
    } else {
      const double inset = (row.leftInsetSteps() + row.rightInsetSteps()) * geometry::kLaneStep * scale;
      height = widgets_[i]->heightForWidth(static_cast<int>(std::max(1.0, width - inset))) +
               (last ? 0 : geometry::kRowGap);
    }
    frames.emplace_back(0, y, width, height);
    y += height;
  }
  return frames;
}

int HistoryChronologyRowsView::heightForWidth(int width) const {
  const std::vector<QRectF> frames = rowFrames(width);
  return frames.empty() ? 0 : static_cast<int>(std::ceil(frames.back().bottom()));
}

QSize HistoryChronologyRowsView::sizeHint() const {
  const int w = width() > 0 ? width() : 720;
  return QSize(w, heightForWidth(w));
}

QSize HistoryChronologyRowsView::minimumSizeHint() const {
  return QSize(0, heightForWidth(std::max(1, width())));
}

void HistoryChronologyRowsView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const double scale = scaleFor(width());
  if (scale != wrapScale_) {
    wrapScale_ = scale;
    applyRows();
  }
  // At another width every row repaints (place sees to it); a change of
  // height alone shows the rows that came.
  place();
}

QRectF HistoryChronologyRowsView::rowFrame(std::size_t i, const QRectF& frame) const {
  const HistoryActivityThreadRow& row = rows_[i];
  if (row.asCard()) return frame;
  const double left = row.leftInsetSteps() * geometry::kLaneStep * wrapScale_;
  const double right = row.rightInsetSteps() * geometry::kLaneStep * wrapScale_;
  const bool last = i + 1 == rows_.size();
  return QRectF(left, frame.top(), std::max(1.0, frame.width() - left - right),
                frame.height() - (last ? 0 : geometry::kRowGap));
}

void HistoryChronologyRowsView::place() {
  framesWidth_ = -1;
  const std::vector<QRectF>& frames = placedFrames();
  for (std::size_t i = 0; i < frames.size(); ++i) widgets_[i]->setGeometry(rowFrame(i, frames[i]).toRect());
  front_->setGeometry(rect());
  front_->raise();
  // Only the rows that moved, came or went repaint their shadows and stems;
  // at another width, or with other lanes, every row does.
  QRegion dirty;
  if (placedWidth_ != width() || placedScale_ != wrapScale_) {
    dirty = rect();
  } else {
    for (std::size_t i = 0; i < std::max(placed_.size(), frames.size()); ++i) {
      if (i < placed_.size() && i < frames.size() && placed_[i] == frames[i]) continue;
      if (i < placed_.size()) dirty += rowPaintArea(placed_[i]);
      if (i < frames.size()) dirty += rowPaintArea(frames[i]);
    }
  }
  placed_ = frames;
  placedWidth_ = width();
  placedScale_ = wrapScale_;
  if (dirty.isEmpty()) return;
  update(dirty);
  front_->update(dirty);
}

QRect HistoryChronologyRowsView::rowPaintArea(const QRectF& frame) {
  // A card's shadow reaches past its frame; a tail's landing reaches into
  // the row above.
  return frame
      .adjusted(-kRowsShadowBlur - kRowsShadowOffset, -kRowsShadowBlur - geometry::kStemJunctionHeight,
                kRowsShadowBlur + kRowsShadowOffset, kRowsShadowBlur + kRowsShadowOffset)
      .toAlignedRect();
}

void HistoryChronologyRowsView::paintStems(QPainter& painter, bool front, const QRect& dirty) const {
  const std::vector<QRectF>& frames = placedFrames();
  const double w = width();
  auto laneX = [&](HistoryCardSide side, int steps) {
    const double inset = wrapScale_ * steps * geometry::kLaneStep;
    return side == HistoryCardSide::left ? inset : w - inset - geometry::kStemWidth;
  };
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const QRectF& row = frames[i];
    // Only rows in the damaged part (a landing reaches into the row above).
    if (!row.adjusted(0, -geometry::kStemJunctionHeight, 0, 0).intersects(QRectF(dirty))) continue;
    for (const HistoryCardLeg& leg : rows_[i].legs()) {
      // A leg that runs past the row goes under its card where the stem
      // reaches the card, so the card keeps its whole outline; a leg that
      // leaves the row's own card stays in front to join it.
      const int rowInset =
          leg.side == HistoryCardSide::left ? rows_[i].leftInsetSteps() : rows_[i].rightInsetSteps();
      const bool beneath =
          leg.beneathCard ||
          (!leg.belowOwnCard && geometry::stemReachesRow(leg.insetSteps, rowInset, wrapScale_));
      if (beneath == front) continue;
      const double top = leg.belowOwnCard ? row.bottom() - geometry::kStemJunctionHeight : row.top();
      paintHistoryStem(painter, theme_,
                       QRectF(laneX(leg.side, leg.insetSteps), top, geometry::kStemWidth, row.bottom() - top),
                       {leg.side, leg.belowOwnCard, false});
    }
    const HistoryCardRow* card = rows_[i].asCard();
    if (front && card != nullptr && card->role == HistoryCardRole::tail && card->wrapSide) {
      paintHistoryStem(
          painter, theme_,
          QRectF(laneX(*card->wrapSide, card->wrapInsetSteps), row.top() - geometry::kStemJunctionHeight,
                 geometry::kStemWidth, geometry::kStemJunctionHeight),
          {*card->wrapSide, false, true});
    }
  }
}

void HistoryChronologyRowsView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor shadow = theme_.color(theme::glassCardShadow);
  const QRect dirty = event->rect().adjusted(-40, -40, 40, 40);
  // The cards' shadows, from one blurred picture per look.
  for (std::size_t i = 0; i < shown_ && i < widgets_.size() && i < rows_.size(); ++i) {
    const QWidget* widget = widgets_[i];
    QRectF card;
    if (const auto* cardRow = qobject_cast<const HistoryCardRowView*>(widget)) {
      card = cardRow->cardRect().translated(widget->pos());
    } else if (rows_[i].asMeeting()) {
      card = QRectF(widget->geometry());
    } else {
      continue;
    }
    if (!dirty.intersects(card.toAlignedRect())) continue;
    shadows_.paint(painter, card, shadow, geometry::kCornerRadius, kRowsShadowBlur,
                   QPointF(0, kRowsShadowOffset));
  }
  paintStems(painter, false, event->rect());
  keepPicturesLater();
}

void HistoryChronologyRowsView::keepPicturesLater() {
  if (picturesQueued_) return;
  picturesQueued_ = true;
  // A timer, not a posted call: each card's picture in a turn of its own,
  // after the paint that showed the cards.
  QTimer::singleShot(1, this, [this] {
    picturesQueued_ = false;
    for (QWidget* widget : widgets_) {
      auto* card = qobject_cast<HistoryCardRowView*>(widget);
      if (card != nullptr && card->keepPicture()) {
        keepPicturesLater();
        return;
      }
    }
  });
}

}  // namespace orlune
