#include "platform/polled_screen_lock_notifications.h"

#include <map>
#include <mutex>

#include "base/main_executor.h"
#include "base/repeating_loop.h"

namespace orlune {

struct PolledScreenLockNotifications::Shared {
  std::mutex mutex;
  bool locked = false;
  std::uint64_t nextID = 1;
  std::map<std::uint64_t, std::pair<std::function<void()>, std::function<void()>>> handlers;
};

namespace {

class PolledLockRegistration final : public ScreenLockRegistration {
 public:
  PolledLockRegistration(std::weak_ptr<PolledScreenLockNotifications::Shared> shared, std::uint64_t id)
      : shared_(std::move(shared)), id_(id) {}
  ~PolledLockRegistration() override {
    if (auto shared = shared_.lock()) {
      std::lock_guard lock(shared->mutex);
      shared->handlers.erase(id_);
    }
  }

 private:
  std::weak_ptr<PolledScreenLockNotifications::Shared> shared_;
  std::uint64_t id_;
};

}  // namespace

PolledScreenLockNotifications::PolledScreenLockNotifications(std::function<bool()> locked, MainExecutor& main,
                                                             std::chrono::milliseconds interval)
    : locked_(std::move(locked)), main_(main), interval_(interval), shared_(std::make_shared<Shared>()) {}

PolledScreenLockNotifications::~PolledScreenLockNotifications() { loop_.reset(); }

std::unique_ptr<ScreenLockRegistration> PolledScreenLockNotifications::observe(
    std::function<void()> onLock, std::function<void()> onUnlock) {
  std::uint64_t id = 0;
  {
    std::lock_guard lock(shared_->mutex);
    id = shared_->nextID++;
    shared_->handlers.emplace(id, std::make_pair(std::move(onLock), std::move(onUnlock)));
  }
  if (!loop_) {
    const bool now = locked_ && locked_();
    {
      std::lock_guard lock(shared_->mutex);
      shared_->locked = now;
    }
    loop_ = std::make_unique<RepeatingLoop>(RepeatingLoop::Options{interval_, interval_, "screen-lock"},
                                            [this](std::stop_token) {
                                              const bool now = locked_ && locked_();
                                              {
                                                std::lock_guard lock(shared_->mutex);
                                                if (now == shared_->locked) return;
                                                shared_->locked = now;
                                              }
                                              main_.post([weak = std::weak_ptr<Shared>(shared_), now] {
                                                const auto shared = weak.lock();
                                                if (!shared) return;
                                                std::vector<std::function<void()>> calls;
                                                {
                                                  std::lock_guard lock(shared->mutex);
                                                  for (const auto& [key, pair] : shared->handlers)
                                                    calls.push_back(now ? pair.first : pair.second);
                                                }
                                                for (const auto& call : calls) call();
                                              });
                                            });
  }
  return std::make_unique<PolledLockRegistration>(shared_, id);
}

}  // namespace orlune
