#include "database/upkeep/held_day_work.h"

#include <algorithm>
#include <utility>

namespace orlune {
namespace {

// The innermost batch of this thread.
thread_local HeldDayWork* currentHeldDayWork = nullptr;

}  // namespace

HeldDayWork::HeldDayWork(Connection& connection) : connection_(connection), outer_(currentHeldDayWork) {
  currentHeldDayWork = this;
}

HeldDayWork::~HeldDayWork() { currentHeldDayWork = outer_; }

void HeldDayWork::runHeld() {
  auto held = std::move(held_);
  held_.clear();
  for (auto& entry : held) entry.work(connection_);
}

void HeldDayWork::runOrHold(Connection& connection, std::string_view name,
                            const std::function<void(Connection&)>& work) {
  // The outermost batch of the connection holds it.
  HeldDayWork* batch = nullptr;
  for (HeldDayWork* b = currentHeldDayWork; b != nullptr; b = b->outer_) {
    if (&b->connection_ == &connection) batch = b;
  }
  if (batch == nullptr) {
    work(connection);
    return;
  }
  const bool already = std::any_of(batch->held_.begin(), batch->held_.end(),
                                   [&](const Held& entry) { return entry.name == name; });
  if (!already) batch->held_.push_back(Held{std::string(name), work});
}

}  // namespace orlune
