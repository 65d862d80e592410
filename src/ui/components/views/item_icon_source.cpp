#include "ui/components/views/item_icon_source.h"

namespace orlune {

ItemIconSource::ItemIconSource(Lookup siteIcon, Lookup applicationIcon, QObject* parent)
    : QObject(parent), siteLookup_(std::move(siteIcon)), applicationLookup_(std::move(applicationIcon)) {}

QPixmap ItemIconSource::siteIcon(const std::string& domain) {
  if (!siteLookup_ || domain.empty()) return {};
  auto found = sites_.find(domain);
  if (found == sites_.end()) found = sites_.emplace(domain, siteLookup_(domain)).first;
  return found->second;
}

QPixmap ItemIconSource::applicationIcon(const std::string& bundleID) {
  if (!applicationLookup_ || bundleID.empty()) return {};
  auto found = applications_.find(bundleID);
  if (found == applications_.end())
    found = applications_.emplace(bundleID, applicationLookup_(bundleID)).first;
  return found->second;
}

void ItemIconSource::refresh() {
  sites_.clear();
  applications_.clear();
  Q_EMIT changed();
}

}  // namespace orlune
