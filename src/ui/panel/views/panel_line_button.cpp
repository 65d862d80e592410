#include "ui/panel/views/panel_line_button.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/panel/panel_work_bar.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

constexpr int kPanelLineIconSide = 14;

}  // namespace

PanelLineButton::PanelLineButton(LiveTheme& theme, PanelLineContent content, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), content_(std::move(content)) {
  setFocusPolicy(Qt::StrongFocus);
  PointingHandCursor::install(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
}

void PanelLineButton::setIncreasedContrast(bool increased) {
  if (increasedContrast_ == increased) return;
  increasedContrast_ = increased;
  update();
}

QSize PanelLineButton::sizeHint() const {
  auto& theme = const_cast<LiveTheme&>(theme_);
  const auto& title = theme.font(content_.titleVariant).font;
  const auto& caption = theme.font(typography::caption).font;
  const QFontMetricsF titleMetrics(title);
  double textHeight = titleMetrics.height();
  double textWidth = titleMetrics.horizontalAdvance(content_.title);
  if (!content_.detail.isEmpty()) {
    textHeight += QFontMetricsF(caption).height();
    textWidth = std::max(textWidth, QFontMetricsF(caption).horizontalAdvance(content_.detail));
  }
  double width = textWidth;
  if (content_.mark || content_.leadingIcon) width += kPanelLineIconSide + content_.spacing;
  if (!content_.trailing.isEmpty())
    width += content_.spacing +
             QFontMetricsF(theme.font(content_.trailingVariant).font).horizontalAdvance(content_.trailing);
  if (content_.trailingIcon) width += 4 + kPanelLineIconSide;
  return {static_cast<int>(std::ceil(width)),
          std::max(content_.minimumHeight, static_cast<int>(std::ceil(textHeight)))};
}

QSize PanelLineButton::minimumSizeHint() const { return {0, sizeHint().height()}; }

void paintPanelRowMark(QPainter& painter, LiveTheme& theme, const TodayPanelMark& mark, QPointF centre,
                       bool increasedContrast) {
  const QRectF dot(centre.x() - 4, centre.y() - 4, 8, 8);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (mark.kind == TodayPanelMark::Case::item) {
    QPen pen(theme.color(panelItemRingColor(increasedContrast)), 1.5);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(dot.adjusted(0.75, 0.75, -0.75, -0.75));
  } else {
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.color(panelMarkColor(mark, increasedContrast)));
    painter.drawEllipse(dot);
  }
  painter.restore();
}

void PanelLineButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QRectF area = rect();
  if (hasFocus()) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme_.tint(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area.adjusted(1, 1, -1, -1), 6, 6);
  }
  const auto& titleFont = theme_.font(content_.titleVariant).font;
  const auto& captionFont = theme_.font(typography::caption).font;
  const QFontMetricsF titleMetrics(titleFont);
  const QFontMetricsF captionMetrics(captionFont);
  const double blockHeight =
      titleMetrics.height() + (content_.detail.isEmpty() ? 0 : captionMetrics.height());
  const double top = (area.height() - blockHeight) / 2;
  double left = 0;
  double right = area.width();

  if (content_.mark) {
    paintPanelRowMark(painter, theme_, *content_.mark, {4, top + titleMetrics.height() / 2},
                      increasedContrast_);
    left += 8 + content_.spacing;
  } else if (content_.leadingIcon) {
    const qreal ratio = devicePixelRatioF();
    const auto& icon =
        theme_.qt().icon(*content_.leadingIcon, theme_.color(content_.iconColor), kPanelLineIconSide, ratio);
    painter.drawPixmap(QPointF(left, (area.height() - kPanelLineIconSide) / 2), icon);
    left += kPanelLineIconSide + content_.spacing;
  }
  if (content_.trailingIcon && !content_.iconFollowsTitle) {
    const auto& icon =
        theme_.qt().icon(*content_.trailingIcon, theme_.color(content_.iconColor), 12, devicePixelRatioF());
    painter.drawPixmap(QPointF(right - 12, (area.height() - 12) / 2), icon);
    right -= 12 + 4;
  }
  if (!content_.trailing.isEmpty()) {
    const auto& font = theme_.font(content_.trailingVariant).font;
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(content_.trailing);
    painter.setFont(font);
    painter.setPen(theme_.color({ThemeColor::foreground, 1}));
    painter.drawText(QRectF(right - width, top, width, titleMetrics.height()),
                     Qt::AlignVCenter | Qt::AlignRight, content_.trailing);
    right -= width + content_.spacing;
  }
  const double textWidth = std::max(0.0, right - left);
  const Qt::Alignment horizontal = content_.alignTrailing ? Qt::AlignRight : Qt::AlignLeft;
  painter.setFont(titleFont);
  painter.setPen(theme_.color(content_.titleColor));
  painter.drawText(QRectF(left, top, textWidth, titleMetrics.height()), Qt::AlignVCenter | horizontal,
                   titleMetrics.elidedText(content_.title, Qt::ElideRight, textWidth));
  if (content_.trailingIcon && content_.iconFollowsTitle) {
    const double titleWidth = std::min(textWidth, titleMetrics.horizontalAdvance(content_.title));
    const auto& icon =
        theme_.qt().icon(*content_.trailingIcon, theme_.color(content_.iconColor), 12, devicePixelRatioF());
    painter.drawPixmap(QPointF(left + titleWidth + 4, top + (titleMetrics.height() - 12) / 2), icon);
  }
  if (!content_.detail.isEmpty()) {
    painter.setFont(captionFont);
    painter.setPen(theme_.color({ThemeColor::mutedInk, 1}));
    painter.drawText(QRectF(left, top + titleMetrics.height(), textWidth, captionMetrics.height()),
                     Qt::AlignVCenter | horizontal,
                     captionMetrics.elidedText(content_.detail, Qt::ElideRight, textWidth));
  }
}

void PanelLineButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

}  // namespace orlune
