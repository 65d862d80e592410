#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "capture/context_events.h"

namespace orlune {

// Asks for a capture reading the moment the front application changes or
// something inside it does (title, focused window or element, a document
// load), so switches are seen at once rather than at the next poll. Follows
// the front process and observes only that one. Main thread only.
class AXEventSource {
 public:
  explicit AXEventSource(ContextEvents& events);
  ~AXEventSource();
  AXEventSource(const AXEventSource&) = delete;
  AXEventSource& operator=(const AXEventSource&) = delete;

  // Set by the application to a request for an immediate capture reading.
  std::function<void()> onContextChange;

  // Registers for activations once and observes the current front process.
  void start();
  void observe(std::optional<std::int32_t> pid);
  void stopObserving();
  void handleActivation(std::optional<std::int32_t> pid);
  void handleNotification();

  std::optional<std::int32_t> observedPID() const { return observedPID_; }
  bool isStarted() const { return activationToken_ != nullptr; }

 private:
  ContextEvents& events_;
  std::unique_ptr<ContextEventRegistration> observer_;
  std::optional<std::int32_t> observedPID_;
  std::unique_ptr<ContextEventRegistration> activationToken_;
  // Handlers hold this weakly: a source that is gone is never called.
  std::shared_ptr<AXEventSource*> self_;
};

}  // namespace orlune
