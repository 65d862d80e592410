#include "services/updater_host.h"

#include "services/gate_url.h"

namespace orlune {

UpdaterHost::UpdaterHost(NetworkGate gate, std::optional<std::string> feedUrl, std::string currentVersion,
                         Runner run, OutcomeHandler onOutcome)
    : state_(std::make_shared<State>(std::move(gate))), run_(std::move(run)) {
  state_->feedUrl = std::move(feedUrl);
  state_->currentVersion = std::move(currentVersion);
  state_->onOutcome = std::move(onOutcome);
}

bool UpdaterHost::hasUpdateFeed() const {
  if (!state_->feedUrl) return false;
  auto parsed = parseGateUrl(*state_->feedUrl);
  return parsed && parsed->scheme == "https";
}

bool UpdaterHost::canCheckForUpdates() const { return !state_->checking.load() && hasUpdateFeed(); }

void UpdaterHost::checkForUpdates() {
  if (!canCheckForUpdates() || !run_) return;
  bool expected = false;
  if (!state_->checking.compare_exchange_strong(expected, true)) return;
  auto state = state_;
  run_([state] {
    auto outcome = checkUpdateFeed(state->gate, *state->feedUrl, state->currentVersion);
    state->checking.store(false);
    if (state->onOutcome) state->onOutcome(outcome);
  });
}

}  // namespace orlune
