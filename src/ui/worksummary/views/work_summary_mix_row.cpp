#include "ui/worksummary/views/work_summary_mix_row.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>

#include "ui/theme/theme_tokens.h"
#include "ui/worksummary/views/summary_card_surface.h"
#include "ui/worksummary/views/summary_keyboard_focus.h"
#include "ui/worksummary/views/work_summary_sparkline_view.h"
#include "ui/worksummary/work_summary_columns.h"
#include "ui/worksummary/work_summary_stats.h"

namespace orlune {

namespace {

constexpr double kSpacing = 8;
constexpr double kVerticalPadding = 4;

// The theme's faces set digits on equal advances (QtTheme::hasTabularDigits),
// so the numeric columns line up down the card.
QFont digitsFont(QFont font) { return font; }

// The summary's key rule applied to a Qt key event: true when handled.
bool summaryKey(QKeyEvent* event, const std::function<void()>& activate) {
  HistoryKey key = HistoryKey::other;
  if (event->key() == Qt::Key_Space) {
    key = HistoryKey::space;
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    key = HistoryKey::returnKey;
  }
  HistoryKeyPhase phase = HistoryKeyPhase::down;
  if (event->type() == QEvent::KeyRelease) {
    phase = event->isAutoRepeat() ? HistoryKeyPhase::repeat : HistoryKeyPhase::up;
  } else if (event->isAutoRepeat()) {
    phase = HistoryKeyPhase::repeat;
  }
  const Qt::KeyboardModifiers held = event->modifiers();
  HistoryKeyModifiers modifiers;
  modifiers.shift = held.testFlag(Qt::ShiftModifier);
  modifiers.control = held.testFlag(Qt::ControlModifier);
  modifiers.alt = held.testFlag(Qt::AltModifier);
  modifiers.meta = held.testFlag(Qt::MetaModifier);
  switch (WorkSummaryPresentation::summaryKeyActivation(key, phase, modifiers)) {
    case HistoryKeyActivation::ignored:
      // Space or Return with a modifier passes on to the parents, never to
      // the button's own press handling.
      if (key == HistoryKey::other) return false;
      event->ignore();
      return true;
    case HistoryKeyActivation::consumed:
      event->accept();
      return true;
    case HistoryKeyActivation::activate:
      event->accept();
      activate();
      return true;
  }
  return false;
}

}  // namespace

WorkSummaryMixRow::WorkSummaryMixRow(LiveTheme& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  connect(this, &QAbstractButton::clicked, this, &WorkSummaryMixRow::activated);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
}

void WorkSummaryMixRow::setContent(WorkSummaryMixRowContent content) {
  if (content == content_) return;
  const bool relayout =
      content.displayLabel != content_.displayLabel || content.showsChange != content_.showsChange ||
      content.widestDuration != content_.widestDuration || content.widestShare != content_.widestShare;
  content_ = std::move(content);
  setText(content_.displayLabel);
  setAccessibleName(content_.accessibleLabel);
  if (relayout) updateGeometry();
  update();
}

WorkSummaryMixRow::Columns WorkSummaryMixRow::columnsAt(int width) const {
  const double s = summaryTextScale(theme_);
  Columns c;
  c.duration = workSummaryValueColumnWidth(64 * s, {content_.widestDuration});
  c.share = workSummaryValueColumnWidth(40 * s, {content_.widestShare});
  if (content_.showsChange) {
    c.change = 150 * s;
    c.sparkline = 56;
  }
  double fixed = c.icon + c.duration + c.share + c.chevron;
  int children = 5;
  if (content_.showsChange) {
    fixed += c.change + c.sparkline;
    children += 2;
  }
  c.labelX = c.icon + kSpacing;
  c.labelWidth = std::max(40.0, width - fixed - kSpacing * (children - 1));
  return c;
}

double WorkSummaryMixRow::labelHeight(double width) const {
  const ThemeFont& body = theme_.font(typography::body);
  const QFontMetricsF metrics(body.font);
  const QRectF bounds =
      metrics.boundingRect(QRectF(0, 0, width, 10'000), Qt::TextWordWrap, content_.displayLabel);
  const double lines = std::max(1.0, std::round(bounds.height() / metrics.lineSpacing()));
  return lines * body.lineStep();
}

QSize WorkSummaryMixRow::sizeHint() const {
  const int width = 520;
  return QSize(width, heightForWidth(width));
}

int WorkSummaryMixRow::heightForWidth(int width) const {
  const Columns c = columnsAt(width);
  return static_cast<int>(std::ceil(labelHeight(c.labelWidth) + 2 * kVerticalPadding));
}

void WorkSummaryMixRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const Columns c = columnsAt(width());
  const ThemeFont& body = theme_.font(typography::body);
  const ThemeFont& caption = theme_.font(typography::caption);
  const double lineTop = kVerticalPadding;
  const double line = body.lineStep();
  if (keyboardFocus_ && hasFocus()) {
    painter.setPen(QPen(theme_.tint(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
  }
  // Icon, centred on the first line.
  const QPixmap& icon = theme_.qt().icon(content_.icon, content_.iconTint, 16, devicePixelRatioF());
  if (!icon.isNull()) painter.drawPixmap(QPointF(0, lineTop + (line - 16) / 2), icon);
  // Name, wrapping.
  painter.setFont(body.font);
  painter.setPen(summaryPrimaryInk(theme_));
  painter.drawText(QRectF(c.labelX, lineTop, c.labelWidth, height()),
                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, content_.displayLabel);
  double x = c.labelX + c.labelWidth + kSpacing;
  const QFont digits = digitsFont(body.font);
  painter.setFont(digits);
  painter.drawText(QRectF(x, lineTop, c.duration, line), Qt::AlignRight | Qt::AlignVCenter,
                   content_.duration);
  x += c.duration + kSpacing;
  painter.setPen(summarySecondaryInk(theme_));
  painter.drawText(QRectF(x, lineTop, c.share, line), Qt::AlignRight | Qt::AlignVCenter, content_.share);
  x += c.share + kSpacing;
  if (content_.showsChange) {
    painter.setFont(digitsFont(caption.font));
    const QFontMetricsF captionMetrics(caption.font);
    painter.drawText(QRectF(x, lineTop, c.change, line), Qt::AlignRight | Qt::AlignVCenter,
                     captionMetrics.elidedText(content_.change, Qt::ElideRight, c.change));
    x += c.change + kSpacing;
    // The sparkline's bottom edge on the first line's baseline.
    const double baseline =
        lineTop + (line + QFontMetricsF(body.font).ascent() - QFontMetricsF(body.font).descent()) / 2;
    paintWorkSummarySparkline(painter, QRectF(x, baseline - 14, 56, 14), content_.shares,
                              theme_.color(theme::mutedInk));
    x += c.sparkline + kSpacing;
  }
  const QPixmap& chevron =
      theme_.qt().icon(IconGlyph::chevronRight, summaryTertiaryInk(theme_), 12, devicePixelRatioF());
  if (!chevron.isNull()) painter.drawPixmap(QPointF(x, lineTop + (line - 12) / 2), chevron);
}

bool WorkSummaryMixRow::handleKey(QKeyEvent* event) {
  return summaryKey(event, [this] { Q_EMIT activated(); });
}

void WorkSummaryMixRow::keyPressEvent(QKeyEvent* event) {
  if (!handleKey(event)) QAbstractButton::keyPressEvent(event);
}

void WorkSummaryMixRow::keyReleaseEvent(QKeyEvent* event) {
  if (!handleKey(event)) QAbstractButton::keyReleaseEvent(event);
}

void WorkSummaryMixRow::focusInEvent(QFocusEvent* event) {
  keyboardFocus_ = summaryFocusFromKeyboard(event->reason());
  QAbstractButton::focusInEvent(event);
  update();
}

void WorkSummaryMixRow::focusOutEvent(QFocusEvent* event) {
  keyboardFocus_ = false;
  QAbstractButton::focusOutEvent(event);
  update();
}

WorkSummaryTextButton::WorkSummaryTextButton(LiveTheme& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(this, &QAbstractButton::clicked, this, &WorkSummaryTextButton::activated);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
}

void WorkSummaryTextButton::setBackTitle(const QString& title) {
  if (title == backTitle_) return;
  backTitle_ = title;
  updateGeometry();
  update();
}

QSize WorkSummaryTextButton::sizeHint() const {
  if (!backTitle_.isEmpty()) {
    const QFontMetricsF metrics(theme_.font(typography::headline).font);
    return QSize(static_cast<int>(std::ceil(16 + 4 + metrics.horizontalAdvance(backTitle_))) + 4,
                 std::max(28, static_cast<int>(std::ceil(metrics.height()))));
  }
  const ThemeFont& caption = theme_.font(typography::caption);
  const QFontMetricsF metrics(caption.font);
  return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + 4,
               static_cast<int>(std::ceil(caption.lineStep())) + 4);
}

void WorkSummaryTextButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (keyboardFocus_ && hasFocus()) {
    painter.setPen(QPen(theme_.tint(), 1.5));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
  }
  if (!backTitle_.isEmpty()) {
    const QPixmap& arrow =
        theme_.qt().icon(IconGlyph::arrowLeft, summarySecondaryInk(theme_), 16, devicePixelRatioF());
    if (!arrow.isNull()) painter.drawPixmap(QPointF(2, (height() - 16) / 2.0), arrow);
    painter.setFont(theme_.font(typography::headline).font);
    painter.setPen(summaryPrimaryInk(theme_));
    painter.drawText(QRectF(rect()).adjusted(2 + 16 + 4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     backTitle_);
    return;
  }
  painter.setFont(theme_.font(typography::caption).font);
  painter.setPen(theme_.color(theme::selectionFill));
  painter.drawText(QRectF(rect()).adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignVCenter, text());
}

bool WorkSummaryTextButton::handleKey(QKeyEvent* event) {
  if (!actsOnKeyUp_) return false;
  return summaryKey(event, [this] { Q_EMIT activated(); });
}

void WorkSummaryTextButton::keyPressEvent(QKeyEvent* event) {
  if (!handleKey(event)) QAbstractButton::keyPressEvent(event);
}

void WorkSummaryTextButton::keyReleaseEvent(QKeyEvent* event) {
  if (!handleKey(event)) QAbstractButton::keyReleaseEvent(event);
}

void WorkSummaryTextButton::focusInEvent(QFocusEvent* event) {
  keyboardFocus_ = summaryFocusFromKeyboard(event->reason());
  QAbstractButton::focusInEvent(event);
  update();
}

void WorkSummaryTextButton::focusOutEvent(QFocusEvent* event) {
  keyboardFocus_ = false;
  QAbstractButton::focusOutEvent(event);
  update();
}

}  // namespace orlune
