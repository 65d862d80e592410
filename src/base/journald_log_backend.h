#pragma once

#include <string>
#include <string_view>

#include "base/application_id.h"
#include "base/logger.h"

namespace orlune {

// Writes to the systemd journal with SYSLOG_IDENTIFIER = the application id,
// CATEGORY, PRIORITY and MESSAGE. Messages are passed as data, never as a
// format. Without a reachable journal the record goes to standard error as
// one line ("<identifier> <category> <message>"), unless that is turned off.
class JournaldLogBackend final : public LogBackend {
 public:
  explicit JournaldLogBackend(std::string identifier = std::string(kApplicationId),
                              bool standardErrorFallback = true);
  void write(const LogRecord& record) override;

 private:
  std::string identifier_;
  bool standardErrorFallback_;
};

}  // namespace orlune
