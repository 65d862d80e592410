#include "ui/week/views/week_work_item_row.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/components/app_icon_choice.h"
#include "ui/components/views/app_icon_view.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/theme/views/live_theme.h"
#include "ui/week/week_work_item_row_model.h"

namespace orlune {

namespace {

constexpr int kWeekRowPaddingX = 16;
constexpr int kWeekRowPaddingY = 8;
constexpr int kWeekRowBarHeight = 6;
constexpr int kWeekRowSpacerMinimum = 8;

void fillWeekCapsule(QPainter& painter, const QRectF& rect, const QColor& colour) {
  QPainterPath path;
  path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
  painter.fillPath(path, colour);
}

}  // namespace

WeekWorkItemRow::WeekWorkItemRow(LiveTheme& theme, ItemIconSource* icons, WeekWorkItemRowContent content,
                                 QWidget* parent)
    : QAbstractButton(parent), theme_(theme), icons_(icons), content_(std::move(content)) {
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  PointingHandCursor::install(this);
  const QString title = QString::fromStdString(content_.thing.label);
  setAccessibleName(title + QStringLiteral(", ") + content_.time);
  setAccessibleDescription(content_.daysBadge
                               ? content_.sessionsLine + QStringLiteral(", ") + *content_.daysBadge
                               : content_.sessionsLine);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
}

double WeekWorkItemRow::fillWidth() const {
  return content_.shareBarWidth * weekBarFillFraction(content_.fillPercent);
}

QSize WeekWorkItemRow::sizeHint() const {
  auto& theme = const_cast<LiveTheme&>(theme_);
  const double text =
      theme.font(typography::captionStrong).lineStep() + theme.font(typography::caption).lineStep();
  const int height = 2 * kWeekRowPaddingY + static_cast<int>(std::ceil(std::max<double>(kIconSide, text)));
  const int width = 2 * kWeekRowPaddingX + kIconSide + content_.shareBarWidth + kTimeWidth + kChevronColumn +
                    5 * kSpacing + kWeekRowSpacerMinimum + 80;
  return {width, height};
}

QSize WeekWorkItemRow::minimumSizeHint() const { return sizeHint(); }

void WeekWorkItemRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const bool contrast = theme_.appearance().increasedContrast;
  if (hasFocus()) {
    painter.setPen(QPen(theme_.tint(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
  }
  const QRectF inner =
      QRectF(rect()).adjusted(kWeekRowPaddingX, kWeekRowPaddingY, -kWeekRowPaddingX, -kWeekRowPaddingY);
  const double middle = inner.center().y();
  const ThingSummary& thing = content_.thing;

  // Icon.
  QPixmap siteIcon;
  QPixmap applicationIcon;
  if (icons_ != nullptr) {
    if (thing.siteDomain) siteIcon = icons_->siteIcon(*thing.siteDomain);
    applicationIcon = icons_->applicationIcon(thing.bundleID);
  }
  paintAppIcon(
      painter, QRectF(inner.left(), middle - kIconSide / 2.0, kIconSide, kIconSide), theme_,
      chooseAppIconContent(thing.siteDomain.has_value(), !siteIcon.isNull(), !applicationIcon.isNull()),
      siteIcon, applicationIcon, QString::fromStdString(appIconPlaceholderLetter(thing.appName)));

  // From the trailing edge: chevron, time, share bar.
  // The chevron's column is as wide as the header's trailing spacer.
  const double chevronLeft = inner.right() - kChevronColumn;
  const QColor tertiary = theme_.color(textRoleColor(TextRole::tertiary, contrast));
  painter.drawPixmap(
      QPointF(chevronLeft + (kChevronColumn - kChevronSide) / 2.0, middle - kChevronSide / 2.0),
      theme_.qt().icon(IconGlyph::chevronRight, tertiary, kChevronSide, devicePixelRatioF()));
  const double timeLeft = chevronLeft - kSpacing - kTimeWidth;
  const ThemeFont& strong = theme_.font(typography::captionStrong);
  painter.setFont(strong.font);
  painter.setPen(theme_.color(textRoleColor(TextRole::primary, contrast)));
  painter.drawText(QRectF(timeLeft, inner.top(), kTimeWidth, inner.height()),
                   Qt::AlignRight | Qt::AlignVCenter, content_.time);
  const double barLeft = timeLeft - kSpacing - content_.shareBarWidth;
  const QRectF track(barLeft, middle - kWeekRowBarHeight / 2.0, content_.shareBarWidth, kWeekRowBarHeight);
  fillWeekCapsule(painter, track, theme_.color({ThemeColor::foreground, 0.05}));
  fillWeekCapsule(painter, QRectF(track.left(), track.top(), fillWidth(), track.height()),
                  theme_.color(weekBarColor(thing.bundleID)));

  // Text column: title and badge over the sessions line.
  const double textLeft = inner.left() + kIconSide + kSpacing;
  const double textRight = barLeft - kSpacing - kWeekRowSpacerMinimum - kSpacing;
  const double textWidth = std::max(0.0, textRight - textLeft);
  const ThemeFont& caption = theme_.font(typography::caption);
  const double titleLine = strong.lineStep();
  const double top = middle - (titleLine + caption.lineStep()) / 2;
  const QFontMetricsF strongMetrics(strong.font);
  double badgeWidth = 0;
  QString badge;
  const ThemeFont& label = theme_.font(typography::label);
  const QFontMetricsF labelMetrics(label.font);
  if (content_.daysBadge) {
    badge = *content_.daysBadge;
    badgeWidth = labelMetrics.horizontalAdvance(badge) + 16;
  }
  const double titleRoom = std::max(0.0, textWidth - (badgeWidth > 0 ? badgeWidth + 4 : 0));
  const QString title =
      strongMetrics.elidedText(QString::fromStdString(thing.label), Qt::ElideRight, titleRoom);
  const double titleWidth = std::min(titleRoom, strongMetrics.horizontalAdvance(title));
  painter.setFont(strong.font);
  painter.setPen(theme_.color(textRoleColor(TextRole::primary, contrast)));
  painter.drawText(QRectF(textLeft, top, titleRoom, titleLine), Qt::AlignLeft | Qt::AlignVCenter, title);
  if (badgeWidth > 0) {
    const double badgeHeight = label.lineStep() + 4;
    const QRectF capsule(textLeft + titleWidth + 4, top + (titleLine - badgeHeight) / 2, badgeWidth,
                         badgeHeight);
    fillWeekCapsule(painter, capsule, theme_.color({ThemeColor::foreground, 0.10}));
    painter.setFont(label.font);
    painter.setPen(theme_.color(textRoleColor(TextRole::secondary, contrast)));
    painter.drawText(capsule, Qt::AlignCenter, badge);
  }
  painter.setFont(caption.font);
  painter.setPen(tertiary);
  const QFontMetricsF captionMetrics(caption.font);
  painter.drawText(QRectF(textLeft, top + titleLine, textWidth, caption.lineStep()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   captionMetrics.elidedText(content_.sessionsLine, Qt::ElideRight, textWidth));
}

void WeekWorkItemRow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (!event->isAutoRepeat()) click();
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

}  // namespace orlune
