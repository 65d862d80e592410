#include "capture/accessibility_event_source.h"

namespace orlune {

AXEventSource::AXEventSource(ContextEvents& events)
    : events_(events), self_(std::make_shared<AXEventSource*>(this)) {}

AXEventSource::~AXEventSource() {
  self_.reset();
  observer_.reset();
  activationToken_.reset();
}

void AXEventSource::start() {
  if (activationToken_) return;
  std::weak_ptr<AXEventSource*> weak = self_;
  activationToken_ = events_.observeActivations([weak](std::optional<std::int32_t> pid) {
    if (const auto self = weak.lock()) (*self)->handleActivation(pid);
  });
  if (!activationToken_) activationToken_ = std::make_unique<ContextEventRegistration>();
  observe(events_.frontmostProcessID());
}

void AXEventSource::observe(std::optional<std::int32_t> pid) {
  if (!pid) {
    if (observedPID_) stopObserving();
    return;
  }
  if (observedPID_ == pid) return;
  stopObserving();
  std::weak_ptr<AXEventSource*> weak = self_;
  auto observer = events_.observeProcess(*pid, [weak] {
    if (const auto self = weak.lock()) (*self)->handleNotification();
  });
  if (!observer) return;
  observer_ = std::move(observer);
  observedPID_ = pid;
}

void AXEventSource::stopObserving() {
  observer_.reset();
  observedPID_.reset();
}

void AXEventSource::handleActivation(std::optional<std::int32_t> pid) {
  observe(pid);
  if (onContextChange) onContextChange();
}

void AXEventSource::handleNotification() {
  if (onContextChange) onContextChange();
}

}  // namespace orlune
