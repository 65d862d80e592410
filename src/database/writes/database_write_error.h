#pragma once

#include <exception>

namespace orlune {

// Failures of the capture writes that are not database errors.
enum class DatabaseWriteError {
  upsertedThingMissingID,      // the thing row could not be read back after its upsert
  meetingSpanEndsBeforeStart,  // a meeting span whose end precedes its start is refused
};

class DatabaseWriteFailure : public std::exception {
 public:
  explicit DatabaseWriteFailure(DatabaseWriteError error) : error_(error) {}
  DatabaseWriteError error() const noexcept { return error_; }
  const char* what() const noexcept override {
    switch (error_) {
      case DatabaseWriteError::upsertedThingMissingID:
        return "upserted thing missing id";
      case DatabaseWriteError::meetingSpanEndsBeforeStart:
        return "meeting span ends before it starts";
    }
    return "database write error";
  }

 private:
  DatabaseWriteError error_;
};

}  // namespace orlune
