#include "ui/components/views/app_icon_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

#include "ui/components/views/qt_paths.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"

namespace orlune {

namespace {

// Screen readers meet the picture as an image named after the item.
QAccessibleInterface* appIconAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("orlune::AppIconView") && object != nullptr && object->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
  return nullptr;
}

void installAppIconAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(appIconAccessibleFactory);
}

}  // namespace

AppIconView::AppIconView(LiveTheme& theme, int side, QWidget* parent)
    : QWidget(parent), theme_(theme), side_(side), letter_(QStringLiteral("?")) {
  installAppIconAccessibility();
  setFixedSize(side_, side_);
  setAccessibleName(QString::fromStdString(appIconAccessibleName("")));
  connect(&theme_, &LiveTheme::changed, this, qOverload<>(&QWidget::update));
}

void AppIconView::setItem(const QString& name, const std::optional<QString>& siteDomain,
                          const QPixmap& siteIcon, const QPixmap& applicationIcon) {
  name_ = name;
  siteDomain_ = siteDomain;
  siteIcon_ = siteIcon;
  applicationIcon_ = applicationIcon;
  letter_ = QString::fromStdString(appIconPlaceholderLetter(name.toStdString()));
  setAccessibleName(QString::fromStdString(appIconAccessibleName(name.toStdString())));
  update();
}

AppIconContent AppIconView::content() const {
  return chooseAppIconContent(siteDomain_.has_value(), !siteIcon_.isNull(), !applicationIcon_.isNull());
}

void AppIconView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintAppIcon(painter, QRectF(0, 0, side_, side_), theme_, content(), siteIcon_, applicationIcon_, letter_);
}

void paintAppIcon(QPainter& painter, const QRectF& square, LiveTheme& liveTheme, AppIconContent content,
                  const QPixmap& siteIcon, const QPixmap& applicationIcon, const QString& letter) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (content != AppIconContent::placeholder) {
    const QPixmap& picture = content == AppIconContent::siteIcon ? siteIcon : applicationIcon;
    const QSizeF natural = picture.deviceIndependentSize();
    QSizeF fitted = natural.scaled(square.size(), Qt::KeepAspectRatio);
    const QRectF target(square.center().x() - fitted.width() / 2, square.center().y() - fitted.height() / 2,
                        fitted.width(), fitted.height());
    painter.drawPixmap(target, picture, QRectF(picture.rect()));
    painter.restore();
    return;
  }
  const double radius = appIconPlaceholderRadius(square.width());
  painter.fillPath(continuousRoundedRectPath(square, radius), liveTheme.color(theme::foreground10));
  const ThemeFont& font = liveTheme.font(typography::captionStrong);
  painter.setFont(font.font);
  painter.setPen(
      liveTheme.color(textRoleColor(TextRole::tertiary, liveTheme.appearance().increasedContrast)));
  painter.drawText(square, Qt::AlignCenter, letter);
  painter.restore();
}

}  // namespace orlune
