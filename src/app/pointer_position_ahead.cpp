#include "app/pointer_position_ahead.h"

#include <exception>
#include <utility>

#include "base/serial_executor.h"

namespace orlune {

PointerPositionAhead::PointerPositionAhead(Lookup ahead, Lookup now)
    : ahead_(std::move(ahead)), now_(std::move(now)) {}

PointerPositionAhead::~PointerPositionAhead() = default;

void PointerPositionAhead::ask() {
  if (!ahead_) return;
  // The worker starts with the first question: no thread for an app whose
  // window never opens.
  if (!worker_) {
    worker_ = std::make_unique<SerialExecutor>("pointer", SerialExecutor::ShutdownPolicy::DropPending);
  }
  answer_ = worker_->submit([lookup = ahead_]() -> std::optional<WindowPoint> { return lookup(); }).share();
}

std::optional<WindowPoint> PointerPositionAhead::position() {
  if (answer_) {
    try {
      if (std::optional<WindowPoint> answered = answer_->get()) return answered;
    } catch (const std::exception&) {
      // The question was dropped or failed: asked again below.
    }
  }
  return now_ ? now_() : std::nullopt;
}

void PointerPositionAhead::forget() { answer_.reset(); }

}  // namespace orlune
