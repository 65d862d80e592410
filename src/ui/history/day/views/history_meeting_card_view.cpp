#include "ui/history/day/views/history_meeting_card_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "base/calendar.h"
#include "base/clock_text.h"
#include "ui/components/views/qt_paths.h"
#include "ui/history/chronology/history_card_geometry.h"
#include "ui/history/chronology/history_card_texts.h"
#include "ui/history/day/views/history_card_painting.h"
#include "ui/history/day/views/history_chronology_rows_view.h"
#include "ui/history/day/views/history_clock_text_painter.h"
#include "ui/panel/today_panel_texts.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"
#include "ui/theme/work_type_visuals.h"

namespace orlune {

namespace {

namespace geometry = history_card_geometry;

constexpr double kMeetingPadding = 22;
constexpr double kMeetingSectionSpacing = 16;
constexpr double kMeetingHeaderSpacing = 22;
constexpr double kMeetingTextSpacing = 8;
constexpr double kMeetingClockSpacing = 4;
constexpr double kMeetingKickerIcon = 13;
constexpr double kMeetingKickerSpacing = 4;
constexpr double kMeetingCaptionSpacing = 8;

double meetingTextColumnWidth(double width) {
  return std::max(1.0, width - 2 * kMeetingPadding - geometry::kTimeColumnWidth - kMeetingHeaderSpacing);
}

}  // namespace

HistoryMeetingCardView::HistoryMeetingCardView(LiveTheme& theme, QWidget* parent)
    : QWidget(parent), theme_(theme) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    headerWidth_ = -1;
    updateGeometry();
    update();
  });
}

void HistoryMeetingCardView::setRow(const HistoryMeetingRow& row) {
  if (row == row_) return;
  row_ = row;
  headerWidth_ = -1;
  // The cards inside come with their own list only when there are some.
  if (hasDuringSection() && embedded_ == nullptr) {
    embedded_ = new HistoryChronologyRowsView(theme_, this);
    embedded_->setActivation(activation_);
    embedded_->setIcons(icons_);
    embedded_->setClockText(clockText_);
    embedded_->show();
  }
  if (embedded_ != nullptr) {
    std::vector<HistoryActivityThreadRow> embedded;
    embedded.reserve(row_.embeddedRows.size());
    for (const HistoryCardRow& card : row_.embeddedRows) embedded.push_back({card});
    embedded_->setRows(std::move(embedded));
    embedded_->setVisible(hasDuringSection());
  }
  refreshSpokenLabel();
  updateGeometry();
  update();
}

bool HistoryMeetingCardView::hasDuringSection() const {
  return !row_.meeting.embeddedStretches.empty() && !row_.embeddedRows.empty();
}

void HistoryMeetingCardView::setActivation(HistoryCardActivation* activation) {
  activation_ = activation;
  if (embedded_ != nullptr) embedded_->setActivation(activation);
}

void HistoryMeetingCardView::setIcons(ItemIconSource* icons) {
  icons_ = icons;
  if (embedded_ != nullptr) embedded_->setIcons(icons);
}

void HistoryMeetingCardView::setClockText(std::function<QString(std::int64_t)> clockText) {
  clockText_ = clockText;
  if (embedded_ != nullptr) embedded_->setClockText(std::move(clockText));
  refreshSpokenLabel();
  update();
}

QString HistoryMeetingCardView::clock(std::int64_t ms) const {
  return clockText_ ? clockText_(ms) : QString::fromStdString(clockTimeText(ms, Calendar::current()));
}

void HistoryMeetingCardView::refreshSpokenLabel() {
  setAccessibleName(QString::fromStdString(
      historyMeetingAccessibilityLabel(row_.title, clock(row_.meeting.start).toStdString(),
                                       clock(row_.meeting.end).toStdString(), row_.summary)));
}

HistoryMeetingCardView::Header HistoryMeetingCardView::headerFor(double width) const {
  if (headerWidth_ == width) return header_;
  LiveTheme& theme = theme_;
  const double textWidth = meetingTextColumnWidth(width);
  Header header;
  header.titleHeight =
      layHistoryText(QString::fromStdString(row_.title), theme.font(typography::title2), textWidth, {})
          .height;
  header.summaryHeight =
      layHistoryText(QString::fromStdString(row_.summary), theme.font(typography::body), textWidth, {})
          .height;
  const double kicker = std::max(kMeetingKickerIcon, theme.font(typography::label).lineStep());
  const double text =
      kicker + kMeetingTextSpacing + header.titleHeight + kMeetingTextSpacing + header.summaryHeight;
  const double clocks = 2 * theme.font(typography::subheadline).lineStep() + kMeetingClockSpacing;
  header.height = std::max(text, clocks);
  header_ = header;
  headerWidth_ = width;
  return header;
}

double HistoryMeetingCardView::duringTop(double width) const {
  return kMeetingPadding + headerFor(width).height + kMeetingSectionSpacing;
}

int HistoryMeetingCardView::heightForWidth(int width) const {
  double height = kMeetingPadding + headerFor(width).height + kMeetingPadding;
  if (embedded_ != nullptr && hasDuringSection()) {
    height += kMeetingSectionSpacing + theme_.font(typography::label).lineStep() + kMeetingCaptionSpacing +
              embedded_->heightForWidth(static_cast<int>(std::max(1.0, width - 2 * kMeetingPadding)));
  }
  return static_cast<int>(std::ceil(height));
}

QSize HistoryMeetingCardView::sizeHint() const {
  const int w = width() > 0 ? width() : 720;
  return QSize(w, heightForWidth(w));
}

void HistoryMeetingCardView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (embedded_ == nullptr || !hasDuringSection()) return;
  const double top = duringTop(width()) + theme_.font(typography::label).lineStep() + kMeetingCaptionSpacing;
  const int w = static_cast<int>(std::max(1.0, width() - 2 * kMeetingPadding));
  embedded_->setGeometry(static_cast<int>(kMeetingPadding), static_cast<int>(top), w,
                         embedded_->heightForWidth(w));
}

void HistoryMeetingCardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect());
  const QPainterPath outline = continuousRoundedRectPath(card, geometry::kCornerRadius);
  painter.fillPath(outline, theme_.color(theme::glassCardFill));
  painter.fillPath(outline, theme_.color(theme::workTypeSageFill16));
  painter.setPen(QPen(theme_.color(theme::workTypeSageInk45), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(
      continuousRoundedRectPath(card.adjusted(0.5, 0.5, -0.5, -0.5), geometry::kCornerRadius - 0.5));

  // The clock column.
  const ThemeFont& clockFont = theme_.font(typography::subheadline);
  paintHistoryClockText(painter, theme_, QPointF(kMeetingPadding, kMeetingPadding + clockFont.ascent),
                        clock(row_.meeting.start), HistoryClockStyle::rail);
  paintHistoryClockText(painter, theme_,
                        QPointF(kMeetingPadding, kMeetingPadding + clockFont.lineStep() +
                                                     kMeetingClockSpacing + clockFont.ascent),
                        clock(row_.meeting.end), HistoryClockStyle::rail);

  // The kicker, the title and the summary.
  const double x = kMeetingPadding + geometry::kTimeColumnWidth + kMeetingHeaderSpacing;
  const double textWidth = meetingTextColumnWidth(width());
  const ThemeFont& label = theme_.font(typography::label);
  const double kickerHeight = std::max(kMeetingKickerIcon, label.lineStep());
  const QColor sage = theme_.color(theme::workTypeSageInk);
  const qreal ratio = devicePixelRatioF();
  const QPixmap& icon =
      theme_.qt().icon(workTypeIcon("Meeting"), sage, static_cast<int>(kMeetingKickerIcon), ratio);
  const double iconTop = kMeetingPadding + (kickerHeight - kMeetingKickerIcon) / 2;
  if (!icon.isNull())
    painter.drawPixmap(QRectF(x, iconTop, kMeetingKickerIcon, kMeetingKickerIcon), icon, QRectF(icon.rect()));
  painter.setFont(label.font);
  painter.setPen(sage);
  painter.drawText(
      QPointF(x + kMeetingKickerIcon + kMeetingKickerSpacing,
              kMeetingPadding + (kickerHeight - label.lineStep()) / 2 + label.lineSpacing / 2 + label.ascent),
      QString::fromStdString(historyMeetingKicker()));
  double y = kMeetingPadding + kickerHeight + kMeetingTextSpacing;
  const HistoryLaidText title =
      layHistoryText(QString::fromStdString(row_.title), theme_.font(typography::title2), textWidth, {});
  painter.setPen(theme_.color(theme::foreground));
  title.layout->draw(&painter, QPointF(x, y));
  y += title.height + kMeetingTextSpacing;
  const HistoryLaidText summary =
      layHistoryText(QString::fromStdString(row_.summary), theme_.font(typography::body), textWidth, {});
  painter.setPen(theme_.color(theme::mutedInk));
  summary.layout->draw(&painter, QPointF(x, y));

  if (embedded_ != nullptr && hasDuringSection()) {
    const double top = duringTop(width());
    painter.setFont(label.font);
    painter.setPen(theme_.color(theme::mutedInk));
    painter.drawText(QPointF(kMeetingPadding, top + label.lineSpacing / 2 + label.ascent),
                     QString::fromStdString(historyMeetingDuringCaption()));
  }
}

}  // namespace orlune
