#include "base/background_release.h"

namespace orlune {

BackgroundRelease::BackgroundRelease(Run run) {
  if (!run) return;
  hand_ = gate_.guard<std::shared_ptr<const void>>(std::function<void(std::shared_ptr<const void>)>(
      [run = std::move(run)](std::shared_ptr<const void> value) {
        run([value = std::move(value)]() mutable { value.reset(); });
      }));
}

BackgroundRelease::~BackgroundRelease() { close(); }

void BackgroundRelease::close() { gate_.close(); }

}  // namespace orlune
