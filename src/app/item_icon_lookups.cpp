#include "app/item_icon_lookups.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPointer>

#include "app/qt_favicon_image.h"
#include "capture/app_icon_cache.h"
#include "model/sites/favicon_store.h"
#include "platform/desktop_entry.h"

namespace orlune {

namespace {

QPixmap pixmapOfAppIcon(const AppIconImage& icon) {
  QImage image;
  if (!icon.png.empty()) {
    image.loadFromData(reinterpret_cast<const uchar*>(icon.png.data()), static_cast<int>(icon.png.size()),
                       "PNG");
  } else if (icon.width > 0 && icon.height > 0 &&
             icon.argb.size() ==
                 static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height)) {
    image = QImage(reinterpret_cast<const uchar*>(icon.argb.data()), icon.width, icon.height,
                   QImage::Format_ARGB32)
                .copy();
  }
  return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

}  // namespace

std::unique_ptr<ItemIconSource> makeItemIconSource(FaviconStore* favicons, AppIconCache* appIcons) {
  ItemIconSource::Lookup site;
  if (favicons != nullptr) {
    site = [favicons](const std::string& domain) -> QPixmap {
      const auto found = favicons->images().find(domain);
      if (found == favicons->images().end()) return {};
      const auto* image = dynamic_cast<const QtFaviconImage*>(found->second.get());
      return image != nullptr ? QPixmap::fromImage(image->image()) : QPixmap();
    };
  }
  ItemIconSource::Lookup application;
  if (appIcons != nullptr) {
    application = [appIcons](const std::string& bundleID) -> QPixmap {
      const AppIconCache::Icon icon = appIcons->icon(bundleID);
      return icon ? pixmapOfAppIcon(*icon) : QPixmap();
    };
  }
  auto source = std::make_unique<ItemIconSource>(std::move(site), std::move(application));
  // The stores outlive nothing here: a change after the source is gone is
  // dropped.
  QPointer<ItemIconSource> guard(source.get());
  if (favicons != nullptr) {
    favicons->onChange([guard] {
      if (guard) guard->refresh();
    });
  }
  if (appIcons != nullptr) {
    appIcons->observeIconsArrived([guard](std::int64_t) {
      if (guard) guard->refresh();
    });
  }
  return source;
}

QPixmap desktopEntryIcon(const std::string& appPath, int side) {
  if (appPath.size() < 8 || !appPath.ends_with(".desktop")) return {};
  QFile file(QString::fromStdString(appPath));
  if (!file.open(QIODevice::ReadOnly) || file.size() > static_cast<qint64>(kMaxDesktopEntryBytes)) return {};
  const QByteArray bytes = file.readAll();
  const auto entry =
      parseDesktopEntry(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!entry || !entry->icon || entry->icon->empty()) return {};
  const QString icon = QString::fromStdString(*entry->icon);
  const QIcon picture = icon.startsWith(QLatin1Char('/')) ? QIcon(icon) : QIcon::fromTheme(icon);
  return picture.isNull() ? QPixmap() : picture.pixmap(side, side);
}

}  // namespace orlune
