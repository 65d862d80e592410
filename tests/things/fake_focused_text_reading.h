#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "things/focused_text_reading.h"

namespace orlune::testing {

// Answers every read with `text` and records the reads.
class FakeFocusedTextReading : public FocusedTextReading {
 public:
  std::optional<std::string> text;
  int reads = 0;
  std::int32_t lastPid = 0;

  std::optional<std::string> readFocusedElementText(std::int32_t pid) override {
    ++reads;
    lastPid = pid;
    return text;
  }
};

}  // namespace orlune::testing
