#include "ui/history/day/views/history_insight_gutter_control.h"

#include <QKeyEvent>
#include <QPainter>

#include "base/localization.h"
#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/history/day/history_day_layout.h"
#include "ui/history/day/views/history_key_press.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

constexpr LocalizedString kGutterShowInsights{"Show insights", "Show insights", ""};
constexpr LocalizedString kGutterHideInsights{"Hide insights", "Hide insights", ""};
constexpr LocalizedString kGutterHint{"Changes the width of the History chronology",
                                      "Changes the width of the History chronology", ""};
constexpr LocalizedString kGutterTitle{"INSIGHTS", "INSIGHTS", ""};
constexpr LocalizedString kGutterHide{"Hide", "Hide", ""};
constexpr int kGutterControlHeight = 24;
constexpr int kGutterControlIcon = 14;
constexpr double kGutterControlInset = 8;

QString gutterControlText(const LocalizedString& text) {
  return QString::fromStdString(Localizer{}.text(text));
}

}  // namespace

HistoryInsightGutterControl::HistoryInsightGutterControl(LiveTheme& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme) {
  setFocusPolicy(Qt::StrongFocus);
  makePlainPointing(this);
  setAccessibleDescription(gutterControlText(kGutterHint));
  connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT toggleRequested(!collapsed_); });
  connect(&theme_, &LiveTheme::changed, this, [this] { update(); });
  relabel();
}

void HistoryInsightGutterControl::setCollapsed(bool collapsed) {
  if (collapsed == collapsed_) return;
  collapsed_ = collapsed;
  relabel();
}

void HistoryInsightGutterControl::relabel() {
  setAccessibleName(gutterControlText(collapsed_ ? kGutterShowInsights : kGutterHideInsights));
  setFixedSize(sizeHint());
  updateGeometry();
  update();
}

QSize HistoryInsightGutterControl::sizeHint() const {
  return QSize(static_cast<int>(historyDayGutterWidth(collapsed_)), kGutterControlHeight);
}

void HistoryInsightGutterControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = theme_.color(theme::mutedInk);
  const double dpr = devicePixelRatioF();
  const double iconTop = (height() - kGutterControlIcon) / 2.0;
  if (collapsed_) {
    painter.drawPixmap(QPointF((width() - kGutterControlIcon) / 2.0, iconTop),
                       theme_.qt().icon(IconGlyph::chevronLeft, ink, kGutterControlIcon, dpr));
  } else {
    const double right = width() - kGutterControlInset;
    painter.drawPixmap(QPointF(right - kGutterControlIcon, iconTop),
                       theme_.qt().icon(IconGlyph::chevronRight, ink, kGutterControlIcon, dpr));
    painter.setPen(ink);
    painter.setFont(theme_.font(typography::caption).font);
    painter.drawText(
        QRectF(kGutterControlInset, 0, right - kGutterControlIcon - 4 - kGutterControlInset, height()),
        Qt::AlignRight | Qt::AlignVCenter, gutterControlText(kGutterHide));
    painter.setFont(theme_.font(typography::label).font);
    painter.drawText(QRectF(kGutterControlInset, 0, width() / 2.0, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, gutterControlText(kGutterTitle));
  }
  if (hasFocus() && keyboardFocus_) {
    painter.setPen(QPen(theme_.tint(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  }
}

void HistoryInsightGutterControl::keyPressEvent(QKeyEvent* event) {
  switch (historyKeyActivationOf(*event)) {
    case HistoryKeyActivation::ignored:
      QAbstractButton::keyPressEvent(event);
      return;
    case HistoryKeyActivation::activate:
      click();
      [[fallthrough]];
    case HistoryKeyActivation::consumed:
      event->accept();
      return;
  }
}

void HistoryInsightGutterControl::keyReleaseEvent(QKeyEvent* event) {
  if (historyKeyActivationOf(*event) == HistoryKeyActivation::ignored) {
    QAbstractButton::keyReleaseEvent(event);
    return;
  }
  event->accept();
}

}  // namespace orlune
