#pragma once

#include <QObject>
#include <QPixmap>
#include <functional>
#include <string>
#include <unordered_map>

namespace orlune {

// The site and application pictures the item lists show, by domain and by
// bundle identifier, converted once and kept; `changed` tells the pages to
// repaint when the stores behind it gain a picture. Either lookup may be
// absent (no application-icon cache): it then gives no picture. Main
// thread only.
class ItemIconSource : public QObject {
  Q_OBJECT

 public:
  using Lookup = std::function<QPixmap(const std::string&)>;

  ItemIconSource(Lookup siteIcon, Lookup applicationIcon, QObject* parent = nullptr);

  // A null picture when there is none (yet).
  QPixmap siteIcon(const std::string& domain);
  QPixmap applicationIcon(const std::string& bundleID);

  // Forgets what was kept and announces `changed`.
  void refresh();

 Q_SIGNALS:
  void changed();

 private:
  Lookup siteLookup_;
  Lookup applicationLookup_;
  std::unordered_map<std::string, QPixmap> sites_;
  std::unordered_map<std::string, QPixmap> applications_;
};

}  // namespace orlune
