#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/portal/global_shortcuts_portal.h"

namespace orlune::testing {

// A desktop's global shortcuts as a test plays them: what was asked is
// kept, and the test answers the binding and presses the shortcuts through
// the callbacks it was given. The state outlives the portal, which its
// owner may delete.
class FakeGlobalShortcutsPortal final : public GlobalShortcutsPortal {
 public:
  struct State {
    int binds = 0;
    GlobalShortcutsAsk ask = GlobalShortcutsAsk::bind;
    std::vector<GlobalShortcutRequest> asked;
    std::function<void(const GlobalShortcutsBinding&)> answer;
    std::function<void(const std::string& id)> press;
  };
  explicit FakeGlobalShortcutsPortal(std::shared_ptr<State> state) : state_(std::move(state)) {}

  void bind(std::vector<GlobalShortcutRequest> shortcuts, GlobalShortcutsAsk ask,
            std::function<void(const GlobalShortcutsBinding&)> bound,
            std::function<void(const std::string& id)> activated) override {
    ++state_->binds;
    state_->ask = ask;
    state_->asked = std::move(shortcuts);
    state_->answer = std::move(bound);
    state_->press = std::move(activated);
  }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace orlune::testing
