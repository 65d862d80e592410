#pragma once

#include <memory>

namespace orlune {

namespace observation_detail {

// What a handle ends: the observation behind it.
class ObservationLifetime {
 public:
  virtual ~ObservationLifetime() = default;
  // Stops the observation; no value is delivered after it returns on the
  // main thread. Idempotent.
  virtual void cancel() = 0;
};

}  // namespace observation_detail

// The cancellation handle of a running value observation: cancelling it, or
// releasing it, ends the observation. Move-only.
class ObservationHandle {
 public:
  ObservationHandle() = default;
  explicit ObservationHandle(std::shared_ptr<observation_detail::ObservationLifetime> lifetime)
      : lifetime_(std::move(lifetime)) {}
  ObservationHandle(ObservationHandle&&) noexcept = default;
  ObservationHandle& operator=(ObservationHandle&& other) noexcept {
    if (this != &other) {
      cancel();
      lifetime_ = std::move(other.lifetime_);
    }
    return *this;
  }
  ObservationHandle(const ObservationHandle&) = delete;
  ObservationHandle& operator=(const ObservationHandle&) = delete;
  ~ObservationHandle() { cancel(); }

  void cancel() {
    if (auto lifetime = std::move(lifetime_)) lifetime->cancel();
  }
  // True while the handle holds an observation (until cancelled or moved).
  explicit operator bool() const { return lifetime_ != nullptr; }

 private:
  std::shared_ptr<observation_detail::ObservationLifetime> lifetime_;
};

}  // namespace orlune
