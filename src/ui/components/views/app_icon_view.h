#pragma once

#include <QPixmap>
#include <QWidget>
#include <optional>

#include "ui/components/app_icon_choice.h"
#include "ui/theme/views/live_theme.h"

class QPainter;

namespace orlune {

// The small square picture of an application or web site: the site's icon
// for a site, else the application's icon (either scaled to fit, centred,
// never cropped), else a rounded square with the name's first letter. It
// loads nothing: the caller hands over the pictures it holds and hands
// them again when one arrives. A screen reader hears "<name> icon".
class AppIconView : public QWidget {
  Q_OBJECT

 public:
  AppIconView(LiveTheme& theme, int side, QWidget* parent = nullptr);

  // `siteDomain` is set for a web site, empty for an application.
  void setItem(const QString& name, const std::optional<QString>& siteDomain, const QPixmap& siteIcon,
               const QPixmap& applicationIcon);

  AppIconContent content() const;
  QString placeholderLetter() const { return letter_; }

  QSize sizeHint() const override { return {side_, side_}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  int side_;
  QString name_;
  std::optional<QString> siteDomain_;
  QPixmap siteIcon_;
  QPixmap applicationIcon_;
  QString letter_;
};

// Paints what an AppIconView shows into `square`, for views that paint many
// icons themselves (one delegate for a whole list). `letter` is the
// placeholder's letter (appIconPlaceholderLetter).
void paintAppIcon(QPainter& painter, const QRectF& square, LiveTheme& liveTheme, AppIconContent content,
                  const QPixmap& siteIcon, const QPixmap& applicationIcon, const QString& letter);

}  // namespace orlune
