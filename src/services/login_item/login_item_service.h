#pragma once

#include "services/login_item/login_item_controlling.h"
#include "settings/meta_store.h"

namespace orlune {

// Turns the login item on once, when the user has said so, and remembers
// that the question was settled (meta `loginConfigured`).
//
// The application never registers itself without asking: onboarding asks
// "Start at login" and passes the answer to recordOnboardingAnswer; launch
// only reads the status. After that only the user changes it (setEnabled
// from the settings page, or the desktop's own settings).
class LoginItemService {
 public:
  LoginItemService(MetaStore metaStore, LoginItemControlling& loginItem)
      : metaStore_(metaStore), loginItem_(&loginItem) {}

  // At launch: the current status. Never registers; a failed read of
  // `loginConfigured` is thrown.
  LoginItemStatus configureIfNeeded();
  // Onboarding's answer. Yes registers (a refusal of the platform is
  // ignored); either way `loginConfigured` becomes "1" in one write, whose
  // failure is thrown. A question already settled changes nothing.
  LoginItemStatus recordOnboardingAnswer(bool startAtLogin);
  // The settings switch: registers or unregisters; failures are thrown.
  LoginItemStatus setEnabled(bool on);

  LoginItemStatus status() const { return loginItem_->status(); }
  bool isConfigured() const { return metaStore_.loginConfigured(); }

 private:
  MetaStore metaStore_;
  LoginItemControlling* loginItem_;
};

}  // namespace orlune
