#include "capture/recording/cached_accessibility_trust.h"

#include <utility>

#include "base/main_executor.h"

namespace orlune {

CachedAccessibilityTrust::CachedAccessibilityTrust(Dependencies dependencies, bool initial)
    : deps_(std::move(dependencies)),
      trusted_(initial),
      self_(std::make_shared<CachedAccessibilityTrust*>(this)) {}

CachedAccessibilityTrust::~CachedAccessibilityTrust() { *self_ = nullptr; }

bool CachedAccessibilityTrust::ask() {
  if (reading_) {
    askedWhileReading_ = true;
  } else {
    startRead();
  }
  return trusted_;
}

void CachedAccessibilityTrust::startRead() {
  if (!deps_.runInBackground || !deps_.read || !deps_.main) return;
  reading_ = true;
  std::weak_ptr<CachedAccessibilityTrust*> weak = self_;
  deps_.runInBackground([weak, read = deps_.read, main = deps_.main] {
    if (weak.expired()) return;  // gone before its turn came
    const bool trusted = read();
    main->post([weak, trusted] {
      if (auto self = weak.lock(); self && *self) (*self)->readEnded(trusted);
    });
  });
}

void CachedAccessibilityTrust::readEnded(bool trusted) {
  reading_ = false;
  const bool changed = trusted != trusted_;
  trusted_ = trusted;
  if (askedWhileReading_) {
    askedWhileReading_ = false;
    startRead();
  }
  if (changed && deps_.changed) deps_.changed();
}

}  // namespace orlune
