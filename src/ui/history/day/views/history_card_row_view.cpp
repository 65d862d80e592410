#include "ui/history/day/views/history_card_row_view.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "base/calendar.h"
#include "base/clock_text.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/components/views/qt_paths.h"
#include "ui/history/chronology/history_card_activation.h"
#include "ui/history/chronology/history_card_geometry.h"
#include "ui/history/chronology/history_card_texts.h"
#include "ui/history/day/history_focused_time.h"
#include "ui/history/day/history_stream_sentences.h"
#include "ui/history/day/views/history_activity_card_view.h"
#include "ui/history/day/views/history_card_painting.h"
#include "ui/history/day/views/history_clock_text_painter.h"
#include "ui/history/day/views/history_key_press.h"
#include "ui/history/day/views/history_stretch_tail_view.h"
#include "ui/panel/today_panel_texts.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

namespace geometry = history_card_geometry;

constexpr double kCardStorySpacing = 8;
constexpr double kCardSentenceTopPadding = 10;
constexpr double kCardEndClockLift = 16;

QString cardText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

struct HistoryCardRowView::Layout {
  double width = -1;
  double cardHeight = 0;
  std::vector<RectF> columns;  // relative to the card
  HistoryLaidText title;
  HistoryLaidText summary;
  HistoryLaidText sentence;
  double summaryY = 0;
  double sentenceY = 0;
  double focusedY = 0;
  HistoryFocusedTimeLine focused;
  std::vector<HistoryActivityBand> bands;
  // The card's rectangle and corners; its outlines are made at their first
  // paint (a card out of sight, or never hovered nor focused, needs none).
  QRectF card;
  geometry::Corners corners;

  const QPainterPath& fill() const { return outline(fill_, 0); }        // the card's outline
  const QPainterPath& stroke() const { return outline(stroke_, 0.5); }  // its hairline, half a pixel in
  const QPainterPath& ring() const { return outline(ring_, 1); }        // the hover and focus outline

 private:
  const QPainterPath& outline(std::optional<QPainterPath>& kept, double inset) const {
    if (!kept) kept = historyCardOutline(card.adjusted(inset, inset, -inset, -inset), corners, -inset);
    return *kept;
  }
  mutable std::optional<QPainterPath> fill_;
  mutable std::optional<QPainterPath> stroke_;
  mutable std::optional<QPainterPath> ring_;
};

HistoryCardRowView::HistoryCardRowView(LiveTheme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    forgetLayouts();
    updateGeometry();
    update();
  });
}

HistoryCardRowView::~HistoryCardRowView() { forgetPicture(); }

void HistoryCardRowView::setRow(HistoryCardRow row, bool isLast, double wrapScale) {
  if (row == row_ && isLast == isLast_ && wrapScale == wrapScale_) return;
  row_ = std::move(row);
  isLast_ = isLast;
  wrapScale_ = wrapScale;
  forgetLayouts();
  setAccessibleName(cardText(historyCardAccessibilityLabel(row_.title)));
  describe();
  updateGeometry();
  update();
  // The focused-time icons are the card's children for screen readers.
  if (QAccessible::isActive()) {
    QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
  }
}

void HistoryCardRowView::setIcons(ItemIconSource* icons) {
  if (icons_ == icons) return;
  if (icons_ != nullptr) disconnect(icons_, nullptr, this, nullptr);
  icons_ = icons;
  if (icons_ != nullptr)
    connect(icons_, &ItemIconSource::changed, this, [this] {
      // The source tells of any picture that arrived: a card whose icons
      // all draw as they did keeps its paint.
      if (drawnIcons_ && *drawnIcons_ == iconKeys()) return;
      forgetPicture();
      update();
    });
  forgetPicture();
  update();
}

void HistoryCardRowView::setClockText(std::function<QString(std::int64_t)> clockText) {
  clockText_ = std::move(clockText);
  forgetPicture();
  describe();
  update();
}

void HistoryCardRowView::describe() {
  // Made once per row, so a screen reader's queries only read it.
  setAccessibleDescription(cardText(historyCardSpokenDetails(row_, clockTextAt(row_.start).toStdString(),
                                                             clockTextAt(row_.end).toStdString())));
}

QString HistoryCardRowView::clockTextAt(std::int64_t ms) const {
  return clockText_ ? clockText_(ms) : cardText(clockTimeText(ms, Calendar::current()));
}

QRectF HistoryCardRowView::cardRect() const { return cardRectFor(width()); }

QRectF HistoryCardRowView::cardRectFor(double width) const {
  const double left = row_.leftInsetSteps * geometry::kLaneStep * wrapScale_;
  const double right = row_.rightInsetSteps * geometry::kLaneStep * wrapScale_;
  return QRectF(left, 0, std::max(0.0, width - left - right), cardHeight(width));
}

const HistoryCardRowView::Layout& HistoryCardRowView::layoutFor(double width) const {
  if (layout_ && layout_->width == width) return *layout_;
  // Layouts ask a row's height at two widths in turn (with and without the
  // scroll bar, say): the one laid out before is kept for the next switch.
  if (previousLayout_ && previousLayout_->width == width) {
    std::swap(layout_, previousLayout_);
    return *layout_;
  }
  auto layout = std::make_unique<Layout>();
  layout->width = width;
  const double left = row_.leftInsetSteps * geometry::kLaneStep * wrapScale_;
  const double right = row_.rightInsetSteps * geometry::kLaneStep * wrapScale_;
  const double cardWidth = std::max(0.0, width - left - right);
  auto placeCard = [&](double height) {
    layout->card = QRectF(left, 0, cardWidth, height);
    layout->corners = row_.role == HistoryCardRole::tail
                          ? geometry::stretchTailCorners(row_.wrapSide)
                          : geometry::stretchCardCorners(row_.role, row_.isOpen, row_.wrapSide);
  };
  auto keep = [&]() -> const Layout& {
    previousLayout_ = std::move(layout_);
    layout_ = std::move(layout);
    return *layout_;
  };
  if (row_.role == HistoryCardRole::tail) {
    layout->cardHeight = historyStretchTailHeight(theme_);
    placeCard(layout->cardHeight);
    return keep();
  }
  layout->bands = historyActivityCardBands(row_.activities, row_.activityRemainder);
  const double inner = std::max(0.0, cardWidth - 2 * geometry::kCardPadding);
  const std::array<double, 3> widths = geometry::columnWidths(inner);
  const double storyWidth = widths[1];

  const ThemeFont& titleFont = theme_.font(typography::title2);
  const ThemeFont& bodyFont = theme_.font(typography::body);
  const ThemeFont& captionFont = theme_.font(typography::caption);
  layout->title = layHistoryText(cardText(row_.title), titleFont, storyWidth, {});
  double y = layout->title.height;
  if (!row_.streamSummary.empty()) {
    layout->summary = layHistoryText(cardText(row_.streamSummary), bodyFont, storyWidth, {});
    layout->summaryY = y + kCardStorySpacing;
    y = layout->summaryY + layout->summary.height;
  }
  // The story sentence with its closing count; accents in the foreground ink.
  const SummarySegments segments = closingSentenceSegments(row_.subtitle, row_.summary.observationCount);
  QString text;
  QList<QTextLayout::FormatRange> formats;
  for (const SummarySegment& segment : segments) {
    const QString part = cardText(segment.text);
    QTextCharFormat format;
    format.setForeground(
        theme_.color(segment.emphasis == SummaryEmphasis::accent ? theme::foreground : theme::mutedInk));
    formats.append({static_cast<int>(text.size()), static_cast<int>(part.size()), format});
    text += part;
  }
  layout->sentence = layHistoryText(text, captionFont, storyWidth, formats);
  layout->sentenceY = y + kCardStorySpacing + kCardSentenceTopPadding;
  y = layout->sentenceY + layout->sentence.height;
  const HistoryFocusedTimeEvidence evidence = HistoryFocusedTimeEvidence::build(
      row_.summary.durationMs, row_.summary.browserContributions, row_.summary.appContributions);
  layout->focused = layHistoryFocusedTimeLine(theme_, evidence, storyWidth);
  layout->focusedY = y + kCardStorySpacing;
  y = layout->focusedY + layout->focused.height;

  const geometry::Size columns = geometry::columnsSize(inner, 3, [&](std::size_t column, double) {
    if (column == 1) return y;
    if (column == 2) return static_cast<double>(HistoryActivityCardView::kHeight);
    return 0.0;
  });
  layout->cardHeight = std::max(geometry::kCardMinimumHeight, columns.height + 2 * geometry::kCardPadding);
  placeCard(layout->cardHeight);
  layout->columns =
      geometry::columnFrames({geometry::kCardPadding, geometry::kCardPadding, inner, columns.height}, 3);
  return keep();
}

void HistoryCardRowView::forgetLayouts() {
  layout_.reset();
  previousLayout_.reset();
  forgetPicture();
}

void HistoryCardRowView::forgetPicture() {
  picture_.forget();
  paintedOnce_ = false;
  drawnIcons_.reset();
}

std::vector<qint64> HistoryCardRowView::iconKeys() const {
  std::vector<qint64> keys;
  if (row_.role == HistoryCardRole::tail || icons_ == nullptr) return keys;
  const Layout& layout = layoutFor(width());
  for (const auto* group : {&layout.focused.apps, &layout.focused.websites}) {
    for (const HistoryContribution& contribution : *group) {
      // A null picture's key is 0: the card then draws the name's initial.
      keys.push_back((contribution.kind == HistoryContribution::Kind::app
                          ? icons_->applicationIcon(contribution.key)
                          : icons_->siteIcon(contribution.key))
                         .cacheKey());
    }
  }
  return keys;
}

double HistoryCardRowView::cardHeight(double width) const { return layoutFor(width).cardHeight; }

int HistoryCardRowView::heightForWidth(int width) const {
  return static_cast<int>(std::ceil(cardHeight(width) + (isLast_ ? 0 : geometry::kRowGap)));
}

QSize HistoryCardRowView::sizeHint() const {
  const int w = width() > 0 ? width() : 720;
  return QSize(w, heightForWidth(w));
}

QSize HistoryCardRowView::minimumSizeHint() const { return QSize(0, heightForWidth(std::max(width(), 1))); }

void HistoryCardRowView::open() {
  if (activation_ != nullptr) activation_->requestOpen(row_.id());
}

void HistoryCardRowView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const qreal ratio = painter.device()->devicePixelRatioF();
  std::optional<QPixmap> picture = picture_.find(size(), ratio);
  if (!picture) {
    // A card's first paint draws it as it stands: a card painted once
    // only (a day looked at, then left) costs no picture.
    if (!std::exchange(paintedOnce_, true)) {
      painter.setRenderHint(QPainter::Antialiasing);
      paintCard(painter);
      paintRing(painter);
      return;
    }
    picture = picture_.draw(size(), ratio, [this](QPainter& content) { paintCard(content); });
  }
  painter.drawPixmap(0, 0, *picture);
  paintRing(painter);
}

bool HistoryCardRowView::keepPicture() {
  if (!paintedOnce_ || !isVisible() || size().isEmpty()) return false;
  const qreal ratio = devicePixelRatioF();
  if (picture_.find(size(), ratio)) return false;
  picture_.draw(size(), ratio, [this](QPainter& content) { paintCard(content); });
  return true;
}

void HistoryCardRowView::paintRing(QPainter& painter) const {
  if (hovered_ || hasFocus()) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath& outline = layoutFor(width()).ring();
    if (hovered_) painter.fillPath(outline, theme_.color(theme::foreground3));
    if (hasFocus()) {
      painter.setPen(QPen(theme_.tint(), 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(outline);
    }
  }
}

void HistoryCardRowView::paintCard(QPainter& painter) const {
  const Layout& layout = layoutFor(width());
  drawnIcons_ = iconKeys();
  const QRectF card = cardRect();
  const auto clock = [this](std::int64_t ms) {
    return clockText_ ? clockText_(ms) : cardText(clockTimeText(ms, Calendar::current()));
  };

  std::optional<HistoryStretchTailView::WrapSide> tailSide;
  if (row_.wrapSide)
    tailSide = *row_.wrapSide == HistoryCardSide::left ? HistoryStretchTailView::WrapSide::left
                                                       : HistoryStretchTailView::WrapSide::right;
  if (row_.role == HistoryCardRole::tail) {
    paintHistoryStretchTail(painter, theme_, card, historyStretchTailSentence(cardText(row_.title)),
                            clock(row_.end), tailSide);
  } else {
    painter.fillPath(layout.fill(), theme_.color(theme::glassCardFill));
    painter.setPen(QPen(theme_.color(theme::glassHairline), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(layout.stroke());

    const QPointF origin = card.topLeft();
    const RectF& clockColumn = layout.columns[0];
    const ThemeFont& clockFont = theme_.font(typography::subheadline);
    paintHistoryClockText(painter, theme_, origin + QPointF(clockColumn.x, clockColumn.y + clockFont.ascent),
                          clock(row_.start), HistoryClockStyle::rail);
    if (row_.role == HistoryCardRole::whole) {
      const double bottom = clockColumn.bottom() - kCardEndClockLift;
      paintHistoryClockText(painter, theme_,
                            origin + QPointF(clockColumn.x, bottom - clockFont.lineStep() + clockFont.ascent),
                            clock(row_.end), HistoryClockStyle::rail);
    }
    const RectF& story = layout.columns[1];
    const QPointF storyOrigin = origin + QPointF(story.x, story.y);
    painter.setPen(theme_.color(theme::foreground));
    layout.title.layout->draw(&painter, storyOrigin);
    if (layout.summary.layout) {
      painter.setPen(theme_.color(theme::mutedInk));
      layout.summary.layout->draw(&painter, storyOrigin + QPointF(0, layout.summaryY));
    }
    painter.setPen(theme_.color(theme::mutedInk));
    layout.sentence.layout->draw(&painter, storyOrigin + QPointF(0, layout.sentenceY));
    paintHistoryFocusedTimeLine(painter, theme_, layout.focused, storyOrigin + QPointF(0, layout.focusedY),
                                icons_);

    const RectF& activities = layout.columns[2];
    const double offset = wrapScale_ * row_.rightInsetSteps * geometry::kLaneStep;
    paintHistoryActivityCard(painter, theme_,
                             QRectF(origin.x() + activities.x + offset, origin.y() + activities.y,
                                    activities.width, HistoryActivityCardView::kHeight),
                             layout.bands);
  }
}

void HistoryCardRowView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && cardRect().contains(event->position())) {
    open();
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void HistoryCardRowView::keyPressEvent(QKeyEvent* event) {
  const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // An editor inside the card keeps its Return.
  if (isReturn && editingInPlace_) {
    event->ignore();
    return;
  }
  switch (historyKeyActivationOf(*event)) {
    case HistoryKeyActivation::activate:
      open();
      event->accept();
      return;
    case HistoryKeyActivation::consumed:
      event->accept();
      return;
    case HistoryKeyActivation::ignored:
      QWidget::keyPressEvent(event);
      return;
  }
}

void HistoryCardRowView::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  hovered_ = true;
  if (activation_ != nullptr) activation_->hoverChanged(row_.id());
  update();
}

void HistoryCardRowView::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  hovered_ = false;
  if (activation_ != nullptr) activation_->hoverChanged(std::nullopt);
  update();
}

void HistoryCardRowView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (activation_ != nullptr) activation_->focusChanged(row_.id());
  update();
}

void HistoryCardRowView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  if (activation_ != nullptr) activation_->focusChanged(std::nullopt);
  update();
}

std::vector<HistoryFocusedTimeHit> HistoryCardRowView::contributionIcons() const {
  if (row_.role == HistoryCardRole::tail) return {};
  const Layout& layout = layoutFor(width());
  const RectF& story = layout.columns[1];
  const QPointF origin = cardRect().topLeft() + QPointF(story.x, story.y + layout.focusedY);
  std::vector<HistoryFocusedTimeHit> icons = historyFocusedTimeIcons(layout.focused);
  for (HistoryFocusedTimeHit& icon : icons) icon.square.translate(origin);
  return icons;
}

std::optional<HistoryContribution> HistoryCardRowView::contributionAt(QPoint point) const {
  for (HistoryFocusedTimeHit& icon : contributionIcons()) {
    if (icon.square.contains(point)) return std::move(icon.contribution);
  }
  return std::nullopt;
}

bool HistoryCardRowView::event(QEvent* event) {
  // The focused-time icons name their app or site on hover.
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (const auto contribution = contributionAt(help->pos())) {
      // Tooltips guess at rich text: an escaped name without a tag would
      // show its "&amp;" as written, so the name goes in as a paragraph.
      QToolTip::showText(help->globalPos(),
                         Qt::convertFromPlainText(cardText(contribution->name), Qt::WhiteSpaceNormal), this);
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QWidget::event(event);
}

void HistoryCardRowView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) forgetLayouts();
}

}  // namespace orlune
