#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orlune {

// Reads the text under the keyboard focus of an application through the
// accessibility tree. Backends bound each call by the 1.0 s messaging
// timeout and fail quietly.
class FocusedTextReading {
 public:
  virtual ~FocusedTextReading() = default;

  // The value of the focused element of the application with that process
  // id: none when there is no focused element, its value is not a text or is
  // empty, the read times out or the process has quit. Never logs the text.
  virtual std::optional<std::string> readFocusedElementText(std::int32_t pid) = 0;
};

}  // namespace orlune
