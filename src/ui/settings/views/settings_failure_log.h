#pragma once

#include <functional>
#include <string_view>

#include "base/logger.h"

namespace orlune {

// The `done` of a Settings write whose page waits for the store's next
// value: a failure is logged (with the fixed `what`), nothing else.
inline std::function<void(bool)> logSettingsFailure(const Logger* logger, std::string_view what) {
  return [logger, what](bool stored) {
    if (!stored && logger != nullptr) logger->warning(LogCategory::Model, what);
  };
}

}  // namespace orlune
