#pragma once

#include <functional>
#include <memory>

#include "services/update_feed.h"

namespace orlune {

class AppUpdating;
class NetworkGate;
class UsageCountsSending;

// The software-update host over the gate: it checks the feed this build
// names (none by default, so it cannot check) and never installs anything.
// Each check's outcome is handed to `onOutcome` on the checking thread.
std::shared_ptr<AppUpdating> makeDefaultUpdater(const NetworkGate& gate,
                                                std::function<void(const UpdateCheckOutcome&)> onOutcome);

// The sender of the daily usage counts, only for a build made with an
// analytics project key (and the service's address); otherwise none, and
// nothing is counted or sent.
std::shared_ptr<UsageCountsSending> makeDefaultUsageSender(const NetworkGate& gate);

}  // namespace orlune
