#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace orlune {

// A registration with the desktop; destroying it ends the registration.
class ScreenLockRegistration {
 public:
  virtual ~ScreenLockRegistration() = default;
};

// The desktop's word that the screen was locked or unlocked. Handlers run on
// the main thread. Backends take the word only from the service that owns
// the lock state, never from any other client.
class ScreenLockNotifications {
 public:
  virtual ~ScreenLockNotifications() = default;
  virtual std::unique_ptr<ScreenLockRegistration> observe(std::function<void()> onLock,
                                                          std::function<void()> onUnlock) = 0;
};

// For tests and hosts without a desktop: hands the handlers to whoever calls
// lock() and unlock().
class ManualScreenLockNotifications final : public ScreenLockNotifications {
 public:
  std::unique_ptr<ScreenLockRegistration> observe(std::function<void()> onLock,
                                                  std::function<void()> onUnlock) override {
    auto handlers = std::make_shared<Handlers>(Handlers{std::move(onLock), std::move(onUnlock)});
    handlers_.push_back(handlers);
    return std::make_unique<Registration>(std::move(handlers));
  }
  void lock() {
    for (const auto& weak : handlers_)
      if (auto handlers = weak.lock()) handlers->onLock();
  }
  void unlock() {
    for (const auto& weak : handlers_)
      if (auto handlers = weak.lock()) handlers->onUnlock();
  }
  std::size_t liveRegistrations() const {
    std::size_t count = 0;
    for (const auto& weak : handlers_) count += weak.expired() ? 0 : 1;
    return count;
  }

 private:
  struct Handlers {
    std::function<void()> onLock;
    std::function<void()> onUnlock;
  };
  struct Registration final : ScreenLockRegistration {
    explicit Registration(std::shared_ptr<Handlers> h) : handlers(std::move(h)) {}
    std::shared_ptr<Handlers> handlers;
  };
  std::vector<std::weak_ptr<Handlers>> handlers_;
};

}  // namespace orlune
