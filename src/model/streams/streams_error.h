#pragma once

#include "base/coded_error.h"

namespace orlune {

// Failures of the work-stream model's own checks (database failures are
// passed on as SqlError).
enum class StreamsError {
  // A decision's text is not valid UTF-8: it is refused rather than stored
  // as an empty decision.
  payloadNotUtf8,
};
using StreamsFailure = CodedError<StreamsError>;

}  // namespace orlune
