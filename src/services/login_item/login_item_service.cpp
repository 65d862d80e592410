#include "services/login_item/login_item_service.h"

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"

namespace orlune {

LoginItemStatus LoginItemService::configureIfNeeded() {
  // Nothing stored decides what the desktop's login item is (the launch
  // runs this on the main thread, which reads nothing from the database).
  return loginItem_->status();
}

LoginItemStatus LoginItemService::recordOnboardingAnswer(bool startAtLogin) {
  if (metaStore_.loginConfigured()) return loginItem_->status();
  if (startAtLogin) {
    try {
      loginItem_->registerLoginItem();
    } catch (const LoginItemError&) {
      // The user may approve it later in the desktop's settings.
    }
  }
  metaStore_.database().write(
      [](Connection& db) { MetaStore::setValue(MetaKey::loginConfigured, std::string("1"), db); });
  return loginItem_->status();
}

LoginItemStatus LoginItemService::setEnabled(bool on) {
  if (on) {
    loginItem_->registerLoginItem();
  } else {
    loginItem_->unregisterLoginItem();
  }
  return loginItem_->status();
}

}  // namespace orlune
