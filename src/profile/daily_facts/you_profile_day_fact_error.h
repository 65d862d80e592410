#pragma once

#include "base/coded_error.h"

namespace orlune {

// Errors of the day-fact rows and their writers.
enum class YouProfileDayFactError {
  invalidDay,      // no civil window can be formed for the day key
  encodingFailed,  // a summary's JSON bytes are not UTF-8 text
};

class YouProfileDayFactFailure : public CodedError<YouProfileDayFactError> {
 public:
  explicit YouProfileDayFactFailure(YouProfileDayFactError error)
      : CodedError(error, error == YouProfileDayFactError::invalidDay
                              ? "you profile day has no civil window"
                              : "you profile summary is not UTF-8 text") {}
};

}  // namespace orlune
