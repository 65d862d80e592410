#include "ui/plan/views/craft_notice_banner.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {

namespace {

constexpr int kBannerPadX = 16;
constexpr int kBannerPadY = 12;
constexpr int kBannerIcon = 16;
constexpr int kBannerGap = 12;

}  // namespace

CraftNoticeBanner::CraftNoticeBanner(LiveTheme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  connect(&theme_, &LiveTheme::changed, this, [this] { update(); });
}

void CraftNoticeBanner::setPresentation(CraftNoticePresentation presentation) {
  presentation_ = std::move(presentation);
  setAccessibleName(QString::fromStdString(presentation_.spokenText()));
  updateGeometry();
  update();
}

QString CraftNoticeBanner::text() const {
  return presentation_.title ? QString::fromStdString(*presentation_.title + " " + presentation_.message)
                             : QString::fromStdString(presentation_.message);
}

QRect CraftNoticeBanner::textRect(int width, int height) const {
  const int left = kBannerPadX + kBannerIcon + kBannerGap;
  return QRect(left, kBannerPadY, std::max(1, width - left - kBannerPadX),
               std::max(1, height - 2 * kBannerPadY));
}

int CraftNoticeBanner::heightForWidth(int width) const {
  const QFont font = const_cast<LiveTheme&>(theme_).font(typography::body).font;
  const QFontMetrics metrics(font);
  const QRect area = textRect(width, 10'000);
  const QRect used = metrics.boundingRect(area, Qt::TextWordWrap, text());
  return used.height() + 2 * kBannerPadY;
}

QSize CraftNoticeBanner::sizeHint() const { return {600, heightForWidth(600)}; }

void CraftNoticeBanner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 10, 10);
  painter.fillPath(path, theme_.color(theme::selectionFill11));
  const QColor ink = theme_.color(textRoleColor(TextRole::primary, theme_.appearance().increasedContrast));
  const QFont body = theme_.font(typography::body).font;
  const QFontMetrics metrics(body);
  const int iconTop = kBannerPadY + metrics.height() / 2 - kBannerIcon / 2;
  painter.drawPixmap(QRect(kBannerPadX, iconTop, kBannerIcon, kBannerIcon),
                     theme_.qt().icon(presentation_.icon, theme_.color(theme::selectionFill), kBannerIcon,
                                      devicePixelRatioF()));
  // The title in semibold runs into the message.
  QTextLayout layout(text(), body);
  if (presentation_.title) {
    QTextLayout::FormatRange bold;
    bold.start = 0;
    bold.length = static_cast<int>(QString::fromStdString(*presentation_.title).size());
    bold.format.setFontWeight(QFont::DemiBold);
    layout.setFormats({bold});
  }
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  const QRect area = textRect(width(), height());
  layout.beginLayout();
  double y = 0;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(area.width());
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
  painter.setPen(ink);
  layout.draw(&painter, area.topLeft());
}

}  // namespace orlune
