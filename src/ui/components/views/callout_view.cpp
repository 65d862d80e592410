#include "ui/components/views/callout_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/components/views/qt_paths.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"

namespace orlune {

namespace {

using CalloutViewLayout = CalloutLayout;

constexpr int kCalloutIconSide = 16;

}  // namespace

CalloutView::CalloutView(LiveTheme& theme, CalloutColor color, IconGlyph icon, const QString& message,
                         QWidget* actions, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      color_(color),
      icon_(icon),
      badge_(new QWidget(this)),
      message_(new QLabel(message, this)),
      actions_(actions) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(CalloutViewLayout::kPadding, CalloutViewLayout::kPadding,
                          CalloutViewLayout::kPadding, CalloutViewLayout::kPadding);
  row->setSpacing(static_cast<int>(CalloutViewLayout::kSpacing));
  badge_->setFixedSize(static_cast<int>(CalloutViewLayout::kBadgeSide),
                       static_cast<int>(CalloutViewLayout::kBadgeSide));
  row->addWidget(badge_, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(static_cast<int>(CalloutViewLayout::kTextSpacing));
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);
  message_->setFont(theme_.font(typography::caption).font);
  QSizePolicy wraps(QSizePolicy::Preferred, QSizePolicy::Minimum);
  wraps.setHeightForWidth(true);
  message_->setSizePolicy(wraps);
  column->addWidget(message_);
  if (actions != nullptr) {
    actions->setParent(this);
    column->addWidget(actions, 0, Qt::AlignLeft);
  }
  column->addStretch(1);
  row->addLayout(column, 1);
  QSizePolicy card(QSizePolicy::Maximum, QSizePolicy::Minimum);
  card.setHeightForWidth(true);
  setSizePolicy(card);
  applyColours();
  connect(&theme_, &LiveTheme::changed, this, [this] {
    applyColours();
    update();
  });
}

void CalloutView::applyColours() {
  QPalette palette = message_->palette();
  palette.setColor(QPalette::WindowText,
                   theme_.color(textRoleColor(TextRole::primary, theme_.appearance().increasedContrast)));
  message_->setPalette(palette);
}

QRect CalloutView::badgeRect() const { return badge_->geometry(); }

QSize CalloutView::sizeHint() const {
  const QFontMetrics metrics(message_->font());
  int inner = metrics.horizontalAdvance(message_->text()) + 1;
  if (actions_ != nullptr) inner = std::max(inner, actions_->sizeHint().width());
  const int width = static_cast<int>(2 * CalloutViewLayout::kPadding + CalloutViewLayout::kBadgeSide +
                                     CalloutViewLayout::kSpacing) +
                    inner;
  return {width, heightForWidth(width)};
}

void CalloutView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const CalloutColors colours = calloutColors(color_);
  const QRectF card = QRectF(rect());
  const QPainterPath shape = continuousRoundedRectPath(card, CalloutViewLayout::kCornerRadius);
  painter.save();
  painter.setClipPath(shape);
  painter.fillRect(card, theme_.color(theme::glassCardFill));
  // The bar is clipped by the card's corners at both ends.
  QPainterPath bar;
  bar.addRoundedRect(QRectF(0, 0, CalloutViewLayout::kBarWidth, card.height()),
                     CalloutViewLayout::kBarWidth / 2, CalloutViewLayout::kBarWidth / 2);
  painter.fillPath(bar, theme_.color(colours.accent));
  painter.restore();

  const QRectF badge = QRectF(badge_->geometry());
  painter.setPen(Qt::NoPen);
  painter.setBrush(theme_.color(colours.badgeTint));
  painter.drawEllipse(badge);
  const QPixmap& picture =
      theme_.qt().icon(icon_, theme_.color(colours.accent), kCalloutIconSide, devicePixelRatioF());
  painter.drawPixmap(QRectF(badge.center().x() - kCalloutIconSide / 2.0,
                            badge.center().y() - kCalloutIconSide / 2.0, kCalloutIconSide, kCalloutIconSide),
                     picture, QRectF(picture.rect()));

  QPen hairline(theme_.color(theme::glassHairline), CalloutViewLayout::kHairlineWidth);
  painter.setPen(hairline);
  painter.setBrush(Qt::NoBrush);
  const double inset = CalloutViewLayout::kHairlineWidth / 2;
  painter.drawPath(continuousRoundedRectPath(card.adjusted(inset, inset, -inset, -inset),
                                             CalloutViewLayout::kCornerRadius - inset));
}

}  // namespace orlune
