#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/app_updating.h"
#include "services/network_gate.h"
#include "services/update_feed.h"

namespace orlune {

// The software-update host on Linux: checks the update feed through the
// network gate and reports what it found; it never downloads or installs
// (the distribution's package manager does). Without a feed address it
// cannot check.
class UpdaterHost final : public AppUpdating {
 public:
  // Runs a task off the caller's thread (a background executor).
  using Runner = std::function<void(std::function<void()>)>;
  using OutcomeHandler = std::function<void(const UpdateCheckOutcome&)>;

  UpdaterHost(NetworkGate gate, std::optional<std::string> feedUrl, std::string currentVersion, Runner run,
              OutcomeHandler onOutcome);

  bool canCheckForUpdates() const override;
  bool hasUpdateFeed() const override;
  void checkForUpdates() override;
  // Nothing is ever downloaded: reads false, and setting it changes nothing.
  bool automaticallyDownloadsUpdates() const override { return false; }
  void setAutomaticallyDownloadsUpdates(bool) override {}

 private:
  struct State {
    explicit State(NetworkGate g) : gate(std::move(g)) {}
    NetworkGate gate;
    std::optional<std::string> feedUrl;
    std::string currentVersion;
    OutcomeHandler onOutcome;
    std::atomic<bool> checking{false};
  };
  std::shared_ptr<State> state_;
  Runner run_;
};

// The target of the "Check for Updates…" menu item.
class UpdateCommand {
 public:
  void setUpdater(std::shared_ptr<AppUpdating> updater) { updater_ = std::move(updater); }
  void checkForUpdates() {
    if (updater_) updater_->checkForUpdates();
  }
  // Whether the menu item is enabled.
  bool validateMenuItem() const { return updater_ && updater_->canCheckForUpdates(); }
  // Whether the item can ever be enabled: an updater with a feed.
  bool canEverCheck() const { return updater_ && updater_->hasUpdateFeed(); }

 private:
  std::shared_ptr<AppUpdating> updater_;
};

}  // namespace orlune
