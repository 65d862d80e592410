#include "base/lifetime_gate.h"

namespace orlune {

LifetimeGate::LifetimeGate() : state_(std::make_shared<State>()) {}

LifetimeGate::~LifetimeGate() { close(); }

void LifetimeGate::close() {
  std::lock_guard lock(state_->mutex);
  state_->open = false;
}

}  // namespace orlune
